// What the child did in a session, for the adults: built from the program's
// reports as they come (Record), and written as a page a parent opens in a
// browser (Html) and as a table a teacher puts in a spreadsheet (Csv).
//
// Pure: the record knows times only as the machine's timer ticks since the
// run began, so a replayed session gives the same results as the session.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Results {

enum class Outcome : uint8_t { Right, Wrong, TimedOut };

struct Answer {
    std::string Task;   // as the exercise showed it, "?" for each digit to type
    std::string Typed;  // as typed, "?" where no digit came
    Outcome Result = Outcome::Wrong;
    uint64_t Ticks = 0;  // from the task shown to the answer
};

// The game's own words as the run showed them, in UTF-8, from the German the
// program reports ("spiel 1", "experte", "zeit ein", the rating words).
using GameWords = std::function<std::string(std::string_view german)>;

struct Exercise {
    int Number = 0;  // 1 to 8
    // As the menu showed them: "spiel 1", "normal" or "experte", "zeit aus"
    // or "zeit ein".
    std::string Title, Difficulty, TimeLimit;
    uint64_t StartTick = 0, EndTick = 0;
    bool Ended = false;  // false: the session stopped inside it
    std::vector<Answer> Answers;
    std::string Rating;  // the word shown, if the exercise has one
    int Count(Outcome outcome) const;
};

struct Session {
    std::string Language;  // the game's, "fr" (words.h); empty: German
    std::string Started;   // the local date and time it began ("2026-12-26 09:14"), or empty
    std::string Lesson;    // the lesson's name, or empty
    std::vector<Exercise> Exercises;
    uint64_t EndTick = 0;
    bool Ended = false;
};

// Collects the reports of one session. A report out of its place (an answer
// with no task shown, a task outside an exercise) is left out.
class Record {
public:
    Record(std::string started, std::string lesson);
    // The run's language and its game words, for what comes after; German,
    // as reported, until then.
    void SpeakIn(std::string language, GameWords words);
    // modes: "normal zeit aus", as the program reports them.
    void ExerciseBegins(int number, std::string_view modes, uint64_t tick);
    void TaskShown(std::string_view text, uint64_t tick);
    void Answered(std::string_view typed, Outcome outcome, uint64_t tick);
    void RatingShown(std::string_view word);
    void ExerciseEnds(uint64_t tick);
    void SessionEnds(uint64_t tick);
    const Session& Get() const { return session_; }

private:
    Exercise* Current();
    std::string Shown(std::string_view german) const;
    Session session_;
    GameWords words_;
    bool taskOpen_ = false;
    std::string task_;
    uint64_t taskTick_ = 0;
};

// Timer ticks as seconds (18.2 ticks a second).
double TicksToSeconds(uint64_t ticks);

// A whole HTML page: no script, no file or address from elsewhere.
std::string Html(const Session& session);
// One line a column header, then one line per answer (see docs/results.md).
std::string Csv(const Session& session);

// Which form a file name asks for: a table for ".csv", else the page.
bool WantsCsv(std::string_view path);

}  // namespace Results
