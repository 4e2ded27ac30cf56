/*
 * Turns a task file's bytes into tasks and a list of problems, and encodes tasks as fixed-size
 * records. Parse splits the bytes into lines, hands them to ParseLines and sorts the problems at
 * the end. For a line, LineReader builds the shown and the solved text side by side; the equation
 * check then runs if the line had no mistakes, and what it finds is a warning. Problems gather in
 * the Result, so a bad line does not stop the ones after it. Lines are views into the caller's
 * bytes, which must outlive them.
 */
#include "tasks/tasks.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace Tasks {
namespace {

// Beyond this the listing stops: a teacher fixes the first ones and tries again.
constexpr size_t kMaxProblems = 50;

// Signs an editor or a word processor may put in for the ones the font has.
struct Alias {
    std::string_view Utf8;
    char Ascii;
};
constexpr Alias kAliases[] = {
    {"\u00D7", '*'},  // multiplication sign
    {"\u00B7", '*'},  // middle dot
    {"\u22C5", '*'},  // dot operator
    {"\u2212", '-'},  // minus sign
    {"\u2013", '-'},  // en dash
};

// Length of the UTF-8 sequence at text[i], 0 when it is not one.
size_t Utf8Length(std::string_view text, size_t i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative and
    // pass for ASCII.
    const auto lead = static_cast<unsigned char>(text[i]);
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
    // 0xF5 upwards lies beyond the last Unicode character, so all of these give 0.
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    // Must come before the loop, which would otherwise read past the end: a text that stops after
    // two bytes of a three-byte sign gives 0 here.
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return length;
}

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    // For a text of blanks alone, substr would throw on npos.
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// LineReader passes '\0' for a sign of several bytes that has no alias, and that must count as not
// in the font.
bool InFont(char c) {
    return c != '\0' && std::string_view(kCharacters).find(c) != std::string_view::npos;
}

// The character must not be empty, as its first byte is read. Signs that would be invisible or
// confusing between double quotes are put in words: byte 7 becomes "the control character 7".
std::string Quoted(std::string_view character) {
    if (character == "\t") return "a tab";
    if (character == "\"") return "'\"'";
    const auto code = static_cast<unsigned char>(character[0]);
    if (character.size() == 1 && (code < 0x20 || code == 0x7F))
        return "the control character " + std::to_string(code);
    return "\"" + std::string(character) + "\"";
}

// One line of the file on its way to a task; problems go to `problems`.
class LineReader {
public:
    LineReader(std::string_view text, std::vector<std::string>& problems)
        : text_(text), problems_(problems) {}

    // The text must have passed IsUtf8: on a bad sequence the length is 0 and at_ would never move
    // on. The two checks after the loop need the whole line.
    void Read() {
        for (at_ = 0; at_ < text_.size();) {
            const size_t length = Utf8Length(text_, at_);
            Take(text_.substr(at_, length));
            at_ += length;
        }
        if (!sawMark_) {
            problems_.push_back("no digit is marked: put [ ] round the digits the child types");
        }
        // Brackets and refused characters are not in Line, so they take no place: "3 + [4] = 7"
        // counts as 9.
        if (task_.Line.size() > kPlaces) {
            problems_.push_back("the task is " + std::to_string(task_.Line.size()) +
                                " places long; at most " + std::to_string(kPlaces) +
                                " fit on the board");
        }
    }

    const Task& Result() const { return task_; }

private:
    void Take(std::string_view character) {
        // Several bytes stay '\0' unless an alias replaces them. '\0' is no bracket, digit or font
        // character, so it ends in one of the two refusals below.
        char c = character.size() == 1 ? character[0] : '\0';
        for (const Alias& alias : kAliases)
            if (character == alias.Utf8) c = alias.Ascii;
        if (c == '[') {
            // Set even when the mark turns out to be unclosed, so that Read does not also complain
            // that no digit is marked.
            sawMark_ = true;
            // An open mark always has its "]" next, so a "[" never lands inside one.
            if (!Closed()) {
                Once("a \"[\" is not closed by \"]\"");
                return;
            }
            inMark_ = markEmpty_ = true;
        } else if (c == ']') {
            if (!inMark_)
                Once("a \"]\" without its \"[\"");
            else if (markEmpty_)
                Once("an empty mark \"[]\": put the digits inside");
            inMark_ = false;
        } else if (inMark_ && !IsDigit(c)) {
            Once("only digits can be marked, not " + Quoted(character));
            // The wrong sign counts as content: "[x]" is reported once for the x and not again as
            // an empty mark.
            markEmpty_ = false;
        } else if (c == '?') {
            Once("mark the digits the child types with [ ], not with \"?\"");
            // The teacher did mean to mark something, so the "no digit is marked" problem would
            // only repeat this one.
            sawMark_ = true;
        } else if (!InFont(c)) {
            Once(Quoted(character) +
                 " is not in the game's font: a task may use digits, spaces and + - * =");
        } else {
            // Both strings grow by one byte together and so stay equally long: "3 + [4] = 7" gives
            // the Line "3 + ? = 7" and the Solution "3 + 4 = 7".
            task_.Line += inMark_ ? '?' : c;
            task_.Solution += c;
            if (inMark_) markEmpty_ = false;
        }
    }

    // Whether the "[" at at_ has its "]" before the next "[" or the end.
    bool Closed() const {
        // In "[3 [4]" the first "[" meets another "[" and is reported; the 3 is then read as an
        // ordinary digit and the second mark opens normally.
        const size_t next = text_.find_first_of("[]", at_ + 1);
        return next != std::string_view::npos && text_[next] == ']';
    }

    // A line full of the same mistake is listed with it once.
    void Once(const std::string& problem) {
        // ParseLine hands over a fresh list for each line, so the same mistake on two lines is
        // still reported for both.
        if (std::find(problems_.begin(), problems_.end(), problem) == problems_.end())
            problems_.push_back(problem);
    }

    // The text and the problem list belong to the caller and must outlive the reader.
    std::string_view text_;
    std::vector<std::string>& problems_;
    Task task_;
    // First byte of the character being taken; Closed searches from the byte after it.
    size_t at_ = 0;
    bool inMark_ = false;
    bool sawMark_ = false;
    // Has a meaning only while inMark_ is set.
    bool markEmpty_ = false;
};

// A side of an equation: numbers joined by + - *, "*" first; a "-" may lead.
std::optional<int64_t> Evaluate(std::string_view side) {
    // sum holds the finished terms, product the term being read and sign that term's sign. "10 - 2
    // * 3" reaches "-" with sum 10, collects product 6 with sign -1, and ends as 10 - 6 = 4.
    int64_t sum = 0, product = 1;
    int sign = 1;
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < side.size() && side[i] == ' ') ++i;
    };
    skipSpaces();
    if (i < side.size() && side[i] == '-') {
        sign = -1;
        ++i;
    }
    while (true) {
        skipSpaces();
        // A number must stand here, so an empty side, "3 +" and "3 + -2" are all unreadable; a
        // minus sign is taken only at the very start of a side.
        if (i >= side.size() || !IsDigit(side[i])) return std::nullopt;
        int64_t number = 0;
        // At most 16 digits in a line, so no product or sum can overflow.
        while (i < side.size() && IsDigit(side[i])) number = number * 10 + (side[i++] - '0');
        // The digit limit above holds because ParseLine skips the equation check for a line longer
        // than kPlaces.
        product *= number;
        skipSpaces();
        // The one way to succeed: the side ends right after a number, and the last term is still
        // to be added.
        if (i >= side.size()) return sum + sign * product;
        const char op = side[i++];
        // sum and sign stay as they are, so the next number multiplies into the same term.
        if (op == '*') continue;
        // Also catches two numbers with no sign between them: in "3 4" the 4 is read as the
        // operator.
        if (op != '+' && op != '-') return std::nullopt;
        sum += sign * product;
        product = 1;
        sign = op == '+' ? 1 : -1;
    }
}

// Empty when the equation holds; otherwise a warning to show.
std::string CheckEquation(const std::string& solution) {
    std::vector<std::string_view> sides;
    std::string_view rest = solution;
    for (size_t at; (at = rest.find('=')) != std::string_view::npos; rest.remove_prefix(at + 1))
        sides.push_back(rest.substr(0, at));
    // Pushed even when empty: "3 + 4 =" has two sides, and the empty one then fails in Evaluate.
    sides.push_back(rest);
    if (sides.size() < 2) return "has no \"=\", so it cannot be checked";
    std::vector<int64_t> values;
    for (std::string_view side : sides) {
        std::optional<int64_t> value = Evaluate(side);
        if (!value) return "cannot be read as an equation, so it cannot be checked";
        values.push_back(*value);
    }
    // Each side is compared with the first, so "1 + 2 = 3 = 3" is accepted. For "3 + 4 = 8" the
    // warning ends with "(3 + 4 makes 7)".
    for (size_t k = 1; k < values.size(); ++k) {
        if (values[k] != values[0]) {
            return "\"" + solution + "\" is not true (" + std::string(Trimmed(sides[0])) +
                   " makes " + std::to_string(values[0]) + ")";
        }
    }
    return {};
}

// Faulty lines are in result.Tasks too, so a typing mistake does not also bring a complaint about
// the count. Call it once all lines are parsed.
void CheckCount(Result& result, int wholeLine, std::string_view whole) {
    const size_t count = result.Tasks.size();
    if (count < kCount) {
        result.Problems.push_back({wholeLine, false,
                                   std::string(whole) + " has " + std::to_string(count) + " task" +
                                       (count == 1 ? "" : "s") +
                                       "; the exercise draws six from exactly nine, so " +
                                       std::to_string(kCount - count) + " more " +
                                       (kCount - count == 1 ? "is" : "are") + " needed"});
    } else if (count > kCount) {
        // Reported at the tenth task's own line, not at wholeLine. With 11 tasks extra is 2: "this
        // one and the 1 after it", "remove 2".
        const size_t extra = count - kCount;
        result.Problems.push_back(
            {result.Tasks[kCount].SourceLine, false,
             "the exercise draws from exactly nine tasks: this one" +
                 (extra > 1 ? " and the " + std::to_string(extra - 1) + " after it" : "") +
                 " would never be played; remove " + std::to_string(extra)});
    }
}

void ParseLine(std::string_view raw, int number, Result& result) {
    // A comment may be in any encoding: it is never shown.
    std::string_view text = Trimmed(raw.substr(0, raw.find('#')));
    // Blank and comment-only lines give neither a task nor a problem.
    if (text.empty()) return;
    if (!IsUtf8(text)) {
        result.Problems.push_back(
            {number, false, "is not UTF-8 or plain ASCII text: save the file as UTF-8"});
        result.Tasks.push_back({"", "", number});  // it still counts as a task
        return;
    }
    std::vector<std::string> problems;
    LineReader reader(text, problems);
    reader.Read();
    Task task = reader.Result();
    // LineReader does not know the line number; CheckCount needs it to point at a surplus task.
    task.SourceLine = number;
    for (std::string& problem : problems) result.Problems.push_back({number, false, problem});
    // A line with mistakes has gaps in its Solution, so judging its sum would only add a
    // misleading warning.
    if (problems.empty()) {
        if (std::string warning = CheckEquation(task.Solution); !warning.empty())
            result.Problems.push_back({number, true, warning});
    }
    result.Tasks.push_back(std::move(task));
}

std::string Centred(const std::string& text) {
    // The min keeps the unsigned subtraction from wrapping on a longer text. An odd space goes to
    // the right: 9 characters get 3 spaces before and 4 after.
    const size_t left = (kPlaces - std::min(text.size(), kPlaces)) / 2;
    std::string placed = std::string(left, ' ') + text;
    // Pads to 16 and also cuts a longer text, so a record's length never varies.
    placed.resize(kPlaces, ' ');
    return placed;
}

void PutRecord(std::vector<uint8_t>& out, const std::string& text) {
    out.push_back(' ');
    const std::string placed = Centred(text);
    out.insert(out.end(), placed.begin(), placed.end());
    out.push_back('\r');
    out.push_back('\n');
}

}  // namespace

bool IsUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8Length(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

bool AnyRefusal(std::span<const Problem> problems) {
    return std::any_of(problems.begin(), problems.end(),
                       [](const Problem& p) { return !p.Warning; });
}

bool Result::Refused() const {
    return AnyRefusal(Problems);
}

void SortProblems(std::vector<Problem>& problems) {
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.Line < b.Line; });
    if (problems.size() <= kMaxProblems) return;
    // Taken before the cut: 63 problems become the first 50 and "and 13 more problems". That entry
    // is no warning, so a shortened list counts as refused.
    const size_t more = problems.size() - kMaxProblems;
    problems.resize(kMaxProblems);
    problems.push_back({0, false, "and " + std::to_string(more) + " more problems"});
}

Result ParseLines(std::span<const Line> lines, int wholeLine, std::string_view whole) {
    Result result;
    for (const Line& line : lines) ParseLine(line.Text, line.Number, result);
    CheckCount(result, wholeLine, whole);
    return result;
}

std::optional<std::vector<Line>> SplitLines(std::span<const uint8_t> bytes,
                                            std::vector<Problem>& problems) {
    if (bytes.empty()) {
        problems.push_back({0, false, "the file is empty"});
        return std::nullopt;
    }
    if (bytes.size() > kMaxFileBytes) {
        problems.push_back(
            {0, false, "the file is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB"});
        return std::nullopt;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // an editor's byte order mark
    std::vector<Line> lines;
    while (!text.empty()) {
        // A last line without a line feed runs to the end of the text.
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines are kept and numbered from 1, so the numbers match what an editor shows.
        lines.push_back({static_cast<int>(lines.size()) + 1, line});
        // The min stops at the end when no line feed is left. A final line feed adds no empty
        // line.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

Result Parse(std::span<const uint8_t> bytes) {
    Result result;
    const std::optional<std::vector<Line>> lines = SplitLines(bytes, result.Problems);
    if (!lines) return result;
    // Replacing the whole result loses nothing, as SplitLines adds a problem only when it returns
    // no lines.
    result = ParseLines(*lines, 0, "the file");
    SortProblems(result.Problems);
    return result;
}

// Nothing is checked here; a text over 16 places is cut without notice.
std::vector<uint8_t> EncodeLines(const std::vector<Task>& tasks) {
    std::vector<uint8_t> out;
    for (const Task& task : tasks) {
        PutRecord(out, task.Line);
        PutRecord(out, task.Solution);
    }
    return out;
}

std::string Describe(const std::string& file, const Problem& problem) {
    std::string where = file;
    if (problem.Line > 0) where += ":" + std::to_string(problem.Line);
    return where + ": " + (problem.Warning ? "warning: " : "") + problem.Text;
}

std::vector<std::string> Report(const std::string& program, const std::string& file,
                                const Result& result, const std::string& consequence) {
    return Report(program, file, result.Problems, consequence);
}

std::vector<std::string> Report(const std::string& program, const std::string& file,
                                std::span<const Problem> problems, const std::string& consequence) {
    const bool refused = AnyRefusal(problems);
    // Any lone refusal of the whole file takes this short form, also too few tasks, and the
    // consequence is then left out.
    if (problems.size() == 1 && problems[0].Line == 0 && refused)
        return {program + ": " + Describe(file, problems[0])};
    std::vector<std::string> lines;
    lines.reserve(problems.size() + 1);
    for (const Problem& problem : problems) lines.push_back(Describe(file, problem));
    if (refused) lines.push_back(program + ": " + file + " refused; " + consequence);
    return lines;
}

}  // namespace Tasks
