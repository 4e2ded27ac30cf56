/*
 * Turns a text script into a list of commands and feeds them to the machine as input while the
 * program idles. Loading reads the file within a size limit, splits it into lines, looks up each
 * line's first word in a table of verbs and lets that verb's parser append commands; the first
 * mistake stops it with a message naming the line. Running takes up the list where the last idle
 * call left it and goes on until a command has to wait for ticks or for the program to look for
 * input. The position in the list, the tick of the last finished command and the last look seen
 * carry over between calls.
 */
#include "platform/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>

#include "output/output_file.h"

namespace Machine {
namespace {

// Keys without a character: 0 with the PC scan code.
const std::map<std::string, uint16_t> kNamedKeys = {
    {"enter", KeystrokeForCharacter(13)},
    {"space", KeystrokeForCharacter(' ')},
    {"esc", KeystrokeForCharacter(27)},
    {"backspace", KeystrokeForCharacter(8)},
    {"tab", KeystrokeForCharacter(9)},
    {"up", 0x48 << 8},
    {"down", 0x50 << 8},
    {"left", 0x4B << 8},
    {"right", 0x4D << 8},
    {"home", 0x47 << 8},
    {"end", 0x4F << 8},
    {"f1", 0x3B << 8},
    {"f2", 0x3C << 8},
};

// 1 << 20 is 1048576 bytes; a file of exactly that size is still accepted.
constexpr size_t kMaxScriptBytes = 1 << 20;
constexpr size_t kMaxLineBytes = 1000;
constexpr size_t kMaxShotName = 64;
constexpr size_t kQuotedBytes = 40;

using Words = std::vector<std::string_view>;

// Input as quoted in a message: long input is cut.
std::string Quote(std::string_view text) {
    // 40 bytes are quoted whole; of 41, the first 40 appear, followed by three dots.
    if (text.size() <= kQuotedBytes) return "\"" + std::string(text) + "\"";
    return "\"" + std::string(text.substr(0, kQuotedBytes)) + "...\"";
}

// Blanks and tabs separate words, and runs of them count as one, so no word is ever empty;
// ShotNameOk relies on that. The views point into the caller's line and live no longer than its
// text.
Words SplitWords(std::string_view line) {
    Words words;
    size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) return words;
        // The last word has no blank after it: the search then gives npos, which the minimum turns
        // into the line's length.
        const size_t end = std::min(line.find_first_of(" \t", at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
}

// Plain decimal digits only, no sign.
bool ParseWhole(std::string_view word, uint64_t most, uint64_t& value) {
    // Ten digits make at most 9999999999, which fits 64 bits, so the sum below cannot overflow
    // before it is compared with the limit. Leading zeros count towards the ten.
    if (word.empty() || word.size() > 10) return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    // value is already overwritten when this fails, so callers may use it only after true.
    return value <= most;
}

// Returns an empty string on success and the message otherwise; value changes only on success.
// With size 320, 319 is taken and 320 refused.
std::string ParseCoordinate(std::string_view word, const char* axis, int size, int& value) {
    uint64_t parsed = 0;
    if (ParseWhole(word, static_cast<uint64_t>(size - 1), parsed)) {
        value = static_cast<int>(parsed);
        return {};
    }
    return std::string(axis) + " must be a whole number from 0 to " + std::to_string(size - 1) +
           " (the picture is 320 x 200), not " + Quote(word);
}

// Needs two words in args, which ParseLine has counted. A y is looked at only once x is good, so a
// message names one axis at a time.
std::string ParsePosition(const Words& args, ScriptCommand& c) {
    std::string why = ParseCoordinate(args[0], "x", 320, c.x);
    if (why.empty()) why = ParseCoordinate(args[1], "y", 200, c.y);
    c.moves = true;
    return why;
}

// Names are tried first, with exact case, then a single byte stands for itself: "a" is a key,
// while "Enter" and a character of several bytes are refused. A blank can only be given as
// "space", since words are split at blanks.
bool ParseKey(std::string_view word, uint16_t& keystroke) {
    if (auto it = kNamedKeys.find(std::string(word)); it != kNamedKeys.end()) {
        keystroke = it->second;
        return true;
    }
    if (word.size() != 1) return false;
    keystroke = KeystrokeForCharacter(word[0]);
    return true;
}

// Without a slash or a leading dot the name stays a plain file name inside the shots folder. The
// name must not be empty, because front() is read.
bool ShotNameOk(std::string_view name) {
    if (name.size() > kMaxShotName || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

// Each parser gets the words after the command (already counted) and adds
// its commands; it returns what is wrong, or nothing.
using Parser = std::string (*)(const Words& args, ScriptCommand c, std::vector<ScriptCommand>& out);

// One row of the command table. ParseLine checks the word count against it before calling parse,
// so the parsers index args without checking.
struct Verb {
    std::string_view name;
    size_t words;  // words after the command
    bool orNone;   // may also stand alone
    std::string_view takes;
    Parser parse;
};

std::string AddKey(const Words& args, ScriptCommand c, std::vector<ScriptCommand>& out) {
    c.kind = ScriptCommand::Key;
    if (!ParseKey(args[0], c.keystroke))
        return "key takes one character or a key name (enter, space, esc, ...), not " +
               Quote(args[0]);
    out.push_back(c);
    return {};
}

// One Key command for each byte, all with the same line number: "type abc" gives three.
std::string AddTyping(const Words& args, ScriptCommand c, std::vector<ScriptCommand>& out) {
    c.kind = ScriptCommand::Key;
    for (char ch : args[0]) {
        c.keystroke = KeystrokeForCharacter(ch);
        out.push_back(c);
    }
    return {};
}

// Shared by move and click. Only click may come without words; the command then sets no position,
// and RunOne presses without moving the pointer first.
std::string AddPointer(const Words& args, ScriptCommand c, std::vector<ScriptCommand>& out,
                       ScriptCommand::Kind kind) {
    c.kind = kind;
    if (!args.empty()) {
        if (std::string why = ParsePosition(args, c); !why.empty()) return why;
    }
    out.push_back(c);
    return {};
}

std::string AddMove(const Words& args, ScriptCommand c, std::vector<ScriptCommand>& out) {
    return AddPointer(args, std::move(c), out, ScriptCommand::Move);
}

std::string AddClick(const Words& args, ScriptCommand c, std::vector<ScriptCommand>& out) {
    return AddPointer(args, std::move(c), out, ScriptCommand::Click);
}

std::string AddTicks(const Words& args, ScriptCommand c, std::vector<ScriptCommand>& out) {
    c.kind = ScriptCommand::Ticks;
    uint64_t count = 0;
    if (!ParseWhole(args[0], 0xFFFFFFFFu, count))
        return "ticks takes a whole number from 0 to 4294967295, not " + Quote(args[0]);
    // The limit given to ParseWhole is the largest 32-bit value, so the cast loses nothing.
    c.count = static_cast<uint32_t>(count);
    out.push_back(c);
    return {};
}

std::string AddShot(const Words& args, ScriptCommand c, std::vector<ScriptCommand>& out) {
    c.kind = ScriptCommand::Shot;
    if (!ShotNameOk(args[0]))
        return "shot takes a name of letters, digits, -, _ and . (not first), at most " +
               std::to_string(kMaxShotName) + " characters, not " + Quote(args[0]);
    c.name = args[0];
    out.push_back(c);
    return {};
}

// The commands without words differ only in their kind; each instance is an ordinary function that
// fits the parse pointer.
template <ScriptCommand::Kind K>
std::string AddPlain(const Words&, ScriptCommand c, std::vector<ScriptCommand>& out) {
    c.kind = K;
    out.push_back(c);
    return {};
}

constexpr Verb kVerbs[] = {
    {"key", 1, false, "K", AddKey},
    {"type", 1, false, "TEXT (one word)", AddTyping},
    {"move", 2, false, "X Y", AddMove},
    {"click", 2, true, "X Y or nothing", AddClick},
    {"ticks", 1, false, "N", AddTicks},
    {"wait", 0, false, "nothing", AddPlain<ScriptCommand::Wait>},
    {"shot", 1, false, "NAME", AddShot},
    {"quit", 0, false, "nothing", AddPlain<ScriptCommand::Quit>},
};

std::string Join(const Words& words) {
    std::string text;
    for (std::string_view word : words) text += (text.empty() ? "" : " ") + std::string(word);
    return text;
}

// One line without its comment; returns what is wrong with it, or nothing.
std::string ParseLine(std::string_view line, int number, std::vector<ScriptCommand>& out) {
    // The length and the control characters are checked on the whole line, comment included.
    if (line.size() > kMaxLineBytes)
        return "longer than " + std::to_string(kMaxLineBytes) + " characters";
    for (char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
            return "holds a control character (byte " +
                   std::to_string(static_cast<unsigned char>(c)) + ")";
    // A # ends the line even inside a word: "shot a#b" takes a picture named a, and "key #" is
    // left without its key.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    Words words = SplitWords(line);
    if (words.empty()) return {};
    const std::string_view name = words.front();
    words.erase(words.begin());
    for (const Verb& verb : kVerbs) {
        if (verb.name != name) continue;
        // "move 5" has one word where two are needed and gives: move takes X Y, not "5". "click"
        // alone passes through orNone, but "click 5" does not.
        if (words.size() != verb.words && !(verb.orNone && words.empty()))
            return std::string(name) + " takes " + std::string(verb.takes) +
                   (words.empty() ? "" : ", not " + Quote(Join(words)));
        ScriptCommand c;
        c.line = number;
        return verb.parse(words, c, out);
    }
    return "unknown command " + Quote(name);
}

// The whole file, bounded; a folder is no script.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open script " + path + ": " + std::strerror(errno);
        return false;
    }
    // Opening a folder for reading succeeds, so it has to be recognised here to get a message of
    // its own.
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        error = "script " + path + " is a folder, not a file";
        return false;
    }
    // One byte more than allowed: if it gets filled, the file is too large, and that is known
    // without reading the rest.
    text.resize(kMaxScriptBytes + 1);
    size_t got = 0;
    ssize_t n = 0;
    // read may return less than asked for, so it goes on until the end of the file, an error or a
    // full buffer.
    while (got < text.size() && (n = read(fd, text.data() + got, text.size() - got)) > 0)
        got += static_cast<size_t>(n);
    close(fd);
    text.resize(got);
    if (n < 0) error = "cannot read script " + path + ": " + std::strerror(errno);
    if (got > kMaxScriptBytes)
        error = "script " + path + " is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
    // The result is taken from error, so the caller has to pass it in empty.
    return error.empty();
}

}  // namespace

// Appends to commands and does not clear it; on failure the commands of the lines before the bad
// one remain there.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& commands,
                 std::string& error) {
    std::string_view rest = text;
    for (int number = 1; !rest.empty(); ++number) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        // The newline goes with its line. The last line may lack one, and then end + 1 would pass
        // the end of the text, hence the minimum.
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (std::string why = ParseLine(line, number, commands); !why.empty()) {
            error = "script line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool ScriptRunner::Load(const std::string& path, const std::string& shotsDir, std::string& error) {
    std::string text;
    if (!ReadScriptFile(path, text, error) || !ParseScript(text, commands_, error)) return false;
    // Shots are checked once the whole script has parsed, so a syntax error further down is
    // reported before a missing folder.
    for (const ScriptCommand& c : commands_) {
        if (c.kind != ScriptCommand::Shot) continue;
        const std::string where = "script line " + std::to_string(c.line) + ": ";
        if (shotsDir.empty()) {
            error = where + "shot needs --shots DIR, the folder for the pictures";
            return false;
        }
        // Before the run: a shot may not replace one of its inputs.
        if (const std::string clash = Output::Protected({"", shotsDir + "/" + c.name + ".png"});
            !clash.empty()) {
            error = where;
            error.append("shot ").append(c.name).append(": ").append(clash);
            error.append("; nothing was written");
            return false;
        }
    }
    return true;
}

// One call may run many commands: all that finish at once go through in the same idle pass. One
// that is not done stays at next_ and is tried again at the next call.
void ScriptRunner::Run(IdleReason reason, InputSink& input) {
    while (next_ < commands_.size() && RunOne(commands_[next_], reason, input)) {
        ++next_;
        // A following ticks command counts from here. If a key was handed over at tick 100, "ticks
        // 5" ends at the first call at tick 105 or later.
        reachedTick_ = TicksSinceStart();
    }
}

// A single look for input may be a screen throwing away what came too early
// (a flush looks for a click, then for keys); a program that looks for the
// same input twice in a row, finding nothing, is in the loop that waits for it.
bool ScriptRunner::WaitDone(IdleReason reason) {
    // Idling for another reason neither ends the wait nor forgets the look remembered so far.
    if (reason != IdleReason::Input) return false;
    const InputLook look = CurrentInputLook();
    // Keys typed while the program waits for a click stay queued (the menu
    // forgets them later); they do not keep it from waiting.
    const Unread queued = UnreadInput();
    if (queued.presses > 0 || (queued.keys > 0 && look != InputLook::Click)) return false;
    // Looks for a click, for keys and for keys again end the wait at the third: the second differs
    // from the first and only replaces it.
    if (!looked_ || look != lastLook_) {
        looked_ = true;
        lastLook_ = look;
        return false;
    }
    // A wait that follows directly has to see two equal looks of its own.
    looked_ = false;
    return true;
}

// Tells what the script is still held up by. RunOne returns false only for ticks and wait, so
// these two messages are enough.
std::string ScriptRunner::Pending() const {
    if (Finished()) return {};
    const ScriptCommand& c = commands_[next_];
    const std::string where = " on line " + std::to_string(c.line) + " never ended";
    if (c.kind == ScriptCommand::Ticks)
        return "the script's `ticks " + std::to_string(c.count) + "`" + where;
    std::string line = "the script's `wait`" + where;
    // A program that never reads the keys queued for it keeps finding input.
    if (const size_t keys = UnreadInput().keys; keys > 0)
        line += " (" + std::to_string(keys) + (keys == 1 ? " key" : " keys") +
                " queued before it, never read)";
    return line;
}

// Returns whether the command is finished; false makes Run stop and ask again later.
bool ScriptRunner::RunOne(const ScriptCommand& c, IdleReason reason, InputSink& input) {
    switch (c.kind) {
        case ScriptCommand::Key:
            input.Key(c.keystroke);
            return true;
        case ScriptCommand::Move:
        case ScriptCommand::Click:
            // The pointer has to be in place before the press, which carries no position itself.
            if (c.moves) input.PointerAt(c.x, c.y);
            // With --no-mouse a click presses Enter instead.
            if (c.kind == ScriptCommand::Click && input.Press() == PressTaken::No)
                input.Key(KeystrokeForCharacter(13));
            return true;
        case ScriptCommand::Ticks:
            return TicksSinceStart() >= reachedTick_ + c.count;
        case ScriptCommand::Wait:
            return WaitDone(reason);
        case ScriptCommand::Shot:
            input.Shot(c.name);
            return true;
        case ScriptCommand::Quit:
            // The exception leaves Run before next_ advances, so the list still stands at quit;
            // the exit code is 0.
            throw ProgramEnd{0};
    }
    return true;
}

}  // namespace Machine
