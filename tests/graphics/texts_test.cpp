// The texts in another language: read from LANG_XX.TXT, looked up by their
// German; a damaged resource keeps what came before the damage, and German
// reads nothing at all.
#include "graphics/texts.h"

#include <gtest/gtest.h>

#include "graphics_fixture.h"

namespace {

std::vector<uint8_t> Texts(const std::vector<std::string>& strings) {
    std::string bytes = std::string("ZOTTEL-TXT\x1A", 11) + '\0';
    for (const std::string& text : strings) bytes += static_cast<char>(text.size()) + text;
    return {bytes.begin(), bytes.end()};
}

class TextsTest : public GraphicsTest {
protected:
    void SetUp() override {}
    void TearDown() override {
        ResetTexts();
        GraphicsTest::TearDown();
    }
    void Start(const std::string& language) {
        Machine::Options options = TestOptions();
        options.Language = language;
        StartGraphics(options);
    }
};

TEST_F(TextsTest, AnotherLanguageTranslatesWhatItHasAndLoadsTheFontsTwins) {
    WriteResource("LANG_PL.TXT", Texts({"spiel 1", "gra 1", "  musik an", "  muzyka tak"}));
    Start("pl");
    LoadTexts();
    EXPECT_EQ(Translate("spiel 1"), "gra 1");
    EXPECT_EQ(Translate("  musik an"), "  muzyka tak");
    EXPECT_EQ(Translate("spiel 2"), "spiel 2");
    EXPECT_EQ(FontResourceName("Font3.FNT"), "Font3L.FNT");
}

TEST_F(TextsTest, ADamagedResourceKeepsThePairsBeforeTheDamage) {
    std::vector<uint8_t> cut = Texts({"spiel 1", "gra 1", "spiel 2", "gra 2"});
    cut.resize(cut.size() - 2);  // the last translation cut short
    WriteResource("LANG_PL.TXT", cut);
    Start("pl");
    LoadTexts();
    EXPECT_EQ(Translate("spiel 1"), "gra 1");
    EXPECT_EQ(Translate("spiel 2"), "spiel 2");

    WriteResource("LANG_PL.TXT", {'Z', 'O'});  // not even a header
    Start("pl");
    EXPECT_EQ(RunUntilEnd([] { LoadTexts(); }), 1);
}

TEST_F(TextsTest, GermanReadsNoTextsAndKeepsTheFonts) {
    Start("");
    LoadTexts();
    EXPECT_EQ(Translate("spiel 1"), "spiel 1");
    EXPECT_EQ(FontResourceName("FONT1.FNT"), "FONT1.FNT");
    EXPECT_TRUE(TraceEvents("resource").empty());
}

}  // namespace
