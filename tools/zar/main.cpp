// zar: packs, lists, extracts and checks the game's resource archive, and
// makes game 7's LINES.TXT from a teacher's task file.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "output/output_file.h"
#include "tasks/tasks.h"
#include "zar/format.h"

namespace fs = std::filesystem;

namespace {

// Carries out one archive command per run. Each command loads its input whole, leaves the format
// to the Zar or Tasks functions, and sends any output through WriteFile. Problems mostly travel as
// exceptions to main, which turns them into a message and an exit code: 2 for an output that
// clashes with an input, 1 for other failures. Commands that write look for such clashes before
// their first write.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Zar::ZarError("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Written beside the target and renamed over it when complete: a write that
// fails leaves the old file as it was.
void WriteFile(const fs::path& path, std::span<const uint8_t> bytes) {
    std::string error;
    if (!Output::WriteWhole({"", path.string()}, bytes, error)) throw Zar::ZarError(error);
}

// An output that is one of the inputs would destroy it: refused before
// anything is written (exit code 2).
struct SameFile : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The comparison returns a ready message, or an empty string when out is none of the inputs.
void RefuseSameFile(const fs::path& out, const std::vector<fs::path>& inputs) {
    std::vector<Output::Named> named;
    named.reserve(inputs.size());
    for (const fs::path& input : inputs) named.push_back({"input", input.string()});
    if (std::string clash = Output::SameFile({"output", out.string()}, named); !clash.empty())
        throw SameFile(clash);
}

// A folder stands for its regular files, sorted by name so that the archive
// comes out the same on every machine.
std::vector<fs::path> Inputs(int argc, char** argv) {
    std::vector<fs::path> paths;
    for (int i = 0; i < argc; ++i) {
        fs::path path(argv[i]);
        // A path that does not exist is not a directory either, so it is kept here and reported
        // when ReadFile fails to open it.
        if (!fs::is_directory(path)) {
            paths.push_back(path);
            continue;
        }
        std::vector<fs::path> inFolder;
        // Looks at one level only: subfolders and what they hold are left out.
        for (const auto& item : fs::directory_iterator(path)) {
            if (item.is_regular_file()) inFolder.push_back(item.path());
        }
        // Directory iteration has no set order. Each folder is sorted by itself, so the order of
        // the arguments still decides which group comes first.
        std::sort(inFolder.begin(), inFolder.end());
        paths.insert(paths.end(), inFolder.begin(), inFolder.end());
    }
    return paths;
}

int Pack(const fs::path& out, int argc, char** argv) {
    // Folders are expanded before the clash check, so an existing OUT.ZAR inside the folder being
    // packed is noticed as one of the inputs.
    const std::vector<fs::path> inputs = Inputs(argc, argv);
    RefuseSameFile(out, inputs);
    std::vector<Zar::File> files;
    files.reserve(inputs.size());
    for (const fs::path& path : inputs) {
        // Only the file name is stored, without its folder: "a/X.TXT" goes in as "X.TXT".
        files.push_back({path.filename().string(), ReadFile(path)});
    }
    WriteFile(out, Zar::Pack(files));
    return 0;
}

int List(const fs::path& archivePath) {
    std::vector<uint8_t> archive = ReadFile(archivePath);
    for (const Zar::Entry& entry : Zar::ReadDirectory(archive)) {
        // The casts make the arguments match %lld whatever integer types the entry uses.
        std::printf("%-12s %10lld %8lld\n", entry.Name.c_str(),
                    static_cast<long long>(entry.Offset), static_cast<long long>(entry.Size));
    }
    return 0;
}

int Extract(const fs::path& archivePath, const fs::path& folder) {
    std::vector<uint8_t> archive = ReadFile(archivePath);
    // Stops at the first problem, where the verify command prints them all.
    if (auto problems = Zar::Verify(archive); !problems.empty()) {
        throw Zar::ZarError(problems.front());
    }
    std::vector<Zar::Entry> entries = Zar::ReadDirectory(archive);
    // A loop of its own ahead of the writing, so that a refused name in the last entry stops the
    // run before the first file is written.
    for (const Zar::Entry& entry : entries) {
        if (!Zar::IsSafeToExtract(entry.Name)) {
            throw Zar::ZarError("refusing to extract \"" + entry.Name + "\"");
        }
    }
    // An entry may bear the archive's own name, and extracting into the folder that holds the
    // archive would then overwrite it.
    for (const Zar::Entry& entry : entries) RefuseSameFile(folder / entry.Name, {archivePath});
    fs::create_directories(folder);
    for (const Zar::Entry& entry : entries) {
        auto first = archive.begin() + entry.Offset;
        WriteFile(folder / entry.Name, std::span<const uint8_t>(&*first, entry.Size));
    }
    return 0;
}

// Problems in the archive go to stderr and give exit code 1, so a script can test the result; an
// unreadable file throws and also ends in 1.
int Verify(const fs::path& archivePath) {
    std::vector<uint8_t> archive = ReadFile(archivePath);
    std::vector<std::string> problems = Zar::Verify(archive);
    for (const std::string& problem : problems)
        std::cerr << archivePath.string() << ": " << problem << "\n";
    return problems.empty() ? 0 : 1;
}

// A teacher's task file into game 7's LINES.TXT; refused, with every problem,
// unless the exercise can play it.
int Lines(const std::string& tasksPath, const fs::path& out) {
    RefuseSameFile(out, {tasksPath});
    std::vector<uint8_t> bytes;
    std::string reason;
    // This reader reports failure through its return value and reason instead of throwing, so the
    // message and exit code 2 are produced here.
    if (!Tasks::ReadFile(tasksPath, bytes, reason)) {
        std::cerr << "zar: " << tasksPath << ": " << reason << "\n";
        return 2;
    }
    const Tasks::Result result = Tasks::Parse(bytes);
    // Printed before the verdict is looked at, so whatever the report holds is shown for an
    // accepted file as well.
    for (const std::string& line :
         Tasks::Report("zar", tasksPath, result, out.string() + " not written"))
        std::cerr << line << "\n";
    if (result.Refused()) return 2;
    WriteFile(out, Tasks::EncodeLines(result.Tasks));
    return 0;
}

// Returns the exit code, so main can hand it straight on.
int Usage() {
    std::cerr << "usage: zar pack OUT.ZAR FILE...|DIR\n"
                 "       zar list ARCHIVE\n"
                 "       zar extract ARCHIVE DIR\n"
                 "       zar verify ARCHIVE\n"
                 "       zar lines TASKS.txt OUT    (game 7's LINES.TXT from a teacher's tasks)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Every command takes at least one operand, so argv[2] exists from here on.
    if (argc < 3) return Usage();
    std::string command = argv[1];
    try {
        // The inputs start at argv[3]; requiring four arguments means pack gets at least one.
        if (command == "pack" && argc >= 4) return Pack(argv[2], argc - 3, argv + 3);
        if (command == "list" && argc == 3) return List(argv[2]);
        if (command == "extract" && argc == 4) return Extract(argv[2], argv[3]);
        if (command == "verify" && argc == 3) return Verify(argv[2]);
        if (command == "lines" && argc == 4) return Lines(argv[2], argv[3]);
    } catch (const SameFile& error) {
        // This handler has to stand before the one for std::exception, which would otherwise catch
        // SameFile too and return 1.
        std::cerr << "zar: " << error.what() << "; nothing written\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "zar: " << error.what() << "\n";
        return 1;
    }
    // Reached by an unknown command and by a known one with the wrong number of arguments.
    return Usage();
}
