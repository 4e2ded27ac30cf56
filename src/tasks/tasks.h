// A teacher's task file for game 7 and the "LINES.TXT" resource made from it.
//
// One task a line, the digits the child types in square brackets:
//
//     # comments and blank lines are allowed
//     3 + [4] = 7
//     [15] - 8 = 7
//
// Parse is a pure function of the file's bytes: it never throws, and whatever
// the bytes, it either returns the tasks or says, line by line, why not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tasks {

// The exercise shows a task in 16 places and draws six of exactly nine.
constexpr size_t kPlaces = 16;
constexpr size_t kCount = 9;
// Far more than nine tasks and their comments need.
constexpr size_t kMaxFileBytes = 64 * 1024;
// What a task may hold: everything here has a glyph in the exercise's font
// (the asset compiler checks that), the space takes its 9-pixel advance.
constexpr const char* kCharacters = "0123456789+-*= ";

struct Task {
    std::string Line;      // as shown, a "?" for every digit the child types
    std::string Solution;  // the line with those digits filled in
    int SourceLine = 0;
};

struct Problem {
    int Line = 0;  // 0: the file as a whole
    bool Warning = false;
    std::string Text;
};

struct Result {
    std::vector<Task> Tasks;
    std::vector<Problem> Problems;
    // A file with any problem that is not a warning is refused.
    bool Refused() const;
};

Result Parse(std::span<const uint8_t> bytes);

// The task lines of a lesson's spiel 7 section, each with its number in the
// lesson. Problems of the section as a whole (too few or too many tasks) are
// given `wholeLine` and name it `whole` ("spiel 7"). Problems are not sorted.
struct Line {
    int Number = 0;
    std::string_view Text;
};
Result ParseLines(std::span<const Line> lines, int wholeLine, std::string_view whole);
// A teacher's file as numbered lines (CR LF or LF, a byte order mark passed
// over); nothing, and the problem, for an empty or too large file.
std::optional<std::vector<Line>> SplitLines(std::span<const uint8_t> bytes,
                                            std::vector<Problem>& problems);
// Whether text is UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view text);
// Sorted by line, and cut to what a teacher reads at once.
void SortProblems(std::vector<Problem>& problems);

// "LINES.TXT": per task a 19-byte record of the line and one of the solution,
// each one unused byte, the text centred in 16 places, CR LF.
std::vector<uint8_t> EncodeLines(const std::vector<Task>& tasks);

// "FILE:3: warning: ..." or "FILE: ..." for the file as a whole.
std::string Describe(const std::string& file, const Problem& problem);

// What a program says about the file, one line each: every problem, and when
// the file is refused a last line "PROGRAM: FILE refused; CONSEQUENCE". An
// empty or too large file takes one line "PROGRAM: FILE: the file is empty".
std::vector<std::string> Report(const std::string& program, const std::string& file,
                                const Result& result, const std::string& consequence);
std::vector<std::string> Report(const std::string& program, const std::string& file,
                                std::span<const Problem> problems, const std::string& consequence);
// Whether any of the problems refuses the file.
bool AnyRefusal(std::span<const Problem> problems);

// Reads a task file of at most kMaxFileBytes. On failure returns false and
// says why in a few words ("no such file", "cannot be read", ...); the
// bytes then still need Parse, which refuses an empty or too large file.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

}  // namespace Tasks
