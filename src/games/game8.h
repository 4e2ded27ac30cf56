// Game 8, the sum grid put right by swapping: the parts that tests look at.
#pragma once

#include <cstdint>
#include <string_view>

// Shuffles the filled board by passes of 10 random exchanges (a cell
// possibly with itself) until no sum is right or 50 exchanges are made;
// returns the count of exchanges.
int16_t ShuffleSumGrid();
// Rates the child's exchanges against the shuffle's: "Super" up to 2 more,
// "Gut" up to 9 more, "Geht so" beyond.
std::string_view SwapRatingWord(int16_t shuffles, int16_t moves);
// The shuffle count and the child's exchanges of the current (or last) scene.
int16_t Game8ShuffleCount();
int16_t Game8Moves();

// Back to the state at program start (tests).
void ResetGame8();
