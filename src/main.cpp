// zottel: reads the command line, picks the host (a window, or headless with
// virtual time), and runs the program on the machine.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/recording/tape_host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/main_sequence.h"
#include "tasks/tasks.h"
#include "zar_format.h"

namespace {

using Machine::Options;

struct Number {
    uint32_t Options::*field;
    uint32_t least;
};
using Field = std::variant<bool Options::*, std::string Options::*, Number>;

// One row per option: the usage text is made from this table too.
struct Option {
    std::string_view name;
    std::string_view value;  // empty for a switch
    std::string_view help;
    Field field;
};

constexpr Option kOptions[] = {
    {"--headless", "", "no window: virtual time, input from --script", &Options::Headless},
    {"--script", "FILE", "scripted input (see docs/script.md)", &Options::ScriptPath},
    {"--shots", "DIR", "folder for the script's screenshots", &Options::ShotsDir},
    {"--trace", "FILE", "write the event log (see docs/trace.md)", &Options::TracePath},
    {"--wav", "FILE", "headless: write what the run sounded like", &Options::WavPath},
    {"--heap", "BYTES", "free memory at start (default 573440)", Number{&Options::HeapBytes, 1}},
    {"--seed", "N", "random seed (default: headless 1, else the time of day)",
     Number{&Options::Seed, 0}},
    {"--no-mouse", "", "play with the keys 2 4 6 8 and Enter instead", &Options::NoMouse},
    {"--no-music-driver", "", "run as on a PC without the music driver", &Options::NoMusicDriver},
    {"--data", "DIR", "where ZOTTEL.ZAR and the songs are", &Options::DataDir},
    {"--tasks", "FILE", "spiel 7 plays a teacher's own nine tasks from FILE", &Options::TasksPath},
    {"--square-pixels", "", "no 4:3 stretch of the picture", &Options::SquarePixels},
    {"--fullscreen", "", "start in fullscreen (Alt+Enter or F11 toggles)", &Options::Fullscreen},
    {"--record", "FILE", "write the session down, to replay it (docs/recording.md)",
     &Options::RecordPath},
    {"--replay", "FILE", "play a recording back (or a demo by name: game1 ... game8)",
     &Options::ReplayPath},
    {"--any-data", "", "replay a recording made on other data", &Options::AnyData},
};

void PrintUsage(std::ostream& out) {
    out << "Usage: zottel [options]\n";
    for (const Option& option : kOptions) {
        std::string left(option.name);
        if (!option.value.empty()) left += " " + std::string(option.value);
        left.resize(std::max<size_t>(left.size() + 1, 20), ' ');
        out << "  " << left << option.help << "\n";
    }
}

namespace fs = std::filesystem;

fs::path ExecutableDir() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

// Beside the executable in the build tree; else in share/zottel beside its
// bin folder, wherever the package or `cmake --install` put the two; else
// where the build meant to install it.
std::string FindDataDir() {
    const fs::path exe = ExecutableDir();
    const fs::path candidates[] = {exe / "data", exe / ".." / "share" / "zottel",
                                   fs::path(ZOTTEL_INSTALL_DATA_DIR)};
    for (const fs::path& dir : candidates)
        if (fs::exists(dir / "ZOTTEL.ZAR")) return dir.string();
    return (exe / "data").string();
}

// Plain decimal digits only: no sign, no spaces, no other base.
bool ParseNumber(std::string_view text, uint32_t least, uint32_t& value) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t parsed = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        parsed = parsed * 10 + static_cast<uint64_t>(c - '0');
    }
    if (parsed < least || parsed > 0xFFFFFFFFu) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// Stores one value; returns what is wrong with it, or nothing.
std::string Store(const Option& option, std::string_view value, Options& o) {
    if (auto* text = std::get_if<std::string Options::*>(&option.field)) {
        if (value.empty()) return "needs a value that is not empty";
        o.*(*text) = value;
    } else if (auto* number = std::get_if<Number>(&option.field)) {
        if (!ParseNumber(value, number->least, o.*(number->field)))
            return "needs a whole number from " + std::to_string(number->least) + " to 4294967295";
    }
    return {};
}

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

bool Refuse(std::string_view what) {
    std::cerr << "zottel: " << what << "\n";
    PrintUsage(std::cerr);
    return false;
}

// The options the command line named.
using Given = std::set<std::string_view>;

// Returns false (after a message and the usage) when the command line cannot
// be used.
bool ParseOptions(int argc, char** argv, Options& o, Given& given) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(std::cout);
            std::exit(0);
        }
        const Option* option = FindOption(arg);
        if (!option) return Refuse("unknown option " + Quote(arg));
        given.insert(option->name);
        if (auto* flag = std::get_if<bool Options::*>(&option->field)) {
            o.*(*flag) = true;
            continue;
        }
        // A value that looks like the next option is a value left out.
        if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--"))
            return Refuse(std::string(arg) + " needs a value");
        const std::string_view value = argv[++i];
        if (const std::string why = Store(*option, value, o); !why.empty())
            return Refuse(std::string(arg) + " " + why + ", not " + Quote(value));
        o.SeedGiven = o.SeedGiven || arg == "--seed";
    }
    if (!o.WavPath.empty() && !o.Headless) return Refuse("--wav works only with --headless");
    if (o.DataDir.empty()) o.DataDir = FindDataDir();
    return true;
}

// Far larger than any archive the build makes.
constexpr uintmax_t kMaxArchiveBytes = 64u << 20;

// The archive as the game would read it, so that a teacher's tasks can take
// the place of its LINES.TXT.
bool ReadArchive(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
    std::error_code error;
    reason = "cannot read " + path;
    if (!fs::is_regular_file(path, error)) return false;
    const uintmax_t size = fs::file_size(path, error);
    if (error) return false;
    if (size > kMaxArchiveBytes) {
        reason = path + " is larger than 64 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && bytes.size() <= kMaxArchiveBytes;
}

// --tasks: the file, checked, becomes game 7's LINES.TXT inside the archive
// the machine opens. Returns false (after saying why) when it cannot.
bool UseTasks(Options& o) {
    if (o.TasksPath.empty()) return true;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!Tasks::ReadFile(o.TasksPath, bytes, reason)) {
        std::cerr << "zottel: " << o.TasksPath << ": " << reason << "\n";
        return false;
    }
    const Tasks::Result result = Tasks::Parse(bytes);
    for (const std::string& line :
         Tasks::Report("zottel", o.TasksPath, result, "the game did not start"))
        std::cerr << line << "\n";
    if (result.Refused()) return false;
    const std::string archivePath = o.DataDir + "/ZOTTEL.ZAR";
    std::vector<uint8_t> archive;
    if (!ReadArchive(archivePath, archive, reason)) {
        std::cerr << "zottel: --tasks: " << reason << "\n";
        return false;
    }
    try {
        o.FilesInMemory["ZOTTEL.ZAR"] =
            zar::Replace(archive, "LINES.TXT", Tasks::EncodeLines(result.Tasks));
    } catch (const zar::ZarError& error) {
        std::cerr << "zottel: --tasks: " << archivePath << ": " << error.what() << "\n";
        return false;
    }
    return true;
}

// A name without a folder or an extension is one of the demos.
std::string RecordingPath(const Machine::Options& o, bool& demo) {
    const std::string& name = o.ReplayPath;
    demo = name.find('/') == std::string::npos && name.find('.') == std::string::npos;
    return demo ? o.DataDir + "/demos/" + name + ".zrec" : name;
}

// A replay takes these options from its recording; one the command line
// gives must agree with it. Returns what disagrees, or nothing.
std::string ReplayConflict(const Options& o, const Given& given,
                           const Machine::Tape::Recording& recording) {
    const Machine::Tape::Header& header = recording.header;
    const std::string unlike = " does not match the recording: it ";
    if (given.contains("--heap") && o.HeapBytes != header.heapBytes)
        return "--heap " + std::to_string(o.HeapBytes) + unlike + "holds heap " +
               std::to_string(header.heapBytes);
    if (o.NoMouse && header.mouse) return "--no-mouse" + unlike + "was made with the mouse";
    if (o.NoMusicDriver && header.musicDriver)
        return "--no-music-driver" + unlike + "was made with the music driver";
    if (given.contains("--seed"))
        for (const Machine::Tape::Entry& entry : recording.entries)
            if (entry.isSeed && entry.seed != o.Seed)
                return "--seed " + std::to_string(o.Seed) + unlike + "holds seed " +
                       std::to_string(entry.seed);
    return {};
}

// Reads and checks the recording to replay, and takes its options over.
bool LoadReplay(Options& o, const Given& given, Machine::Tape::Recording& recording) {
    const char* conflicting = !o.ScriptPath.empty()   ? "--script"
                              : !o.RecordPath.empty() ? "--record"
                                                      : nullptr;
    if (conflicting) {
        std::cerr << "zottel: --replay cannot go with " << conflicting << "\n";
        return false;
    }
    bool demo = false;
    const std::string path = RecordingPath(o, demo);
    std::string error;
    if (!Machine::Tape::Load(path, recording, error)) {
        std::cerr << "zottel: recording " << path << ": " << error << "\n";
        return false;
    }
    // A demo is checked by the tests against the data it comes with.
    if (!o.AnyData && !demo && recording.header.data != Machine::Tape::DataChecksum(o)) {
        std::cerr << "zottel: recording " << path
                  << ": made on other data (the archive or the songs differ)\n";
        return false;
    }
    if (const std::string conflict = ReplayConflict(o, given, recording); !conflict.empty()) {
        std::cerr << "zottel: " << conflict << "\n";
        return false;
    }
    Machine::ApplyRecordingOptions(recording.header, o);
    return true;
}

Machine::Tape::Header RecordingHeader(const Machine::Options& o) {
    Machine::Tape::Header header;
    header.version = Machine::Tape::ProgramVersion();
    header.data = Machine::Tape::DataChecksum(o);
    header.heapBytes = o.HeapBytes ? o.HeapBytes : Machine::kDefaultHeapBytes;
    header.mouse = !o.NoMouse;
    header.host = o.Headless ? "headless" : "desktop";
    return header;
}

// The host the command line asks for, wrapped for a recording or a replay;
// everything that can fail does so before a window opens.
std::unique_ptr<Machine::Host> CreateHost(const Machine::Options& o,
                                          Machine::Tape::Recording recording) {
    std::string error;
    std::unique_ptr<Machine::Tape::Writer> writer;
    if (!o.RecordPath.empty() && !(writer = Machine::OpenRecording(o.RecordPath, error))) {
        std::cerr << "zottel: " << error << "\n";
        return nullptr;
    }
    std::unique_ptr<Machine::Host> host =
        o.Headless ? Machine::CreateHeadlessHost(o, error) : Machine::CreateSdlHost(o, error);
    if (!host) {
        std::cerr << "zottel: " << error << "\n";
        return nullptr;
    }
    if (!o.ReplayPath.empty())
        return Machine::CreateReplayHost(std::move(recording), std::move(host), !o.Headless);
    if (writer)
        return Machine::CreateRecordingHost(std::move(host), !o.Headless, std::move(writer),
                                            RecordingHeader(o));
    return host;
}

// The files a run writes that were not there before it: a run refused
// before it starts takes them away again.
class NewOutputs {
public:
    explicit NewOutputs(const Options& o) {
        for (const std::string* path : {&o.TracePath, &o.WavPath, &o.RecordPath}) {
            std::error_code error;
            if (!path->empty() && !fs::exists(fs::symlink_status(*path, error)))
                paths_.push_back(*path);
        }
    }
    NewOutputs(const NewOutputs&) = delete;
    NewOutputs& operator=(const NewOutputs&) = delete;
    ~NewOutputs() {
        std::error_code error;
        for (const std::string& path : paths_) fs::remove(path, error);
    }
    void Keep() { paths_.clear(); }

private:
    std::vector<std::string> paths_;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    Given given;
    if (!ParseOptions(argc, argv, options, given) || !UseTasks(options)) return 2;
    Machine::Tape::Recording recording;
    if (!options.ReplayPath.empty() && !LoadReplay(options, given, recording)) return 2;
    NewOutputs outputs(options);
    std::string error;
    if (!Machine::CheckOutputs(options, error)) {
        std::cerr << "zottel: " << error << "\n";
        return 2;
    }
    std::unique_ptr<Machine::Host> host = CreateHost(options, std::move(recording));
    if (!host) return 2;
    outputs.Keep();
    return Machine::Run(options, std::move(host), RunProgram);
}
