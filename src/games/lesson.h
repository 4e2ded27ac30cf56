// A teacher's lesson as the exercises see it: data in the archive,
// "LESSON.DAT" (docs/lessons.md), which the runner puts there when a lesson
// is given. Without it every exercise draws its tasks as always; with it an
// exercise the lesson shapes draws each task from what the lesson allows.
#pragma once

#include <bitset>
#include <cstdint>

constexpr int16_t kLessonLargest = 99;

// The operation bits of games 1, 2 and 4.
constexpr uint8_t kLessonPlus = 1, kLessonMinus = 2, kLessonTimes = 4, kLessonDivide = 8;

// What one exercise draws from in one mode (the meaning of each field per
// exercise: docs/lessons.md).
struct LessonRules {
    uint8_t Operations = 0;
    int16_t Low = 0, High = 0;
    int16_t UpTo = kLessonLargest;
    int16_t Steps = kLessonLargest;
    bool Proper = false;
    std::bitset<kLessonLargest + 1> Chosen;

    bool InRange(int16_t n) const { return n >= Low && n <= High; }
    bool IsChosen(int16_t n) const {
        return n >= 0 && n <= kLessonLargest && Chosen.test(static_cast<size_t>(n));
    }
};

// The rules for game 1 to 8 in the mode given, or nullptr when the exercise
// draws as always: no lesson, the lesson leaves it (in this mode) alone, or
// its record asks for what the board cannot show. The archive is read the
// first time it is asked, once per run.
const LessonRules* LessonFor(int16_t game, bool expert);

// a op b = c, op 0 "+", 1 "-", 2 "*", 3 "/".
struct LessonEquation {
    int16_t Op = 0;
    int16_t A = 0, B = 0, C = 0;
};
// How games 1 and 2 draw under a lesson: an operation of the lesson's that
// has a task, then one of its tasks, each with RandomBelow over all there
// are. Subtraction draws a >= b from the numbers (game 1), or b and c with
// `differenceDrawn` (game 2, a = b + c). An equation's text ("45+9=54")
// takes at most maxPlaces characters (0: any). False, with nothing drawn,
// when no operation has a task (a record the parser would not write).
bool DrawLessonEquation(const LessonRules& rules, bool differenceDrawn, int16_t maxPlaces,
                        LessonEquation& drawn);

// Low + RandomBelow(High - Low + 1).
int16_t RandomBetween(int16_t low, int16_t high);

// Back to the state at program start (tests).
void ResetLesson();
