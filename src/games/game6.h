// Game 6, the steps to a centre number: the parts that tests look at.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int16_t kCentreNumbers = 5;

// V[1] is the middle number, V[2..5] the outer ones (upper left, upper
// right, lower right, lower left); element 0 is unused. For an outer number
// i the child types D[i], the size of the step from it to the middle.
struct CentreTask {
    std::array<int16_t, kCentreNumbers + 1> V{};
    std::array<int16_t, kCentreNumbers + 1> D{};
    std::array<int16_t, kCentreNumbers + 1> S{};  // 1: "-" (V[i] >= V[1]), 0: "+"
};

// Draws the five numbers from the random generator, 1..8, or 1..98 in
// ExpertMode, and works out the steps.
CentreTask MakeCentreTask();
// Outer number i on the opening screen: "8- ", or with a two-digit step
// "3+  " (one space per digit of the answer).
std::string OuterText(const CentreTask& centre, int16_t i);
// What its entry shows in front of the question marks: "8-".
std::string OuterPrompt(const CentreTask& centre, int16_t i);

// The task the scene is asking now (the last one after the scene ended).
const CentreTask& CurrentCentreTask();
// Back to the state at program start (tests).
void ResetGame6();
