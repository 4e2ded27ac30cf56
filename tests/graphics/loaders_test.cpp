// The loaders against real resource files: a scene drawn from loose files
// and from a small archive, and damaged files of every kind, cut at every
// offset or holding hostile values.
#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "support/archive_builder.h"

namespace {

class LoaderTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        BackgroundImage = {Allocate(kBackgroundImageBytes), kBackgroundImageBytes};
        Palette = Allocate(kPaletteBytes);
    }
    void TearDown() override {
        FreeFont(MainFont);
        Release(Palette, kPaletteBytes);
        FreeSprite(BackgroundImage);
        GraphicsTest::TearDown();
    }

    // Picture, sprite, text and figure, composed as a scene does it.
    void DrawScene() {
        ASSERT_TRUE(LoadPcx("Scene.pcx", BackgroundImage, Palette));
        Bitmap box = LoadSprite("box.spr");
        Animation figure = LoadAnimation("walk.anm");
        ASSERT_TRUE(LoadFont(MainFont, "font1.fnt", 0));
        DrawBitmap(BackgroundImage, 0, 0);
        DrawBitmap(box, 50, 60);
        DrawString(100, 20, MainFont, "AB");
        DrawAnimation(figure, 200, 100, AnimRestart);
        DrawAnimation(figure, 200, 100, AnimStep);
        FreeAnimation(figure);
        FreeSprite(box);
    }

    void CheckScene() {
        EXPECT_EQ(Pixel(0, 0), 0);
        EXPECT_EQ(Pixel(7, 3), (3 * 320 + 7) % 191);
        EXPECT_EQ(Palette[3 * 2 + 1], (3 * 2 + 1) >> 2);
        EXPECT_EQ(Pixel(50, 60), 1);
        EXPECT_EQ(Pixel(52, 61), 6);
        EXPECT_EQ(Pixel(101, 20), 0x41);
        EXPECT_EQ(Pixel(110, 20), 0x42);
        EXPECT_EQ(Pixel(200, 100), 2);  // the second frame of the walk
        EXPECT_EQ(Pixel(199, 100), (100 * 320 + 199) % 191);
    }

    static std::vector<ArchiveEntry> SceneResources() {
        return {{"SCENE.PCX", PcxFile(LiteralCodes(), RampPalette())},
                {"BOX.SPR", SpriteFile(3, 2, kOpaque, {1, 2, 3, 4, 5, 6})},
                {"WALK.ANM", WithFileHeader(AnimationRecord(ExampleProgram(), SquareFrames(4)))},
                {"FONT1.FNT", FontFile({{'A', 7, 5, 0x41}, {'B', 6, 9, 0x42}})}};
    }
};

TEST_F(LoaderTest, SceneFromLooseFiles) {
    for (const ArchiveEntry& entry : SceneResources()) WriteResource(entry.Name, entry.Bytes);
    uint32_t before = FreeMemoryTotal();
    DrawScene();
    FreeFont(MainFont);
    EXPECT_EQ(FreeMemoryTotal(), before);
    CheckScene();
}

TEST_F(LoaderTest, SceneFromAnArchive) {
    WriteDataFile("ZOTTEL.ZAR", BuildArchive(SceneResources()));
    OpenArchive("ZOTTEL", kArchiveFile);
    DrawScene();
    CheckScene();
}

TEST_F(LoaderTest, SpriteWithRoomToSpareKeepsItsSize) {
    WriteResource("MOUSE.SPR", SpriteFile(4, 5, 0, NumberedPixels(4, 5)));
    Bitmap pointer = LoadSprite("MOUSE.SPR", 6);
    EXPECT_EQ(pointer.Size, 12 + 4 * 5);
    EXPECT_EQ(BitmapWidth(pointer), 4);
    EXPECT_EQ(BitmapHeight(pointer), 5);
    FreeSprite(pointer);
    EXPECT_EQ(pointer.Block, nullptr);
}

// In an archive the bytes after a resource belong to the next one; a cut
// picture must read zeros there, not its neighbour.
TEST_F(LoaderTest, CutPictureInAnArchiveNeverReadsItsNeighbour) {
    std::vector<uint8_t> picture = PcxFile(LiteralCodes(), RampPalette());
    picture.resize(128 + 1000);
    WriteDataFile("ZOTTEL.ZAR", BuildArchive({{"CUT.PCX", picture},
                                              {"NEXT.BIN", std::vector<uint8_t>(70000, 0xFF)}}));
    OpenArchive("ZOTTEL", kArchiveFile);
    ASSERT_TRUE(LoadPcx("CUT.PCX", BackgroundImage, Palette));
    const uint8_t* pixels = BackgroundImage.Block + kBitmapHeaderBytes;
    EXPECT_EQ(pixels[999], 999 % 191);
    EXPECT_EQ(std::count(pixels + 1000, pixels + kScreenPixels, 0), kScreenPixels - 1000);
    EXPECT_EQ(std::count(Palette, Palette + kPaletteBytes, 0), kPaletteBytes);
}

// ---- Damaged files ------------------------------------------------------------

class DamagedTest : public GraphicsTest {
protected:
    // Runs a load that must be refused: the run ends with code 1 and a line
    // naming the resource, text mode, and every block of the load given back.
    void ExpectRefused(const std::function<void()>& load, const std::string& what) {
        uint32_t before = FreeMemoryTotal();
        Machine::ClearTrace();
        EXPECT_EQ(RunUntilEnd(load), 1) << what;
        std::vector<std::string> lines = TraceEvents("stdout ");
        ASSERT_FALSE(lines.empty()) << what;
        EXPECT_NE(lines.back().find("DAMAGED."), std::string::npos) << lines.back();
        EXPECT_EQ(Machine::VideoMode(), 3) << what;
        EXPECT_EQ(FreeMemoryTotal(), before) << what;
    }
    void ExpectRefusedSprite(const std::vector<uint8_t>& file, const std::string& what) {
        WriteResource("DAMAGED.SPR", file);
        ExpectRefused([] { LoadSprite("DAMAGED.SPR"); }, what);
    }
    void ExpectRefusedAnimation(const std::vector<uint8_t>& file, const std::string& what) {
        WriteResource("DAMAGED.ANM", file);
        ExpectRefused([] { LoadAnimation("DAMAGED.ANM"); }, what);
    }
};

TEST_F(DamagedTest, SpriteCutAtEveryOffsetIsRefused) {
    std::vector<uint8_t> file = SpriteFile(3, 4, kOpaque, NumberedPixels(3, 4));
    for (size_t cut = 0; cut < file.size(); ++cut) {
        ExpectRefusedSprite(std::vector<uint8_t>(file.begin(), file.begin() + cut),
                            "cut at " + std::to_string(cut));
    }
    WriteResource("WHOLE.SPR", file);
    Bitmap whole = LoadSprite("WHOLE.SPR");
    EXPECT_EQ(BitmapHeight(whole), 4);
    FreeSprite(whole);
}

TEST_F(DamagedTest, SpriteWithHostileSizesIsRefused) {
    ExpectRefusedSprite(SpriteFile(0xFFFF, 0xFFFF, kOpaque, {1, 2, 3}), "65535 x 65535");
    ExpectRefusedSprite(SpriteFile(300, 300, kOpaque, std::vector<uint8_t>(90000, 1)),
                        "larger than a block");
    ExpectRefusedSprite(SpriteFile(2, 2, kOpaque, {1, 2, 3}), "one pixel short");
}

TEST_F(DamagedTest, AnimationCutAtEveryOffsetIsRefused) {
    std::vector<uint8_t> file = WithFileHeader(AnimationRecord(ExampleProgram(), SquareFrames(4)));
    for (size_t cut = 0; cut < file.size(); ++cut) {
        ExpectRefusedAnimation(std::vector<uint8_t>(file.begin(), file.begin() + cut),
                               "cut at " + std::to_string(cut));
    }
}

TEST_F(DamagedTest, AnimationWhoseProgramCannotBePlayedIsRefused) {
    struct {
        std::vector<uint8_t> Program;
        int Frames;
        AnimationState Stored;
        std::string What;
    } cases[] = {
        {{3, 1}, 1, {}, "jump to itself"},
        {{3, 3, 3, 1}, 1, {}, "two jumps in a ring"},
        {{3, 0}, 1, {}, "jump to position 0"},
        {{11, 3, 9}, 1, {}, "jump past the program"},
        {{11, 1, 2}, 1, {}, "loop as the last instruction"},
        {{11, 2}, 1, {}, "steps without an argument"},
        {{5, 11}, 1, {}, "invalid byte"},
        {{11, 0}, 1, {}, "zero byte"},
        {{11, 13}, 2, {}, "frame past the table"},
        {{}, 1, {}, "empty program"},
        {{1, 2, 2, 3, 11, 12, 13, 14}, 4, {2, 0, 0, 0}, "stored position in an argument"},
        {{1, 2, 2, 3, 11, 12, 13, 14}, 4, {5, 1, 2, 0}, "stored loop start in an argument"},
        {{11, 3, 5, 1, 3, 12}, 2, {}, "jump into an argument that leads out"},
        {{11, 12, 13, 3, 1}, 3, {0xFFFF, 0, 0, 0}, "stored position past the end, on an argument"},
    };
    for (const auto& c : cases) {
        ExpectRefusedAnimation(
            WithFileHeader(AnimationRecord(c.Program, SquareFrames(c.Frames), kOpaque, c.Stored)),
            c.What);
    }
}

TEST_F(DamagedTest, AnimationWithHostileSizesIsRefused) {
    std::vector<uint8_t> record = AnimationRecord({11}, SquareFrames(1));
    std::vector<uint8_t> longProgram = record;
    longProgram[10] = 0xFF, longProgram[11] = 0xFF;
    ExpectRefusedAnimation(WithFileHeader(longProgram), "program length 65535");
    std::vector<uint8_t> wideFrame = record;
    wideFrame[12 + 1 + 2] = 0xFF, wideFrame[12 + 1 + 3] = 0xFF;
    ExpectRefusedAnimation(WithFileHeader(wideFrame), "frame 65535 wide");
    ExpectRefusedAnimation(std::vector<uint8_t>(70000, 11), "larger than a block");
}

// What the loader accepts plays from every place it reaches.
TEST_F(DamagedTest, PlayableProgramsAreAccepted) {
    struct {
        std::vector<uint8_t> Program;
        int Frames;
        AnimationState Stored;
    } cases[] = {
        {{1, 2, 2, 3, 11, 12, 13, 14}, 4, {}},
        {{11, 12, 13, 3, 1}, 3, {0, 0, 0xFFFF, 0}},
        {{3, 4, 1, 11, 12}, 2, {}},  // a jump into an argument that is a frame
        {{11, 255}, 245, {}},
    };
    for (const auto& c : cases) {
        WriteResource("GOOD.ANM", WithFileHeader(AnimationRecord(c.Program, SquareFrames(c.Frames),
                                                                 kOpaque, c.Stored)));
        Animation animation;
        ASSERT_EQ(RunUntilEnd([&] { animation = LoadAnimation("GOOD.ANM"); }), -1)
            << TraceEvents("stdout ").back() << " program of " << c.Program.size();
        FillBackBuffer(0);
        DrawAnimation(animation, 10, 10, AnimRedraw);
        EXPECT_NE(Pixel(10, 10), 0);
        for (int i = 0; i < 12; ++i) DrawAnimation(animation, 10, 10, AnimStep);
        EXPECT_NE(Pixel(10, 10), 0);
        FreeAnimation(animation);
    }
}

TEST_F(DamagedTest, FontCutAtEveryOffsetFailsAndGivesEverythingBack) {
    std::vector<uint8_t> file = FontFile({{'A', 3, 2, 1}, {'B', 2, 2, 2}});
    Font font;
    for (size_t cut = 0; cut < file.size(); ++cut) {
        WriteResource("CUT.FNT", std::vector<uint8_t>(file.begin(), file.begin() + cut));
        uint32_t before = FreeMemoryTotal();
        EXPECT_FALSE(LoadFont(font, "CUT.FNT", 0)) << "cut at " << cut;
        EXPECT_EQ(FreeMemoryTotal(), before) << "cut at " << cut;
        EXPECT_EQ(font.Glyphs['A'].Block, nullptr);
    }
    WriteResource("CUT.FNT", file);
    EXPECT_TRUE(LoadFont(font, "CUT.FNT", 0));
    FreeFont(font);
}

TEST_F(DamagedTest, FontWithHostileSizesFails) {
    std::vector<uint8_t> manyRecords = FontFile({{'A', 3, 2, 1}});
    manyRecords[12] = 0xFF, manyRecords[13] = 0xFF;
    std::vector<uint8_t> hugeGlyph = FontFile({{'A', 1, 1, 1}});
    hugeGlyph[15] = 0xFF, hugeGlyph[16] = 0xFF, hugeGlyph[17] = 0xFF, hugeGlyph[18] = 0xFF;
    std::vector<uint8_t> blockSized = FontFile({{'A', 65530, 1, 1}});
    Font font;
    for (const auto& file : {manyRecords, hugeGlyph, blockSized}) {
        WriteResource("BAD.FNT", file);
        uint32_t before = FreeMemoryTotal();
        EXPECT_FALSE(LoadFont(font, "BAD.FNT", 0));
        EXPECT_EQ(FreeMemoryTotal(), before);
    }
}

// A damaged picture is a wrong picture: whatever is cut away reads as 0.
TEST_F(DamagedTest, PictureCutAtEveryOffsetStillDecodes) {
    std::vector<uint8_t> codes;
    for (int i = 0; i < 1016; ++i) codes.insert(codes.end(), {255, uint8_t(i % 250)});
    std::vector<uint8_t> file = PcxFile(codes, RampPalette());
    Bitmap image = MakeBitmap(320, 200, 0, {});
    std::vector<uint8_t> palette(kPaletteBytes);
    uint32_t before = FreeMemoryTotal();
    for (size_t cut = 0; cut <= file.size(); cut += cut < 300 || cut > file.size() - 800 ? 1 : 7) {
        WriteResource("CUT.PCX", std::vector<uint8_t>(file.begin(), file.begin() + cut));
        ASSERT_TRUE(LoadPcx("CUT.PCX", image, palette.data()));
        ASSERT_EQ(BitmapWidth(image), 320);
        size_t wholeRuns = cut < 128 ? 0 : (cut - 128) / 2;
        const uint8_t* pixels = image.Block + kBitmapHeaderBytes;
        if (wholeRuns < 1016) {
            ASSERT_EQ(pixels[std::min<size_t>(wholeRuns * 63 + 62, kScreenPixels - 1)], 0)
                << "cut at " << cut;
        }
    }
    EXPECT_EQ(FreeMemoryTotal(), before);
}

}  // namespace
