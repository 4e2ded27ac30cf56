// zottel: reads the command line, picks the host (a window, or headless with
// virtual time), and runs the program on the machine.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/main_sequence.h"
#include "tasks/tasks.h"
#include "zar_format.h"

namespace {

constexpr const char* kUsage = R"(Usage: zottel [options]
  --headless          no window: virtual time, input from --script
  --script FILE       scripted input (see docs/script.md)
  --shots DIR         folder for the script's screenshots
  --trace FILE        write the event log (see docs/trace.md)
  --wav FILE          headless: write what the run sounded like
  --heap BYTES        free memory at start (default 573440)
  --seed N            random seed of a headless run (default 1)
  --no-mouse          play with the keys 2 4 6 8 and Enter instead
  --no-music-driver   run as on a PC without the music driver
  --data DIR          where ZOTTEL.ZAR and the songs are
  --tasks FILE        spiel 7 plays a teacher's own tasks (see the README)
  --square-pixels     no 4:3 stretch of the picture
  --fullscreen        start in fullscreen (Alt+Enter or F11 toggles)
)";

namespace fs = std::filesystem;

fs::path ExecutableDir() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

// Beside the executable in the build tree, else where `cmake --install` put it.
std::string FindDataDir() {
    const fs::path exe = ExecutableDir();
    const fs::path candidates[] = {exe / "data", fs::path(ZOTTEL_INSTALL_DATA_DIR),
                                   exe / ".." / "share" / "zottel"};
    for (const fs::path& dir : candidates)
        if (fs::exists(dir / "ZOTTEL.ZAR")) return dir.string();
    return (exe / "data").string();
}

bool ParseNumber(const char* text, uint32_t& value) {
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    if (!*text || *end || parsed > 0xFFFFFFFFul) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// Returns false (after a message) when the command line cannot be used.
bool ParseOptions(int argc, char** argv, Machine::Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        auto text = [&](std::string& out) { return hasValue ? (out = argv[++i], true) : false; };
        auto number = [&](uint32_t& out) { return hasValue && ParseNumber(argv[++i], out); };
        bool ok = true;
        if (arg == "--headless")
            o.Headless = true;
        else if (arg == "--no-mouse")
            o.NoMouse = true;
        else if (arg == "--no-music-driver")
            o.NoMusicDriver = true;
        else if (arg == "--square-pixels")
            o.SquarePixels = true;
        else if (arg == "--fullscreen")
            o.Fullscreen = true;
        else if (arg == "--script")
            ok = text(o.ScriptPath);
        else if (arg == "--shots")
            ok = text(o.ShotsDir);
        else if (arg == "--trace")
            ok = text(o.TracePath);
        else if (arg == "--wav")
            ok = text(o.WavPath);
        else if (arg == "--data")
            ok = text(o.DataDir);
        else if (arg == "--tasks")
            ok = text(o.TasksPath);
        else if (arg == "--heap")
            ok = number(o.HeapBytes);
        else if (arg == "--seed")
            ok = number(o.Seed);
        else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else
            ok = false;
        if (!ok) {
            std::cerr << "zottel: cannot use " << arg << "\n" << kUsage;
            return false;
        }
    }
    if (o.DataDir.empty()) o.DataDir = FindDataDir();
    return true;
}

// The archive as the game would read it, so that a teacher's tasks can take
// the place of its LINES.TXT.
bool ReadArchive(const std::string& path, std::vector<uint8_t>& bytes) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// --tasks: the file, checked, becomes game 7's LINES.TXT inside the archive
// the machine opens. Returns false (after saying why) when it cannot.
bool UseTasks(Machine::Options& o) {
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
    if (!ReadArchive(archivePath, archive)) {
        std::cerr << "zottel: --tasks: cannot read " << archivePath << "\n";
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

}  // namespace

int main(int argc, char** argv) {
    Machine::Options options;
    if (!ParseOptions(argc, argv, options) || !UseTasks(options)) return 2;
    std::string error;
    std::unique_ptr<Machine::Host> host = options.Headless
                                              ? Machine::CreateHeadlessHost(options, error)
                                              : Machine::CreateSdlHost(options, error);
    if (!host) {
        std::cerr << "zottel: " << error << "\n";
        return 2;
    }
    Machine::Start(options, std::move(host));
    int code = 0;
    try {
        RunProgram();
    } catch (const Machine::ProgramEnd& end) {
        code = end.Code;
    }
    Machine::Stop();
    return code;
}
