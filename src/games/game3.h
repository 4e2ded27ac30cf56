// Game 3, missing numbers in a sum grid: the parts that tests look at.
#pragma once

#include <cstdint>
#include <string_view>

// Fills the board StartBoard sized (values and sums) and blanks C randomly
// drawn cells, the same cell possibly twice, so 1 to C numbers are missing.
void MakeMissingNumberGrid();
// "Super" for all sums right, "Gut" for up to 3 fewer, "Geht so" below.
std::string_view GridRatingWord(int16_t right, int16_t sums);
// The sums right at the last count (after the scene: the rated count).
int16_t Game3RightSums();

// Back to the state at program start (tests).
void ResetGame3();
