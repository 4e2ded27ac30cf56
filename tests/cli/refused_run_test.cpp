// A run refused before it starts (a recording that cannot be replayed, a
// script that cannot be read) leaves no file behind that it would have
// written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// A recording whose end line carries the true checksum of what is before it,
// so that only the change made to it is wrong with it.
std::string Resealed(std::string text) {
    text.erase(text.rfind("end "));
    uint64_t sum = 0xcbf29ce484222325u;
    for (unsigned char c : text) sum = (sum ^ c) * 0x100000001b3u;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum));
    return text + "end 0 1 1 " + hex + "\n";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class RefusedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        WriteText(dir_ + "/quit.script", "ticks 40\nquit\n");
        fs::create_directories(dir_ + "/empty");
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(RefusedRunTest, LeavesNoNewFileBehind) {
    ASSERT_EQ(
        RunZottel({"--headless", "--script", "quit.script", "--record", "good.zrec"}, dir_).Code,
        0);
    const std::string good = ReadText(dir_ + "/good.zrec");
    WriteText(dir_ + "/truncated.zrec", good.substr(0, good.size() / 2));
    WriteText(dir_ + "/damaged.zrec", Replaced(good, "heap 573440", "heap 573441"));
    WriteText(dir_ + "/version.zrec", Resealed(Replaced(good, "version ", "version 9")));
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--replay", "truncated.zrec"}, "truncated"},
        {{"--replay", "damaged.zrec"}, "damaged"},
        {{"--replay", "version.zrec"}, "made by version 9"},
        {{"--replay", "good.zrec", "--data", "empty"}, "made on other data"},
        {{"--replay", "good.zrec", "--no-mouse"}, "does not match the recording"},
        {{"--script", "missing.script", "--record", "new.zrec"}, "missing.script"},
    };
    for (const auto& [options, words] : cases) {
        SCOPED_TRACE(words);
        std::vector<std::string> args{"--headless", "--trace",   "new.trace",  "--wav",
                                      "new.wav",    "--results", "new.results"};
        args.insert(args.end(), options.begin(), options.end());
        const RunResult run = RunZottel(args, dir_);
        EXPECT_EQ(run.Code, 2);
        EXPECT_NE(run.Err.find(words), std::string::npos) << run.Err;
        for (const char* name : {"new.trace", "new.wav", "new.zrec", "new.results"})
            EXPECT_FALSE(fs::exists(dir_ + "/" + name)) << name;
    }
    // Files that were there before a refused run stay.
    WriteText(dir_ + "/old.trace", "an earlier run\n");
    EXPECT_EQ(
        RunZottel({"--headless", "--replay", "truncated.zrec", "--trace", "old.trace"}, dir_).Code,
        2);
    EXPECT_EQ(ReadText(dir_ + "/old.trace"), "an earlier run\n");
}

}  // namespace
