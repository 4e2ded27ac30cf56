// Game 1, the missing-number equations: the parts that tests look at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// a op b = c with one number blanked. Op: 0 "+", 1 "-", 2 "*", 3 "/";
// Blank: 0 a, 1 b, 2 c.
struct EquationTask {
    int16_t A = 0, B = 0, C = 0;
    int16_t Op = 0;
    int16_t Blank = 0;
    std::string Solution;  // e.g. "3+5=8"
    std::string Puzzle;    // the same with the blank as "?" or "??"
};

// Draws the next task from the random generator in the scene's order (a, b,
// c, op, blank); the multiplications and divisions only in ExpertMode.
EquationTask MakeEquationTask();
// The digits the child has to type: the blanked number in plain decimal.
std::string BlankedNumber(const EquationTask& task);
// "NA JA" (0 to 5 right), "MITTEL" (6 to 9), "TOLL" (10).
std::string_view RatingWord(int16_t right);

// The task the scene is asking now (the last one after the scene ended).
const EquationTask& CurrentEquationTask();
// The marks line: one "r" or "f" per task judged.
const std::string& Game1Marks();

// Back to the state at program start (tests).
void ResetGame1();
