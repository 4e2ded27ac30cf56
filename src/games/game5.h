// Game 5, the ring of plus and minus steps: the parts that tests look at.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int16_t kRingStations = 6;

// Indexed 1..6 as the stations are numbered; element 0 is unused.
// Step i leads from station i to the next one, station 6 back to station 1.
struct RingTask {
    std::array<int16_t, kRingStations + 1> V{};  // the stations' numbers
    std::array<int16_t, kRingStations + 1> D{};  // the size of step i
    std::array<int16_t, kRingStations + 1> S{};  // 1: step i reads "-", 0: "+"
    // The number shown at station i: V[1] from the start, the last number
    // typed for the others, -1 for none.
    std::array<int16_t, kRingStations + 1> A{};
};

// Draws the stations' numbers from the random generator, 1..8, or 1..98 in
// ExpertMode, and works out the steps; nothing is shown yet.
RingTask MakeRingTask();
// "+4", "-4", "-0" for equal neighbours.
std::string StepText(const RingTask& ring, int16_t i);

// The task the scene is asking now (the last one after the scene ended).
const RingTask& CurrentRingTask();

// Back to the state at program start (tests).
void ResetGame5();
