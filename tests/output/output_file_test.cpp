// Every output is written beside its target and put in its place only when
// complete; an output that is an input is refused before anything is written.
#include "output/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/folder_test.h"

namespace {

namespace fs = std::filesystem;

// Writes files through Output::WriteWhole and Output::File in a test folder, then checks the
// target's content, the error text and what else lies in the folder. A regular target is replaced
// only on commit, while a device is written directly. The last test covers Output::SameFile, which
// finds out whether an output would overwrite one of the inputs.
class OutputFileTest : public FolderTest {
protected:
    std::string At(const std::string& name) const { return dir_ + "/" + name; }
    // The folder's entries, so that a file left behind shows.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(dir_))
            names.push_back(item.path().filename().string());
        // A directory iterator has no fixed order, so the names are sorted before they are
        // compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    bool Write(const std::string& path, const std::string& text, std::string& error) {
        const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        // The option's name goes along with the path because error messages begin with both, as in
        // "--trace /dev/full: ...".
        return Output::WriteWhole({"--trace", path}, bytes, error);
    }
};

TEST_F(OutputFileTest, AWholeFileReplacesItsTargetAndLeavesNothingBeside) {
    struct Case {
        const char* name;
        const char* before;  // nullptr: no such file
    };
    // Covers a target that does not exist, one with content and one that exists but is empty.
    for (const Case& c : {Case{"new", nullptr}, Case{"old", "keep"}, Case{"empty", ""}}) {
        SCOPED_TRACE(c.name);
        if (c.before) WriteText(At(c.name), c.before);
        std::string error;
        EXPECT_TRUE(Write(At(c.name), "written\n", error)) << error;
        EXPECT_EQ(ReadText(At(c.name)), "written\n");
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"empty", "new", "old"}));
}

TEST_F(OutputFileTest, UntilCommittedTheTargetStaysAsItWas) {
    WriteText(At("recording"), "the teacher's\n");
    {
        // The inner block ends the file's life without a commit, so that the checks after it see
        // what its destructor leaves.
        Output::File file;
        std::string error;
        ASSERT_TRUE(file.Open({"--record", At("recording")}, error)) << error;
        EXPECT_TRUE(file.Replaces());
        std::fputs("half a run\n", file.Stream());
        // Without the flush the text could still sit in the stream's buffer, and the target would
        // look unchanged whichever file was being written.
        std::fflush(file.Stream());
        EXPECT_EQ(ReadText(At("recording")), "the teacher's\n");
        EXPECT_EQ(Entries().size(), 2u);  // the new file beside it
    }                                     // never committed: dropped
    EXPECT_EQ(ReadText(At("recording")), "the teacher's\n");
    EXPECT_EQ(Entries(), std::vector<std::string>{"recording"});
}

TEST_F(OutputFileTest, TheReplacedFileKeepsItsModeAndALinkStaysALink) {
    WriteText(At("file"), "old");
    chmod(At("file").c_str(), 0640);
    fs::create_symlink("file", At("link"));
    std::string error;
    // Writes through the link. Renaming the new file onto the link's own path would replace the
    // link and leave "file" with its old text.
    ASSERT_TRUE(Write(At("link"), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(At("link")));
    EXPECT_EQ(ReadText(At("file")), "new");
    struct stat info {};
    stat(At("file").c_str(), &info);
    // The mask drops the file type bits that st_mode also holds and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(OutputFileTest, WhatCannotTakeAFileIsRefusedAtOnceAndChangesNothing) {
    fs::create_directory(At("folder"));
    WriteText(At("plain"), "x");
    ASSERT_EQ(mkfifo(At("pipe").c_str(), 0600), 0);
    fs::create_symlink("nowhere", At("dangling"));
    const std::pair<std::string, std::string> cases[] = {
        {"folder", "is a folder"},
        {"pipe", "is a named pipe, not a file"},  // would block for ever if opened
        {"dangling", "is a link to nothing"},
        {"missing/file", "cannot be written (No such file or directory)"},
        {"plain/file", "cannot be written (Not a directory)"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(Write(At(name), "x", error));
        EXPECT_EQ(error, "--trace " + At(name) + ": " + why);
    }
    // All four entries from the setup and nothing more: a refused write leaves no new file beside
    // its target.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dangling", "folder", "pipe", "plain"}));
    EXPECT_TRUE(fs::is_fifo(At("pipe")));
}

TEST_F(OutputFileTest, AFileThatCannotBeReplacedIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
    WriteText(At("read-only"), "keep");
    // Replacing a file by renaming needs write permission on the folder only, so the read-only
    // mode has to be checked separately for this refusal to come about.
    chmod(At("read-only").c_str(), 0444);
    std::string error;
    EXPECT_FALSE(Write(At("read-only"), "x", error));
    EXPECT_EQ(error, "--trace " + At("read-only") + ": cannot be written (Permission denied)");
    EXPECT_EQ(ReadText(At("read-only")), "keep");
}

TEST_F(OutputFileTest, ADeviceIsWrittenDirectlyAndItsErrorCounts) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    std::string error;
    EXPECT_TRUE(Write("/dev/null", "gone", error)) << error;
    // /dev/full accepts being opened and fails only when data reaches it, so the error has to be
    // picked up from writing or closing and not just from opening.
    EXPECT_FALSE(Write("/dev/full", "x", error));
    EXPECT_EQ(error, "--trace /dev/full: cannot be written (No space left on device)");
    Output::File file;
    ASSERT_TRUE(file.Open({"", "/dev/null"}, error));
    EXPECT_FALSE(file.Replaces());
}

TEST_F(OutputFileTest, AnOutputThatIsAnInputIsNamedWithIt) {
    WriteText(At("tasks.txt"), "1 + ? = 2\n");
    WriteText(At("other.txt"), "");
    fs::create_directory(At("sub"));
    fs::create_symlink("tasks.txt", At("link"));
    fs::create_hard_link(At("tasks.txt"), At("hard"));
    // The input "new" does not exist, so it can be matched only by its resolved path. The hard
    // link is the opposite case: its path differs, but it is the same file on disk.
    const std::vector<Output::Named> inputs = {
        {"--script", At("other.txt")}, {"--tasks", At("tasks.txt")}, {"--record", At("new")}};
    const std::pair<std::string, std::string> cases[] = {
        {"tasks.txt", "--tasks"},
        {"sub/../tasks.txt", "--tasks"},
        {"./link", "--tasks"},
        {"hard", "--tasks"},
        {"new", "--record"},
        {"sub/../new", "--record"},
        {"other.txt", "--script"},
        {"sub/tasks.txt", ""},
        {"newer", ""},
    };
    for (const auto& [name, clash] : cases) {
        SCOPED_TRACE(name);
        const std::string message = Output::SameFile({"--trace", At(name)}, inputs);
        if (clash.empty()) {
            EXPECT_EQ(message, "");
            continue;
        }
        // The message gives the input's path as it was passed in, not the resolved one, so
        // "./link" is reported against the path of tasks.txt.
        const std::string input = clash == "--tasks"    ? At("tasks.txt")
                                  : clash == "--record" ? At("new")
                                                        : At("other.txt");
        EXPECT_EQ(message, "--trace " + At(name) + " is the same file as " + clash + " " + input);
    }
}

}  // namespace
