// Game 7: six of the nine task lines of "LINES.TXT", drawn at random and none
// twice. The child types the missing digits into the line; it is right when
// it then reads as its solution line. The figure pushes the stone as in
// game 2. There is no rating word.
#include "games/game7.h"

#include <array>

#include "archive/archive.h"
#include "devices/runtime/runtime.h"
#include "games/entry.h"
#include "games/kit.h"
#include "games/push.h"
#include "graphics/screen.h"

namespace {

constexpr int16_t kTaskLineY = 90;
constexpr int16_t kTransparentFont = 0;
// Each line is a 19-byte record: one unused byte, the 16 characters, and two
// more unused bytes (a CR LF in a plain text file).
constexpr uint16_t kRecordBytes = 19;
constexpr size_t kTextOffset = 1;

struct Game7State {
    std::array<bool, kLinePairs + 1> Used{};  // by pair number, 1 to 9
    LinePair Pair;
    std::vector<int16_t> Played;
};

Game7State scene;

std::string ReadLine() {
    std::array<uint8_t, kRecordBytes> record{};
    ReadResource(record.data(), kRecordBytes);
    return {record.begin() + kTextOffset, record.begin() + kTextOffset + kLineLength};
}

bool AnyPairUnused() {
    for (int16_t d = 1; d <= kLinePairs; ++d)
        if (!scene.Used[d]) return true;
    return false;
}

// Draws pairs not used before until one can be played. A damaged file may
// hold fewer than six such pairs: once every pair has been drawn, there is
// no further task.
bool ChoosePair() {
    while (AnyPairUnused()) {
        int16_t d = 0;
        do {
            d = static_cast<int16_t>(RandomBelow(kLinePairs) + 1);
        } while (scene.Used[d]);
        scene.Used[d] = true;
        scene.Pair = ReadLinePair(d);
        if (CanBePlayed(scene.Pair)) {
            scene.Played.push_back(d);
            return true;
        }
    }
    return false;
}

void DrawTaskFrame() {
    DrawBackground();
    DrawStringCentered(kPushTextX, kTaskLineY, MainFont, scene.Pair.Task);
    DrawPushFigures(AnimRedraw, AnimRedraw);
    DrawClock();
    PresentFullScreen();
}

void EnterDigits() {
    StartEntryClock();
    while (scene.Pair.Task.find('?') != std::string::npos) {
        const uint8_t key = WaitForDigit(ClockPass::Step);
        if (key == 0) return;
        FillFirstPlace(scene.Pair.Task, static_cast<char>(key));
        DrawTaskFrame();
    }
}

void StartScene() {
    StartSceneSong("Zottel1.CMF");
    SeedRandom();
    scene = Game7State{};
    BeginPushScene();
    LoadSceneFont("FONT2.FNT", kTransparentFont);
    LoadSceneBackground("BCKGRND4.PCX");
    DrawBackground();
    PresentFullScreen();
    FadeInScene();
    RestartClock();
}

// False when the file has no pair left to play.
bool PlayTask() {
    WalkToTarget();
    if (!ChoosePair()) return false;
    const std::string asked = scene.Pair.Task;
    DrawTaskFrame();
    ReportTask(asked);
    EnterDigits();
    const bool right = scene.Pair.Task == scene.Pair.Solution;
    ReportAnswer(TypedPlaces(asked, scene.Pair.Task), right);
    JudgePushAnswer(right, scene.Pair.Solution, kTaskLineY);
    return true;
}

}  // namespace

LinePair ReadLinePair(int16_t d) {
    LinePair pair;
    OpenResource("LINES.TXT");
    for (int16_t k = 1; k <= d; ++k) {
        pair.Task = ReadLine();
        pair.Solution = ReadLine();
    }
    CloseResource();
    return pair;
}

bool CanBePlayed(const LinePair& pair) {
    return pair.Task.find('?') != std::string::npos;
}

const std::string& CurrentTaskLine() {
    return scene.Pair.Task;
}

const std::vector<int16_t>& PairsPlayed() {
    return scene.Played;
}

void ResetGame7() {
    scene = Game7State{};
}

void RunGame7() {
    StartScene();
    for (int16_t number = 1; number <= kPushTasks; ++number)
        if (!PlayTask()) break;
    WalkToTarget();
    DropStoneIfAllRight();
    EndScene();
}
