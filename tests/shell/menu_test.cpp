// The game-selection menu: its items, hit boxes, toggles, exit corner and the
// hand-over to the exercises.
#include "shell_fixture.h"

namespace {

// What an exercise found when the menu called it.
struct Visit {
    int Item;
    int16_t X, Y;
    bool Expert, Timed;
    bool Black, FontFree, NoSong;
    uint32_t FreeMemory;
    uint64_t Tick;
};

std::vector<Visit> visits;

bool DacBlack() {
    return std::all_of(Machine::Dac(), Machine::Dac() + kPaletteBytes,
                       [](uint8_t v) { return !v; });
}

// An exercise that keeps the scene contract and, like a real one, overwrites
// the menu's picture, palette and font with its own.
template <int N>
void Probe() {
    visits.push_back({N, PointerX, PointerY, ExpertMode, TimedMode, DacBlack(),
                      std::all_of(MainFont.Glyphs.begin(), MainFont.Glyphs.end(),
                                  [](const Bitmap& g) { return !g.Block; }),
                      LastSongBuffer < 0, FreeMemoryTotal(), Machine::TicksSinceStart()});
    LoadFont(MainFont, "FONT1.FNT", 0);
    LoadPcx("LOGO.PCX", BackgroundImage, Palette);
    FreeFont(MainFont);
}

constexpr int kStartX = 70, kStartY = 184;

class MenuTest : public ShellTest {
protected:
    void SetUp() override {
        InstallArchive();
        visits.clear();
    }
    void AfterReset() override {
        if (probes_)
            Exercises = {nullptr,  Probe<1>, Probe<2>, Probe<3>, Probe<4>,
                         Probe<5>, Probe<6>, Probe<7>, Probe<8>};
        else
            Exercises = {nullptr, Probe<1>};  // items 2 to 8 without an exercise
    }

    static std::vector<Machine::ScriptCommand> ToMenu() {
        return {WaitCommand(), ClickCommand(kStartX, kStartY), WaitCommand(), ShotCommand("menu")};
    }

    // Clicks, each followed by a shot named by its place in the list once the
    // menu waits again.
    static std::vector<Machine::ScriptCommand> Clicks(const std::vector<std::pair<int, int>>& at) {
        std::vector<Machine::ScriptCommand> script = ToMenu();
        for (size_t i = 0; i < at.size(); ++i)
            Append(script, {ClickCommand(at[i].first, at[i].second), WaitCommand(),
                            ShotCommand(std::to_string(i))});
        return script;
    }

    Machine::Options WithDriverAndSongs() {
        for (const char* song : {"Zottel1.CMF", "Zottel9.CMF"}) WriteDataFile(song, SmallSong());
        Machine::Options options = ShellOptions();
        options.NoMusicDriver = false;
        return options;
    }

    bool probes_ = true;
};

struct ItemText {
    int X, Y;
    const char* Text;
};

TEST_F(MenuTest, ShowsItsTenItemsAndNothingInTheExitCorner) {
    Run(ToMenu());
    const Frame& menu = Shot("menu");
    const ItemText items[] = {
        {62, 58, "spiel 1"},   {142, 58, "spiel 2"},   {220, 58, "spiel 3"}, {62, 116, "spiel 4"},
        {142, 116, "spiel 5"}, {220, 116, "spiel 6"},  {62, 175, "spiel 7"}, {142, 175, "spiel 8"},
        {220, 142, "normal"},  {220, 165, "zeit aus"},
    };
    for (const ItemText& item : items)
        EXPECT_EQ(TextAt(menu, item.X, item.Y, kFont3Glyph), item.Text);
    for (int y = 0; y <= 13; ++y)
        for (int x = 0; x <= 35; ++x) ASSERT_EQ(menu.Pixel(x, y), kMenuColour) << x << "," << y;
    EXPECT_FALSE(menu.Black());
}

// A wait returns once the menu listens: its pointer is drawn where the click
// on "start" left it.
TEST_F(MenuTest, AWaitReturnsWithThePointerDrawn) {
    Run(ToMenu());
    EXPECT_EQ(Shot("menu").Pixel(kStartX, kStartY), kPointerColour);
}

TEST_F(MenuTest, ExerciseBoxesIncludeTheirBoundsAndReach39RowsAboveTheText) {
    struct Case {
        int X, Y;
        int Item;  // 0: nothing happens
    };
    const Case cases[] = {
        {61, 19, 0},  {62, 18, 0},  {62, 19, 1},   {116, 67, 1},  {117, 67, 0},
        {116, 68, 0}, {142, 19, 2}, {274, 67, 3},  {62, 77, 4},   {196, 125, 5},
        {220, 77, 6}, {62, 136, 7}, {196, 184, 8}, {197, 184, 0}, {141, 136, 0},
    };
    std::vector<std::pair<int, int>> at;
    std::vector<int> expected;
    for (const Case& c : cases) {
        at.emplace_back(c.X, c.Y);
        if (c.Item) expected.push_back(c.Item);
    }
    Run(Clicks(at));
    std::vector<int> seen;
    for (const Visit& visit : visits) seen.push_back(visit.Item);
    EXPECT_EQ(seen, expected);
    for (const Visit& visit : visits) {
        const auto hit = std::find_if(std::begin(cases), std::end(cases), [&](const Case& c) {
            return c.X == visit.X && c.Y == visit.Y;
        });
        ASSERT_NE(hit, std::end(cases));
        EXPECT_EQ(hit->Item, visit.Item) << visit.X << "," << visit.Y;
    }
}

TEST_F(MenuTest, TogglesFlipOnlyOnTheirTextLine) {
    struct Case {
        int X, Y;
        bool FlipsExpert, FlipsTimed;
    };
    const Case cases[] = {
        {230, 141, false, false}, {230, 142, true, false},  {230, 151, true, false},
        {230, 152, false, false}, {274, 145, true, false},  {275, 145, false, false},
        {219, 145, false, false}, {230, 130, false, false}, {230, 164, false, false},
        {230, 165, false, true},  {230, 174, false, true},  {230, 175, false, false},
        {230, 126, false, false},
    };
    std::vector<std::pair<int, int>> at;
    for (const Case& c : cases) at.emplace_back(c.X, c.Y);
    Run(Clicks(at));
    bool expert = false, timed = false;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].X << "," << cases[i].Y);
        expert ^= cases[i].FlipsExpert;
        timed ^= cases[i].FlipsTimed;
        const Frame& shot = Shot(std::to_string(i));
        EXPECT_EQ(ExpertText(shot), expert ? "experte" : "normal");
        EXPECT_EQ(TimedText(shot), timed ? "zeit ein" : "zeit aus");
    }
    EXPECT_EQ(ExpertMode, expert);
    EXPECT_EQ(TimedMode, timed);
    EXPECT_TRUE(visits.empty());
}

TEST_F(MenuTest, OnlyTheExitCornerWithItsBoundsLeavesTheMenu) {
    struct Case {
        int X, Y;
        bool Leaves;
    };
    const Case cases[] = {
        {0, 0, false}, {35, 5, false}, {1, 13, false}, {0, 12, false}, {5, 0, false},
        {1, 1, true},  {34, 12, true}, {34, 1, true},  {1, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        std::vector<Machine::ScriptCommand> script = ToMenu();
        Append(script, {ClickCommand(c.X, c.Y), WaitCommand(), ShotCommand("after")});
        EXPECT_EQ(Run(script), 0);
        EXPECT_EQ(ShutDown(), c.Leaves);
        if (!c.Leaves) {
            EXPECT_EQ(Shot("after").Pixel(100, 100), kMenuColour);
        }
    }
}

TEST_F(MenuTest, ItemsWithoutAnExerciseDoNothing) {
    probes_ = false;
    Run(Clicks({{142, 40}, {196, 184}}));
    for (const char* shot : {"0", "1"}) {
        EXPECT_EQ(Shot(shot).Pixel(100, 100), kMenuColour);
        EXPECT_FALSE(Shot(shot).Black());
    }
    EXPECT_EQ(ChosenItem, 0);
}

TEST_F(MenuTest, TogglesSurviveAnExerciseAndTheMenuIsBuiltAgain) {
    Run(Clicks({{230, 145}, {230, 168}, {62, 40}, {230, 168}}));
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_TRUE(visits[0].Expert);
    EXPECT_TRUE(visits[0].Timed);
    const Frame& back = Shot("2");
    EXPECT_EQ(back.Pixel(100, 100), kMenuColour);
    EXPECT_EQ(ExpertText(back), "experte");
    EXPECT_EQ(TimedText(back), "zeit ein");
    EXPECT_EQ(TextAt(back, 62, 58, kFont3Glyph), "spiel 1");
    EXPECT_EQ(TimedText(Shot("3")), "zeit aus");
}

TEST_F(MenuTest, ExercisesStartBlackWithoutSongOrFontAndLeakNothing) {
    Run(WithDriverAndSongs(), Clicks({{62, 40}, {142, 40}, {5, 5}}));
    ASSERT_EQ(visits.size(), 2u);
    for (const Visit& visit : visits) {
        EXPECT_TRUE(visit.Black);
        EXPECT_TRUE(visit.FontFree);
        EXPECT_TRUE(visit.NoSong);
    }
    EXPECT_EQ(visits[0].FreeMemory, visits[1].FreeMemory);
    EXPECT_TRUE(ShutDown());
    EXPECT_EQ(Machine::HeapFreeTotal(), HeapAtStart());
    // The menu's song is stopped, with its 74-tick pause, before each exercise.
    const auto fades = TicksOf("music 25 "), stops = TicksOf("music 3 ");
    ASSERT_EQ(fades.size(), stops.size());
    for (size_t i = 0; i < fades.size(); ++i) EXPECT_EQ(stops[i] - fades[i], 74u);
    for (const Visit& visit : visits)
        EXPECT_TRUE(std::find(stops.begin(), stops.end(), visit.Tick) != stops.end());
}

TEST_F(MenuTest, ClicksFromBeforeTheMenuWasVisibleAreForgotten) {
    // A click on the exit corner while the title song stops, the screen black.
    Run(WithDriverAndSongs(), {WaitCommand(), ClickCommand(kStartX, kStartY), TicksCommand(30),
                               ClickCommand(5, 5), WaitCommand(), ShotCommand("menu")});
    ASSERT_EQ(TicksOf("music 3 ").size(), 1u);
    EXPECT_GT(TicksOf("music 3 ")[0], TicksOf("music 25 ")[0] + 30);
    EXPECT_EQ(Shot("menu").Pixel(100, 100), kMenuColour);
    EXPECT_FALSE(ShutDown());
}

TEST_F(MenuTest, KeypadPointerWorksWithoutAMouse) {
    Machine::Options options = ShellOptions();
    options.NoMouse = true;
    std::vector<Machine::ScriptCommand> script{WaitCommand()};
    auto keys = [&](char key, int count) {
        for (int i = 0; i < count; ++i) script.push_back(KeyCommand(key));
    };
    // The keypad's keys are all taken in one poll; the menu has acted on
    // them when it looks for input again.
    auto settle = [&] { script.push_back(WaitCommand()); };
    // From (0, 0) to (56, 184) on "start".
    keys('6', 7);
    keys('2', 23);
    script.push_back(KeyCommand('\r'));
    settle();
    // To (224, 144) on the "normal" label, then to (32, 8) in the exit corner.
    keys('6', 21);
    keys('8', 5);
    script.push_back(KeyCommand(' '));
    settle();
    script.push_back(ShotCommand("expert"));
    keys('4', 24);
    keys('8', 17);
    script.push_back(KeyCommand('\r'));
    // A run whose script is used up ends at its next wait for input, which
    // would come before the keys have been acted on.
    settle();
    EXPECT_EQ(Run(options, script), 0);
    EXPECT_EQ(ExpertText(Shot("expert")), "experte");
    EXPECT_EQ(PointerX, 32);
    EXPECT_EQ(PointerY, 8);
    EXPECT_TRUE(ShutDown());
}

}  // namespace
