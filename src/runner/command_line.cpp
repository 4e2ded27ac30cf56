/*
 * Reads argv against one table, kOptions, which also yields the usage text. For each argument
 * ParseCommandLine finds the row, notes its name in Given, and either sets a switch or hands the
 * next argument to Store, which writes through the row's member pointer. The first mistake ends
 * the parse through Refuse, leaving line partly filled, so a caller must not use it after false.
 * Rules that span several options are checked after the loop, when their order no longer matters.
 */
#include "runner/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <variant>

#include "runner/data_dir.h"

namespace Runner {
namespace {

// An unsigned 32-bit option and its smallest allowed value: --heap refuses 0, --seed takes it. The
// upper limit is the same for both, 4294967295.
struct Number {
    uint32_t CommandLine::*field;
    uint32_t least;
};
// A list takes the option once more each time it is given.
using Field = std::variant<bool CommandLine::*, std::string CommandLine::*, Number,
                           std::vector<std::string> CommandLine::*>;

// One row per option: the usage text is made from this table too.
struct Option {
    std::string_view name;
    std::string_view value;  // empty for a switch
    std::string_view help;
    // The type of member held here decides how the value is read, and whether there is one at all.
    Field field;
};

using C = CommandLine;
// A new option of one of the Field types needs only its row here and its member in CommandLine.
// The rows appear in the usage in this order. A build with ZOTTEL_NO_PNG has no --shots row, so
// there the option is refused as unknown.
const Option kOptions[] = {
    {"--headless", "", "no window: virtual time, input from --script", &C::Headless},
    {"--script", "FILE", "scripted input (see docs/script.md)", &C::ScriptPath},
#ifndef ZOTTEL_NO_PNG
    {"--shots", "DIR", "folder for the script's screenshots", &C::ShotsDir},
#endif
    {"--trace", "FILE", "write the event log (see docs/trace.md)", &C::TracePath},
    {"--wav", "FILE", "headless: write what the run sounded like", &C::WavPath},
    {"--heap", "BYTES", "free memory at start (default 573440)", Number{&C::HeapBytes, 1}},
    {"--seed", "N", "random seed (default: headless 1, else the time of day)", Number{&C::Seed, 0}},
    {"--no-mouse", "", "play with the keys 2 4 6 8 and Enter instead", &C::NoMouse},
    {"--no-music-driver", "", "run as on a PC without the music driver", &C::NoMusicDriver},
    {"--data", "DIR", "where ZOTTEL.ZAR and the songs are", &C::DataDir},
    {"--tasks", "FILE", "spiel 7 plays a teacher's own nine tasks from FILE", &C::TasksPath},
    {"--lesson", "FILE", "a teacher's lesson shapes the exercises' tasks (docs/lessons.md)",
     &C::LessonPath},
    {"--lang", "CODE", "the texts' language (de, en, fr, ...; default: the desktop's, headless de)",
     &C::Language},
    {"--results", "FILE", "write what the child did: a page, or a table for FILE.csv (or both)",
     &C::ResultsPaths},
    {"--square-pixels", "", "no 4:3 stretch of the picture", &C::SquarePixels},
    {"--fullscreen", "", "start in fullscreen (Alt+Enter or F11 toggles)", &C::Fullscreen},
    {"--record", "FILE", "write the session down, to replay it (docs/recording.md)",
     &C::RecordPath},
    {"--replay", "FILE", "play a recording back (or a demo by name: game1 ... game8)",
     &C::ReplayPath},
    {"--any-data", "", "replay a recording made on other data", &C::AnyData},
};

// Plain decimal digits only: no sign, no spaces, no other base.
bool ParseNumber(std::string_view text, uint32_t least, uint32_t& value) {
    // Ten digits are as many as 4294967295 has, and keep the sum below far from overflowing 64
    // bits. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10) return false;
    uint64_t parsed = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        parsed = parsed * 10 + static_cast<uint64_t>(c - '0');
    }
    // Checked in 64 bits before the cast: 4294967296 is refused here, where a cast first would
    // have made it 0. On refusal value keeps what it had, so the default survives.
    if (parsed < least || parsed > 0xFFFFFFFFu) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// Stores one value; returns what is wrong with it, or nothing.
std::string Store(const Option& option, std::string_view value, CommandLine& line) {
    // Switches are dealt with by ParseCommandLine and do not come here. A new alternative in Field
    // needs its own branch, or its value would be dropped without a message.
    if (auto* text = std::get_if<std::string C::*>(&option.field)) {
        if (value.empty()) return "needs a value that is not empty";
        // Given twice, a text or number option keeps the last value, while a list keeps them all
        // in order.
        line.*(*text) = value;
    } else if (auto* list = std::get_if<std::vector<std::string> C::*>(&option.field)) {
        if (value.empty()) return "needs a value that is not empty";
        (line.*(*list)).emplace_back(value);
    } else if (auto* number = std::get_if<Number>(&option.field)) {
        if (!ParseNumber(value, number->least, line.*(number->field)))
            return "needs a whole number from " + std::to_string(number->least) + " to 4294967295";
    }
    return {};
}

// Matches the whole name only, so "--seed=5" is an unknown option; nullptr when there is no such
// row.
const Option* FindOption(std::string_view name) {
    for (const Option& option : kOptions)
        if (option.name == name) return &option;
    return nullptr;
}

// A value as quoted in a message: long ones are cut.
std::string Quote(std::string_view value) {
    constexpr size_t kShown = 40;
    if (value.size() <= kShown) return "\"" + std::string(value) + "\"";
    return "\"" + std::string(value.substr(0, kShown)) + "...\"";
}

// Always false, so that the parser can report and leave in one return statement.
bool Refuse(std::string_view what) {
    Complain(what);
    PrintUsage(stderr);
    return false;
}

}  // namespace

void PrintUsage(std::FILE* out) {
    std::fputs("Usage: zottel [options]\n", out);
    for (const Option& option : kOptions) {
        std::string left(option.name);
        if (!option.value.empty()) left += " " + std::string(option.value);
        // Pads the left column to 20 characters, and further for a longer name, so that at least
        // one space stands before the help text.
        left.resize(std::max<size_t>(left.size() + 1, 20), ' ');
        std::fprintf(out, "  %s%.*s\n", left.c_str(), static_cast<int>(option.help.size()),
                     option.help.data());
    }
}

bool ParseCommandLine(int argc, char** argv, CommandLine& line) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        }
        const Option* option = FindOption(arg);
        if (!option) return Refuse("unknown option " + Quote(arg));
        // Given holds views, so it takes the name from the table, whose literals live as long as
        // the program.
        line.Given.insert(option->name);
        if (auto* flag = std::get_if<bool C::*>(&option->field)) {
            line.*(*flag) = true;
            continue;
        }
        // A value that looks like the next option is a value left out.
        if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--"))
            return Refuse(std::string(arg) + " needs a value");
        // Steps over the value so that the loop does not read it as an option. A single dash
        // passes the test above: "--seed -5" gets as far as ParseNumber, which refuses the sign.
        const std::string_view value = argv[++i];
        if (const std::string why = Store(*option, value, line); !why.empty())
            return Refuse(std::string(arg) + " " + why + ", not " + Quote(value));
        line.SeedGiven = line.SeedGiven || arg == "--seed";
    }
    // Tested after the loop so that --wav may stand before --headless.
    if (!line.WavPath.empty() && !line.Headless) return Refuse("--wav works only with --headless");
    // The search comes last: --data makes it needless, and a refused command line does not touch
    // the disk for it.
    if (line.DataDir.empty()) line.DataDir = FindDataDir();
    return true;
}

void Complain(std::string_view message) {
    std::fprintf(stderr, "zottel: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace Runner
