// The results as a table for a spreadsheet: comma-separated, one answer a
// line, every line with its session and exercise, so a sheet can sort and
// count as it likes.
#include <string>

#include "results/results.h"
#include "results/texts.h"

namespace Results {
namespace {

constexpr std::string_view kHeader =
    "beginn,lektion,spiel,schwierigkeit,zeitlimit,nr,aufgabe,getippt,ergebnis,sekunden,"
    "bewertung";

// Quoted when it holds a comma, a quote or a line end; a text a spreadsheet
// would take for a formula gets a leading apostrophe.
void Field(std::string& out, std::string_view text, bool last = false) {
    const bool formula =
        !text.empty() && std::string_view("=+-@").find(text[0]) != std::string_view::npos;
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted) out.push_back('"');
    if (formula) out.push_back('\'');
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    if (quoted) out.push_back('"');
    out.append(last ? "\r\n" : ",");
}

// "normal zeit aus": the difficulty, then the time limit.
std::string_view Difficulty(std::string_view modes) {
    return modes.substr(0, modes.find(' '));
}
std::string_view TimeLimit(std::string_view modes) {
    const size_t space = modes.find(' ');
    return space == std::string_view::npos ? std::string_view{} : modes.substr(space + 1);
}

}  // namespace

std::string Csv(const Session& session) {
    std::string out(kHeader);
    out.append("\r\n");
    for (const Exercise& exercise : session.Exercises) {
        int number = 0;
        for (const Answer& answer : exercise.Answers) {
            Field(out, session.Started);
            Field(out, session.Lesson);
            Field(out, std::to_string(exercise.Number));
            Field(out, Difficulty(exercise.Modes));
            Field(out, TimeLimit(exercise.Modes));
            Field(out, std::to_string(++number));
            Field(out, TaskText(exercise.Number, answer.Task, true));
            Field(out, TypedText(exercise.Number, answer.Typed, true));
            Field(out, OutcomeWord(answer.Result));
            Field(out, SecondsText(answer.Ticks, '.'));
            Field(out, exercise.Rating, true);
        }
    }
    return out;
}

}  // namespace Results
