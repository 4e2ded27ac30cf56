// The languages: which one a computer's locale chooses, how the build reads
// and checks a translation, and what the command line and recordings do.
#include "languages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "charset.h"
#include "check.h"
#include "error.h"
#include "runner/language.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kKnown = {"de", "en", "fr", "es", "it", "nl", "pl", "tr", "pt"};

TEST(LocaleTest, TheLocaleVariablesChooseAKnownLanguageOrGerman) {
    struct Case {
        Runner::LocaleVariables variables;
        const char* language;
    } cases[] = {
        {{"", "", "", "de_AT.UTF-8"}, "de"},
        {{"", "", "", "pt_BR"}, "pt"},
        {{"", "", "", "C"}, "de"},
        {{"", "", "", "C.UTF-8"}, "de"},
        {{"", "", "", "POSIX"}, "de"},
        {{"en_GB:fr", "", "", ""}, "en"},
        {{"", "", "", "xx_YY.UTF-8"}, "de"},
        {{"", "", "", ""}, "de"},
        {{"", "", "", "nl_BE.ISO-8859-15@euro"}, "nl"},
        {{"fr-FR:en-US", "", "", "en_US.UTF-8"}, "fr"},  // the page: navigator.languages
        {{"xx:tr", "", "", "de_DE"}, "tr"},              // an unknown language is passed over
        {{"sv", "", "", "it_IT"}, "it"},                 // then the locale itself
        {{"fr", "C", "", "en_GB"}, "de"},                // under C the list is not read
        {{"", "es_ES", "pl_PL", "en_GB"}, "es"},         // LC_ALL before LC_MESSAGES
        {{"", "", "pl_PL", "en_GB"}, "pl"},              // LC_MESSAGES before LANG
        {{"", "", "", "ENGLISH"}, "de"},                 // no language code
    };
    for (const Case& c : cases) {
        const auto& v = c.variables;
        SCOPED_TRACE(v.Language + "|" + v.All + "|" + v.Messages + "|" + v.Lang);
        EXPECT_EQ(Runner::ChooseLanguage(v, kKnown), c.language);
    }
}

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("translation"); }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs msgfmt as the build does; returns its exit code, its messages in
    // `messages`.
    int Compile(const std::string& po, std::string& messages) {
        WriteText(dir_ + "/xx.po", po);
        const std::string command = "msgfmt --check --output-file=" + dir_ + "/xx.mo " + dir_ +
                                    "/xx.po 2>" + dir_ + "/messages";
        int code = std::system(command.c_str());
        messages = ReadText(dir_ + "/messages");
        return code;
    }
    assetc::Translation Read(const std::string& body) {
        std::string messages;
        EXPECT_EQ(Compile(kHeader + body, messages), 0) << messages;
        return assetc::ReadTranslation("xx", dir_ + "/xx.mo");
    }
    static constexpr const char* kHeader =
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    std::string dir_;
};

TEST_F(TranslationTest, AMissingTranslationStaysGermanAndIsListed) {
    const assetc::Translation t = Read(
        "msgid \"spiel 1\"\nmsgstr \"jeu 1\"\n\n"
        "#, fuzzy\nmsgid \"spiel 2\"\nmsgstr \"jeu 2\"\n\n"
        "msgid \"TOLL\"\nmsgstr \"ŻÓŁW\"\n");
    EXPECT_EQ(t.Texts.at("spiel 1"), "jeu 1");
    EXPECT_EQ(assetc::ToUtf8(t.Texts.at("TOLL")), "ŻÓŁW");
    EXPECT_EQ(t.Texts.count("spiel 2"), 0u);  // a fuzzy entry is no translation yet
    EXPECT_NE(std::find(t.Missing.begin(), t.Missing.end(), "spiel 2"), t.Missing.end());
    EXPECT_EQ(t.Missing.size(), assetc::SpokenTexts().size() - 2);
}

TEST_F(TranslationTest, ABrokenFileOrATextTheGameCannotDrawIsRefused) {
    std::string messages;
    EXPECT_NE(Compile(std::string(kHeader) + "msgid \"spiel 1\"\nmsgstr jeu 1\n", messages), 0);
    EXPECT_NE(messages.find("xx.po:6:"), std::string::npos) << messages;  // the bad line

    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"msgid \"  musik an\"\nmsgstr \"music on\"\n", "must keep the 2 leading spaces"},
        {"msgid \"start\"\nmsgstr \"开始\"\n", "holds U+5F00, which has no game code"},
        {"msgid \"spielen\"\nmsgstr \"play\"\n", "\"spielen\" is no text of the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            Read(c.body);
            ADD_FAILURE() << "accepted";
        } catch (const assetc::AssetError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

assetc::Bytes ReadBuilt(const std::string& name) {
    std::ifstream in(std::string(ZOTTEL_DATA_DIR) + "/res/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fitting check measures each text in the font the language loads.
TEST(FittingTest, ATextTooWideForItsPlaceNamesLanguageTextAndPixels) {
    std::map<std::string, assetc::Bytes> resources;
    for (const char* font : {"FONT1L.FNT", "FONT2L.FNT", "FONT3L.FNT"})
        resources[font] = ReadBuilt(font);
    assetc::Translation wide{"xx", {{"spiel 1", "spiel eins"}, {"Gut", "Gu"}}, {}};
    resources["LANG_XX.TXT"] = assetc::EncodeTexts(wide);
    try {
        assetc::CheckTogether(resources);
        FAIL() << "a text wider than its place passed";
    } catch (const assetc::AssetError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("po/xx.po"), std::string::npos) << message;
        EXPECT_NE(message.find("\"spiel eins\" (for \"spiel 1\") is "), std::string::npos);
        EXPECT_NE(message.find("pixels too wide"), std::string::npos);
        EXPECT_NE(message.find("room for 55"), std::string::npos);
        EXPECT_EQ(message.find("\"Gu\""), std::string::npos);  // what fits is not named
    }
    resources["LANG_XX.TXT"] = assetc::EncodeTexts({"xx", {{"Gut", "Gu"}}, {}});
    EXPECT_NO_THROW(assetc::CheckTogether(resources));
}

class LanguageRunTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir("language-run"); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(LanguageRunTest, AnUnknownLanguageIsRefusedWithTheKnownOnes) {
    const RunResult result = RunZottel({"--headless", "--lang", "xx"}, dir_);
    EXPECT_EQ(result.Code, 2);
    EXPECT_EQ(result.Err,
              "zottel: --lang \"xx\": the game speaks de, en, es, fr, it, nl, pl, pt, tr\n");
}

// A recording names its language, and its replay speaks it.
TEST_F(LanguageRunTest, ARecordingKeepsItsLanguage) {
    const std::string script = std::string(ZOTTEL_SOURCE_DIR) + "/tests/languages/screens.script";
    fs::create_directories(dir_ + "/first");
    fs::create_directories(dir_ + "/again");
    RunResult made = RunZottel({"--headless", "--lang", "tr", "--script", script, "--shots",
                                "first", "--record", "tr.zrec"},
                               dir_);
    ASSERT_EQ(made.Code, 0) << made.Err;
    EXPECT_NE(ReadText(dir_ + "/tr.zrec").find("\nhost headless\nlanguage tr\n"),
              std::string::npos);
    RunResult replayed = RunZottel({"--headless", "--replay", "tr.zrec", "--shots", "again"}, dir_);
    ASSERT_EQ(replayed.Code, 0) << replayed.Err;
    EXPECT_EQ(ReadText(dir_ + "/first/menu.png"), ReadText(dir_ + "/again/menu.png"));
    RunResult refused = RunZottel({"--headless", "--replay", "tr.zrec", "--lang", "de"}, dir_);
    EXPECT_EQ(refused.Code, 2);
    EXPECT_EQ(refused.Err, "zottel: --lang de does not match the recording: it speaks tr\n");
}

}  // namespace

namespace {

// The template is made from the manifest: `cmake --build <build> --target pot`.
TEST(TemplateTest, TheStoredTemplateIsTheOneTheTextsMake) {
    EXPECT_EQ(ReadText(std::string(ZOTTEL_SOURCE_DIR) + "/po/zottel.pot"), assetc::PotFile())
        << "po/zottel.pot is out of date: cmake --build <build> --target pot";
}

}  // namespace
