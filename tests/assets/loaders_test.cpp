// The built ZOTTEL.ZAR through the game's own archive and loaders on a
// headless machine: every resource the program opens must be found by name
// and accepted by its loader (which ends the run on anything it cannot use),
// decode to what the compiler wrote, and every text a font draws must find a
// glyph for each of its characters. Only the space may advance by the
// missing-glyph 9 pixels; anywhere else that gap would be a hole in a number.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "archive/archive.h"
#include "check.h"
#include "devices/runtime/runtime.h"
#include "formats.h"
#include "graphics/graphics.h"
#include "graphics/screen.h"
#include "manifest.h"
#include "support/built_archive.h"
#include "zar/format.h"

namespace {

// The compiler's view of the archive, to compare the loaders' results with.
std::map<std::string, assetc::Bytes> StoredResources() {
    std::ifstream in(ZOTTEL_DATA_DIR "/ZOTTEL.ZAR", std::ios::binary);
    assetc::Bytes archive{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::map<std::string, assetc::Bytes> resources;
    if (archive.empty()) return resources;
    for (const Zar::Entry& entry : Zar::ReadDirectory(archive)) {
        resources.emplace(entry.Name, assetc::Bytes(archive.begin() + entry.Offset,
                                                    archive.begin() + entry.Offset + entry.Size));
    }
    return resources;
}

// The pixels of a bitmap block as the game stores them, row by row.
std::vector<uint8_t> PixelsOf(const Bitmap& bitmap) {
    size_t count = static_cast<size_t>(BitmapWidth(bitmap)) * BitmapHeight(bitmap);
    if (!bitmap.Block || bitmap.Size < kBitmapHeaderBytes + count) return {};
    return {bitmap.Block + kBitmapHeaderBytes, bitmap.Block + kBitmapHeaderBytes + count};
}

// Every text the program draws, per font, with the room it has there: the
// manifest's, and game 7's task and solution lines, which it centres in FONT2
// on x = 144.
using Texts = std::vector<assetc::DrawnText>;

std::map<std::string, Texts> TextsPerFont(const std::map<std::string, assetc::Bytes>& stored) {
    std::map<std::string, Texts> texts;
    for (const assetc::FontRequirements& font : assetc::FontsAndTexts()) {
        texts[font.Font].insert(texts[font.Font].end(), font.Texts.begin(), font.Texts.end());
    }
    auto lines = stored.find("LINES.TXT");
    if (lines != stored.end()) {
        for (const assetc::LinePair& pair : assetc::ReadLines(lines->first, lines->second)) {
            texts["FONT2.FNT"].push_back({pair.Task, "game 7 task line", 288});
            texts["FONT2.FNT"].push_back({pair.Solution, "game 7 solution line", 288});
        }
    }
    return texts;
}

class GameLoaders : public BuiltArchiveTest {
protected:
    void SetUp() override { StartOnBuiltArchive(); }

    void ExpectPcx(const std::string& name, const assetc::Bytes& stored) {
        Bitmap image{Allocate(kBackgroundImageBytes), kBackgroundImageBytes};
        uint8_t* palette = Allocate(kPaletteBytes);
        ASSERT_TRUE(image.Block && palette);
        ASSERT_TRUE(LoadPcx(name, image, palette)) << name;
        EXPECT_EQ(BitmapWidth(image), kScreenWidth) << name;
        EXPECT_EQ(BitmapHeight(image), kScreenHeight) << name;
        assetc::Picture written = assetc::DecodePcx(name, stored);
        EXPECT_TRUE(PixelsOf(image) == written.Pixels.Pixels)
            << name << ": the game decodes other pixels than were written";
        for (int i = 0; i < 256; ++i) {
            const assetc::Rgb& rgb = written.Palette[static_cast<size_t>(i)];
            const uint8_t* dac = palette + 3 * i;
            if (dac[0] != rgb.R >> 2 || dac[1] != rgb.G >> 2 || dac[2] != rgb.B >> 2) {
                ADD_FAILURE() << name << ": palette entry " << i << " differs from the written one";
                break;
            }
        }
        Release(palette, kPaletteBytes);
        Release(image.Block, image.Size);
    }

    void ExpectSprite(const std::string& name, const assetc::Bytes& stored) {
        Bitmap sprite = LoadSprite(name);
        assetc::Sprite written = assetc::DecodeSprite(name, stored);
        EXPECT_EQ(BitmapWidth(sprite), written.Pixels.Width) << name;
        EXPECT_EQ(BitmapHeight(sprite), written.Pixels.Height) << name;
        EXPECT_EQ(BitmapMode(sprite), written.Mode) << name;
        EXPECT_TRUE(PixelsOf(sprite) == written.Pixels.Pixels) << name;
        FreeSprite(sprite);
    }

    // The loader plays the frame program through and ends the run on a bad
    // one; a restart must then show a frame of the table.
    void ExpectAnimation(const std::string& name) {
        Animation animation = LoadAnimation(name);
        EXPECT_NE(animation.Block, nullptr) << name;
        std::fill(BackBuffer, BackBuffer + kScreenPixels, 0);
        DrawAnimation(animation, 160, 100, AnimRestart);
        EXPECT_TRUE(std::any_of(BackBuffer, BackBuffer + kScreenPixels,
                                [](uint8_t pixel) { return pixel != 0; }))
            << name << " shows nothing at (160, 100) after a restart";
        FreeAnimation(animation);
    }

    void ExpectFont(const std::string& name, const assetc::Bytes& stored, const Texts& texts) {
        Font font;
        ASSERT_TRUE(LoadFont(font, name, 0)) << name;
        for (const assetc::Glyph& glyph : assetc::DecodeFont(name, stored)) {
            const Bitmap& loaded = font.Glyphs[glyph.Code];
            EXPECT_EQ(BitmapWidth(loaded), glyph.Picture.Width)
                << name << " '" << glyph.Code << "'";
            EXPECT_EQ(BitmapHeight(loaded), glyph.Picture.Height)
                << name << " '" << glyph.Code << "'";
        }
        EXPECT_EQ(font.Glyphs[' '].Block, nullptr)
            << name << ": the layouts count on the space's 9-pixel advance";
        for (const assetc::DrawnText& text : texts) {
            for (char c : text.Text) {
                if (c == ' ') continue;
                EXPECT_NE(font.Glyphs[static_cast<uint8_t>(c)].Block, nullptr)
                    << name << " has no glyph for '" << c << "' of \"" << text.Text << "\"";
            }
            // The game's own advance, less the gap after the last glyph.
            int ink = StringWidth(font, text.Text) - kGlyphGap;
            if (text.MaxInkWidth > 0) {
                EXPECT_LE(ink, text.MaxInkWidth)
                    << name << ": \"" << text.Text << "\" does not fit " << text.Where;
            }
        }
        FreeFont(font);
    }

    void ExpectText(const std::string& name, const assetc::Bytes& stored) {
        OpenResource(name);
        EXPECT_EQ(ResourceSize(), static_cast<int32_t>(stored.size())) << name;
        std::vector<uint8_t> bytes(stored.size());
        ReadResource(bytes.data(), static_cast<uint16_t>(bytes.size()));
        CloseResource();
        EXPECT_TRUE(bytes == stored) << name << " reads other bytes than were stored";
    }
};

TEST_F(GameLoaders, OpenEveryResourceTheProgramNamesAndDrawEveryTextOfItsFonts) {
    const std::map<std::string, assetc::Bytes> stored = StoredResources();
    ASSERT_FALSE(stored.empty()) << "no archive at " ZOTTEL_DATA_DIR "/ZOTTEL.ZAR";
    const std::map<std::string, Texts> texts = TextsPerFont(stored);
    for (const std::string& name : assetc::RequiredResources()) {
        SCOPED_TRACE(name);
        auto found = stored.find(name);
        if (found == stored.end()) {
            ADD_FAILURE() << name << " is not in the archive";
            continue;
        }
        const assetc::Bytes& bytes = found->second;
        std::string kind = name.substr(name.rfind('.'));
        int end = RunUntilEnd([&] {
            if (kind == ".PCX") {
                ExpectPcx(name, bytes);
            } else if (kind == ".SPR") {
                ExpectSprite(name, bytes);
            } else if (kind == ".ANM") {
                ExpectAnimation(name);
            } else if (kind == ".FNT") {
                auto fontTexts = texts.find(name);
                ExpectFont(name, bytes, fontTexts == texts.end() ? Texts{} : fontTexts->second);
            } else if (kind == ".TXT") {
                ExpectText(name, bytes);
            } else {
                ADD_FAILURE() << name << " is of no kind the game loads";
            }
        });
        if (end != -1) {
            std::vector<std::string> trace = TraceEvents();
            ADD_FAILURE() << "loading " << name << " ended the run with code " << end << ": "
                          << (trace.empty() ? "" : trace.back());
            StartOnBuiltArchive();
        }
    }
}

}  // namespace
