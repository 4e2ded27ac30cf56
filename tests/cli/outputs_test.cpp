// What a run writes (shots, trace, WAV): an output that cannot be written is
// one line naming the path and a non-zero exit, before the run where the
// folder or file shows it, else at the first write that fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/folder_test.h"

namespace {

namespace fs = std::filesystem;

class OutputsTest : public FolderTest {
protected:
    OutputsTest() : FolderTest(true) {}
    void SetUp() override {
        FolderTest::SetUp();
        WriteText(dir_ + "/file.txt", "not a folder\n");
        WriteText(dir_ + "/quit.script", "ticks 40\nquit\n");
    }
};

TEST_F(OutputsTest, AFolderOrFileThatCannotTakeTheOutputStopsTheRunBeforeItStarts) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--shots", "missing"}, "--shots missing: no such folder (No such file or directory)"},
        {{"--shots", "file.txt"}, "--shots file.txt: not a folder"},
        {{"--shots", "file.txt/sub"}, "--shots file.txt/sub: no such folder (Not a directory)"},
        {{"--trace", "missing/trace"},
         "--trace missing/trace: cannot be written (No such file or directory)"},
        {{"--trace", "file.txt/trace"},
         "--trace file.txt/trace: cannot be written (Not a directory)"},
        {{"--wav", "missing/run.wav"},
         "--wav missing/run.wav: cannot be written (No such file or directory)"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const RunResult run = Run(args);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err, "zottel: " + message + "\n");
        EXPECT_EQ(run.Out, "");  // before the run: not even the banners
    }
}

TEST_F(OutputsTest, AShotThatCannotBeWrittenEndsTheRunAndIsNotTracedAsTaken) {
    fs::create_directories(dir_ + "/shots/title.png");  // in the way of the picture
    WriteText(dir_ + "/shot.script", "ticks 100\nshot title\nquit\n");
    const RunResult run = Run({"--script", "shot.script", "--shots", "shots", "--trace", "trace"});
    EXPECT_EQ(run.Code, 2);
    EXPECT_EQ(run.Err, "zottel: shot title: shots/title.png cannot be written\n");
    const std::string trace = ReadText(dir_ + "/trace");
    EXPECT_NE(trace.find(" shot title failed\n"), std::string::npos);
    EXPECT_EQ(trace.find(" shot title\n"), std::string::npos);
}

TEST_F(OutputsTest, AFileThatFailsWhileWrittenGivesExitCode2) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--trace", "/dev/full"},
         "--trace /dev/full: cannot be written (No space left on device)"},
        {{"--wav", "/dev/full"}, "--wav /dev/full: cannot be written (No space left on device)"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        std::vector<std::string> all = {"--script", "quit.script"};
        all.insert(all.end(), args.begin(), args.end());
        const RunResult run = Run(all);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err, "zottel: " + message + "\n");
    }
}

TEST_F(OutputsTest, EveryOutputIsWrittenWhereAsked) {
    fs::create_directory(dir_ + "/shots");
    WriteText(dir_ + "/shot.script", "ticks 100\nshot title\nquit\n");
    const RunResult run = Run(
        {"--script", "shot.script", "--shots", "shots", "--trace", "trace", "--wav", "run.wav"});
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_GT(fs::file_size(dir_ + "/shots/title.png"), 1000u);
    EXPECT_NE(ReadText(dir_ + "/trace").find("   100 shot title\n"), std::string::npos);
    // The WAV's header carries the size of the sound that follows it: five
    // seconds and more.
    const std::string wav = ReadText(dir_ + "/run.wav");
    ASSERT_GT(wav.size(), 44u);
    const auto byte = [&](size_t at) { return uint32_t{static_cast<uint8_t>(wav[at])}; };
    EXPECT_EQ(byte(40) | byte(41) << 8 | byte(42) << 16 | byte(43) << 24, wav.size() - 44);
    EXPECT_GT(wav.size(), 5u * 2 * 44100);
}

}  // namespace
