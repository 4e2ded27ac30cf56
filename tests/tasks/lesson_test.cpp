#include "tasks/lesson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Lesson::Rules;

Lesson::Result ParseText(const std::string& text) {
    return Lesson::Parse(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string Texts(const Lesson::Result& result) {
    std::string all;
    for (const Tasks::Problem& p : result.Problems) all += Tasks::Describe("f", p) + "\n";
    return all;
}

const std::string kNine =
    "1 + [1] = 2\n2 + [1] = 3\n3 + [1] = 4\n4 + [1] = 5\n5 + [1] = 6\n6 + [1] = 7\n"
    "7 + [1] = 8\n8 + [1] = 9\n9 + [1] = 10\n";

std::string Numbers(const Rules& rules) {
    std::string list;
    for (size_t n = 0; n < rules.Chosen.size(); ++n)
        if (rules.Chosen.test(n)) list += (list.empty() ? "" : " ") + std::to_string(n);
    return list;
}

TEST(LessonParse, ReadsTheTeachersExample) {
    const auto result = ParseText(
        "\xEF\xBB\xBF# Klasse 2b, week 12\r\n"
        "name Einmaleins 2 5 10   # shown on the results\r\n"
        "\r\n"
        "Spiel 1\r\n"
        "  operations \u00D7 :\r\n"
        "  factors 2, 5, 10\r\n"
        "  numbers 1 to 10\r\n"
        "spiel 2: operations +-\r\n"
        "\tup to 10\r\n"
        "spiel 4\r\n"
        "denominators 2 4\r\n"
        "proper\r\n"
        "spiel 5\r\n"
        "normal: numbers 1 to 10\r\n"
        "experte numbers 10 to 50\r\n"
        "steps up to 9\r\n"
        "spiel 7\r\n" +
        kNine);
    EXPECT_EQ(Texts(result), "");
    const Lesson::Lesson& lesson = result.Parsed;
    EXPECT_EQ(lesson.Name, "Einmaleins 2 5 10");
    for (int mode = 0; mode < Lesson::kModes; ++mode) {
        const Rules& times = lesson.Games[0][mode];
        EXPECT_TRUE(times.Given);
        EXPECT_EQ(times.Operations, Lesson::kTimes | Lesson::kDivide);
        EXPECT_EQ(Numbers(times), "2 5 10");
        EXPECT_EQ(times.Low, 1);
        EXPECT_EQ(times.High, 10);
        EXPECT_EQ(times.UpTo, Lesson::kLargest);
        const Rules& sums = lesson.Games[1][mode];
        EXPECT_EQ(sums.Operations, Lesson::kPlus | Lesson::kMinus);
        EXPECT_EQ(sums.UpTo, 10);
        EXPECT_EQ(Numbers(sums), "1 2 3 4 5 6 7 8");  // factors: the numbers, as without a lesson
        const Rules& fractions = lesson.Games[3][mode];
        EXPECT_TRUE(fractions.Proper);
        EXPECT_EQ(Numbers(fractions), "2 4");
        EXPECT_EQ(fractions.Operations, Lesson::kPlus | Lesson::kMinus | Lesson::kTimes);
        EXPECT_EQ(lesson.Games[4][mode].Steps, 9);
        EXPECT_FALSE(lesson.Games[2][mode].Given);
    }
    // The numerators keep each mode's own range.
    EXPECT_EQ(lesson.Games[3][0].High, 4);
    EXPECT_EQ(lesson.Games[3][1].High, 8);
    EXPECT_EQ(lesson.Games[4][0].Low, 1);
    EXPECT_EQ(lesson.Games[4][0].High, 10);
    EXPECT_EQ(lesson.Games[4][1].Low, 10);
    EXPECT_EQ(lesson.Games[4][1].High, 50);
    ASSERT_EQ(lesson.LineTasks.size(), 9u);
    EXPECT_EQ(lesson.LineTasks[0].SourceLine, 18);
    for (int game = 1; game <= 8; ++game)
        EXPECT_EQ(lesson.NamesGame(game), game != 3 && game != 6 && game != 8) << game;
}

TEST(LessonParse, ModesKeepWhatTheLessonLeavesOpen) {
    // Only "up to" given: normal keeps + and -, experte adds * and / where
    // they fit; a mode named alone leaves the other as it always is.
    const auto result = ParseText(
        "name n\nspiel 1\nup to 20\nspiel 6\nexperte: steps up to 12\nspiel 8\nnormal numbers 2 to "
        "3\n");
    EXPECT_EQ(Texts(result), "");
    const auto& games = result.Parsed.Games;
    EXPECT_EQ(games[0][0].Operations, Lesson::kPlus | Lesson::kMinus);
    EXPECT_EQ(games[0][1].Operations,
              Lesson::kPlus | Lesson::kMinus | Lesson::kTimes | Lesson::kDivide);
    EXPECT_EQ(games[0][1].UpTo, 20);
    EXPECT_FALSE(games[5][0].Given);
    EXPECT_TRUE(games[5][1].Given);
    EXPECT_EQ(games[5][1].High, 98);
    EXPECT_EQ(games[5][1].Steps, 12);
    EXPECT_TRUE(games[7][0].Given);
    EXPECT_FALSE(games[7][1].Given);
}

TEST(LessonParse, DropsAnOperationOfTheModeThatCannotFit) {
    // Experte's * and / cannot stay up to 10 with numbers from 4: only + and -
    // are played, and nothing is said, since the lesson did not ask for them.
    const auto result = ParseText("name n\nspiel 1\nnumbers 4 to 8\nup to 10\n");
    EXPECT_EQ(Texts(result), "");
    EXPECT_EQ(result.Parsed.Games[0][1].Operations, Lesson::kPlus | Lesson::kMinus);
}

struct Refusal {
    const char* Lesson;
    const char* Problems;
};

// Every refusal, each the file's only problem (the lessons have a name and
// an exercise unless the case is about them).
const Refusal kRefusals[] = {
    {"", "f: the file is empty\n"},
    {"spiel 3\nnumbers 1 to 5\n",
     "f: the lesson has no name: write a line such as name Klasse 2b\n"},
    {"name n\n",
     "f: the lesson names no exercise: add a section such as \"spiel 1\" with its settings under "
     "it\n"},
    {"name n\nname m\nspiel 3\nnumbers 1 to 5\n",
     "f:2: the lesson has its name already (line 1): keep one name line\n"},
    {"name\nspiel 3\nnumbers 1 to 5\n",
     "f:1: the name is empty: write name and then the lesson's name\n"},
    {"name \x01x\nspiel 3\nnumbers 1 to 5\n",
     "f:1: the name holds a control character: write it in plain text\n"},
    {"name 1234567890123456789012345678901234567890123456789012345678901\nspiel 3\nnumbers 1 to "
     "5\n",
     "f:1: the name has 61 letters; at most 60 are shown\n"},
    {"name n\nnumbers 1 to 5\nspiel 3\nnumbers 1 to 5\n",
     "f:2: \"numbers 1 to 5\" belongs to no exercise: write a line \"spiel 1\" (to \"spiel 8\") "
     "above "
     "it, or \"name ...\" for the lesson's name\n"},
    {"name n\nspiel 9\nnumbers 1 to 5\nspiel 3\nnumbers 1 to 5\n",
     "f:2: \"spiel 9\" is no exercise: write \"spiel 1\" to \"spiel 8\"\n"},
    {"name n\nspiel 3 numbers\nspiel 5\nnumbers 1 to 5\n",
     "f:2: \"spiel 3 numbers\" is no exercise: write \"spiel 1\" to \"spiel 8\"\n"},
    {"name n\nspiel 3\nnumbers 1 to 5\nspiel 3\nnumbers 1 to 4\n",
     "f:4: spiel 3 has its section already (line 2): put its settings together there\n"},
    {"name n\nspiel 3\nnumbers 1 to 5\n\xFF\n",
     "f:4: is not UTF-8 or plain ASCII text: save the file as UTF-8\n"},
    {"name n\nspiel 3\nfactors 2\n",
     "f:3: \"factors\" is no setting of spiel 3: it takes numbers\n"},
    {"name n\nspiel 3\nexperte:\n",
     "f:3: a mode and no setting: write e.g. experte: numbers 1 to 5\n"},
    {"name n\nspiel 3\nnumbers 1 to 5\nnumbers 2 to 5\n",
     "f:4: numbers is set already (line 3): keep one\n"},
    {"name n\nspiel 3\nexperte numbers 1 to 5\nexperte: numbers 2 to 5\n",
     "f:4: numbers is set for experte already (line 3): keep one\n"},
    {"name n\nspiel 3\nnumbers 1 - 5\n", "f:3: write numbers FROM to TO, e.g. numbers 1 to 5\n"},
    {"name n\nspiel 3\nnumbers 0 to 5\n",
     "f:3: numbers of spiel 3 go from 1 to 9, not 0: a cell takes the one digit 1 to 9 the child "
     "types\n"},
    {"name n\nspiel 3\nnumbers 5 to 1\n",
     "f:3: numbers from 5 to 1: write the smaller number first\n"},
    {"name n\nspiel 1\nup to 100\n",
     "f:3: up to of spiel 1 go from 1 to 99, not 100: the board shows a number with two digits at "
     "most\n"},
    {"name n\nspiel 1\nup to ten\n", "f:3: write up to and one number, e.g. up to 20\n"},
    {"name n\nspiel 5\nsteps up to 99\n",
     "f:3: steps up to of spiel 5 go from 0 to 98, not 99: no step between numbers from 1 to 99 is "
     "larger\n"},
    {"name n\nspiel 1\nfactors\n", "f:3: write factors and the numbers, e.g. factors 2 5 10\n"},
    {"name n\nspiel 1\nfactors 2 five\n",
     "f:3: \"five\" is not a number: write e.g. factors 2 5 10\n"},
    {"name n\nspiel 2\nfactors 0 1\n",
     "f:3: factors of spiel 2 go from 1 to 99, not 0: every number is at least 1 (a timed-out "
     "answer "
     "holds a 0) and has two digits at most\n"},
    {"name n\nspiel 4\ndenominators 2 10\n",
     "f:3: denominators of spiel 4 go from 1 to 9, not 10: each number of a fraction has one place "
     "on the board\n"},
    {"name n\nspiel 4\nproper yes\n", "f:3: proper takes no value: write proper alone\n"},
    {"name n\nspiel 2\noperations + /\n", "f:3: \"/\" is no operation of spiel 2: it has + - *\n"},
    {"name n\nspiel 1\noperations plus\n",
     "f:3: \"plus\" is no operation: write signs, e.g. operations + - * / (spiel 1 has + - * /)\n"},
    {"name n\nspiel 1\noperations\n", "f:3: write the operations, e.g. operations + - * /\n"},
    {"name n\nspiel 3\n",
     "f:2: spiel 3 sets nothing: give it a setting (it takes numbers) or leave the section out\n"},
    {"name n\nspiel 7\n1 + [1] = 2\n",
     "f:2: spiel 7 has 1 task; the exercise draws six from exactly nine, so 8 more are needed\n"},
    // Settings that leave an exercise without a task.
    {"name n\nspiel 1\noperations +\nnumbers 6 to 9\nup to 10\n",
     "f:2: spiel 1: the smallest sum, 6+6=12, is more than up to 10: raise up to or take smaller "
     "numbers\n"},
    {"name n\nspiel 2\noperations -\nnumbers 6 to 9\nup to 10\n",
     "f:2: spiel 2: the smallest subtraction, 12-6=6, is more than up to 10: raise up to or take "
     "smaller numbers\n"},
    {"name n\nspiel 1\noperations -\nnumbers 11 to 19\nup to 10\n",
     "f:2: spiel 1: the smallest subtraction, 11-11=0, is more than up to 10: raise up to or take "
     "smaller numbers\n"},
    {"name n\nspiel 1\noperations *\nfactors 5 10\nnumbers 3 to 9\nup to 12\n",
     "f:2: spiel 1: the smallest product, 5*3=15, is more than up to 12: raise up to or take "
     "smaller "
     "numbers\n"},
    {"name n\nspiel 1\noperations /\nfactors 0\n",
     "f:2: spiel 1: a division needs a divisor other than 0: add one to the factors\n"},
    {"name n\nspiel 1\noperations /\nfactors 7\nnumbers 2 to 5\nup to 10\n",
     "f:2: spiel 1: the smallest division, 14/7=2, is more than up to 10: raise up to or take "
     "smaller "
     "numbers\n"},
    {"name n\nspiel 1\noperations + -\nnumbers 40 to 99\n",
     "f:2: spiel 1: the smallest sum, 40+40=80, takes 8 places; the board shows 7: take smaller "
     "numbers\n"},
    {"name n\nspiel 1\nnumbers 6 to 9\nup to 5\n",
     "f:2: spiel 1: the smallest sum, 6+6=12, is more than up to 5: raise up to or take smaller "
     "numbers\n"},
    {"name n\nspiel 2\nexperte: operations *\nexperte: numbers 9 to 9\nexperte: up to 50\n",
     "f:2: spiel 2 in experte: the smallest product, 9*9=81, is more than up to 50: raise up to or "
     "take smaller numbers\n"},
    {"name n\nspiel 4\nproper\nnumerators 4 to 9\ndenominators 2 4\n",
     "f:2: spiel 4: no fraction of these numerators and denominators is below 1: take numerators "
     "smaller than the denominators\n"},
    {"name n\nspiel 8\nnumbers 4 to 4\n",
     "f:2: spiel 8: with the one number 4 the grid cannot be shuffled: give at least two, e.g. "
     "numbers 1 to 9\n"},
};

TEST(LessonParse, RefusesWithTheLineAndWhatToWrite) {
    for (const Refusal& refusal : kRefusals) {
        const auto result = ParseText(refusal.Lesson);
        EXPECT_TRUE(result.Refused()) << refusal.Lesson;
        EXPECT_EQ(Texts(result), refusal.Problems) << refusal.Lesson;
    }
}

TEST(LessonParse, ListsEveryProblemInLineOrderAndStopsAtFifty) {
    std::string lesson = "name n\nspiel 3\n";
    for (int i = 0; i < 60; ++i) lesson += "factors 2\n";
    const auto result = ParseText(lesson);
    ASSERT_EQ(result.Problems.size(), 51u);
    EXPECT_EQ(result.Problems[0].Line, 3);
    EXPECT_EQ(result.Problems[49].Line, 52);
    EXPECT_EQ(result.Problems[50].Text, "and 10 more problems");
    const auto big = std::string(Lesson::kMaxFileBytes + 1, '#');
    EXPECT_EQ(Texts(ParseText(big)), "f: the file is larger than 64 KiB\n");
}

TEST(LessonParse, ReportsAsTheTaskFileDoes) {
    const auto lines = Lesson::Report("zottel", "l.txt", ParseText("name n\nspiel 3\nfactors 2\n"),
                                      "the game did not start");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "zottel: l.txt refused; the game did not start");
}

TEST(LessonEncode, WritesARecordPerGameAndMode) {
    const auto result = ParseText(
        "name n\nspiel 1\noperations * /\nfactors 0 2 10\nnumbers 1 to 10\n"
        "spiel 5\nexperte: steps up to 7\n");
    ASSERT_FALSE(result.Refused());
    const std::vector<uint8_t> bytes = Lesson::EncodeRules(result.Parsed);
    ASSERT_EQ(bytes.size(), 4 + 16 * Lesson::kRecordBytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ZLS1");
    const uint8_t* game1 = &bytes[4];
    EXPECT_EQ(game1[0], 1);
    EXPECT_EQ(game1[1], Lesson::kTimes | Lesson::kDivide);
    EXPECT_EQ(game1[2], 1);
    EXPECT_EQ(game1[3], 10);
    EXPECT_EQ(game1[4], 99);
    EXPECT_EQ(game1[8], 0b00000101);  // 0 and 2
    EXPECT_EQ(game1[9], 0b00000100);  // 10
    const uint8_t* game5 = &bytes[4 + 8 * Lesson::kRecordBytes];
    EXPECT_EQ(game5[0], 0);  // normal: as always
    EXPECT_EQ(game5[Lesson::kRecordBytes], 1);
    EXPECT_EQ(game5[Lesson::kRecordBytes + 5], 7);
}

}  // namespace

namespace {

// The README's worked examples, kept as files for teachers to start from.
TEST(LessonParse, TheWorkedExamplesAreAccepted) {
    int read = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZOTTEL_SOURCE_DIR) + "/docs/lessons")) {
        std::vector<uint8_t> bytes;
        std::string reason;
        ASSERT_TRUE(Tasks::ReadFile(entry.path().string(), bytes, reason)) << reason;
        const auto result = Lesson::Parse(bytes);
        EXPECT_EQ(Texts(result), "") << entry.path();
        EXPECT_FALSE(result.Parsed.Name.empty());
        ++read;
    }
    EXPECT_EQ(read, 3);
}

}  // namespace

namespace {

// Every lesson the README shows (a code block with a "name" line) is one the
// game takes.
TEST(LessonParse, TheReadmesLessonsAreAccepted) {
    std::ifstream in(std::string(ZOTTEL_SOURCE_DIR) + "/README.md");
    std::string line, block;
    bool inBlock = false;
    int lessons = 0;
    while (std::getline(in, line)) {
        if (line.starts_with("```")) {
            if (inBlock && block.find("\nname ") != std::string::npos) {
                EXPECT_EQ(Texts(ParseText(block)), "") << block;
                ++lessons;
            }
            inBlock = !inBlock;
            block = "\n";
            continue;
        }
        if (inBlock) block += line + "\n";
    }
    EXPECT_GE(lessons, 3);
}

}  // namespace
