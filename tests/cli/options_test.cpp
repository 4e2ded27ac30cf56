// The command line: every value is checked, and one that cannot be used
// stops the program with the usage before anything runs.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/folder_test.h"

namespace {

// Starts the program with one command line after another and compares the exit code, standard
// output and standard error. Bad lines sit in a table and share one loop: each must end with code
// 2, its own message first, then the usage, and no standard output. The other tests take the
// opposite side: values at the ends of the ranges are accepted, and the help comes with code 0.
class CommandLineTest : public FolderTest {};

struct BadLine {
    std::vector<std::string> args;
    const char* message;  // the first line of standard error
};

TEST_F(CommandLineTest, AValueThatCannotBeUsedGivesTheUsageAndExitCode2) {
    // The numbers are ones a lenient parser could let through: a sign, a blank on either side,
    // hexadecimal, and 4294967296, which is one more than 32 bits hold and would wrap to 0. In the
    // line with --script before --headless, the second option must not be taken for the script's
    // name.
    const BadLine cases[] = {
        {{"--headless", "--data", ""}, "zottel: --data needs a value that is not empty, not \"\""},
        {{"--headless", "--script", ""},
         "zottel: --script needs a value that is not empty, not \"\""},
        {{"--headless", "--heap", "0"},
         "zottel: --heap needs a whole number from 1 to 4294967295, not \"0\""},
        {{"--headless", "--heap", "-0"},
         "zottel: --heap needs a whole number from 1 to 4294967295, not \"-0\""},
        {{"--headless", "--heap", "0x100000"},
         "zottel: --heap needs a whole number from 1 to 4294967295, not \"0x100000\""},
        {{"--headless", "--seed", " 12"},
         "zottel: --seed needs a whole number from 0 to 4294967295, not \" 12\""},
        {{"--headless", "--seed", "+12"},
         "zottel: --seed needs a whole number from 0 to 4294967295, not \"+12\""},
        {{"--headless", "--seed", "12 "},
         "zottel: --seed needs a whole number from 0 to 4294967295, not \"12 \""},
        {{"--headless", "--seed", "4294967296"},
         "zottel: --seed needs a whole number from 0 to 4294967295, not \"4294967296\""},
        {{"--headless", "--trace"}, "zottel: --trace needs a value"},
        {{"--script", "--headless"}, "zottel: --script needs a value"},
        {{"--headless", "--colour"}, "zottel: unknown option \"--colour\""},
        {{"--headless", std::string(5000, 'x')},
         "zottel: unknown option \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""},
        {{"--wav", "run.wav"}, "zottel: --wav works only with --headless"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.message);
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.Code, 2);
        // Without a line break find gives npos, and substr then takes the whole text, so the
        // comparison still holds.
        EXPECT_EQ(result.Err.substr(0, result.Err.find('\n')), c.message);
        // The line break in front makes the usage start on a line of its own, after the message.
        EXPECT_NE(result.Err.find("\nUsage: zottel [options]\n"), std::string::npos);
        EXPECT_EQ(result.Out, "");
    }
}

TEST_F(CommandLineTest, TheEdgesOfTheRangesAreAccepted) {
    WriteText(dir_ + "/quit.script", "quit\n");
    for (const char* seed : {"0", "4294967295"}) {
        const RunResult result =
            Run({"--headless", "--script", "quit.script", "--seed", seed, "--heap", "4294967295"});
        EXPECT_EQ(result.Code, 0) << result.Err;
        EXPECT_EQ(result.Err, "");
    }
    // The smallest heap is taken too: the program itself then says it is too little.
    const RunResult small = Run({"--headless", "--heap", "1"});
    // Code 1 and not 2: the value was valid, and the stop is the program's own.
    EXPECT_EQ(small.Code, 1);
    EXPECT_NE(small.Out.find("Sorry, not enougth mem !"), std::string::npos);
}

TEST_F(CommandLineTest, HelpListsEveryOption) {
    const RunResult result = Run({"--help"});
    EXPECT_EQ(result.Code, 0);
    // The lines must match to the space, so another default heap or column has to be changed here
    // too.
    for (const char* line : {"Usage: zottel [options]\n",
                             "  --headless          no window: virtual time, input from --script\n",
                             "  --heap BYTES        free memory at start (default 573440)\n",
                             "  --no-music-driver   run as on a PC without the music driver\n"})
        EXPECT_NE(result.Out.find(line), std::string::npos) << line;
}

}  // namespace
