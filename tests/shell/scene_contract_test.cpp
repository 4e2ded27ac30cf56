// The scene contract check that exercise tests use: it passes a scene that
// keeps the contract and names what a faulty one breaks.
#include "support/scene_contract.h"

#include "shell_fixture.h"

namespace {

void DrawLogoScene() {
    LoadFont(MainFont, "FONT1.FNT", 0);
    LoadPcx("LOGO.PCX", BackgroundImage, Palette);
    DrawBitmap(BackgroundImage, 0, 0);
    PresentRect(0, 0, 319, 199);
    FadeIn(Palette, 0, 256, 4);
}

void KeepsEverything() {
    LoadSong("Zottel1.CMF");
    StartSong();
    DrawLogoScene();
    FadeOut(Palette, 0, 256, 4);
    FreeFont(MainFont);
    StopSong();
    FreeSong();
}

void LeaksABlock() {
    DrawLogoScene();
    FadeOut(Palette, 0, 256, 4);
    FreeFont(MainFont);
    Allocate(100);
}

void StaysLit() {
    DrawLogoScene();
    FreeFont(MainFont);
}

void KeepsItsFont() {
    DrawLogoScene();
    FadeOut(Palette, 0, 256, 4);
}

void LeavesItsSongPlaying() {
    LoadSong("Zottel1.CMF");
    StartSong();
}

void StopsButDoesNotFreeItsSong() {
    LoadSong("Zottel1.CMF");
    StartSong();
    StopSong();
}

void EndsTheRun() {
    EndProgram(0);
}

struct Case {
    const char* Name;
    SceneExercise Scene;
    const char* Fault;  // nullptr: keeps the contract
};

// A failing case prints as its name.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.Name;
}

class SceneContractTest : public ShellTest, public ::testing::WithParamInterface<Case> {
protected:
    // The shell's state when the menu calls an exercise, with music on.
    void SetUp() override {
        InstallArchive();
        WriteDataFile("Zottel1.CMF", SmallSong());
        Machine::Options options = ShellOptions();
        options.NoMusicDriver = false;
        Boot(options, {});
        OpenArchive("ZOTTEL", kArchiveFile);
        InitGraphics(kScreenWidth, kScreenHeight);
        BackgroundImage = {Allocate(kBackgroundImageBytes), kBackgroundImageBytes};
        Palette = Allocate(kPaletteBytes);
        DetectMusicDriver();
        MusicOn = MusicDriverPresent;
        ASSERT_TRUE(MusicOn);
    }
};

TEST_P(SceneContractTest, NamesTheBrokenPart) {
    const ::testing::AssertionResult result = KeepsSceneContract(GetParam().Scene);
    if (!GetParam().Fault) {
        EXPECT_TRUE(result);
    } else {
        EXPECT_FALSE(result);
        EXPECT_NE(std::string(result.message()).find(GetParam().Fault), std::string::npos)
            << result.message();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneContractTest,
    ::testing::Values(Case{"KeepsEverything", KeepsEverything, nullptr},
                      Case{"LeaksABlock", LeaksABlock, "heap's free total"},
                      Case{"StaysLit", StaysLit, "not black"},
                      Case{"KeepsItsFont", KeepsItsFont, "MainFont"},
                      Case{"LeavesItsSongPlaying", LeavesItsSongPlaying, "not stopped"},
                      Case{"StopsButDoesNotFreeItsSong", StopsButDoesNotFreeItsSong,
                           "buffers are still allocated"},
                      Case{"EndsTheRun", EndsTheRun, "ended the run"}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
