#include "games/lesson.h"

#include <array>
#include <optional>

#include "archive/archive.h"
#include "devices/runtime/runtime.h"

namespace {

constexpr int16_t kGames = 8;
constexpr uint16_t kRecordBytes = 24;
constexpr uint16_t kFileBytes = 4 + 2 * kGames * kRecordBytes;

// What each exercise's board can show (docs/lessons.md): the operations it
// has, the range of its numbers and of its chosen numbers.
struct Board {
    uint8_t Operations;
    int16_t Least, Most;
    int16_t ChosenLeast, ChosenMost;
};
constexpr Board kBoards[kGames] = {
    {kLessonPlus | kLessonMinus | kLessonTimes | kLessonDivide, 0, 99, 0, 99},
    {kLessonPlus | kLessonMinus | kLessonTimes, 1, 99, 1, 99},
    {0, 1, 9, 0, 0},
    {kLessonPlus | kLessonMinus | kLessonTimes, 1, 9, 1, 9},
    {0, 1, 99, 0, 0},
    {0, 1, 99, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 1, 9, 0, 0},
};

struct LessonState {
    bool Read = false;
    // [game - 1][mode]; empty where the exercise draws as always.
    std::array<std::array<std::optional<LessonRules>, 2>, kGames> Rules;
};

LessonState lesson;

bool Fits(const LessonRules& rules, const Board& board) {
    if ((rules.Operations & ~board.Operations) != 0) return false;
    if (board.Operations != 0 && rules.Operations == 0) return false;
    if (rules.Low < board.Least || rules.High > board.Most || rules.Low > rules.High) return false;
    if (rules.UpTo < 0 || rules.UpTo > kLessonLargest || rules.Steps < 0) return false;
    for (int16_t n = 0; n <= kLessonLargest; ++n)
        if (rules.IsChosen(n) && (n < board.ChosenLeast || n > board.ChosenMost)) return false;
    return board.ChosenMost == 0 || rules.Chosen.any();
}

std::optional<LessonRules> Decode(const uint8_t* record, const Board& board) {
    if (record[0] != 1) return std::nullopt;
    LessonRules rules;
    rules.Operations = record[1];
    rules.Low = record[2];
    rules.High = record[3];
    rules.UpTo = record[4];
    rules.Steps = record[5];
    rules.Proper = record[6] == 1;
    for (size_t n = 0; n <= kLessonLargest; ++n)
        rules.Chosen.set(n, (record[8 + n / 8] >> (n % 8) & 1) != 0);
    if (!Fits(rules, board)) return std::nullopt;
    return rules;
}

void ReadLesson() {
    lesson.Read = true;
    if (!HasResource("LESSON.DAT")) return;
    std::array<uint8_t, kFileBytes> bytes{};
    OpenResource("LESSON.DAT");
    ReadResource(bytes.data(), kFileBytes);
    CloseResource();
    if (bytes[0] != 'Z' || bytes[1] != 'L' || bytes[2] != 'S' || bytes[3] != '1') return;
    for (int16_t game = 0; game < kGames; ++game)
        for (int mode = 0; mode < 2; ++mode)
            lesson.Rules[game][mode] =
                Decode(&bytes[4 + (game * 2 + mode) * kRecordBytes], kBoards[game]);
}

// Calls take(equation) for each equation of op the rules allow, in a fixed
// order, until it returns true; returns how many it was called for.
int16_t Places(const LessonEquation& e) {
    return static_cast<int16_t>(NumberToText(e.A).size() + NumberToText(e.B).size() +
                                NumberToText(e.C).size() + 2);
}

template <typename Take>
int16_t ForEachEquation(const LessonRules& rules, int16_t op, bool differenceDrawn,
                        int16_t maxPlaces, Take take) {
    int16_t count = 0;
    for (int16_t x = 0; x <= kLessonLargest; ++x) {
        for (int16_t y = 0; y <= kLessonLargest; ++y) {
            const bool numbers = rules.InRange(x) && rules.InRange(y);
            LessonEquation e{op, x, y, 0};
            bool allowed = false;
            if (op == 0) {
                e.C = static_cast<int16_t>(x + y);
                allowed = numbers && e.C <= rules.UpTo;
            } else if (op == 1 && !differenceDrawn) {
                e.C = static_cast<int16_t>(x - y);
                allowed = numbers && x >= y && x <= rules.UpTo;
            } else if (op == 1) {
                e = {op, static_cast<int16_t>(x + y), x, y};
                allowed = numbers && e.A <= rules.UpTo;
            } else if (op == 2) {
                e.C = static_cast<int16_t>(x * y);
                allowed = ((rules.IsChosen(x) && rules.InRange(y)) ||
                           (rules.InRange(x) && rules.IsChosen(y))) &&
                          e.C <= rules.UpTo;
            } else {
                e = {op, static_cast<int16_t>(x * y), x, y};
                allowed = x > 0 && rules.IsChosen(x) && rules.InRange(y) && e.A <= rules.UpTo;
            }
            if (!allowed || (maxPlaces > 0 && Places(e) > maxPlaces)) continue;
            ++count;
            if (take(e)) return count;
        }
    }
    return count;
}

}  // namespace

bool DrawLessonEquation(const LessonRules& rules, bool differenceDrawn, int16_t maxPlaces,
                        LessonEquation& drawn) {
    std::array<int16_t, 4> ops{};
    int16_t opCount = 0;
    for (int16_t op = 0; op < 4; ++op)
        if ((rules.Operations >> op & 1) != 0 &&
            ForEachEquation(rules, op, differenceDrawn, maxPlaces,
                            [](const LessonEquation&) { return true; }) > 0)
            ops[opCount++] = op;
    if (opCount == 0) return false;
    const int16_t op = ops[RandomBelow(opCount)];
    const int16_t count = ForEachEquation(rules, op, differenceDrawn, maxPlaces,
                                          [](const LessonEquation&) { return false; });
    int16_t n = RandomBelow(count);
    ForEachEquation(rules, op, differenceDrawn, maxPlaces, [&](const LessonEquation& e) {
        drawn = e;
        return n-- == 0;
    });
    return true;
}

const LessonRules* LessonFor(int16_t game, bool expert) {
    if (!lesson.Read) ReadLesson();
    if (game < 1 || game > kGames) return nullptr;
    const std::optional<LessonRules>& rules = lesson.Rules[game - 1][expert ? 1 : 0];
    return rules ? &*rules : nullptr;
}

int16_t RandomBetween(int16_t low, int16_t high) {
    return static_cast<int16_t>(low + RandomBelow(static_cast<int16_t>(high - low + 1)));
}

void ResetLesson() {
    lesson = LessonState{};
}
