// The built figures and props, loaded from ZOTTEL.ZAR by the game's own
// loaders and played the way their scenes play them: every frame a scene
// draws must lie inside the band of the screen that it presents then.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "archive/archive.h"
#include "base/bytes.h"
#include "devices/runtime/runtime.h"
#include "graphics/graphics.h"
#include "graphics/screen.h"
#include "scenes.h"
#include "support/built_archive.h"

namespace {

using figures::Band;
using figures::Call;

struct Ink {
    int Left = 320, Top = 200, Right = -1, Bottom = -1;
    bool Empty() const { return Right < 0; }
};

Ink InkOnScreen() {
    Ink ink;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (BackBuffer[y * BackBufferPitch + x] == 0) continue;
            ink.Left = std::min(ink.Left, x), ink.Right = std::max(ink.Right, x);
            ink.Top = std::min(ink.Top, y), ink.Bottom = std::max(ink.Bottom, y);
        }
    }
    return ink;
}

class Figures : public BuiltArchiveTest {
protected:
    void SetUp() override { StartOnBuiltArchive(); }

    void TearDown() override {
        Forget();
        MachineTest::TearDown();
    }

    // Releases every loaded block, so that the next run starts each figure
    // from its stored state again.
    void Forget() {
        for (auto& [name, animation] : animations_) FreeAnimation(animation);
        for (auto& [name, sprite] : sprites_) FreeSprite(sprite);
        animations_.clear();
        sprites_.clear();
    }

    // A missing resource would end the run; ask the built folder first.
    static bool Built(const std::string& name) {
        return std::filesystem::exists(std::filesystem::path(ZOTTEL_DATA_DIR) / "res" / name);
    }

    // Plays the calls in order, each resource with its own block as in the
    // scenes, and reports every frame that leaves its band.
    void Play(const std::vector<Call>& calls) {
        int failures = 0;
        for (size_t i = 0; i < calls.size() && failures < 8; ++i) {
            const Call& call = calls[i];
            std::fill(BackBuffer, BackBuffer + kScreenPixels, 0);
            if (call.Resource.ends_with(".ANM")) {
                DrawAnimation(AnimationOf(call.Resource), static_cast<int16_t>(call.X),
                              static_cast<int16_t>(call.Y), static_cast<int16_t>(call.Command));
            } else {
                DrawBitmap(SpriteOf(call.Resource), static_cast<int16_t>(call.X),
                           static_cast<int16_t>(call.Y));
            }
            Ink ink = InkOnScreen();
            const Band& band = call.Where;
            bool inside = band.Left > band.Right
                              ? ink.Empty()
                              : ink.Empty() || (ink.Left >= band.Left && ink.Right <= band.Right &&
                                                ink.Top >= band.Top && ink.Bottom <= band.Bottom);
            if (!inside) {
                ++failures;
                ADD_FAILURE() << "call " << i << ": " << call.Resource << " at (" << call.X << ", "
                              << call.Y << ") command " << call.Command << " draws (" << ink.Left
                              << ", " << ink.Top << ")..(" << ink.Right << ", " << ink.Bottom
                              << "), outside " << band.Why;
            }
        }
    }

    Animation& AnimationOf(const std::string& name) {
        auto found = animations_.find(name);
        if (found == animations_.end())
            found = animations_.emplace(name, LoadAnimation(name)).first;
        return found->second;
    }
    Bitmap& SpriteOf(const std::string& name) {
        auto found = sprites_.find(name);
        if (found == sprites_.end()) found = sprites_.emplace(name, LoadSprite(name)).first;
        return found->second;
    }

    bool AllBuilt(const std::vector<Call>& calls) {
        for (const Call& call : calls) {
            if (!Built(call.Resource)) {
                ADD_FAILURE() << call.Resource << " is not in " ZOTTEL_DATA_DIR "/res";
                return false;
            }
        }
        return true;
    }

private:
    std::map<std::string, Animation> animations_;
    std::map<std::string, Bitmap> sprites_;
};

TEST_F(Figures, GameOneWalksJumpsAndWalksBackInsideItsBands) {
    ASSERT_TRUE(Built("FONT1.FNT"));
    Font font;
    LoadFont(font, "FONT1.FNT", 1);
    // The walk ends at the width of the marks plus 60; right and wrong marks
    // may differ in width, so both lines are walked.
    int right = StringWidth(font, "r"), wrong = StringWidth(font, "f");
    FreeFont(font);
    for (int width : {right, wrong}) {
        SCOPED_TRACE("mark width " + std::to_string(width));
        std::vector<Call> calls = figures::GameOne(width);
        if (AllBuilt(calls)) Play(calls);
        Forget();
    }
}

struct Run {
    std::string Name;
    std::vector<Call> Calls;
};

void PrintTo(const Run& run, std::ostream* out) {
    *out << run.Name;
}

class FigureRuns : public Figures, public testing::WithParamInterface<Run> {};

TEST_P(FigureRuns, StayInsideTheBandsTheirScenePresents) {
    if (AllBuilt(GetParam().Calls)) Play(GetParam().Calls);
}

const bool R = true, W = false;

INSTANTIATE_TEST_SUITE_P(
    Scenes, FigureRuns,
    testing::Values(
        Run{"PushAllRightAndTheStoneFalls", figures::GameTwo({R, R, R, R, R, R})},
        Run{"PushWithWrongAnswersBetween", figures::GameTwo({W, R, W, W, R, R})},
        Run{"PushAllWrong", figures::GameTwo({W, W, W, W, W, W})},
        Run{"ClimbToTheTopNormal", figures::GameThree({80, 80, 70, 59, 48, 37, 26, 15}, false)},
        Run{"ClimbToTheTopExpert", figures::GameThree({80, 71, 62, 53, 43, 34, 25, 15}, false)},
        Run{"ClimbAndFallFromHigh", figures::GameThree({80, 70, 59, 48, 37, 26, 26}, true)},
        Run{"FallFromTheBottom", figures::GameThree({80, 80, 80}, true)},
        Run{"ClimbGameEight", figures::GameThree({59, 59, 48, 37, 37, 26, 15}, false, true)},
        Run{"NutsAllCaught", figures::GameFour({R, R, R, R, R, R})},
        Run{"NutsAllMissed", figures::GameFour({W, W, W, W, W, W})},
        Run{"NutsMixed", figures::GameFour({R, W, R, W, R, R})},
        Run{"RaceWon", figures::GameFive({R, R, R, R, R})},
        Run{"RaceLost", figures::GameFive({W, W, W, W, W})},
        Run{"RaceClose", figures::GameFive({R, W, R, W, W, R, W, R})}),
    [](const testing::TestParamInfo<Run>& param) { return param.param.Name; });

// The figures and props are drawn over every picture: they use only the
// shared colours (below the pictures' own blocks from 136 on), and colour 0
// only where they are transparent.
class SharedColours : public Figures, public testing::WithParamInterface<std::string> {};

TEST_P(SharedColours, FramesUseOnlySharedColours) {
    const std::string& name = GetParam();
    ASSERT_TRUE(Built(name)) << name;
    std::vector<uint8_t> bytes;
    OpenResource(name);
    bytes.resize(static_cast<size_t>(ResourceSize()));
    ReadResource(bytes.data(), static_cast<uint16_t>(bytes.size()));
    CloseResource();
    std::map<int, int> used;
    auto count = [&](size_t from, size_t pixels) {
        for (size_t i = 0; i < pixels; ++i) ++used[bytes[from + i]];
    };
    auto word = [&](size_t at) { return size_t{LittleEndian::Get16(&bytes[at])}; };
    size_t at = 12;
    EXPECT_NE(word(at), 1u) << name << " must be drawn transparent";
    if (name.ends_with(".SPR")) {
        count(at + 6, word(at + 2) * word(at + 4));
    } else {
        at += 14 + word(at + 10);
        while (at + 8 <= bytes.size()) {
            size_t pixels = word(at) * word(at + 2);
            count(at + 8, pixels);
            at += 8 + pixels;
        }
    }
    EXPECT_GT(used[0], 0) << name << " has no transparent pixel";
    for (auto [colour, pixels] : used) EXPECT_LT(colour, 136) << name << " uses colour " << colour;
}

INSTANTIATE_TEST_SUITE_P(Resources, SharedColours,
                         testing::Values("ZOTTEL.ANM", "ZOTTEL2.ANM", "ZOTTEL3.ANM", "PUSHZOTT.ANM",
                                         "RUNZOTT.ANM", "STONE.ANM", "NUTS.ANM", "BELLS.ANM",
                                         "RUNWORM.ANM", "FALLZOTT.SPR", "KOZOTT.SPR"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// Game 4 draws the knocked-out figure at (x, 148) where he stood on y = 186:
// he must lie on that ground, not hang over it, stretched out longer than
// he is high, with the nut that missed him on the ground beside his head.
TEST_F(Figures, KnockedOutFigureLiesOnHisGroundBesideTheNut) {
    ASSERT_TRUE(Built("KOZOTT.SPR"));
    std::vector<uint8_t> bytes;
    OpenResource("KOZOTT.SPR");
    bytes.resize(static_cast<size_t>(ResourceSize()));
    ReadResource(bytes.data(), static_cast<uint16_t>(bytes.size()));
    CloseResource();
    auto word = [&](size_t at) { return int{LittleEndian::Get16(&bytes[at])}; };
    const int width = word(14), height = word(16);
    ASSERT_EQ(height, 186 - 148 + 1);
    ASSERT_GE(bytes.size(), 18u + static_cast<size_t>(width * height));
    auto ink = [&](int x, int y) { return bytes[18 + y * width + x] != 0; };
    // The nut fell at x + 61; everything left of it is Zottel.
    constexpr int kNutX = 61;
    Ink him;
    bool nutOnGround = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!ink(x, y)) continue;
            if (x >= kNutX) {
                nutOnGround = nutOnGround || y == height - 1;
                continue;
            }
            him.Left = std::min(him.Left, x), him.Right = std::max(him.Right, x);
            him.Top = std::min(him.Top, y), him.Bottom = std::max(him.Bottom, y);
        }
    }
    ASSERT_FALSE(him.Empty());
    EXPECT_EQ(him.Bottom, height - 1) << "nothing of him rests on his ground";
    EXPECT_GT(him.Right - him.Left, him.Bottom - him.Top) << "he does not lie down";
    EXPECT_TRUE(nutOnGround);
}

}  // namespace
