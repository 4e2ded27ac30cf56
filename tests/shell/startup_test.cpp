// Start-up and shutdown of the whole program.
#include "shell_fixture.h"

namespace {

using Strings = std::vector<std::string>;

const Strings kBanners{"stdout Zottel resource archive 1.0", "stdout Zottel graphics library 1.0"};

Strings WithBanners(const std::string& line) {
    Strings lines = kBanners;
    lines.push_back("stdout " + line);
    return lines;
}

// Through the options screen to the menu and out by its exit corner.
std::vector<Machine::ScriptCommand> StartAndLeave() {
    return {WaitCommand(), ClickCommand(70, 184), WaitCommand(), ClickCommand(5, 5)};
}

class StartupTest : public ShellTest {};

TEST_F(StartupTest, NormalRunPrintsBannersSwitchesModesAndReleasesEverything) {
    InstallArchive();
    EXPECT_EQ(Run(StartAndLeave()), 0);
    EXPECT_EQ(TraceEvents("stdout "), kBanners);
    EXPECT_EQ(TraceEvents("mode "), (Strings{"mode 19", "mode 3"}));
    EXPECT_EQ(Machine::HeapFreeTotal(), HeapAtStart());
    // The text mode comes back before the archive closes and the buffers go.
    const auto events = TraceEvents();
    const auto textMode = std::find(events.begin(), events.end(), "mode 3");
    ASSERT_NE(textMode, events.end());
    EXPECT_TRUE(std::none_of(events.begin(), textMode,
                             [](const std::string& e) { return e == "release 64008"; }));
}

TEST_F(StartupTest, MemoryCheckPassesAtItsLimitAndRefusesOneByteLess) {
    struct Case {
        uint32_t HeapBytes;
        bool Starts;
    };
    for (const Case& c : {Case{262140, true}, Case{262139, false}}) {
        SCOPED_TRACE(c.HeapBytes);
        InstallArchive();
        Machine::Options options = ShellOptions();
        options.HeapBytes = c.HeapBytes;
        const int code = Run(options, StartAndLeave());
        if (c.Starts) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(TraceEvents("stdout "), kBanners);
            EXPECT_TRUE(ShutDown());
        } else {
            EXPECT_EQ(code, 1);
            EXPECT_EQ(TraceEvents("stdout "), WithBanners("Sorry, not enougth mem !"));
            EXPECT_TRUE(TraceEvents("mode ").empty());
            EXPECT_TRUE(TraceEvents("alloc ").empty());
        }
    }
}

TEST_F(StartupTest, MissingArchiveStopsWithOneLine) {
    EXPECT_EQ(Run(StartAndLeave()), 1);
    EXPECT_EQ(TraceEvents("stdout "), WithBanners("Archive ZOTTEL.ZAR not found"));
    EXPECT_TRUE(TraceEvents("mode 19").empty());
}

TEST_F(StartupTest, MissingPointerSpriteStopsInTextModeWithOneLine) {
    std::vector<ArchiveEntry> entries = ShellResources();
    std::erase_if(entries, [](const ArchiveEntry& e) { return e.Name == "MOUSE.SPR"; });
    InstallArchive(entries);
    EXPECT_EQ(Run(StartAndLeave()), 1);
    EXPECT_EQ(TraceEvents("stdout "),
              WithBanners("Resource MOUSE.SPR not found in the archive ZOTTEL.ZAR"));
    EXPECT_TRUE(ShutDown());
}

}  // namespace
