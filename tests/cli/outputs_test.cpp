// What a run writes (shots, trace, WAV): an output that cannot be written is
// one line naming the path and a non-zero exit, before the run where the
// folder or file shows it, else at the first write that fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "support/folder_test.h"

namespace {

namespace fs = std::filesystem;

// Runs the program with outputs it cannot or must not write, and checks the exit code, the exact
// error text and what is on the disk afterwards. The fixture puts a text file and a short script
// into the test's folder, and the tests add recordings, pipes and inputs of their own. Many of
// them walk a table of arguments and messages, reading the files before and after each run.
// Refusals before the run must leave the files alone, while failures during it are provoked by a
// blocked name or a full device. One test starts the process itself and ends it with a signal.
class OutputsTest : public FolderTest {
protected:
    OutputsTest() : FolderTest(true) {}
    void SetUp() override {
        // The base goes first, since the files below are written into dir_.
        FolderTest::SetUp();
        WriteText(dir_ + "/file.txt", "not a folder\n");
        WriteText(dir_ + "/quit.script", "ticks 40\nquit\n");
    }
};

TEST_F(OutputsTest, AFolderOrFileThatCannotTakeTheOutputStopsTheRunBeforeItStarts) {
    // A path that leads through file.txt fails with ENOTDIR, a missing folder with ENOENT, and the
    // message carries the system's text for each.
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
    // A folder cannot be opened for writing even by root, whom permission bits would not stop.
    fs::create_directories(dir_ + "/shots/title.png");  // in the way of the picture
    WriteText(dir_ + "/shot.script", "ticks 100\nshot title\nquit\n");
    const RunResult run = Run({"--script", "shot.script", "--shots", "shots", "--trace", "trace"});
    EXPECT_EQ(run.Code, 2);
    EXPECT_EQ(run.Err, "zottel: shot title: shots/title.png cannot be written\n");
    const std::string trace = ReadText(dir_ + "/trace");
    // The line break tells the two lines apart: " shot title failed" does not contain " shot
    // title" followed by a line break, so the second search finds only a shot traced as taken.
    EXPECT_NE(trace.find(" shot title failed\n"), std::string::npos);
    EXPECT_EQ(trace.find(" shot title\n"), std::string::npos);
}

TEST_F(OutputsTest, AFileThatFailsWhileWrittenGivesExitCode2) {
    // The device opens like a file but fails each write with ENOSPC, so the error comes from
    // writing and not from the check of the path.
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
    // The header takes 44 bytes. Stopping here on a shorter file keeps the reads of bytes 40 to 43
    // inside the string.
    ASSERT_GT(wav.size(), 44u);
    // A char may be signed: without the cast to uint8_t, a byte 0xA8 would widen to 0xFFFFFFA8 and
    // spoil the other bytes in the OR below.
    const auto byte = [&](size_t at) { return uint32_t{static_cast<uint8_t>(wav[at])}; };
    // The size is stored lowest byte first: 441000 is 0x0006BAA8, kept as A8 BA 06 00.
    EXPECT_EQ(byte(40) | byte(41) << 8 | byte(42) << 16 | byte(43) << 24, wav.size() - 44);
    // Five seconds of one channel with 2 bytes a sample: 5 * 2 * 44100 = 441000 bytes.
    EXPECT_GT(wav.size(), 5u * 2 * 44100);
}

TEST_F(OutputsTest, AnOutputThatIsAnInputIsRefusedAndTheInputStaysAsItWas) {
    // A data folder of its own, so that a fault cannot reach the build's.
    fs::create_directory(dir_ + "/data");
    fs::copy_file(ZOTTEL_DATA_DIR "/ZOTTEL.ZAR", dir_ + "/data/ZOTTEL.ZAR");
    // The replay cases need a real recording, so that the shared file is the only thing wrong with
    // them.
    ASSERT_EQ(Run({"--script", "quit.script", "--data", "data", "--record", "sent.zrec"}).Code, 0);
    fs::copy_file(ZOTTEL_SOURCE_DIR "/tests/tasks/teacher.txt", dir_ + "/tasks.txt");
    // "./sent.zrec" is another spelling of the same file, which comparing the texts would miss. In
    // the last case both names are outputs and the file does not exist yet, so there is nothing on
    // the disk to compare.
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
        // The second word is an input in each case, so a new case has to name its input first.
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
    // A copy, because changing the environment may invalidate the text that getenv points to.
    // After this, display only tells whether the variable was set.
    const std::string saved = display ? display : "";
    // The program inherits this environment, so the case without --headless finds no display even
    // on a desktop.
    unsetenv("DISPLAY");
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.back());
        // Written again for each case, so that damage done by one does not show up in the next.
        for (const char* name : {"old.trace", "old.zrec", "old.wav"})
            WriteText(dir_ + "/" + name, "keep\n");
        std::vector<std::string> all = args;
        all.insert(all.end(), outputs.begin(), outputs.end());
        EXPECT_EQ(RunZottel(all, dir_).Code, 2);
        for (const char* name : {"old.trace", "old.zrec", "old.wav"})
            EXPECT_EQ(ReadText(dir_ + "/" + name), "keep\n") << name;
    }
    // The tests that follow in this process get the variable back, and it stays unset if it was
    // unset before.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    // Nothing beside them either: no half-made file is left.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(dir_)) ++entries;
    EXPECT_EQ(entries, 6u);  // the scripts, file.txt and the three outputs
}

// A shot named after one of the run's inputs: refused with the script before
// the run, and in a replay (whose shots the recording names) when it comes.
TEST_F(OutputsTest, AShotThatWouldReplaceAnInputIsRefusedAndTheInputKept) {
    fs::create_directory(dir_ + "/sh");
    WriteText(dir_ + "/s.script", "ticks 100\nshot s\nquit\n");
    // The recording is called s.png because the shot s makes a file of that name. This run puts
    // its own shot into sh, away from the recording; the replay below uses the folder itself,
    // where the two meet.
    ASSERT_EQ(Run({"--script", "s.script", "--shots", "sh", "--record", "s.png"}).Code, 0);
    // The contents are plain text. Only the names end in .png, so that the shots tasks and lesson
    // land on them.
    fs::copy_file(ZOTTEL_SOURCE_DIR "/tests/tasks/teacher.txt", dir_ + "/tasks.png");
    fs::copy_file(ZOTTEL_SOURCE_DIR "/docs/lessons/plus-bis-10.txt", dir_ + "/lesson.png");
    WriteText(dir_ + "/tasks.script", "shot tasks\nquit\n");
    WriteText(dir_ + "/lesson.script", "shot lesson\nquit\n");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--tasks", "tasks.png", "--script", "tasks.script"},
         "script line 1: shot tasks: ./tasks.png is the same file as --tasks tasks.png; nothing "
         "was written"},
        {{"--lesson", "lesson.png", "--script", "lesson.script"},
         "script line 1: shot lesson: ./lesson.png is the same file as --lesson lesson.png; "
         "nothing was written"},
        {{"--replay", "./s.png"}, "shot s: ./s.png is the same file as --replay ./s.png"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const std::string before = ReadText(dir_ + "/" + args[1]);
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--shots", "."});
        const RunResult run = Run(all);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err, "zottel: " + message + "\n");
        EXPECT_EQ(ReadText(dir_ + "/" + args[1]), before);
    }
}

// A run ended from outside while it writes: SIGINT, SIGTERM and SIGHUP
// leave no part of a new file behind and the old files as they were;
// SIGKILL cannot be caught, and leaves the parts (docs/recording.md). The
// run is held at its first line of output by a pipe that is already full.
TEST_F(OutputsTest, ARunInterruptedBySignalLeavesNoPartsBehind) {
    // The second value says whether the part of the recording is still there after the signal.
    const std::pair<int, bool> cases[] = {
        {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGKILL, true}};
    for (const auto& [signal, partsLeft] : cases) {
        SCOPED_TRACE(strsignal(signal));
        for (const char* name : {"old.trace", "old.zrec"}) WriteText(dir_ + "/" + name, "keep\n");
        int full[2];
        // Non-blocking while the test fills the pipe: at the full pipe write fails and ends the
        // loop, where a blocking one would hang the test.
        ASSERT_EQ(pipe2(full, O_NONBLOCK), 0);
        while (write(full[1], "full", 4) == 4) {
        }
        // The flag belongs to the open pipe and is shared with the process that inherits it. Left
        // on, the program's write would fail at once instead of waiting.
        fcntl(full[1], F_SETFL, 0);
        const int pid = StartZottel({"--headless", "--script", "quit.script", "--trace",
                                     "old.trace", "--record", "old.zrec"},
                                    dir_, full[1]);
        // Counts the unfinished files in the folder, known by ".part-" in their names.
        const auto parts = [&] {
            int count = 0;
            for (const auto& item : fs::directory_iterator(dir_))
                count += item.path().filename().string().find(".part-") != std::string::npos;
            return count;
        };
        // Held: the kernel says where the process waits.
        const auto held = [&] {
            // Linux names here the kernel function a process sleeps in. Searching for a part of
            // the name allows for a prefix to it.
            return ReadText("/proc/" + std::to_string(pid) + "/wchan").find("pipe_write") !=
                   std::string::npos;
        };
        // Waits at most 2000 times 5 ms, about 10 seconds, and goes on as soon as the run is held.
        for (int wait = 0; wait < 2000 && !held(); ++wait) usleep(5000);
        if (!held()) {
            // FAIL leaves the test at once, so the process is ended and collected first; otherwise
            // it would stay stuck on the pipe.
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            FAIL() << "the run was not held at its output";
        }
        // Without a part on the disk at this moment, finding none after the signal would prove
        // nothing.
        EXPECT_EQ(parts(), 1) << "the recording was not begun";
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The reading end stays open until the process is gone: closing it earlier could end the
        // write with SIGPIPE instead of the signal under test.
        close(full[0]);
        close(full[1]);
        // The process must die of the signal itself. A handler that cleans up and then exits with
        // a code such as 130 would fail here, as WIFSIGNALED is then false.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(parts(), partsLeft ? 1 : 0);
        for (const char* name : {"old.trace", "old.zrec"})
            EXPECT_EQ(ReadText(dir_ + "/" + name), "keep\n") << name;
        // Clears what SIGKILL leaves, so that a case placed after it would again count from zero.
        for (const auto& item : fs::directory_iterator(dir_))
            if (item.path().filename().string().find(".part-") != std::string::npos)
                fs::remove(item.path());
    }
}

TEST_F(OutputsTest, ANamedPipeIsRefusedAtOnceInsteadOfBlocking) {
    ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
    for (const char* option : {"--record", "--trace", "--wav"}) {
        SCOPED_TRACE(option);
        const RunResult run = Run({"--script", "quit.script", option, "pipe"});
        // Opening a pipe to write waits for a reader, and there is none here, so the refusal has
        // to come without such a wait.
        EXPECT_FALSE(run.Hung);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err,
                  "zottel: " + std::string(option) + " pipe: is a named pipe, not a file\n");
    }
}

}  // namespace
