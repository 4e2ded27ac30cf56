#include "games/kit.h"

#include <array>
#include <cassert>

#include "devices/music.h"
#include "devices/runtime/runtime.h"
#include "graphics/screen.h"
#include "platform/platform.h"

bool ExpertMode = false;
bool TimedMode = false;
int16_t TimeoutCount = 0;

namespace {

constexpr int16_t kClockPresentRight = 319;
constexpr int16_t kClockPresentBottom = 100;

// One loaded block of the current scene: a sprite or an animation.
struct SceneResource {
    bool IsAnimation = false;
    Bitmap Sprite;
    Animation Figure;
};

struct KitState {
    std::array<SceneResource, kSceneResourceSlots> Resources{};
    int ResourceCount = 0;
};

KitState kit;

SceneResource& NextResourceSlot() {
    // The scenes load a fixed handful of figures; more is a programming error.
    assert(kit.ResourceCount < kSceneResourceSlots);
    SceneResource& slot = kit.Resources[static_cast<size_t>(kit.ResourceCount++)];
    slot = SceneResource{};
    return slot;
}

}  // namespace

void StartSceneSong(std::string_view song) {
    LoadSong(song);
    StartSong();
}

void LoadSceneFont(std::string_view file, int16_t mode) {
    LoadFont(MainFont, file, mode);
}

Bitmap& LoadSceneSprite(std::string_view name) {
    SceneResource& slot = NextResourceSlot();
    slot.Sprite = LoadSprite(name);
    return slot.Sprite;
}

Animation& LoadSceneAnimation(std::string_view name) {
    SceneResource& slot = NextResourceSlot();
    slot.IsAnimation = true;
    slot.Figure = LoadAnimation(name);
    return slot.Figure;
}

void ReleaseSceneResources() {
    while (kit.ResourceCount > 0) {
        SceneResource& slot = kit.Resources[static_cast<size_t>(--kit.ResourceCount)];
        if (slot.IsAnimation)
            FreeAnimation(slot.Figure);
        else
            FreeSprite(slot.Sprite);
    }
}

void LoadSceneBackground(std::string_view pcx) {
    LoadPcx(pcx, BackgroundImage, Palette);
}

void FadeInScene() {
    FadeIn(Palette, 0, 256, kFadeStep);
}

void FadeOutScene() {
    FadeOut(Palette, 0, 256, kFadeStep);
}

void EndScene() {
    FadeOutScene();
    ReleaseSceneResources();
    FreeFont(MainFont);
    StopSong();
    FreeSong();
}

void DrawBackground() {
    DrawBitmap(BackgroundImage, 0, 0);
}

void PresentFullScreen() {
    PresentRect(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

void BeginFrame() {
    TickCount = 0;
}

void EndFrame(int16_t ticks) {
    WaitUntilTick(ticks);
}

int16_t CenteredLeft(int16_t centreX, const Font& font, std::string_view text) {
    const auto half = static_cast<uint16_t>(static_cast<uint16_t>(StringWidth(font, text)) / 2);
    return static_cast<int16_t>(static_cast<uint16_t>(centreX) - half);
}

int16_t HalfHeight(const Font& font) {
    return static_cast<int16_t>(static_cast<uint16_t>(font.Height) / 2);
}

bool IsDigitKey(uint8_t key) {
    return key >= '0' && key <= '9';
}

void DiscardWaitingKeys() {
    while (KeyAvailable()) NextKey();
}

bool TakeWaitingKey() {
    if (!KeyAvailable()) return false;
    NextKey();
    return true;
}

void DrawClock() {
    if (TimedMode) DrawAnimation(ClockAnimation, kClockX, kClockY, AnimRedraw);
}

void RestartClock() {
    if (TimedMode) DrawAnimation(ClockAnimation, kClockX, kClockY, AnimRestart);
}

void StartEntryClock() {
    if (!TimedMode) return;
    RestartClock();
    TimeoutCount = 0;
}

void WaitIdleTicks() {
    WaitTicks(kIdleWaitTicks);
}

uint8_t PollEntryKey(ClockPass pass, IdleWait idleWait) {
    if (TimedMode) {
        DrawBackground();
        DrawAnimation(ClockAnimation, kClockX, kClockY, AnimStep);
        if (pass == ClockPass::StepThenRedraw) DrawClock();
        PresentRect(kClockX, kClockY, kClockPresentRight, kClockPresentBottom);
    }
    const uint8_t key = KeyAvailable() ? NextKey() : 0;
    if (TimedMode && key == 0) {
        idleWait();
        TimeoutCount = static_cast<int16_t>(TimeoutCount + 1);
    }
    return key;
}

bool EntryTimedOut() {
    return TimedMode && TimeoutCount > kTimeoutPasses;
}

uint8_t WaitForDigit(ClockPass pass) {
    for (;;) {
        const uint8_t key = PollEntryKey(pass);
        if (EntryTimedOut()) return 0;
        if (IsDigitKey(key)) return key;
    }
}

void PlayAnswerSound(bool right) {
    if (right)
        PlayRightSound();
    else
        PlayWrongSound();
}

namespace {

void ReportAnswerAs(std::string_view typed, Machine::Outcome outcome) {
    Machine::Report({.Kind = Machine::FactKind::Answer, .Result = outcome, .Text = typed});
}

}  // namespace

void ReportTask(std::string_view shown) {
    Machine::Report({.Kind = Machine::FactKind::Task, .Text = shown});
}

void ReportAnswer(std::string_view typed, bool right) {
    using Machine::Outcome;
    ReportAnswerAs(typed, right             ? Outcome::Right
                          : EntryTimedOut() ? Outcome::TimedOut
                                            : Outcome::Wrong);
}

void ReportBoardAnswer(std::string_view typed, bool right) {
    ReportAnswerAs(typed, right ? Machine::Outcome::Right : Machine::Outcome::Wrong);
}

void ReportRating(std::string_view word) {
    Machine::Report({.Kind = Machine::FactKind::Rating, .Text = word});
}

std::string TypedPlaces(std::string_view pattern, std::string_view filled) {
    std::string typed;
    for (size_t i = 0; i < pattern.size() && i < filled.size(); ++i)
        if (pattern[i] == '?') typed += filled[i];
    return typed;
}

void ResetGameKit() {
    ExpertMode = false;
    TimedMode = false;
    TimeoutCount = 0;
    kit = KitState{};
}
