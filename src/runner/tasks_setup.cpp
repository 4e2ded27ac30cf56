#include "runner/tasks_setup.h"

#include <cstdio>
#include <filesystem>
#include <iterator>

#include "tasks/lesson.h"
#include "tasks/tasks.h"
#include "zar/format.h"

namespace Runner {
namespace {

namespace fs = std::filesystem;

// Far larger than any archive the build makes.
constexpr uintmax_t kMaxArchiveBytes = 64u << 20;

}  // namespace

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
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    bytes.resize(static_cast<size_t>(size) + 1);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    const bool ok = !std::ferror(in);
    std::fclose(in);
    return ok && bytes.size() <= kMaxArchiveBytes;
}

namespace {

// Reads a teacher's file and says what is wrong with it; false when it
// cannot be read.
bool ReadTeachersFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string reason;
    if (Tasks::ReadFile(path, bytes, reason)) return true;
    Complain(path + ": " + reason);
    return false;
}

void Say(const std::vector<std::string>& lines) {
    for (const std::string& text : lines) std::fprintf(stderr, "%s\n", text.c_str());
}

// The archive with the resource in it, in the place of one of that name or
// added behind the others.
std::vector<uint8_t> WithResource(const std::vector<uint8_t>& archive, const std::string& name,
                                  const std::vector<uint8_t>& bytes) {
    std::vector<Zar::File> files;
    for (const Zar::Entry& entry : Zar::ReadDirectory(archive)) {
        if (entry.Name == name) return Zar::Replace(archive, name, bytes);
        const auto from = archive.begin() + static_cast<std::ptrdiff_t>(entry.Offset);
        files.push_back({entry.Name, {from, from + static_cast<std::ptrdiff_t>(entry.Size)}});
    }
    files.push_back({name, bytes});
    return Zar::Pack(files);
}

}  // namespace

bool UseTasks(CommandLine& line) {
    std::vector<Zar::File> resources;
    std::vector<uint8_t> bytes;
    if (!line.TasksPath.empty()) {
        if (!ReadTeachersFile(line.TasksPath, bytes)) return false;
        const Tasks::Result result = Tasks::Parse(bytes);
        Say(Tasks::Report("zottel", line.TasksPath, result, "the game did not start"));
        if (result.Refused()) return false;
        resources.push_back({"LINES.TXT", Tasks::EncodeLines(result.Tasks)});
    }
    if (!line.LessonPath.empty()) {
        if (!ReadTeachersFile(line.LessonPath, bytes)) return false;
        const Lesson::Result result = Lesson::Parse(bytes);
        Say(Lesson::Report("zottel", line.LessonPath, result, "the game did not start"));
        if (result.Refused()) return false;
        const Lesson::Lesson& lesson = result.Parsed;
        if (!lesson.LineTasks.empty() && !line.TasksPath.empty()) {
            Complain("--tasks and the lesson's spiel 7 both give spiel 7's tasks: leave one out");
            return false;
        }
        if (!lesson.LineTasks.empty())
            resources.push_back({"LINES.TXT", Tasks::EncodeLines(lesson.LineTasks)});
        resources.push_back({"LESSON.DAT", Lesson::EncodeRules(lesson)});
        line.LessonName = lesson.Name;
    }
    if (resources.empty()) return true;
    const std::string archivePath = line.DataDir + "/ZOTTEL.ZAR";
    const char* option = line.LessonPath.empty() ? "--tasks: " : "--lesson: ";
    std::vector<uint8_t> archive;
    std::string reason;
    if (!ReadArchive(archivePath, archive, reason)) {
        Complain(option + reason);
        return false;
    }
    try {
        for (const Zar::File& resource : resources)
            archive = WithResource(archive, resource.Name, resource.Bytes);
    } catch (const Zar::ZarError& error) {
        Complain(option + archivePath + ": " + error.what());
        return false;
    }
    line.FilesInMemory["ZOTTEL.ZAR"] = std::move(archive);
    return true;
}

}  // namespace Runner
