// The results as a table for a spreadsheet: comma-separated, one answer a
// line, every line with its session and exercise, so a sheet can sort and
// count as it likes.
#include <string>

#include "results/results.h"
#include "results/texts.h"
#include "results/words.h"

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

}  // namespace

std::string Csv(const Session& session) {
    const Words& words = WordsOf(session.Language);
    std::string out(kHeader);
    out.append("\r\n");
    for (const Exercise& exercise : session.Exercises) {
        int number = 0;
        for (const Answer& answer : exercise.Answers) {
            Field(out, session.Started);
            Field(out, session.Lesson);
            Field(out, std::to_string(exercise.Number));
            Field(out, exercise.Difficulty);
            Field(out, exercise.TimeLimit);
            Field(out, std::to_string(++number));
            Field(out, TaskText(words, exercise.Number, answer.Task, true));
            Field(out, TypedText(words, exercise.Number, answer.Typed, true));
            Field(out, OutcomeWord(words, answer.Result));
            Field(out, SecondsText(answer.Ticks, '.'));
            Field(out, exercise.Rating, true);
        }
    }
    return out;
}

}  // namespace Results
