// The logo, the title spelled letter by letter and the options screen.
#include "shell_fixture.h"

namespace {

constexpr int kStartClickX = 70, kStartClickY = 184;

class IntroTest : public ShellTest {
protected:
    void SetUp() override { InstallArchive(); }

    Machine::Options WithDriver() {
        Machine::Options options = ShellOptions();
        options.NoMusicDriver = false;
        return options;
    }

    // Index of the first frame at or after from that fits.
    template <typename Fits>
    size_t FindFrame(size_t from, Fits fits) {
        const auto& frames = Frames();
        for (size_t i = from; i < frames.size(); ++i)
            if (fits(frames[i])) return i;
        ADD_FAILURE() << "no such frame after frame " << from;
        return frames.size() - 1;
    }
};

bool Lit(const Frame& f) {
    return !f.Black() && f.Dac[3 * 200] == 200 / 4;
}

TEST_F(IntroTest, LogoStaysFullyVisibleFor36Ticks) {
    Run({WaitCommand()});
    const size_t shown = FindFrame(0, [](const Frame& f) {
        return f.Pixel(0, 0) == kLogoColour && Lit(f) && f.Reason == Machine::IdleReason::Ticks;
    });
    const size_t fading =
        FindFrame(shown, [](const Frame& f) { return f.Reason != Machine::IdleReason::Ticks; });
    EXPECT_EQ(Frames()[fading].Tick - Frames()[shown].Tick, 36u);
    EXPECT_EQ(Frames()[fading].Reason, Machine::IdleReason::Retrace);
}

TEST_F(IntroTest, TitleIsSpelledOneLetterEvery9TicksAndWaitsAfterTheLast) {
    Run({WaitCommand()});
    const std::string first = "KAROS", second = "ZOTTEL";
    std::vector<uint64_t> stepTicks;
    size_t at = 0;
    for (size_t step = 1; step <= 11; ++step) {
        const std::string line1 = first.substr(0, std::min<size_t>(step, 5));
        const std::string line2 = second.substr(0, step > 5 ? step - 5 : 0);
        at = FindFrame(at, [&](const Frame& f) {
            return Lit(f) && f.Pixel(0, 0) == kTitleColour &&
                   TextAt(f, kFirstTitleX, kFirstTitleY, kFont1Glyph) == line1 &&
                   TextAt(f, kSecondTitleX, kSecondTitleY, kFont1Glyph) == line2;
        });
        stepTicks.push_back(Frames()[at].Tick);
    }
    for (size_t step = 1; step < stepTicks.size(); ++step)
        EXPECT_EQ(stepTicks[step] - stepTicks[step - 1], 9u) << "after letter " << step;
    // The options screen takes clicks only once the last letter has had its wait.
    const size_t options =
        FindFrame(at, [](const Frame& f) { return f.Reason == Machine::IdleReason::Input; });
    EXPECT_EQ(Frames()[options].Tick - stepTicks.back(), 9u);
    EXPECT_EQ(Frames()[options].Tick - stepTicks.front(), 99u);  // about 5.5 seconds
    EXPECT_EQ(Frames()[options].Pixel(0, 0), kPointerColour);    // the pointer starts at (0, 0)
}

TEST_F(IntroTest, OptionsScreenShowsItsThreeItemsWithEffectsAndMusicOff) {
    Run({WaitCommand(), ShotCommand("options")});
    const Frame& shot = Shot("options");
    EXPECT_EQ(MusicText(shot), "  musik aus");
    EXPECT_EQ(EffectsText(shot), " effekte aus");
    EXPECT_EQ(TextAt(shot, kStartX, kStartY, kFont3Glyph), "start");
    EXPECT_EQ(TextAt(shot, kFirstTitleX, kFirstTitleY, kFont1Glyph), "KAROS");
    EXPECT_EQ(TextAt(shot, kSecondTitleX, kSecondTitleY, kFont1Glyph), "ZOTTEL");
    EXPECT_TRUE(TraceEvents("music ").empty());
}

// Each click either toggles the effects or not; the screen says which.
TEST_F(IntroTest, EffectsItemIsHitOnlyStrictlyInsideItsBox) {
    struct Case {
        int X, Y;
        bool Hits;
    };
    const Case cases[] = {
        {118, 178, false}, {119, 178, true}, {225, 178, true}, {226, 178, false},
        {150, 173, false}, {150, 174, true}, {150, 184, true}, {150, 185, false},
    };
    std::vector<Machine::ScriptCommand> script{WaitCommand()};
    for (size_t i = 0; i < std::size(cases); ++i)
        Append(script, {ClickCommand(cases[i].X, cases[i].Y), WaitCommand(),
                        ShotCommand(std::to_string(i))});
    Run(script);
    bool on = false;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].X << "," << cases[i].Y);
        on ^= cases[i].Hits;
        EXPECT_EQ(EffectsText(Shot(std::to_string(i))), on ? " effekte an" : " effekte aus");
    }
    EXPECT_EQ(EffectsOn, on);
}

TEST_F(IntroTest, StartIsHitOnlyStrictlyInsideItsBox) {
    struct Case {
        int X, Y;
        bool Starts;
    };
    const Case cases[] = {
        {48, 184, false}, {96, 184, false}, {70, 178, false},
        {70, 190, false}, {49, 179, true},  {95, 189, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        Run({WaitCommand(), ClickCommand(c.X, c.Y), WaitCommand(), ShotCommand("after")});
        EXPECT_EQ(Shot("after").Pixel(100, 100), c.Starts ? kMenuColour : kTitleColour);
    }
}

TEST_F(IntroTest, WithoutTheDriverMusicStaysOff) {
    Run({WaitCommand(), ClickCommand(80, 148), WaitCommand(), ShotCommand("clicked")});
    EXPECT_EQ(MusicText(Shot("clicked")), "  musik aus");
    EXPECT_FALSE(MusicOn);
    EXPECT_TRUE(TraceEvents("music ").empty());
}

TEST_F(IntroTest, WithTheDriverMusicIsOnAndEachHitTogglesIt) {
    struct Case {
        int X, Y;
        bool Hits;
    };
    const Case cases[] = {
        {30, 148, false}, {31, 148, true}, {137, 148, true}, {138, 148, false},
        {80, 142, false}, {80, 143, true}, {80, 153, true},  {80, 154, false},
    };
    std::vector<Machine::ScriptCommand> script{WaitCommand(), ShotCommand("first")};
    for (size_t i = 0; i < std::size(cases); ++i)
        Append(script, {ClickCommand(cases[i].X, cases[i].Y), WaitCommand(),
                        ShotCommand(std::to_string(i))});
    Run(WithDriver(), script);
    EXPECT_EQ(MusicText(Shot("first")), "  musik an");
    bool on = true;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].X << "," << cases[i].Y);
        on ^= cases[i].Hits;
        EXPECT_EQ(MusicText(Shot(std::to_string(i))), on ? "  musik an" : "  musik aus");
    }
    // Four hits: off, on, off, on. Each start loads the title song afresh.
    EXPECT_EQ(TraceEvents("music 20 ").size(), 3u);
    EXPECT_EQ(TraceEvents("music 25 ").size(), 2u);
}

TEST_F(IntroTest, StoppingTheSongPauses74TicksOnlyWithMusicOn) {
    struct Case {
        bool Driver;
        bool SwitchOff;
        bool Pauses;
    };
    for (const Case& c :
         {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "driver " << c.Driver << ", switched off " << c.SwitchOff);
        Machine::Options options = c.Driver ? WithDriver() : ShellOptions();
        std::vector<Machine::ScriptCommand> script{WaitCommand()};
        if (c.SwitchOff) Append(script, {ClickCommand(80, 148), WaitCommand()});
        Append(script, {ClickCommand(kStartClickX, kStartClickY), WaitCommand()});
        Run(options, script);
        // From the options screen's fade-out to the menu's fade-in.
        const auto& frames = Frames();
        size_t out = 0;
        while (out < frames.size() &&
               !(frames[out].Pixel(100, 100) == kTitleColour &&
                 frames[out].Reason == Machine::IdleReason::Retrace && frames[out].Tick > 100))
            ++out;
        ASSERT_LT(out, frames.size());
        size_t in = out;
        while (in < frames.size() && frames[in].Pixel(100, 100) != kMenuColour) ++in;
        ASSERT_LT(in, frames.size());
        bool paused = false;
        for (size_t i = out; i < in; ++i) {
            if (frames[i].Reason != Machine::IdleReason::Ticks) continue;
            paused = true;
            EXPECT_TRUE(frames[i].Black());
            EXPECT_EQ(frames[i + 1].Tick - frames[i].Tick, 74u);
        }
        EXPECT_EQ(paused, c.Pauses);
    }
}

TEST_F(IntroTest, ClickDuringTheTitleCountsButOneDuringTheLogoIsForgotten) {
    struct Case {
        uint32_t Ticks;
        bool Counts;
    };
    for (const Case& c : {Case{10, false}, Case{130, true}}) {
        SCOPED_TRACE(c.Ticks);
        Run({TicksCommand(c.Ticks), ShotCommand("pressed"), ClickCommand(150, 178), WaitCommand(),
             ShotCommand("options")});
        EXPECT_EQ(Shot("pressed").Pixel(100, 100), c.Counts ? kTitleColour : kLogoColour);
        EXPECT_EQ(EffectsText(Shot("options")), c.Counts ? " effekte an" : " effekte aus");
    }
}

TEST_F(IntroTest, AClickThatDidNotMoveTheMouseIsTakenAtTheTopLeftCorner) {
    Run({TicksCommand(130), PressCommand(), WaitCommand(), ShotCommand("options")});
    EXPECT_EQ(Shot("options").Pixel(0, 0), kPointerColour);
    EXPECT_EQ(EffectsText(Shot("options")), " effekte aus");
    EXPECT_EQ(Shot("options").Pixel(100, 100), kTitleColour);
}

TEST_F(IntroTest, StageEndsBlackWithFontsAndSongReleased) {
    Run(WithDriver(), {WaitCommand(), ClickCommand(kStartClickX, kStartClickY), WaitCommand()});
    EXPECT_TRUE(std::all_of(OptionFont.Glyphs.begin(), OptionFont.Glyphs.end(),
                            [](const Bitmap& glyph) { return glyph.Block == nullptr; }));
    // The title song stopped and its buffers released before the menu's song.
    const auto music = TraceEvents("music ");
    const auto menuSong = std::find_if(music.begin(), music.end(), [](const std::string& e) {
        return e.starts_with("music 20 ") && e.find("Zottel9.CMF") != std::string::npos;
    });
    ASSERT_NE(menuSong, music.end());
    EXPECT_TRUE(std::prev(menuSong)->starts_with("music 3 "));
}

}  // namespace
