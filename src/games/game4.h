// Game 4, fraction arithmetic: the parts that tests look at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// p/q op r/s, with p/q never smaller than r/s. Op: 0 "+", 1 "-", 2 "*".
struct FractionTask {
    int16_t P = 1, Q = 1, R = 1, S = 1;
    int16_t Op = 0;
};

struct Fraction {
    int16_t Numerator = 0;
    int16_t Denominator = 1;
};

// Draws the next task from the random generator in the scene's order (p, r,
// q, s, op); the numbers run to 8 in ExpertMode, else to 4.
FractionTask MakeFractionTask();
// The task's result over q x s, unreduced: what is shown after a wrong answer.
Fraction FractionResult(const FractionTask& task);
// Whether the two places of numerator and denominator, as typed, give the
// task's result. A space in a place adds nothing, a denominator of 0 counts
// as 1, and an answer that still holds a "?" (after a time-out) is wrong.
bool IsRightFraction(const FractionTask& task, std::string_view numerator,
                     std::string_view denominator);
// "Super" (6 right), "Gut" (4 or 5), "Geht so" (0 to 3).
std::string_view FractionRatingWord(int16_t right);

// The task the scene is asking now (the last one after the scene ended), the
// answer's places as typed so far, and the right answers counted.
const FractionTask& CurrentFractionTask();
const std::string& FractionNumeratorText();
const std::string& FractionDenominatorText();
int16_t FractionRightCount();

// Back to the state at program start (tests).
void ResetGame4();
