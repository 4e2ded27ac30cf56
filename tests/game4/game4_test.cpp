#include "games/game4.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "games/games_fixture.h"
#include "support/scene_contract.h"

namespace {

constexpr int kTasks = 6;
constexpr uint8_t kFigureColour = 140;  // frame 1; frame 2 is one more
constexpr uint8_t kBellsColour = 150;
constexpr uint8_t kKnockedOutColour = 160;
constexpr uint8_t kNutColour = 200;  // frame k, a pile of k, in kNutColour + k
constexpr int kAdvance = kGlyphWidth + kGlyphGap;

// ".ANM" whose frames are width x height, each wholly of its own colour.
std::vector<uint8_t> FramesFile(const std::vector<uint8_t>& program, uint16_t width,
                                uint16_t height, const std::vector<uint8_t>& colours) {
    std::vector<uint8_t> bytes(12, 'h');
    LittleEndian::Append16(bytes, 0);
    LittleEndian::Append16(bytes, 1);
    for (int word = 0; word < 3; ++word) LittleEndian::Append16(bytes, 0);
    LittleEndian::Append16(bytes, static_cast<uint16_t>(program.size()));
    bytes.insert(bytes.end(), program.begin(), program.end());
    LittleEndian::Append16(bytes, 0);
    for (uint8_t colour : colours) {
        for (uint16_t field : {width, height, uint16_t{0}, uint16_t{0}})
            LittleEndian::Append16(bytes, field);
        bytes.insert(bytes.end(), size_t{width} * height, colour);
    }
    return bytes;
}

std::vector<uint8_t> SpriteFile(uint16_t width, uint16_t height, uint8_t colour) {
    std::vector<uint8_t> bytes(12, 'h');
    for (uint16_t field : {uint16_t{0}, width, height}) LittleEndian::Append16(bytes, field);
    bytes.insert(bytes.end(), size_t{width} * height, colour);
    return bytes;
}

// Position k of the program shows frame k: one nut, then piles of 2 to 6.
std::vector<uint8_t> NutsFile() {
    std::vector<uint8_t> program, colours;
    for (uint8_t k = 1; k <= kTasks; ++k) {
        program.push_back(static_cast<uint8_t>(kFirstFrameByte + k - 1));
        colours.push_back(static_cast<uint8_t>(kNutColour + k));
    }
    return FramesFile(program, 8, 8, colours);
}

std::vector<uint8_t> Font2File() {
    std::vector<GlyphRecord> glyphs;
    for (char c : std::string("0123456789+-*/=?_SuperGhtso"))
        glyphs.push_back(CodedGlyph(static_cast<uint8_t>(c), kGlyphWidth, kGlyphHeight));
    return FontFile(glyphs);
}

// The places as a child may type them: a one-digit number with the space
// before or after it, or with a leading zero.
std::string Places(int value, int style) {
    const std::string digits = NumberToText(static_cast<int16_t>(value));
    if (digits.size() == 2) return digits;
    return style % 3 == 0 ? digits + " " : style % 3 == 1 ? " " + digits : "0" + digits;
}

std::string RightAnswer(const FractionTask& task, int style) {
    const Fraction result = FractionResult(task);
    return Places(result.Numerator, style) + Places(result.Denominator, style + 1);
}

// One more than the right numerator over the right denominator.
std::string WrongAnswer(const FractionTask& task) {
    const Fraction result = FractionResult(task);
    return Places(result.Numerator + 1, 0) + Places(result.Denominator, 0);
}

FractionTask Task(int16_t p, int16_t q, char op, int16_t r, int16_t s) {
    const std::string operators = "+-*";
    return {p, q, r, s, static_cast<int16_t>(operators.find(op))};
}

class Game4Test : public GamesTest {
protected:
    void BootScene(uint32_t seed, std::vector<Machine::ScriptCommand> script = {},
                   bool musicDriver = false) {
        WriteResource("FONT2.FNT", Font2File());
        WriteResource("BCKGRND3.PCX", PlainPcxFile(kBackgroundColour));
        WriteResource("ZOTTEL3.ANM", FramesFile(AlternatingProgram(20), 16, 24,
                                                {kFigureColour, kFigureColour + 1}));
        WriteResource("NUTS.ANM", NutsFile());
        WriteResource("KOZOTT.SPR", SpriteFile(24, 12, kKnockedOutColour));
        WriteResource("BELLS.ANM",
                      FramesFile(AlternatingProgram(8), 12, 12, {kBellsColour, kBellsColour + 1}));
        Machine::Options options = TestOptions();
        options.Seed = seed;
        options.NoMusicDriver = !musicDriver;
        Boot(options, std::move(script));
    }

    // The tasks a scene started with this seed will ask: it seeds the
    // generator once and draws nothing else from it.
    std::vector<FractionTask> TasksFor(uint32_t seed, bool expert, int count = kTasks) {
        BootScene(seed);
        ExpertMode = expert;
        SeedRandom();
        std::vector<FractionTask> tasks;
        for (int i = 0; i < count; ++i) tasks.push_back(MakeFractionTask());
        return tasks;
    }

    void RunScene(uint32_t seed, std::vector<Machine::ScriptCommand> script, bool timed,
                  int16_t leftOverTimeoutCount = 0, bool music = false) {
        BootScene(seed, std::move(script), music);
        TimedMode = timed;
        TimeoutCount = leftOverTimeoutCount;
        if (music) {
            DetectMusicDriver();
            MusicOn = MusicDriverPresent;
        }
        Machine::ClearTrace();
        EXPECT_TRUE(KeepsSceneContract(RunGame4));
    }

    // The scene looks for keys once before the figure walks in; a wait
    // passes over that look and returns at the first entry.
    static std::vector<Machine::ScriptCommand> SceneStart() { return {WaitCommand()}; }

    // Each task's four places, typed after the scene has come to wait, then a
    // key for the rating.
    static std::vector<Machine::ScriptCommand> Answers(const std::vector<std::string>& answers) {
        std::vector<Machine::ScriptCommand> script = SceneStart();
        for (const std::string& answer : answers) AddTyping(script, answer);
        AddTyping(script, "x");
        return script;
    }

    // The text as the fixture font leaves it on the screen from (x, y): each
    // glyph's second pixel holds its character code; a space advances 9.
    static void ExpectTextOnScreen(int x, int y, const std::string& text) {
        for (char c : text) {
            if (c != ' ') {
                EXPECT_EQ(ScreenPixel(x + 1, y), static_cast<uint8_t>(c))
                    << "'" << c << "' of \"" << text << "\" at " << x << ", " << y;
            }
            x += c == ' ' ? kMissingGlyphAdvance : kAdvance;
        }
    }
};

TEST_F(Game4Test, TasksKeepTheLargerFractionFirstWithinTheirRanges) {
    for (bool expert : {false, true}) {
        const int16_t n = expert ? 8 : 4;
        std::set<int> numbers, operators;
        bool exchanged = false, equalKept = false;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // The draws as they come: p, r, q, s, then the operator.
            BootScene(seed);
            ExpertMode = expert;
            SeedRandom();
            std::vector<std::vector<int16_t>> draws;
            for (int i = 0; i < 50; ++i) {
                draws.push_back({});
                for (int16_t range : {n, n, n, n, int16_t{3}})
                    draws.back().push_back(static_cast<int16_t>(RandomBelow(range)));
            }
            SeedRandom();
            for (const std::vector<int16_t>& d : draws) {
                const FractionTask task = MakeFractionTask();
                const int p = d[0] + 1, r = d[1] + 1, q = d[2] + 1, s = d[3] + 1;
                SCOPED_TRACE(std::to_string(p) + "/" + std::to_string(q) + " and " +
                             std::to_string(r) + "/" + std::to_string(s));
                const bool smallerFirst = p * s < r * q;
                const std::vector<int> shown{task.P, task.Q, task.R, task.S};
                const std::vector<int> drawn{p, q, r, s}, exchangedOrder{r, s, p, q};
                EXPECT_EQ(shown, smallerFirst ? exchangedOrder : drawn);
                EXPECT_EQ(task.Op, d[4]);
                exchanged |= smallerFirst;
                equalKept |= p * s == r * q && p != r;
                numbers.insert(shown.begin(), shown.end());
                operators.insert(task.Op);
                const Fraction result = FractionResult(task);
                EXPECT_GE(result.Numerator, 0);
                EXPECT_EQ(result.Denominator, task.Q * task.S);
            }
        }
        std::set<int> range;
        for (int k = 1; k <= n; ++k) range.insert(k);
        EXPECT_EQ(numbers, range);
        EXPECT_EQ(operators, (std::set<int>{0, 1, 2}));
        EXPECT_TRUE(exchanged);
        EXPECT_TRUE(equalKept);
    }
}

TEST_F(Game4Test, AnswerIsRightWhenItHasTheResultsValue) {
    struct Case {
        FractionTask Task;
        std::string Numerator, Denominator;
        bool Right;
    };
    const FractionTask half_plus_third = Task(1, 2, '+', 1, 3);
    const FractionTask equalDifference = Task(2, 4, '-', 1, 2);
    const FractionTask four = Task(4, 1, '*', 1, 1);
    const FractionTask one = Task(1, 1, '*', 1, 1);
    const Case cases[] = {
        {half_plus_third, "5 ", "6 ", true},
        {half_plus_third, " 5", " 6", true},
        {half_plus_third, "05", "06", true},
        {half_plus_third, "10", "12", true},
        {half_plus_third, "2 ", "5 ", false},
        {half_plus_third, "56", "  ", false},
        // A result of 0: any numerator that reads 0 is right over anything.
        {equalDifference, "0 ", "7 ", true},
        {equalDifference, "00", "12", true},
        {equalDifference, "  ", "  ", true},
        {equalDifference, "1 ", "2 ", false},
        // A denominator that reads 0 counts as 1.
        {four, "4 ", "0 ", true},
        {four, "4 ", "00", true},
        {four, "4 ", "  ", true},
        {four, "8 ", "2 ", true},
        {four, "4 ", "2 ", false},
        {Task(3, 4, '-', 1, 2), "4 ", "16", true},
        {Task(3, 4, '-', 1, 2), "1 ", "4 ", true},
        {Task(2, 3, '*', 3, 4), "1 ", "2 ", true},
        // Places still showing "?" after a time-out make the answer wrong,
        // even where "??" would read as a number that fits.
        {one, "??", "??", false},
        {one, "1 ", "1?", false},
        {one, "1 ", "1 ", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsRightFraction(c.Task, c.Numerator, c.Denominator), c.Right)
            << c.Task.P << "/" << c.Task.Q << " op " << c.Task.Op << " " << c.Task.R << "/"
            << c.Task.S << " answered \"" << c.Numerator << "\" over \"" << c.Denominator << "\"";
    }
    const Fraction shown = FractionResult(half_plus_third);
    EXPECT_EQ(shown.Numerator, 5);
    EXPECT_EQ(shown.Denominator, 6);
}

// 8/7 + 7/8 = 113/56 needs three places above the bar.
TEST_F(Game4Test, ResultThatDoesNotFitTheFourPlacesCanOnlyBeAnsweredWrong) {
    const FractionTask task = Task(8, 7, '+', 7, 8);
    const Fraction result = FractionResult(task);
    EXPECT_EQ(result.Numerator, 113);
    EXPECT_EQ(result.Denominator, 56);
    const std::string keys = "0123456789 ";
    int right = 0;
    for (char a : keys)
        for (char b : keys)
            for (char c : keys)
                for (char d : keys)
                    right += IsRightFraction(task, std::string{a, b}, std::string{c, d});
    EXPECT_EQ(right, 0);
}

TEST_F(Game4Test, RatingFollowsTheCountOfRightAnswers) {
    struct Case {
        std::string Marks;
        std::string Word;
    };
    const Case cases[] = {
        {"rrrrrr", "Super"},   {"rrrrrf", "Gut"},     {"frfrrr", "Gut"},
        {"rrrfff", "Geht so"}, {"ffffff", "Geht so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Marks);
        const std::vector<FractionTask> tasks = TasksFor(11, false);
        std::vector<std::string> answers;
        for (int i = 0; i < kTasks; ++i)
            answers.push_back(c.Marks[i] == 'r' ? RightAnswer(tasks[i], i) : WrongAnswer(tasks[i]));
        RunScene(11, Answers(answers), false);
        const auto right = static_cast<int16_t>(std::count(c.Marks.begin(), c.Marks.end(), 'r'));
        EXPECT_EQ(FractionRightCount(), right);
        const int wordWidth = c.Word == "Geht so" ? 6 * kAdvance + kMissingGlyphAdvance
                                                  : static_cast<int>(c.Word.size()) * kAdvance;
        ExpectTextOnScreen(170 - wordWidth / 2, 120, c.Word);
        EXPECT_EQ(ScreenPixel(170 - wordWidth / 2 + wordWidth + 1, 120), kBackgroundColour);
        // The pile of right answers in the basket at the left.
        EXPECT_EQ(ScreenPixel(12, 142), right > 0 ? kNutColour + right : kBackgroundColour);
    }
}

// The screen at the rating: the last task's board with the answer and, after
// a wrong one, the right result beside it; the figure (or the knocked-out
// figure) at x = 100 below.
TEST_F(Game4Test, BoardShowsTheTaskTheAnswerAndAfterAWrongOneTheResult) {
    for (bool lastRight : {true, false}) {
        SCOPED_TRACE(lastRight ? "right" : "wrong");
        const std::vector<FractionTask> tasks = TasksFor(4, false);
        std::vector<std::string> answers;
        for (int i = 0; i < kTasks; ++i) answers.push_back(RightAnswer(tasks[i], 2));
        const FractionTask& last = tasks.back();
        if (!lastRight) answers.back() = WrongAnswer(last);
        RunScene(4, Answers(answers), false);
        const std::string& answer = answers.back();
        const Fraction result = FractionResult(last);
        ExpectTextOnScreen(90, 60, NumberToText(last.P));
        ExpectTextOnScreen(119, 60, NumberToText(last.R));
        ExpectTextOnScreen(150, 60, answer.substr(0, 2));
        ExpectTextOnScreen(90, 80, NumberToText(last.Q));
        ExpectTextOnScreen(119, 80, NumberToText(last.S));
        ExpectTextOnScreen(150, 80, answer.substr(2));
        const std::string bars = std::string("_") + "+-*"[last.Op] + "_=/";
        ExpectTextOnScreen(88, 70, lastRight ? bars : bars + "  =/");
        EXPECT_EQ(FractionNumeratorText() + FractionDenominatorText(), answer);
        if (lastRight) {
            EXPECT_EQ(ScreenPixel(211, 60), kBackgroundColour);
            EXPECT_EQ(ScreenPixel(211, 80), kBackgroundColour);
            EXPECT_EQ(ScreenPixel(101, 150), kFigureColour);  // standing, paws up
            EXPECT_EQ(ScreenPixel(99, 150), kBackgroundColour);
        } else {
            ExpectTextOnScreen(210, 60, NumberToText(result.Numerator));
            ExpectTextOnScreen(210, 80, NumberToText(result.Denominator));
            EXPECT_EQ(ScreenPixel(101, 150), kKnockedOutColour);
            EXPECT_EQ(ScreenPixel(101, 148), kKnockedOutColour);
            // The nut beside him, at rest from y = 113; the rows of it below
            // 120 were redrawn by the knocked-out frames.
            EXPECT_EQ(ScreenPixel(149, 113), kNutColour + 1);
            EXPECT_EQ(ScreenPixel(149, 121), kBackgroundColour);
        }
        EXPECT_EQ(ScreenPixel(12, 142), kNutColour + (lastRight ? 6 : 5));
    }
}

// Keys typed while the figure walks or a nut falls are thrown away when the
// next entry starts, and the space counts as a place.
TEST_F(Game4Test, KeysTypedAheadAreDiscarded) {
    const std::vector<FractionTask> tasks = TasksFor(9, false);
    ASSERT_FALSE(IsRightFraction(tasks[1], "12", "34"));
    std::vector<Machine::ScriptCommand> script{TicksCommand(10), KeyCommand('7'), KeyCommand(' ')};
    AddTyping(script, RightAnswer(tasks[0], 0));
    // The nut falls for 37 ticks, then the figure walks for 10.
    for (auto command : {TicksCommand(5), KeyCommand('1'), KeyCommand('2'), TicksCommand(25),
                         KeyCommand('3'), TicksCommand(9), KeyCommand('4')})
        script.push_back(command);
    for (int i = 1; i < kTasks; ++i) AddTyping(script, RightAnswer(tasks[i], i));
    AddTyping(script, "x");
    RunScene(9, script, false);
    EXPECT_EQ(FractionRightCount(), kTasks);
}

// In timed mode an idle pass waits 5 ticks: 101 of them run out after about
// 505 ticks. A key at 500 ticks still lands in the last task's numerator;
// one at 510 comes too late. Either way the task counts as wrong.
TEST_F(Game4Test, TimedEntryGivesUpAfter101IdlePassesOfFiveTicks) {
    for (uint32_t lateBy : {500u, 510u}) {
        SCOPED_TRACE(lateBy);
        const std::vector<FractionTask> tasks = TasksFor(6, false);
        std::vector<Machine::ScriptCommand> script = SceneStart();
        for (int i = 0; i < kTasks - 1; ++i) AddTyping(script, RightAnswer(tasks[i], i));
        for (auto command : {WaitCommand(), TicksCommand(lateBy), KeyCommand('1'),
                             TicksCommand(200), WaitCommand(), KeyCommand('x')})
            script.push_back(command);
        RunScene(6, script, true);
        EXPECT_EQ(FractionNumeratorText(), lateBy == 500 ? "1?" : "??");
        EXPECT_EQ(FractionDenominatorText(), "??");
        EXPECT_EQ(TimeoutCount, kTimeoutPasses + 1);
        EXPECT_EQ(FractionRightCount(), kTasks - 1);
        ExpectTextOnScreen(170 - 3 * kAdvance / 2, 120, "Gut");
        // The clock stays in its corner, drawn in every frame.
        EXPECT_NE(ScreenPixel(271, 11), kBackgroundColour);
    }
}

// Out of timed mode the child may think as long as it likes, even after an
// exercise that ended with a time-out.
TEST_F(Game4Test, UntimedEntryNeverTimesOut) {
    const std::vector<FractionTask> tasks = TasksFor(8, false);
    std::vector<Machine::ScriptCommand> script;
    for (int i = 0; i < kTasks; ++i) {
        script.push_back(WaitCommand());
        script.push_back(TicksCommand(700));
        AddTyping(script, RightAnswer(tasks[i], i));
    }
    AddTyping(script, "x");
    RunScene(8, script, false, 500);
    EXPECT_EQ(FractionRightCount(), kTasks);
    EXPECT_EQ(ScreenPixel(271, 11), kBackgroundColour);
}

TEST_F(Game4Test, SongIsLoadedFirstAndStoppedAtTheEnd) {
    const std::vector<FractionTask> tasks = TasksFor(2, false);
    std::vector<std::string> answers;
    for (int i = 0; i < kTasks; ++i) answers.push_back(RightAnswer(tasks[i], i));
    RunScene(2, Answers(answers), false, 0, true);
    ASSERT_TRUE(MusicOn);
    const std::vector<std::string> events = TraceEvents();
    const auto firstSongCall = std::find_if(events.begin(), events.end(), [](const std::string& e) {
        return e.starts_with("music 20");
    });
    ASSERT_NE(firstSongCall, events.end());
    EXPECT_NE(firstSongCall->find("Zottel4.CMF"), std::string::npos);
    EXPECT_TRUE(std::none_of(events.begin(), firstSongCall,
                             [](const std::string& e) { return e.starts_with("resource"); }));
    const std::vector<std::string> music = TraceEvents("music");
    ASSERT_GE(music.size(), 2u);
    EXPECT_TRUE(music[music.size() - 2].starts_with("music 25"));
    EXPECT_TRUE(music.back().starts_with("music 3 "));
}

}  // namespace
