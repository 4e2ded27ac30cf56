#include "shell/intro.h"

#include <array>
#include <string_view>

#include "devices/music.h"
#include "devices/pointer.h"
#include "graphics/graphics.h"
#include "graphics/texts.h"
#include "shell/click.h"
#include "shell/stages.h"

Font OptionFont;
std::string FirstTitleLine, SecondTitleLine;
int16_t ChosenOption = 0;

namespace {

constexpr int16_t kLogoTicks = 36;   // about two seconds
constexpr int16_t kLetterTicks = 9;  // about half a second per letter
constexpr int16_t kOptionHitHeight = 12;

constexpr std::string_view kFirstTitle = "KAROS";
constexpr std::string_view kSecondTitle = "ZOTTEL";
constexpr int16_t kFirstTitleX = 40, kFirstTitleY = 50;
constexpr int16_t kSecondTitleX = 25, kSecondTitleY = 90;

constexpr std::string_view kTitleSong = "Zottel1.CMF";

struct OptionItem {
    int16_t X, Y, HitWidth;
    std::string_view OnText, OffText;
};

constexpr int16_t kMusicItem = 1, kEffectsItem = 2, kStartItem = 3;
// Entry 0 is unused, so that the items keep their numbers.
constexpr std::array<OptionItem, 4> kOptionItems{{
    {},
    {30, 142, 108, "  musik an", "  musik aus"},
    {118, 173, 108, " effekte an", " effekte aus"},
    {48, 178, 48, "start", "start"},
}};

void DrawOption(int16_t item, bool on) {
    const OptionItem& option = kOptionItems[item];
    DrawString(option.X, option.Y, OptionFont, Translate(on ? option.OnText : option.OffText));
}

// The whole options screen with the title as far as it is spelled.
void DrawOptionsScreen() {
    DrawBitmap(BackgroundImage, 0, 0);
    DrawOption(kMusicItem, MusicOn);
    DrawOption(kEffectsItem, EffectsOn);
    DrawOption(kStartItem, true);
    DrawString(kFirstTitleX, kFirstTitleY, MainFont, FirstTitleLine);
    DrawString(kSecondTitleX, kSecondTitleY, MainFont, SecondTitleLine);
    PresentRect(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

void ShowLogo() {
    LoadPcx("LOGO.PCX", BackgroundImage, Palette);
    DrawBitmap(BackgroundImage, 0, 0);
    PresentRect(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    FadeIn(Palette, 0, 256, 4);
    WaitTicks(kLogoTicks);
    FadeOut(Palette, 0, 256, 4);
}

void ShowTitle() {
    MusicOn = false;
    EffectsOn = false;
    FirstTitleLine.clear();
    SecondTitleLine.clear();
    LoadPcx("TITLE.PCX", BackgroundImage, Palette);
    LoadFont(MainFont, "Font1.FNT", 0);
    LoadFont(OptionFont, "Font3.FNT", 0);
    DrawOptionsScreen();
    DetectMusicDriver();
    if (MusicDriverPresent) MusicOn = true;
    LoadSong(kTitleSong);
    StartSong();
    FadeIn(Palette, 0, 256, 4);
}

void SpellTitle() {
    for (size_t step = 0; step < kFirstTitle.size() + kSecondTitle.size(); ++step) {
        if (step < kFirstTitle.size()) {
            FirstTitleLine += kFirstTitle[step];
        } else {
            SecondTitleLine += kSecondTitle[step - kFirstTitle.size()];
        }
        DrawOptionsScreen();
        WaitTicks(kLetterTicks);
    }
}

// Strict on all four sides; where items overlap the later one wins.
int16_t OptionAt(int16_t px, int16_t py) {
    int16_t chosen = 0;
    for (int16_t i = kMusicItem; i <= kStartItem; ++i) {
        const OptionItem& option = kOptionItems[i];
        if (option.X < px && px < option.X + option.HitWidth && option.Y < py &&
            py < option.Y + kOptionHitHeight) {
            chosen = i;
        }
    }
    return chosen;
}

// The song stops before MusicOn goes false and MusicOn goes true before the
// song loads, since the song calls do nothing while it is false. Without the
// driver music cannot be switched on.
void ToggleMusic() {
    if (MusicOn) {
        StopSong();
        FreeSong();
        MusicOn = false;
    } else if (MusicDriverPresent) {
        MusicOn = true;
        LoadSong(kTitleSong);
        StartSong();
    }
}

// A click made while the title was spelled counts here: no input is flushed.
void RunOptionsScreen() {
    do {
        DrawOptionsScreen();
        WaitForClick();
        ChosenOption = OptionAt(PointerX, PointerY);
        if (ChosenOption == kMusicItem) ToggleMusic();
        if (ChosenOption == kEffectsItem) EffectsOn = !EffectsOn;
    } while (ChosenOption != kStartItem);
}

}  // namespace

// Forgets the font without releasing it, like the other modules' resets.
void ResetIntro() {
    OptionFont = {};
    FirstTitleLine.clear();
    SecondTitleLine.clear();
    ChosenOption = 0;
}

void RunIntroStage() {
    ShowLogo();
    // Clicks made during the logo are forgotten: the mouse is reset only now.
    InitPointer();
    ShowTitle();
    SpellTitle();
    RunOptionsScreen();
    FadeOut(Palette, 0, 256, 4);
    FreeFont(MainFont);
    FreeFont(OptionFont);
    StopSong();
    FreeSong();
}
