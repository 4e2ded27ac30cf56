/*
 * Turns the raw tasks, typed answers, outcomes and ticks of a session into the text a reader sees.
 * Spiel 8 and the fractions of spiel 4 have their own paths; other tasks and answers go through
 * Spaced, which puts the operators apart. TypedPhrase builds on TypedText, so the phrase and the
 * bare answer show the same digits. The functions keep no state: the language comes in as a Words
 * table and the spelling of the operators as the ascii flag.
 */
#include "results/texts.h"

#include <charconv>
#include <cstdio>

namespace Results {
namespace {

bool IsOperator(int exercise, char c) {
    // In the fractions the "/" is the fraction's bar, not an operator.
    return c == '+' || c == '-' || c == '*' || c == '=' || (c == '/' && exercise != 4);
}

// The bytes C2 B7 are the raised dot in UTF-8. Division is written ":" in both forms, and the "/"
// of spiel 4 does not get here because IsOperator turns it down.
std::string OperatorText(char c, bool ascii) {
    if (c == '*') return ascii ? "*" : "\xC2\xB7";
    if (c == '/') return ":";
    return std::string(1, c);
}

// Operators with one space each side, other runs of spaces made one.
std::string Spaced(int exercise, std::string_view text, bool ascii) {
    std::string out;
    // A space is only remembered here and written when an ordinary character follows, so leading
    // and trailing spaces vanish: "7+ ?=12" becomes "7 + ? = 12".
    bool space = false;
    for (char c : text) {
        if (c == ' ') {
            space = true;
        } else if (IsOperator(exercise, c)) {
            out += (out.empty() ? "" : " ") + OperatorText(c, ascii) + " ";
            space = false;
        } else {
            if (space && !out.empty() && out.back() != ' ') out += ' ';
            out += c;
            space = false;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool HasDigit(std::string_view text) {
    for (char c : text)
        if (c >= '0' && c <= '9') return true;
    return false;
}

// Spiel 8's answer: the number of exchanges the child made.
std::string SwapsText(const Words& words, std::string_view typed) {
    unsigned n = 0;
    const char* end = typed.data() + typed.size();
    const auto [stop, ec] = std::from_chars(typed.data(), end, n);
    // At most five digits, so n stays within 99999 and fits the int below. Anything that is not
    // wholly a number is shown as it came, in the plural form.
    if (typed.empty() || typed.size() > 5 || ec != std::errc() || stop != end)
        return Fill(words.Swaps.Many, {{"n", typed}});
    return Count(words.Swaps, static_cast<int>(n));
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) out += c >= ' ' && c <= '~' ? c : '?';
    return out;
}

std::string ExerciseTitle(int number) {
    return "spiel " + std::to_string(number);
}

std::string_view ExerciseDescription(const Words& words, int number) {
    // Descriptions has nine places so that the number is the index; a number outside 1 to 8 gives
    // an empty text instead of reading past the array.
    return number >= 1 && number <= kExercises ? words.Descriptions[static_cast<size_t>(number)]
                                               : "";
}

std::string TaskText(const Words& words, int exercise, std::string_view task, bool ascii) {
    if (exercise == 8) return Fill(words.Board, {{"n", task}});
    return Spaced(exercise, task, ascii);
}

std::string TypedText(const Words& words, int exercise, std::string_view typed, bool ascii) {
    if (exercise == 8) return SwapsText(words, typed);
    if (!HasDigit(typed)) return {};
    if (exercise == 4) {
        std::string places;
        for (char c : typed)
            if (c != ' ') places += c;
        return places;
    }
    return Spaced(exercise, typed, ascii);
}

std::string TypedPhrase(const Words& words, int exercise, std::string_view typed, bool ascii) {
    if (exercise == 8)
        return Fill(words.SolvedWith, {{"what", TypedText(words, exercise, typed, ascii)}});
    if (!HasDigit(typed)) return std::string(words.NothingTyped);
    return Fill(words.TypedAs, {{"what", TypedText(words, exercise, typed, ascii)}});
}

std::string_view OutcomeWord(const Words& words, Outcome outcome) {
    switch (outcome) {
        case Outcome::Right:
            return words.Right;
        case Outcome::TimedOut:
            return words.TimedOut;
        // Wrong has no case of its own: it comes through here.
        default:
            return words.Wrong;
    }
}

std::string SecondsText(uint64_t ticks, char decimal) {
    // The timer's 1,193,182 Hz over 65,536, rounded to tenths of a second.
    const uint64_t tenths = (ticks * 655360 + 1193182 / 2) / 1193182;
    return std::to_string(tenths / 10) + decimal + std::to_string(tenths % 10);
}

std::string ClockAfter(std::string_view started, uint64_t ticks) {
    unsigned hour = 0, minute = 0, second = 0;
    // The time is read from the eleventh character on and needs its seconds; a shorter or
    // unreadable start gives an empty text.
    if (started.size() < 19 || std::sscanf(std::string(started.substr(11, 8)).c_str(),
                                           "%2u:%2u:%2u", &hour, &minute, &second) != 3)
        return {};
    const auto total =
        (hour * 3600 + minute * 60 + second + static_cast<uint64_t>(TicksToSeconds(ticks))) % 86400;
    char text[8];
    std::snprintf(text, sizeof text, "%02u:%02u", static_cast<unsigned>(total / 3600),
                  static_cast<unsigned>(total / 60 % 60));
    return text;
}

}  // namespace Results
