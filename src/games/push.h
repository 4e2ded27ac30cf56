// The pushing figure and its stone, shared by the three-number equations
// (game 2) and the fill-in lines (game 7): six tasks, each right answer
// pushes the stone 32 pixels on, a wrong one makes the solution blink while
// the figure pushes on the spot, and after six right answers the stone
// drops out of the picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "games/kit.h"

constexpr int16_t kPushTasks = 6;
constexpr int16_t kPushStartX = -140;
constexpr int16_t kPushFigureY = 120;
constexpr int16_t kPushFirstTargetX = 10;
constexpr int16_t kPushPerRightAnswer = 32;
// The stone stands right of the figure and higher: (x + 52, y - 14).
constexpr int16_t kStoneDX = 52;
constexpr int16_t kStoneDY = -14;
// Both scenes centre their texts on this column.
constexpr int16_t kPushTextX = 144;

// The figure off the left edge with the first target, no answers counted,
// then "PUSHZOTT.ANM" and "STONE.ANM" loaded in that order.
void BeginPushScene();
// The figure at (x, y) and the stone at its place, with these commands.
void DrawPushFigures(int16_t figureCommand, int16_t stoneCommand);
// Walking steps while the figure stands left of its target: 4 pixels every
// 2 ticks, presenting only the strip from the stone down, so the texts above
// it stay on the screen.
void WalkToTarget();
// Right: counted, the right sound, the target 32 pixels on. Wrong: the wrong
// sound, then 30 frames of the figure pushing on the spot with the solution
// blinking, centred on (144, solutionY); the last frame shows it.
void JudgePushAnswer(bool right, std::string_view solution, int16_t solutionY);
// After six right answers the stone drops out of the picture, one frame a
// tick; otherwise nothing.
void DropStoneIfAllRight();
// The first "?" of the text becomes the digit; false when there is none.
bool FillFirstPlace(std::string& text, char digit);

int16_t PushFigureX();
int16_t PushRightCount();

// Back to the state at program start (tests).
void ResetPush();
