// Game 7, fill-in lines from "LINES.TXT": the parts that tests look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int16_t kLinePairs = 9;
constexpr size_t kLineLength = 16;

// A task line with one "?" per digit to type, and the line that counts as
// right; 16 characters each.
struct LinePair {
    std::string Task;
    std::string Solution;
};

// Pair d (1 to 9) of "LINES.TXT". Bytes the file does not have read as 0.
LinePair ReadLinePair(int16_t d);
// A task line without a "?" asks nothing: the scene passes over such a pair
// (a file that is too short reads as lines of zeros).
bool CanBePlayed(const LinePair& pair);

// The task line as typed so far (the last one after the scene ended).
const std::string& CurrentTaskLine();
// The pairs played in this run of the scene, in order.
const std::vector<int16_t>& PairsPlayed();

// Back to the state at program start (tests).
void ResetGame7();
