// A replay takes free memory, mouse, music driver and seed from its
// recording: one of them given on the command line must agree with it, or
// the replay is refused with one line saying what the recording holds.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/folder_test.h"

namespace {

namespace fs = std::filesystem;

class ReplayOptionsTest : public FolderTest {
protected:
    ReplayOptionsTest() : FolderTest(true) {}
    void SetUp() override {
        FolderTest::SetUp();
        WriteText(dir_ + "/quit.script", "ticks 40\nquit\n");
    }
};

struct ReplayCase {
    std::vector<std::string> args;
    const char* refusal;  // nullptr: the replay runs
};

TEST_F(ReplayOptionsTest, AGivenOptionMustAgreeWithTheRecording) {
    // Without mouse and music driver, on little memory, and the seed never read.
    const RunResult recorded = Run({"--script", "quit.script", "--no-mouse", "--no-music-driver",
                                    "--heap", "400000", "--record", "own.zrec"});
    ASSERT_EQ(recorded.Code, 0) << recorded.Err;
    // The demo game1 reads seed 1, with mouse and music driver, on the default memory.
    const ReplayCase cases[] = {
        {{"own.zrec", "--heap", "400000", "--no-mouse", "--no-music-driver"}, nullptr},
        {{"own.zrec", "--seed", "9"}, nullptr},
        {{"own.zrec", "--heap", "573440"},
         "--heap 573440 does not match the recording: it holds heap 400000"},
        {{"game1", "--seed", "1", "--heap", "573440"}, nullptr},
        {{"game1", "--seed", "2"}, "--seed 2 does not match the recording: it holds seed 1"},
        {{"game1", "--no-mouse"},
         "--no-mouse does not match the recording: it was made with the mouse"},
        {{"game1", "--no-music-driver"},
         "--no-music-driver does not match the recording: it was made with the music driver"},
    };
    for (const ReplayCase& c : cases) {
        std::vector<std::string> args{"--replay"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args[1] + " " + args[2]);
        const RunResult run = Run(args);
        if (c.refusal) {
            EXPECT_EQ(run.Code, 2);
            EXPECT_EQ(run.Err, "zottel: " + std::string(c.refusal) + "\n");
            EXPECT_EQ(run.Out, "");
        } else {
            EXPECT_EQ(run.Code, 0);
            EXPECT_EQ(run.Err, "");
        }
    }
}

TEST_F(ReplayOptionsTest, AReplayRunsOnTheRecordingsMemoryWithoutHeap) {
    // One byte too little memory: the program says so and ends at once. On
    // the default memory the replay would go on and part from its recording.
    const RunResult recorded =
        Run({"--script", "quit.script", "--heap", "262139", "--record", "small.zrec"});
    ASSERT_EQ(recorded.Code, 1) << recorded.Err;
    const RunResult replayed = Run({"--replay", "small.zrec"});
    EXPECT_EQ(replayed.Code, 1) << replayed.Err;
    EXPECT_EQ(replayed.Out, recorded.Out);
    EXPECT_NE(replayed.Out.find("Sorry, not enougth mem !"), std::string::npos) << replayed.Out;
}

}  // namespace
