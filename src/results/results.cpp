// The record of a session and the texts both forms share.
#include "results/results.h"

#include "results/texts.h"

namespace Results {

int Exercise::Count(Outcome outcome) const {
    int count = 0;
    for (const Answer& answer : Answers) count += answer.Result == outcome ? 1 : 0;
    return count;
}

Record::Record(std::string started, std::string lesson) {
    session_.Started = std::move(started);
    session_.Lesson = std::move(lesson);
}

// Texts are translated as they are recorded, so titles, modes and ratings stored before this call
// keep their earlier language.
void Record::SpeakIn(std::string language, GameWords words) {
    session_.Language = std::move(language);
    words_ = std::move(words);
}

std::string Record::Shown(std::string_view german) const {
    return words_ ? words_(Printable(german)) : Printable(german);
}

// Only the last exercise can be open. The pointer goes into the vector, so it must not be kept
// across the start of another exercise.
Exercise* Record::Current() {
    if (session_.Exercises.empty() || session_.Exercises.back().Ended) return nullptr;
    return &session_.Exercises.back();
}

void Record::ExerciseBegins(int number, std::string_view modes, uint64_t tick) {
    // A second beginning is ignored while an exercise is still open.
    if (Current() || number < 1 || number > kExercises) return;
    Exercise exercise;
    exercise.Number = number;
    // Splits at the first space: "a b c" gives the difficulty "a" and the time limit "b c".
    // Without a space all of it is the difficulty.
    const size_t space = modes.find(' ');
    exercise.Title = Shown(ExerciseTitle(number));
    exercise.Difficulty = Shown(modes.substr(0, space));
    if (space != std::string_view::npos) exercise.TimeLimit = Shown(modes.substr(space + 1));
    exercise.StartTick = exercise.EndTick = tick;
    session_.Exercises.push_back(std::move(exercise));
    taskOpen_ = false;
}

// A new task replaces one that was never answered, which then leaves no trace.
void Record::TaskShown(std::string_view text, uint64_t tick) {
    if (!Current()) return;
    task_ = Printable(text);
    taskTick_ = tick;
    taskOpen_ = true;
}

void Record::Answered(std::string_view typed, Outcome outcome, uint64_t tick) {
    Exercise* exercise = Current();
    // Each task takes one answer; another before the next TaskShown is dropped.
    if (!exercise || !taskOpen_) return;
    // Shown at tick 100 and answered at 155 makes 55 ticks, about 3 s.
    exercise->Answers.push_back({task_, Printable(typed), outcome, tick - taskTick_});
    exercise->EndTick = tick;
    taskOpen_ = false;
}

void Record::RatingShown(std::string_view word) {
    if (Exercise* exercise = Current()) exercise->Rating = Shown(word);
}

void Record::ExerciseEnds(uint64_t tick) {
    Exercise* exercise = Current();
    if (!exercise) return;
    exercise->EndTick = tick;
    exercise->Ended = true;
    taskOpen_ = false;
}

void Record::SessionEnds(uint64_t tick) {
    // The open exercise gets its last tick but not its Ended flag, so the page can still say it
    // was broken off.
    if (Exercise* exercise = Current()) exercise->EndTick = tick;
    session_.EndTick = tick;
    session_.Ended = true;
}

double TicksToSeconds(uint64_t ticks) {
    // The PC timer: 1,193,182 Hz divided by 65,536.
    return static_cast<double>(ticks) * 65536.0 / 1193182.0;
}

bool WantsCsv(std::string_view path) {
    if (path.size() < 4) return false;
    std::string ending(path.substr(path.size() - 4));
    // Lowers ASCII letters only, so "A.CSV" counts as well.
    for (char& c : ending) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ending == ".csv";
}

}  // namespace Results
