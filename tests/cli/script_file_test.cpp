// A script that cannot be used stops the program before the run starts,
// with one line that says why.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/folder_test.h"

namespace {

// Runs the program headless on scripts from the test's own folder and compares exit code, output
// and the single error line exactly. One test goes through scripts refused before the run, each
// with code 2 and nothing on standard output. The other lets a good script run into the time
// limit, which ends with code 3 and names the step still waiting.
class ScriptFileTest : public FolderTest {};

TEST_F(ScriptFileTest, AScriptThatCannotBeUsedStopsTheRunBeforeItStarts) {
    std::filesystem::create_directory(dir_ + "/folder");
    // 2 << 20 is 2097152 newlines, twice the limit of 1048576 bytes.
    WriteText(dir_ + "/big.script", std::string(2 << 20, '\n'));
    WriteText(dir_ + "/bad.script", "ticks 150\nclick 10\nquit\n");
    WriteText(dir_ + "/shot.script", "shot title\n");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--script", "folder"}, "zottel: script folder is a folder, not a file"},
        {{"--script", "/dev/zero"}, "zottel: script /dev/zero is larger than 1048576 bytes"},
        {{"--script", "big.script"}, "zottel: script big.script is larger than 1048576 bytes"},
        {{"--script", "bad.script"},
         "zottel: script line 2: click takes X Y or nothing, not \"10\""},
        {{"--script", "shot.script"},
         "zottel: script line 1: shot needs --shots DIR, the folder for the pictures"},
        {{"--script", "none.script"},
         "zottel: cannot open script none.script: No such file or directory"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        std::vector<std::string> all = {"--headless"};
        all.insert(all.end(), args.begin(), args.end());
        const RunResult run = RunZottel(all, dir_);
        // Checked first, since the code and output of a run that hung would say nothing about the
        // refusal.
        ASSERT_FALSE(run.Hung);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err, message + "\n");
        EXPECT_EQ(run.Out, "");  // not even the banners: nothing ran
    }
}

TEST_F(ScriptFileTest, AScriptStillWaitingAtTheTimeLimitIsNamed) {
    WriteText(dir_ + "/long.script", "ticks 150\nwait\nclick 60 184\nwait\nticks 300000\nquit\n");
    const RunResult run =
        RunZottel({"--headless", "--script", "long.script", "--trace", "t"}, dir_);
    EXPECT_EQ(run.Code, 3);
    // Counting from 1, the lines before it are ticks, wait, click and wait, which makes this the
    // fifth.
    const std::string why = "the script's `ticks 300000` on line 5 never ended";
    EXPECT_EQ(run.Err,
              "zottel: the headless run went on longer than its time limit: " + why + "\n");
    // The trace must give the same reason as the error output.
    EXPECT_NE(ReadText(dir_ + "/t").find(" error time limit: " + why + "\n"), std::string::npos);
}

}  // namespace
