#include "shell/menu.h"

#include <string>
#include <string_view>

#include "devices/music.h"
#include "devices/pointer.h"
#include "games/games.h"
#include "graphics/graphics.h"
#include "graphics/texts.h"
#include "platform/platform.h"
#include "shell/click.h"
#include "shell/stages.h"

namespace {

constexpr std::array<int16_t, kMenuItems + 1> kItemX{0,   62, 142, 220, 62, 142,
                                                     220, 62, 142, 220, 220};
constexpr std::array<int16_t, kMenuItems + 1> kItemY{0,   58,  58,  58,  116, 116,
                                                     116, 175, 175, 142, 165};
// Item n runs exercise n; an item without one does nothing when clicked.
constexpr std::array<Exercise, 9> kExercises = [] {
    std::array<Exercise, 9> table{};
    table[1] = RunGame1;
    table[2] = RunGame2;
    table[3] = RunGame3;
    table[4] = RunGame4;
    table[5] = RunGame5;
    table[6] = RunGame6;
    table[7] = RunGame7;
    table[8] = RunGame8;
    return table;
}();

}  // namespace

std::array<int16_t, kMenuItems + 1> ItemX{}, ItemY{};
int16_t ChosenItem = 0;
std::array<Exercise, 9> Exercises = kExercises;

namespace {

constexpr int16_t kExpertItem = 9, kTimedItem = 10;
constexpr std::array<std::string_view, 9> kExerciseTexts{
    "", "spiel 1", "spiel 2", "spiel 3", "spiel 4", "spiel 5", "spiel 6", "spiel 7", "spiel 8"};

// Each item's box is 55 pixels wide and reaches from 39 rows above the text's
// top (over the item's picture) to 9 rows below it, bounds included.
constexpr int16_t kBoxWidth = 55, kBoxAbove = 39, kBoxBelow = 9;
// The exit corner at the top left, bounds included; nothing is drawn there.
constexpr int16_t kExitLeft = 1, kExitRight = 34, kExitTop = 1, kExitBottom = 12;

constexpr std::string_view kMenuSong = "Zottel9.CMF";

std::string_view ItemText(int16_t item) {
    if (item == kExpertItem) return Translate(ExpertMode ? "experte" : "normal");
    if (item == kTimedItem) return Translate(TimedMode ? "zeit ein" : "zeit aus");
    return Translate(kExerciseTexts[item]);
}

void DrawMenu() {
    DrawBitmap(BackgroundImage, 0, 0);
    for (int16_t i = 1; i <= kMenuItems; ++i) DrawString(ItemX[i], ItemY[i], MainFont, ItemText(i));
    PresentRect(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

bool InBox(int16_t item, int16_t px, int16_t py) {
    return ItemX[item] <= px && px <= ItemX[item] + kBoxWidth - 1 &&
           ItemY[item] - kBoxAbove <= py && py <= ItemY[item] + kBoxBelow;
}

// Exercises are chosen; the toggles flip at once, and only on their text
// line, so a click on their picture does nothing.
void HitTest(int16_t px, int16_t py) {
    ChosenItem = 0;
    for (int16_t i = 1; i <= kMenuItems; ++i) {
        if (!InBox(i, px, py)) continue;
        if (i < kExpertItem) {
            if (Exercises[i]) ChosenItem = i;
        } else if (py >= ItemY[i]) {
            if (i == kExpertItem) ExpertMode = !ExpertMode;
            if (i == kTimedItem) TimedMode = !TimedMode;
        }
    }
    if (kExitLeft <= px && px <= kExitRight && kExitTop <= py && py <= kExitBottom) {
        ChosenItem = kLeaveMenu;
    }
}

// One visit of the menu, from loading its song to the fade-out; song, font
// and picture are loaded afresh each time since every exercise overwrites
// them with its own.
void RunMenuCycle() {
    LoadSong(kMenuSong);
    StartSong();
    LoadFont(MainFont, "FONT3.FNT", 0);
    LoadPcx("MENU.PCX", BackgroundImage, Palette);
    DrawMenu();
    FadeIn(Palette, 0, 256, 4);
    // Clicks and keys from before the menu was visible are forgotten.
    FlushInput();
    do {
        DrawMenu();
        WaitForClick();
        HitTest(PointerX, PointerY);
    } while (ChosenItem == 0);
    FadeOut(Palette, 0, 256, 4);
    FreeFont(MainFont);
    StopSong();
    FreeSong();
}

}  // namespace

namespace {

// The exercise between the reports of its start (with the modes it plays in)
// and its end.
void RunExercise(int16_t item) {
    const std::string modes =
        std::string(ExpertMode ? "experte" : "normal") + (TimedMode ? " zeit ein" : " zeit aus");
    Machine::Report({.Kind = Machine::FactKind::Exercise, .Number = item, .Text = modes});
    Exercises[item]();
    Machine::Report({.Kind = Machine::FactKind::ExerciseEnd, .Number = item, .Text = {}});
}

}  // namespace

void ResetMenu() {
    ItemX.fill(0);
    ItemY.fill(0);
    ChosenItem = 0;
    Exercises = kExercises;
}

void RunMenuStage() {
    ItemX = kItemX;
    ItemY = kItemY;
    ExpertMode = false;
    TimedMode = false;
    do {
        RunMenuCycle();
        if (ChosenItem != kLeaveMenu) RunExercise(ChosenItem);
    } while (ChosenItem != kLeaveMenu);
}
