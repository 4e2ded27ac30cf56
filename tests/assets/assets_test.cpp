// The built archive against what the program opens, and the compiler's own
// refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "check.h"
#include "error.h"
#include "formats.h"
#include "manifest.h"
#include "program.h"
#include "zar/format.h"

namespace {

using namespace assetc;

// Cuts the built archive into its resources by name. An unreadable or empty file gives an empty
// map, which callers must expect. Of two entries with the same name emplace keeps the first, as
// the game's own lookup does. The slices need offsets and sizes from ReadDirectory that lie inside
// the archive.
std::map<std::string, Bytes> Archive() {
    std::ifstream in(ZOTTEL_DATA_DIR "/ZOTTEL.ZAR", std::ios::binary);
    Bytes archive{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::map<std::string, Bytes> resources;
    if (archive.empty()) return resources;
    for (const Zar::Entry& entry : Zar::ReadDirectory(archive)) {
        resources.emplace(entry.Name, Bytes(archive.begin() + entry.Offset,
                                            archive.begin() + entry.Offset + entry.Size));
    }
    return resources;
}

class RequiredResource : public testing::TestWithParam<std::string> {};

TEST_P(RequiredResource, IsInTheArchiveAndPassesItsChecks) {
    // Static, so the archive is read once and shared by all instances of this test.
    static const std::map<std::string, Bytes> resources = Archive();
    auto found = resources.find(GetParam());
    // Must be fatal, because the iterator is dereferenced next.
    ASSERT_NE(found, resources.end()) << GetParam() << " is not in " ZOTTEL_DATA_DIR "/ZOTTEL.ZAR";
    EXPECT_NO_THROW(CheckResource(found->first, found->second));
}

INSTANTIATE_TEST_SUITE_P(Archive, RequiredResource, testing::ValuesIn(RequiredResources()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             // Test names may hold only letters, digits and underscores, so
                             // MOUSE.SPR becomes MOUSE_SPR. Names that differ just in punctuation
                             // would collide, and the names within a suite must be unique.
                             std::string name = param.param;
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(ArchiveTexts, GameSevenLinesHaveGlyphsInFontTwo) {
    EXPECT_NO_THROW(CheckTogether(Archive()));
}

TEST(Clock, IsFullAtRestartAndEmptyWhenTheEntryTimesOut) {
    std::map<std::string, Bytes> resources = Archive();
    // Checked first, because operator[] would insert an empty resource for a missing name.
    ASSERT_TRUE(resources.count("CLOCK.ANM"));
    AnimationData clock = DecodeAnimation("CLOCK.ANM", resources["CLOCK.ANM"]);
    std::vector<int16_t> commands{kCmdRestart};
    // One restart and 101 steps give 102 results, so shown[n] is the frame after n steps. The last
    // frame must appear exactly at step 100 and the frame numbers may never fall.
    commands.insert(commands.end(), 101, kCmdStep);
    std::vector<int> shown = PlayProgram(clock.Program, commands);
    EXPECT_EQ(shown.front(), 1);
    EXPECT_EQ(shown[100], static_cast<int>(clock.Frames.size()));
    EXPECT_LT(shown[99], shown[100]);  // the last frame is reached late, not early
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // Each frame's edges must stay within x 270 to 319 and y 10 to 100. With offset 0, for
    // example, a picture may be at most 50 pixels wide: 270 + 50 - 1 = 319.
    for (const Frame& frame : clock.Frames) {
        // Drawn at (270, 10), inside the band that each pass presents.
        EXPECT_GE(270 + frame.OffsetX, 270);
        EXPECT_LE(270 + frame.OffsetX + frame.Picture.Width - 1, 319);
        EXPECT_GE(10 + frame.OffsetY, 10);
        EXPECT_LE(10 + frame.OffsetY + frame.Picture.Height - 1, 100);
    }
}

TEST(FrameProgram, PlaysLikeTheGame) {
    // The loop becomes 1, 2, the steps become 2, 3, and frame n becomes the byte 10 + n.
    Bytes program = AssembleProgram("T.ANM", "loop 2 / steps 3 / frames 1-4");
    EXPECT_EQ(program, (Bytes{1, 2, 2, 3, 11, 12, 13, 14}));
    std::vector<int16_t> commands{kCmdRestart};
    commands.insert(commands.end(), 10, kCmdStep);
    // A loop count of 2 means two repeats after the first pass, so frames 1 to 3 show three times.
    // Frame 4 follows and stays once the program has run out.
    EXPECT_EQ(PlayProgram(program, commands), (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 4}));
    // Selecting position 3 (command 104) lands on the steps, frame 1 next.
    EXPECT_EQ(PlayProgram(program, std::vector<int16_t>{104, 2, 2, 2}),
              (std::vector<int>{1, 2, 3, 4}));
    // The label resolves to a position counted from 1, so the jump back to the first byte is
    // stored as 3, 1.
    EXPECT_EQ(AssembleProgram("T.ANM", "again: frames 1-3 / goto again"),
              (Bytes{11, 12, 13, 3, 1}));
}

TEST(FrameProgram, RefusesWhatTheGameCannotPlay) {
    struct Case {
        const char* Source;
        size_t Frames;
    };
    // Frames is the size of the frame table the program is checked against. In the second case the
    // bytes are 11, 3, 3, and position 3 is the jump's own target byte.
    const Case cases[] = {
        {"frame 1 / goto 9", 2},           // jump outside the program
        {"frame 1 / goto 3", 3},           // jump onto its own argument byte
        {"frame 3", 2},                    // frame past the table
        {"frame 1 / loop 4", 2},           // runs off the end without a frame
        {"frame 1 / here: goto here", 2},  // endless jumps
        {"loop 2 / at 2 frame 1", 2},      // a selected position that is not there
        {"frame 1 / jump 2", 2},           // no such word
    };
    for (const Case& c : cases) {
        // Assembling and checking share one block, since a refusal from either counts.
        EXPECT_THROW(
            {
                Bytes program = AssembleProgram("T.ANM", c.Source);
                CheckProgram("T.ANM", program, c.Frames);
            },
            AssetError)
            << c.Source;
    }
}

TEST(Writers, RefuseWhatTheLoadersCannotTake) {
    Image noise(320, 200);
    std::mt19937 random(7);
    // PCX marks runs with bytes from 192 up, so a pixel in that range costs two bytes even when it
    // stands alone. 64,000 such pixels with hardly any runs come to nearly 128,000 bytes. The
    // fixed seed keeps the picture the same in each run.
    for (Index& pixel : noise.Pixels) pixel = static_cast<Index>(192 + random() % 64);
    // Caught by hand rather than with EXPECT_THROW, because the message must also name the
    // resource.
    try {
        EncodePcx("BCKGRND9.PCX", noise);
        FAIL() << "a 128 KB picture was accepted";
    } catch (const AssetError& error) {
        EXPECT_NE(std::string(error.what()).find("BCKGRND9.PCX"), std::string::npos);
    }
    // 300 * 220 is 66,000 pixels, more than a 16-bit size can count.
    EXPECT_THROW(EncodeSprite("BIG.SPR", Image(300, 220), kModeTransparent), AssetError);
    // A second record for a code would silently replace the first when loaded.
    const std::vector<Glyph> twice = {{'a', Image(3, 4)}, {'l', Image(1, 4)}, {'a', Image(4, 4)}};
    try {
        EncodeFont("T.FNT", twice);
        FAIL() << "a font with two records for 'a' was accepted";
    } catch (const AssetError& error) {
        EXPECT_NE(std::string(error.what()).find("'a'"), std::string::npos) << error.what();
    }
}

TEST(Writers, PcxDecodesToThePixelsWritten) {
    Image picture(320, 200);
    for (int y = 0; y < 200; ++y) {
        // The left 100 columns form runs longer than the 63 pixels one PCX count can hold, so they
        // must be split. The rest varies and reaches values from 192 up, such as 100 * 2 = 200,
        // which need a count even when single.
        for (int x = 0; x < 320; ++x)
            picture.At(x, y) = static_cast<Index>(x < 100 ? 3 : (x * y) % 256);
    }
    Picture decoded = DecodePcx("T.PCX", EncodePcx("T.PCX", picture));
    EXPECT_EQ(decoded.Pixels.Pixels, picture.Pixels);
    // Full white must come back as 255, not as the 63 of a 6-bit palette.
    EXPECT_EQ(decoded.Palette[pal::White].R, 255);
}

}  // namespace
