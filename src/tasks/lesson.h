// A teacher's lesson: a name, and for each exercise it names what that
// exercise's tasks are drawn from. Plain text, one setting a line:
//
//     # comments and blank lines are allowed
//     name Einmaleins 2 5 10
//     spiel 1
//     operations * /
//     factors 2 5 10
//     numbers 1 to 10
//     experte: numbers 1 to 20
//     spiel 7
//     3 * [4] = 12
//     ...
//
// A setting holds in both modes unless "normal" or "experte" leads it; one
// given for a mode wins over the one for both. What a lesson leaves out, an
// exercise draws as it always does, and an exercise the lesson does not name
// plays as always. Spiel 7's section holds its nine task lines, as a task
// file does.
//
// Parse is a pure function of the file's bytes: it never throws, and whatever
// the bytes, it either returns the lesson or says, line by line, why not.
// Every setting it accepts leaves each exercise at least one task to draw.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tasks/tasks.h"

namespace Lesson {

constexpr size_t kMaxFileBytes = Tasks::kMaxFileBytes;
constexpr int kGames = 8;
constexpr int kModes = 2;  // 0 "normal", 1 "experte"
constexpr size_t kMaxNameLetters = 60;
// Numbers a setting may name run from 0 to this (the boards hold two digits).
constexpr int kLargest = 99;

// The operations of games 1, 2 and 4, as bits.
enum Operation : uint8_t { kPlus = 1, kMinus = 2, kTimes = 4, kDivide = 8 };

// What one exercise draws from in one mode, every value filled in (from the
// lesson, else as the exercise draws without one).
struct Rules {
    bool Given = false;      // the lesson shapes this exercise in this mode
    uint8_t Operations = 0;  // games 1, 2, 4: Operation bits
    // Games 1 and 2: the two numbers a task is built from (the summands, the
    // subtrahend and the minuend of game 1 or the difference of game 2, the
    // factors, the divisor and the quotient); games 3 and 8: the grid's
    // numbers; game 4: the numerators; games 5 and 6: every number shown.
    int16_t Low = 0, High = 0;
    int16_t UpTo = kLargest;   // games 1, 2: no number of a task is larger
    int16_t Steps = kLargest;  // games 5, 6: no step asked is larger
    bool Proper = false;       // game 4: both fractions below 1
    // Games 1, 2: the factors (one factor of each product, the divisor of
    // each division); game 4: the denominators.
    std::bitset<kLargest + 1> Chosen;
};

struct Lesson {
    std::string Name;
    std::array<std::array<Rules, kModes>, kGames> Games;  // [game - 1][mode]
    std::vector<Tasks::Task> LineTasks;                   // spiel 7's, empty when not named
    bool NamesGame(int game) const;                       // game 1 to 8
};

struct Result {
    Lesson Parsed;
    std::vector<Tasks::Problem> Problems;
    // A lesson with any problem that is not a warning is refused.
    bool Refused() const;
};

Result Parse(std::span<const uint8_t> bytes);

// "LESSON.DAT", the rules as the games read them from the archive: "ZLS1",
// then for game 1 to 8, for normal and experte, a record of 24 bytes: given
// (0 or 1), the operation bits, low, high, up to, steps, proper (0 or 1), an
// unused byte, the chosen numbers as 100 bits (13 bytes, number 8k + j in
// bit j of byte k), 3 unused bytes.
constexpr size_t kRecordBytes = 24;
std::vector<uint8_t> EncodeRules(const Lesson& lesson);

// What a program says about the lesson, as Tasks::Report does.
std::vector<std::string> Report(const std::string& program, const std::string& file,
                                const Result& result, const std::string& consequence);

}  // namespace Lesson
