// --results: what the child did, as a page and as a table, from the same
// session a recording holds; the run itself goes as without it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/recording/tape.h"
#include "support/folder_test.h"

namespace {

namespace fs = std::filesystem;

class ResultsTest : public FolderTest {
protected:
    ResultsTest() : FolderTest(true) {}
    static std::string Demo(const std::string& name, const std::string& ending) {
        return ReadText(std::string(ZOTTEL_SOURCE_DIR) + "/demos/" + name + ending);
    }
    std::string Read(const std::string& name) { return ReadText(dir_ + "/" + name); }
};

// Each demo played from its script and replayed from its recording: the
// same results, and the trace the demo holds with or without them.
TEST_F(ResultsTest, AReplayGivesTheResultsOfTheSessionItRecorded) {
    for (int game = 1; game <= 8; ++game) {
        const std::string name = "game" + std::to_string(game);
        SCOPED_TRACE(name);
        const std::string script =
            std::string(ZOTTEL_SOURCE_DIR) + "/demos/scripts/" + name + ".script";
        ASSERT_EQ(Run({"--script", script, "--shots", ".", "--results", "played.csv", "--results",
                       "played.html"})
                      .Code,
                  0);
        ASSERT_EQ(Run({"--replay", name, "--results", "replayed.html", "--results", "replayed.csv",
                       "--trace", "replayed.trace"})
                      .Code,
                  0);
        EXPECT_EQ(Read("played.csv"), Read("replayed.csv"));
        EXPECT_EQ(Read("played.html"), Read("replayed.html"));
        EXPECT_EQ(Read("replayed.trace"), Demo(name, ".trace"));
        // One line per answer: every demo answers something.
        const std::string table = Read("played.csv");
        EXPECT_GT(std::count(table.begin(), table.end(), '\n'), 1);
    }
}

// A recording that holds its session's start (one made in a window) gives
// its replay's results that start; one without it, none. The replay goes
// the same way either way.
TEST_F(ResultsTest, AReplayShowsTheStartItsRecordingHolds) {
    Machine::Tape::Recording demo;
    std::string error;
    ASSERT_TRUE(Machine::Tape::Load(ZOTTEL_SOURCE_DIR "/demos/game1.zrec", demo, error)) << error;
    const struct {
        const char* started;
        const char* firstAnswer;  // the table's first line after its header
        const char* pageSays;
    } cases[] = {
        {"2026-12-26 09:14:05", "2026-12-26 09:14:05,,1,normal,",
         "<p>Am 26.12.2026 ab 09:14 bis 09:1"},
        {"", ",,1,normal,", "<p>Gespielt: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.started);
        Machine::Tape::Writer writer;
        ASSERT_TRUE(writer.Open(dir_ + "/r.zrec", error)) << error;
        Machine::Tape::Header header = demo.header;
        header.started = c.started;
        writer.WriteHeader(header);
        Machine::Tape::Entries entries(demo);
        for (Machine::Tape::Entry entry; entries.Next(entry);) writer.Write(entry);
        writer.WriteEnd(demo.endCode, demo.endPass, demo.endTick);
        ASSERT_EQ(Run({"--replay", "./r.zrec", "--any-data", "--results", "r.csv", "--results",
                       "r.html", "--trace", "r.trace"})
                      .Code,
                  0);
        const std::string table = Read("r.csv");
        EXPECT_EQ(table.substr(table.find('\n') + 1, std::strlen(c.firstAnswer)), c.firstAnswer);
        EXPECT_NE(Read("r.html").find(c.pageSays), std::string::npos) << Read("r.html");
        EXPECT_EQ(Read("r.trace"), Demo("game1", ".trace"));
    }
}

TEST_F(ResultsTest, TheDemoOfSpiel1InBothForms) {
    ASSERT_EQ(Run({"--replay", "game1", "--results", "r.csv", "--results", "r.html"}).Code, 0);
    const std::string table = Read("r.csv");
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "beginn,lektion,spiel,schwierigkeit,zeitlimit,nr,aufgabe,getippt,ergebnis,"
              "sekunden,bewertung\r");
    EXPECT_NE(table.find("\n,,1,normal,zeit aus,3,? + 3 = 8,3,falsch,0.1,MITTEL\r\n"),
              std::string::npos)
        << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 11);
    const std::string page = Read("r.html");
    for (const char* text :
         {"10 Aufgaben: 8 richtig, 2 falsch.", "<span class=\"task\">? + 3 = 8</span>: getippt 3",
          "<span class=\"task\">? - 5 = 3</span>: getippt 6", ">MITTEL</span>"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    EXPECT_EQ(page.find("Nicht zu Ende gespielt"), std::string::npos);
}

// Spiel 1's demo played in other languages: the game's words as it showed
// them (its menu, its rating word), the results' own in the same language,
// and a replay of the session gives them again.
TEST_F(ResultsTest, TheResultsSpeakTheLanguageTheGameSpoke) {
    const struct {
        const char* Language;
        const char* Line;
        std::vector<std::string> Page;
    } cases[] = {
        {"fr",
         "\n,,1,normal,libre,3,? + 3 = 8,3,faux,0.1,BIEN\r\n",
         {"<html lang=\"fr\">", "<h2>jeu 1 <small>", "normal, libre",
          "10 calculs : 8 justes, 2 faux.", ": tapé 3", ">BIEN</span>"}},
        {"tr",
         "\n,,1,normal,serbest,3,? + 3 = 8,3,yanlış,0.1,AFERİN\r\n",
         {"<html lang=\"tr\">", "<h2>oyun 1 <small>", "10 işlem: 8 doğru, 2 yanlış.",
          ">AFERİN</span>"}},
        {"en",
         "\n,,1,normal,time off,3,? + 3 = 8,3,wrong,0.1,GOOD\r\n",
         {"<html lang=\"en\">", "<h2>game 1 <small>the missing number of an equation</small>",
          "10 tasks: 8 right, 2 wrong.", ">GOOD</span>"}},
    };
    const std::string script = std::string(ZOTTEL_SOURCE_DIR) + "/demos/scripts/game1.script";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        ASSERT_EQ(Run({"--script", script, "--shots", ".", "--lang", c.Language, "--record",
                       "s.zrec", "--results", "r.csv", "--results", "r.html"})
                      .Code,
                  0);
        const std::string table = Read("r.csv");
        EXPECT_NE(table.find(c.Line), std::string::npos) << table;
        const std::string page = Read("r.html");
        for (const std::string& text : c.Page)
            EXPECT_NE(page.find(text), std::string::npos) << text;
        ASSERT_EQ(Run({"--replay", "s.zrec", "--results", "again.csv"}).Code, 0);
        EXPECT_EQ(Read("again.csv"), table);
    }
}

// Left from the menu before any exercise: still the language's page, from
// the command line's --lang and from a replay's recorded language alike.
TEST_F(ResultsTest, ASessionWithNoExerciseSpeaksItsLanguageToo) {
    WriteText(dir_ + "/s.script", "ticks 150\nwait\nclick 60 184\nwait\nclick 10 5\nwait\n");
    ASSERT_EQ(
        Run({"--script", "s.script", "--lang", "fr", "--record", "s.zrec", "--results", "r.html"})
            .Code,
        0);
    const std::string page = Read("r.html");
    EXPECT_NE(page.find("<html lang=\"fr\">"), std::string::npos) << page;
    EXPECT_NE(page.find("Aucun jeu n’a été joué."), std::string::npos) << page;
    ASSERT_EQ(Run({"--replay", "s.zrec", "--results", "again.html"}).Code, 0);
    EXPECT_EQ(Read("again.html"), page);
}

// The window closed in the second task of spiel 2: spiel 1 is kept whole, and
// spiel 2 as far as it went; a task that timed out says so.
TEST_F(ResultsTest, ASessionThatStopsInsideAnExerciseKeepsWhatWasPlayed) {
    WriteText(dir_ + "/s.script",
              "ticks 150\nwait\nclick 60 184\nwait\nclick 225 168\nwait\nclick 89 43\nwait\n"
              "ticks 1\ntype 1\nwait\nticks 300\n"  // 1+?=2 right, 2+2=? timed out
              "wait\nticks 1\ntype 3\nwait\nticks 1\ntype 9\nwait\nticks 1\ntype 6\nwait\nticks "
              "1\ntype 5\nwait\n"
              "ticks 1\ntype 1\nwait\nticks 1\ntype 7\nwait\nticks 1\ntype 6\nwait\nticks 1\n"
              "type 6\nwait\nticks 20\nkey space\nwait\nclick 160 43\nwait\nticks 1\n"
              "type 112\nwait\nquit\n");
    ASSERT_EQ(Run({"--script", "s.script", "--results", "r.csv", "--results", "r.html"}).Code, 0);
    const std::string table = Read("r.csv");
    EXPECT_NE(table.find(",,1,normal,zeit ein,2,2 + 2 = ?,,Zeit um,11.1,MITTEL\r\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find(",,2,normal,zeit ein,1,1 2 1: ? + ? = ?,1 + 1 = 2,richtig,"),
              std::string::npos)
        << table;
    const std::string page = Read("r.html");
    EXPECT_NE(page.find("nichts getippt (Zeit um)"), std::string::npos);
    EXPECT_NE(page.find("</small></h2>\n<p class=\"modes\">normal, zeit ein</p>"),
              std::string::npos);
    EXPECT_EQ(page.find("Nicht zu Ende gespielt."), page.rfind("Nicht zu Ende gespielt."));
    EXPECT_GT(page.find("Nicht zu Ende gespielt."), page.find("<h2>spiel 2"));
}

TEST_F(ResultsTest, AResultsFileThatCannotBeOrMustNotBeWrittenStopsTheRunBeforeItStarts) {
    WriteText(dir_ + "/tasks.txt", "not read: the run is refused before\n");
    WriteText(dir_ + "/quit.script", "quit\n");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--results", "missing/r.html"},
         "--results missing/r.html: cannot be written (No such file or directory)"},
        {{"--results", "a.html", "--results", "b.htm"},
         "--results takes one page and one .csv at most"},
        {{"--results", "a.csv", "--results", "b.CSV"},
         "--results takes one page and one .csv at most"},
        {{"--results", "t", "--trace", "t"},
         "--results t is the same file as --trace t; nothing was written"},
        {{"--results", "quit.script", "--script", "quit.script"},
         "--results quit.script is the same file as --script quit.script; nothing was written"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const RunResult run = Run(args);
        EXPECT_EQ(run.Code, 2);
        EXPECT_EQ(run.Err, "zottel: " + message + "\n");
        EXPECT_EQ(run.Out, "");
    }
    EXPECT_EQ(Read("quit.script"), "quit\n");
    EXPECT_FALSE(fs::exists(dir_ + "/a.html"));
}

}  // namespace
