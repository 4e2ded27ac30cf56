// State of the game-selection menu.
#pragma once

#include <array>
#include <cstdint>

// Items 1 to 8 start an exercise, 9 is the difficulty toggle, 10 the time
// limit toggle; entry 0 is unused. Filled when the menu stage starts.
constexpr int16_t kMenuItems = 10;
extern std::array<int16_t, kMenuItems + 1> ItemX, ItemY;
// The item the last click chose, 0 for none. After the hit test 9 means the
// exit corner, not the difficulty toggle (which never chooses).
extern int16_t ChosenItem;
constexpr int16_t kLeaveMenu = 9;

// The exercise behind each of the items 1 to 8; null where there is none yet,
// and a click there is like a click on nothing.
using Exercise = void (*)();
extern std::array<Exercise, 9> Exercises;

// The state at program start (tests).
void ResetMenu();
