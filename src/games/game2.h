// Game 2, equations from three numbers: the parts that tests look at.
#pragma once

#include <cstdint>
#include <string>

// a op b = c. Op: 0 "+", 1 "-", 2 "*".
struct ThreeNumberTask {
    int16_t A = 0, B = 0, C = 0;
    int16_t Op = 0;
    std::string NumbersLine;  // the three numbers in one of three orders, e.g. "4 5 9"
    std::string Pattern;      // one "?" per digit, e.g. "?-?=?"
    // The places of a, b and c in the pattern, "?" or "??" each; the entry
    // writes the typed digits into them as into the pattern.
    std::string SlotA, SlotB, SlotC;
    std::string Solution;  // e.g. "9-4=5"
};

// Draws the next task in the scene's order (a, b, c, op, the order of the
// numbers line); multiplication only in ExpertMode.
ThreeNumberTask MakeThreeNumberTask();
// Right when va op vb = vc and each of the three values is one of the
// task's numbers (one of them may serve twice).
bool IsRightEquation(const ThreeNumberTask& given, int16_t va, int16_t vb, int16_t vc);

// The task the scene is asking now, as typed so far (the last one after the
// scene ended).
const ThreeNumberTask& CurrentThreeNumberTask();

// Back to the state at program start (tests).
void ResetGame2();
