// What a run writes (shots, trace, WAV): an output that cannot be written is
// one line naming the path and a non-zero exit, before the run where the
// folder or file shows it, else at the first write that fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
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

TEST_F(OutputsTest, AnOutputThatIsAnInputIsRefusedAndTheInputStaysAsItWas) {
    // A data folder of its own, so that a fault cannot reach the build's.
    fs::create_directory(dir_ + "/data");
    fs::copy_file(ZOTTEL_DATA_DIR "/ZOTTEL.ZAR", dir_ + "/data/ZOTTEL.ZAR");
    ASSERT_EQ(Run({"--script", "quit.script", "--data", "data", "--record", "sent.zrec"}).Code, 0);
    fs::copy_file(ZOTTEL_SOURCE_DIR "/tests/tasks/teacher.txt", dir_ + "/tasks.txt");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--tasks", "tasks.txt", "--record", "tasks.txt"},
         "--record tasks.txt is the same file as --tasks tasks.txt"},
        {{"--replay", "sent.zrec", "--trace", "sent.zrec"},
         "--trace sent.zrec is the same file as --replay sent.zrec"},
        {{"--replay", "sent.zrec", "--wav", "./sent.zrec"},
         "--wav ./sent.zrec is the same file as --replay sent.zrec"},
        {{"--script", "quit.script", "--trace", "quit.script"},
         "--trace quit.script is the same file as --script quit.script"},
        {{"--script", "quit.script", "--record", "data/ZOTTEL.ZAR"},
         "--record data/ZOTTEL.ZAR is the same file as the game's data file data/ZOTTEL.ZAR"},
        {{"--script", "quit.script", "--trace", "out", "--record", "out"},
         "--record out is the same file as --trace out"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        std::vector<std::string> all = {"--data", "data"};
        all.insert(all.end(), args.begin(), args.end());
        const std::string before = ReadText(dir_ + "/" + args[1]);
        const RunResult run = Run(all);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err, "zottel: " + message + "; nothing was written\n");
        EXPECT_EQ(ReadText(dir_ + "/" + args[1]), before);
        EXPECT_FALSE(fs::exists(dir_ + "/out"));
    }
}

TEST_F(OutputsTest, ARefusedRunLeavesEveryExistingOutputAsItWas) {
    WriteText(dir_ + "/bad.script", "ticks -1\n");
    const std::vector<std::string> outputs = {"--trace", "old.trace", "--record", "old.zrec"};
    const std::vector<std::string> cases[] = {
        {"--headless", "--script", "bad.script", "--wav", "old.wav"},  // a script refused
        {"--headless", "--script", "quit.script", "--wav", "missing/run.wav"},
        {"--headless", "--script", "quit.script", "--shots", "missing"},
        {"--script", "quit.script"},  // the window cannot open: no display
    };
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.back());
        for (const char* name : {"old.trace", "old.zrec", "old.wav"})
            WriteText(dir_ + "/" + name, "keep\n");
        std::vector<std::string> all = args;
        all.insert(all.end(), outputs.begin(), outputs.end());
        EXPECT_EQ(RunZottel(all, dir_).Code, 2);
        for (const char* name : {"old.trace", "old.zrec", "old.wav"})
            EXPECT_EQ(ReadText(dir_ + "/" + name), "keep\n") << name;
    }
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    // Nothing beside them either: no half-made file is left.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 6u);  // the scripts, file.txt and the three outputs
}

TEST_F(OutputsTest, ANamedPipeIsRefusedAtOnceInsteadOfBlocking) {
    ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
    for (const char* option : {"--record", "--trace", "--wav"}) {
        SCOPED_TRACE(option);
        const RunResult run = Run({"--script", "quit.script", option, "pipe"});
        EXPECT_FALSE(run.Hung);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err,
                  "zottel: " + std::string(option) + " pipe: is a named pipe, not a file\n");
    }
}

}  // namespace
