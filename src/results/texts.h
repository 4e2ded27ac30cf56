// The forms of tasks and answers both forms of the results use, in the
// results' language (words.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "results/results.h"
#include "results/words.h"

namespace Results {

constexpr int kExercises = 8;

// Printable ASCII kept, every other byte a "?": the texts come from the
// program's screen, and a teacher's task file may hold anything.
std::string Printable(std::string_view text);

// "spiel 1", as the program names it.
std::string ExerciseTitle(int number);
// What the child does there.
std::string_view ExerciseDescription(const Words& words, int number);

// A task and an answer as a reader sees them: the operators spaced ("7 + ? =
// 12"), multiplication as a raised dot unless ascii. The sum grid by
// swapping has one task, the board, and an answer in exchanges.
std::string TaskText(const Words& words, int exercise, std::string_view task, bool ascii);
std::string TypedText(const Words& words, int exercise, std::string_view typed, bool ascii);
// "getippt 4", "nichts getippt".
std::string TypedPhrase(const Words& words, int exercise, std::string_view typed, bool ascii);
std::string_view OutcomeWord(const Words& words, Outcome outcome);

// Seconds with one decimal, a comma (the page) or a point (the table).
std::string SecondsText(uint64_t ticks, char decimal);
// "2026-12-26 09:14:05" and a number of seconds later, as "09:31".
std::string ClockAfter(std::string_view started, uint64_t ticks);

}  // namespace Results
