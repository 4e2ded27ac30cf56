#include "tasks/tasks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archive/archive.h"
#include "support/machine_fixture.h"
#include "zar/format.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Nine true tasks, one a line; `third` takes the place of the third.
std::string NineWith(const std::string& third) {
    return "1 + [1] = 2\n2 + [1] = 3\n" + third +
           "\n4 + [1] = 5\n5 + [1] = 6\n6 + [1] = 7\n7 + [1] = 8\n8 + [1] = 9\n9 + [1] = 10\n";
}

std::string Texts(const Tasks::Result& result) {
    std::string all;
    for (const Tasks::Problem& p : result.Problems) all += Tasks::Describe("f", p) + "\n";
    return all;
}

TEST(TasksParse, ReadsWhatAnEditorWrites) {
    // Byte order mark, CR LF, comments of both kinds, blank lines, tabs at the
    // ends, signs from a word processor, * before + and -, a leading minus and
    // a chain of equal sides: all nine tasks and nothing to say.
    const std::string file =
        "\xEF\xBB\xBF# Klasse 2b\r\n"
        "# \xDC"
        "bungen (a comment in Latin-1 is never shown)\r\n"
        "\r\n"
        "3 + [4] = 7\r\n"
        "\t[15] - 8 = 7   # the first one\t\r\n"
        "3 \u00D7 [4] = 12\r\n"
        "7 \u2212 [2] = 5\r\n"
        "2 + 3 * [4] = 14\r\n"
        "-3 + [5] = 2\r\n"
        "2 * 3 = 6 = 3+[3]\r\n"
        "1[2] + 4 = 16\r\n"
        "[1][0] = 10";
    const Tasks::Result result = Tasks::Parse(Bytes(file));
    EXPECT_EQ(Texts(result), "");
    ASSERT_EQ(result.Tasks.size(), 9u);
    EXPECT_EQ(result.Tasks[0].Line, "3 + ? = 7");
    EXPECT_EQ(result.Tasks[0].Solution, "3 + 4 = 7");
    EXPECT_EQ(result.Tasks[0].SourceLine, 4);
    EXPECT_EQ(result.Tasks[1].Line, "?? - 8 = 7");
    EXPECT_EQ(result.Tasks[2].Line, "3 * ? = 12");
    EXPECT_EQ(result.Tasks[3].Solution, "7 - 2 = 5");
    EXPECT_EQ(result.Tasks[7].Line, "1? + 4 = 16");
    EXPECT_EQ(result.Tasks[8].Line, "?? = 10");
}

TEST(TasksParse, NamesTheLineAndTheMistake) {
    struct Case {
        std::string third;
        std::string problem;  // what the line 3 message says; "" for none
        bool refused;
    };
    const Case cases[] = {
        {"3 + 4 = 7", "f:3: no digit is marked", true},
        {"1 + 2 + 3 + 4 + [5] = 15", "f:3: the task is 22 places long; at most 16", true},
        {"1 + 2 + 3 + [4]=10", "", false},  // 16 places fit
        {"3 : [3] = 1", "f:3: \":\" is not in the game's font", true},
        {"\u00E4 + [1] = 2", "f:3: \"\u00E4\" is not in the game's font", true},
        {"3\t+ [1] = 4", "f:3: a tab is not in the game's font", true},
        {"? + 1 = 4", "f:3: mark the digits the child types with [ ]", true},
        {"[x] + 1 = 2", "f:3: only digits can be marked, not \"x\"", true},
        {"[] + 1 = 2", "f:3: an empty mark", true},
        {"[3 + 1 = 4", "f:3: a \"[\" is not closed", true},
        {"3] + [1] = 4", "f:3: a \"]\" without its \"[\"", true},
        {"[[3] + 1 = 4", "f:3: a \"[\" is not closed", true},
        {"\xFF + [1] = 4", "f:3: is not UTF-8", true},
        {"\xC3 + [1] = 4", "f:3: is not UTF-8", true},  // a sequence cut short
        {"3 + [4] = 8", "f:3: warning: \"3 + 4 = 8\" is not true (3 + 4 makes 7)", false},
        {"3 + [4]", "f:3: warning: has no \"=\"", false},
        {"3 + + [4] = 7", "f:3: warning: cannot be read as an equation", false},
    };
    for (const Case& c : cases) {
        const Tasks::Result result = Tasks::Parse(Bytes(NineWith(c.third)));
        const std::string texts = Texts(result);
        EXPECT_EQ(result.Refused(), c.refused) << c.third << "\n" << texts;
        EXPECT_EQ(result.Tasks.size(), 9u) << c.third;
        if (c.problem.empty()) {
            EXPECT_EQ(texts, "") << c.third;
            continue;
        }
        ASSERT_EQ(result.Problems.size(), 1u) << c.third << "\n" << texts;
        EXPECT_EQ(texts.rfind(c.problem, 0), 0u) << c.third << "\n" << texts;
    }
}

TEST(TasksParse, WantsExactlyNineTasks) {
    std::string eight = NineWith("3 + [1] = 4");
    eight.erase(0, eight.find('\n') + 1);
    EXPECT_EQ(Texts(Tasks::Parse(Bytes(eight))),
              "f: the file has 8 tasks; the exercise draws six from exactly nine, so 1 more is "
              "needed\n");
    const std::string eleven = NineWith("3 + [1] = 4") + "# more\n10 + [1] = 11\n11 + [1] = 12\n";
    const Tasks::Result result = Tasks::Parse(Bytes(eleven));
    EXPECT_TRUE(result.Refused());
    EXPECT_EQ(Texts(result),
              "f:11: the exercise draws from exactly nine tasks: this one and the 1 after it "
              "would never be played; remove 2\n");
    EXPECT_EQ(Tasks::Report("zottel", "f", result, "the game did not start").back(),
              "zottel: f refused; the game did not start");
    EXPECT_TRUE(Tasks::Parse(Bytes("# only comments\n\n")).Refused());
}

TEST(TasksParse, RefusesAnEmptyOrTooLargeFileInOneLine) {
    EXPECT_EQ(Tasks::Report("zar", "f", Tasks::Parse({}), "not written"),
              std::vector<std::string>{"zar: f: the file is empty"});
    const std::vector<uint8_t> large(Tasks::kMaxFileBytes + 1, '#');
    EXPECT_EQ(Texts(Tasks::Parse(large)), "f: the file is larger than 64 KiB\n");
    // At the cap the file is read: a long comment and nine tasks.
    std::string atCap = NineWith("3 + [1] = 4");
    atCap = "#" + std::string(Tasks::kMaxFileBytes - atCap.size() - 2, 'x') + "\n" + atCap;
    ASSERT_EQ(atCap.size(), Tasks::kMaxFileBytes);
    EXPECT_EQ(Texts(Tasks::Parse(Bytes(atCap))), "");
}

TEST(TasksParse, ListsFiftyProblemsAndCountsTheRest) {
    // Each unmarked line is a problem, and so is the count of tasks.
    const struct {
        int lines;
        size_t listed;
        const char* last;  // nullptr: the list is whole
    } cases[] = {
        {70, 51, "and 21 more problems"}, {50, 51, "and 1 more problems"}, {49, 50, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string file;
        for (int i = 0; i < c.lines; ++i) file += "3 + 4 = 7\n";
        const Tasks::Result result = Tasks::Parse(Bytes(file));
        ASSERT_EQ(result.Problems.size(), c.listed);
        if (c.last)
            EXPECT_EQ(result.Problems.back().Text, c.last);
        else
            for (const Tasks::Problem& problem : result.Problems)
                EXPECT_EQ(problem.Text.find("more problems"), std::string::npos) << problem.Text;
    }
}

TEST(TasksEncode, CentresTaskAndSolutionInNineteenByteRecords) {
    const Tasks::Result result = Tasks::Parse(Bytes(NineWith("[15] - 8 = 7")));
    const std::vector<uint8_t> lines = Tasks::EncodeLines(result.Tasks);
    ASSERT_EQ(lines.size(), 9u * 2 * 19);
    const std::string text(lines.begin(), lines.end());
    EXPECT_EQ(text.substr(2 * 38, 38), "    ?? - 8 = 7   \r\n    15 - 8 = 7   \r\n");
    EXPECT_EQ(text.substr(0, 19), "    1 + ? = 2    \r\n");  // the extra space goes right
}

TEST(TasksReadFile, RefusesWhatIsNotAFileAndStopsAtTheCap) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zottel-tasks-test";
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> bytes;
    std::string reason;
    EXPECT_FALSE(Tasks::ReadFile((dir / "none.txt").string(), bytes, reason));
    EXPECT_EQ(reason, "no such file");
    EXPECT_FALSE(Tasks::ReadFile(dir.string(), bytes, reason));
    EXPECT_EQ(reason, "not a regular file");
    EXPECT_FALSE(Tasks::ReadFile("/dev/zero", bytes, reason));
    std::ofstream(dir / "big.txt") << std::string(Tasks::kMaxFileBytes + 100, 'x');
    ASSERT_TRUE(Tasks::ReadFile((dir / "big.txt").string(), bytes, reason));
    EXPECT_EQ(bytes.size(), Tasks::kMaxFileBytes + 1);  // enough for Parse to refuse it
    std::filesystem::remove_all(dir);
}

// The runner's path for --tasks: the archive with the teacher's LINES.TXT,
// prepared in memory, is what the game's reader finds, and the file on disk
// stays as it was.
class TasksInArchiveTest : public MachineTest {
protected:
    void TearDown() override {
        ResetArchive();
        MachineTest::TearDown();
    }
};

TEST_F(TasksInArchiveTest, TheGameReadsTheTeachersLines) {
    const std::vector<uint8_t> original =
        Zar::Pack({{"LINES.TXT", Bytes("old")}, {"MOUSE.SPR", Bytes("mouse")}});
    WriteDataFile("ZOTTEL.ZAR", original);
    const Tasks::Result tasks = Tasks::Parse(Bytes(NineWith("[15] - 8 = 7")));
    Machine::Options options = TestOptions();
    options.FilesInMemory["ZOTTEL.ZAR"] =
        Zar::Replace(original, "LINES.TXT", Tasks::EncodeLines(tasks.Tasks));
    StartMachine(options);
    ResetArchive();
    OpenArchive("ZOTTEL", kArchiveFile);
    OpenResource("LINES.TXT");
    EXPECT_EQ(ResourceSize(), 9 * 38);
    std::vector<uint8_t> third(19);
    SkipResource(2 * 38);
    ReadResource(third.data(), 19);
    EXPECT_EQ(std::string(third.begin(), third.end()), "    ?? - 8 = 7   \r\n");
    OpenResource("MOUSE.SPR");
    std::vector<uint8_t> mouse(5);
    ReadResource(mouse.data(), 5);
    EXPECT_EQ(mouse, Bytes("mouse"));
    std::ifstream onDisk(DataDir() + "/ZOTTEL.ZAR", std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(onDisk), {}), original);
}

}  // namespace
