/*
 * Checks how the events of a played session become a web page and a comma-separated table. A
 * record is fed tasks, typed answers and endings, each stamped with a tick count, and hands out a
 * session that the page and table writers turn into text. The tests then look for exact pieces of
 * that text, so wording, spacing, rounding and escaping are all pinned here. A shared helper
 * builds one sample session for the page, table and language tests; changing a tick or an answer
 * in it shifts the expected strings in those three places.
 */
#include "results/results.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "results/words.h"

namespace {

using Results::Outcome;

// 18.2 ticks a second: 182 ticks are ten seconds.
constexpr uint64_t kTenSeconds = 182;

// With a language, the game's words as a French run would show them.
Results::Session OneOfEach(const std::string& language = "") {
    // The sample holds each outcome at least once, plus one exercise that ends and one that does
    // not. The session is returned by value, so it outlives this local record.
    Results::Record record("2026-12-26 09:14:05", "Einmaleins 2 5 10");
    if (!language.empty()) {
        // Words missing from the map come back unchanged, which is why "normal" and "spiel 4" stay
        // German in every language. "zeit ein" is looked up as one phrase, so the mode text has to
        // be split after its first word only. The map's keys are views of string literals and stay
        // valid for the whole run.
        record.SpeakIn(language, [](std::string_view german) {
            static const std::map<std::string_view, std::string> shown{
                {"spiel 1", "jeu 1"}, {"zeit ein", "chrono"}, {"NA JA", "ALLEZ"}};
            auto found = shown.find(german);
            return found == shown.end() ? std::string(german) : found->second;
        });
    }
    record.ExerciseBegins(1, "normal zeit ein", 10);
    record.TaskShown("7+?=12", 20);
    // Shown at 20 and answered at 202, so the 182 ticks between them must come out as exactly 10.0
    // seconds.
    record.Answered("4", Outcome::Wrong, 20 + kTenSeconds);
    record.TaskShown("3*?=12", 300);
    // 10 ticks / 18.2 = 0.549, shown as 0.5 seconds.
    record.Answered("4", Outcome::Right, 310);
    record.TaskShown("8/?=4", 400);
    // A lone question mark is the untouched blank and counts as nothing typed: the table's field
    // stays empty. 202 ticks / 18.2 = 11.1 seconds.
    record.Answered("?", Outcome::TimedOut, 602);
    record.TaskShown("??+3=13", 700);
    // Here one digit was entered before the time ran out, so "1?" is kept as typed, question mark
    // included.
    record.Answered("1?", Outcome::TimedOut, 902);
    record.RatingShown("NA JA");
    record.ExerciseEnds(1000);
    record.ExerciseBegins(4, "experte zeit aus", 1100);
    record.TaskShown("3/4+1/2", 1200);
    // 100 ticks / 18.2 = 5.49, shown as 5.5 seconds.
    record.Answered("5 /4 ", Outcome::Right, 1300);
    // Exercise 4 is still open at this point, which gives the page its note about an unfinished
    // game. The 17 minutes added to 09:14:05 give the 09:31 in the page's heading.
    record.SessionEnds(1092 * 17);  // 17 minutes after the start
    return record.Get();
}

// Sends events in the wrong order between valid ones: the misplaced ones must vanish without
// disturbing the exercise that is open.
TEST(ResultsRecord, KeepsWhatCameInItsPlaceAndTimesEachAnswerFromItsTask) {
    Results::Record record("", "");
    record.TaskShown("1+?=2", 1);  // outside an exercise: left out
    record.Answered("1", Outcome::Right, 2);
    record.ExerciseBegins(9, "normal zeit aus", 3);  // no such exercise
    record.ExerciseBegins(2, "normal zeit aus", 4);
    record.ExerciseBegins(3, "normal zeit aus", 5);  // inside another: left out
    record.Answered("5", Outcome::Right, 6);         // no task shown
    record.TaskShown("1 2 3: ?+?=?", 10);
    // The two bytes outside printable ASCII each become a question mark, so the text keeps its
    // length. The time is 50 - 10 = 40 ticks.
    record.Answered("1+2=\x01\xff", Outcome::Wrong, 50);
    record.Answered("1+2=3", Outcome::Right, 60);  // the task was answered already
    record.SessionEnds(70);
    const Results::Session& session = record.Get();
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run when it
    // is empty.
    ASSERT_EQ(session.Exercises.size(), 1u);
    const Results::Exercise& exercise = session.Exercises[0];
    EXPECT_EQ(exercise.Number, 2);
    // The session's end closes the open exercise at tick 70 but does not count as finishing it.
    EXPECT_FALSE(exercise.Ended);
    EXPECT_EQ(exercise.EndTick, 70u);
    ASSERT_EQ(exercise.Answers.size(), 1u);
    EXPECT_EQ(exercise.Answers[0].Typed, "1+2=??");  // only printable ASCII kept
    EXPECT_EQ(exercise.Answers[0].Ticks, 40u);
    EXPECT_TRUE(session.Ended);
}

TEST(ResultsPage, SaysPerExerciseWhatWasRightAndWhatWasTyped) {
    const std::string page = Results::Html(OneOfEach());
    // The average of 8,2 seconds comes from all four answers, timed out ones included: (182 + 10 +
    // 202 + 202) / 4 = 149 ticks, and 149 / 18.2 = 8.19.
    const char* expected[] = {
        "<html lang=\"de\">",
        "Am 26.12.2026 ab 09:14 bis 09:31, gespielt: 17 Minuten.",
        "Lektion: <b>Einmaleins 2 5 10</b>",
        "<h2>spiel 1 <small>die fehlende Zahl einer Gleichung</small></h2>",
        "<p class=\"modes\">normal, zeit ein</p>",
        // A bar of right, wrong and timed out, each as wide as its share.
        "<span class=\"right\" style=\"width:25.0%\" title=\"1 richtig\">1</span>"
        "<span class=\"wrong\" style=\"width:25.0%\" title=\"1 falsch\">1</span>"
        "<span class=\"timedout\" style=\"width:50.0%\" title=\"2 Zeit um\">2</span>",
        "4 Aufgaben: 1 richtig, 1 falsch, 2 mit abgelaufener Zeit. Im Schnitt 8,2 s je Antwort.",
        "Bewertung: <span class=\"rating\">NA JA</span>",
        "<li><span class=\"task\">7 + ? = 12</span>: getippt 4</li>",
        "<li><span class=\"task\">8 : ? = 4</span>: nichts getippt (Zeit um)</li>",
        "<li><span class=\"task\">?? + 3 = 13</span>: getippt 1? (Zeit um)</li>",
        ("<td class=\"task\">3 \xC2\xB7 ? = 12</td><td>4</td><td>richtig</td><td class=\"n\">0,5 "
         "s</td>"),
        "<td class=\"task\">7 + ? = 12</td><td>4</td><td>falsch</td><td class=\"n\">10,0 s</td>",
        // The fraction's bar is no division; the spaces typed add nothing.
        "<td class=\"task\">3/4 + 1/2</td><td>5/4</td><td>richtig</td>",
        "<h2>spiel 4 <small>Brüche rechnen</small></h2>",
        "<p class=\"note\">Nicht zu Ende gespielt.</p>",
    };
    for (const char* text : expected) EXPECT_NE(page.find(text), std::string::npos) << text;
    // Only the right answer of the fractions: no list of mistakes there.
    EXPECT_EQ(page.find("Nicht richtig:"), page.rfind("Nicht richtig:"));
}

TEST(ResultsPage, NeedsNothingFromElsewhereAndShowsTextsOnlyAsText) {
    // Markup goes in through the lesson name, the task and the typed answer, the three places
    // where free text reaches the page.
    Results::Record record("", "<script>alert(1)</script>");
    record.ExerciseBegins(7, "normal zeit aus", 0);
    record.TaskShown("<img src=x onerror=alert(1)>", 0);
    record.Answered("\"&'", Outcome::Wrong, 1);
    record.ExerciseEnds(2);
    const std::string page = Results::Html(record.Get());
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<img"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("content=\"default-src 'none'; style-src 'unsafe-inline'\""),
              std::string::npos);
    // The task above itself contains "src=", so this also relies on tasks being written with
    // spaces round the equals sign, as in "7 + ? = 12".
    for (const char* fetched : {"src=", "href=", "url(", "@import", "//"})
        EXPECT_EQ(page.find(fetched), std::string::npos) << fetched;
    // Before anything was played, and without a clock (a headless run).
    const std::string empty = Results::Html(Results::Record("", "").Get());
    EXPECT_NE(empty.find("Bisher gespielt: weniger als eine Minute."), std::string::npos);
    EXPECT_NE(empty.find("Es wurde kein Spiel gespielt."), std::string::npos);
}

TEST(ResultsTable, OneLinePerAnswerWithItsSessionAndExercise) {
    // Compares the whole table, line ends included. Seconds take a decimal point even in German,
    // since a comma would split the column. The number restarts with each exercise, and the last
    // field is empty because exercise 4 got no rating.
    EXPECT_EQ(Results::Csv(OneOfEach()),
              "beginn,lektion,spiel,schwierigkeit,zeitlimit,nr,aufgabe,getippt,ergebnis,"
              "sekunden,bewertung\r\n"
              "2026-12-26 09:14:05,Einmaleins 2 5 10,1,normal,zeit ein,1,7 + ? = 12,4,falsch,"
              "10.0,NA JA\r\n"
              "2026-12-26 09:14:05,Einmaleins 2 5 10,1,normal,zeit ein,2,3 * ? = 12,4,richtig,"
              "0.5,NA JA\r\n"
              "2026-12-26 09:14:05,Einmaleins 2 5 10,1,normal,zeit ein,3,8 : ? = 4,,Zeit um,"
              "11.1,NA JA\r\n"
              "2026-12-26 09:14:05,Einmaleins 2 5 10,1,normal,zeit ein,4,?? + 3 = 13,1?,Zeit um,"
              "11.1,NA JA\r\n"
              "2026-12-26 09:14:05,Einmaleins 2 5 10,4,experte,zeit aus,1,3/4 + 1/2,5/4,richtig,"
              "5.5,\r\n");
}

TEST(ResultsTable, QuotesWhatASpreadsheetWouldSplitOrCalculate) {
    // The comma forces quotes round the whole field, and each quote inside it is doubled.
    Results::Record record("", "Klasse 2b, \"Woche 12\"");
    record.ExerciseBegins(7, "normal zeit aus", 0);
    // A leading = or @ would make a spreadsheet calculate the cell; the apostrophe put before it
    // keeps it text.
    record.TaskShown("=1+?", 0);
    record.Answered("@1", Outcome::Wrong, 0);
    record.ExerciseEnds(0);
    record.ExerciseBegins(8, "normal zeit aus", 0);
    // For exercise 8 the bare numbers are counts of exchanges, in the task as in the answer, and
    // are written out in words.
    record.TaskShown("10", 0);
    record.Answered("12", Outcome::Right, 0);
    const std::string table = Results::Csv(record.Get());
    EXPECT_NE(table.find(",\"Klasse 2b, \"\"Woche 12\"\"\",7,normal,zeit aus,1,'= 1 + ?,'@1,"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find(",8,normal,zeit aus,1,das Gitter mit 10 Tauschen gemischt,12 Tausche,"
                         "richtig,0.0,\r\n"),
              std::string::npos)
        << table;
}

// The page's words and the table's values in the game's language; the
// table's columns stay as they are.
TEST(ResultsLanguage, ThePageAndTheTableSpeakTheGamesLanguage) {
    // FirstLine is the first data row without its line end; the loop adds the breaks on both
    // sides, so it must match a complete row. The Swedish case still expects "chrono" and "ALLEZ":
    // those come from the helper's translator, while the remaining words fall back to English.
    const struct {
        const char* Language;
        std::vector<std::string> Page;
        const char* FirstLine;
    } cases[] = {
        {"fr",
         {"<html lang=\"fr\">", "<title>Zottel : ce qui a été joué</title>",
          "Le 26/12/2026 de 09:14 à 09:31, temps de jeu : 17 minutes.",
          "Leçon : <b>Einmaleins 2 5 10</b>",
          "<h2>jeu 1 <small>le nombre qui manque dans une égalité</small></h2>",
          "<p class=\"modes\">normal, chrono</p>",
          "4 calculs : 1 juste, 1 faux, 2 hors délai. En moyenne 8,2 s par réponse.",
          "Appréciation : <span class=\"rating\">ALLEZ</span>",
          "<li><span class=\"task\">8 : ? = 4</span>: rien tapé (temps écoulé)</li>",
          "title=\"2 temps écoulé\"", "<th>Calcul</th><th>tapé</th>", "Pas joué jusqu’au bout."},
         "2026-12-26 09:14:05,Einmaleins 2 5 10,1,normal,chrono,1,7 + ? = 12,4,faux,10.0,ALLEZ"},
        {"pl",
         {"<html lang=\"pl\">", "Dnia 26.12.2026 od 09:14 do 09:31, czas gry: 17 minut.",
          "4 zadania – dobrze: 1, źle: 1, po czasie: 2. Średnio 8,2 s na odpowiedź.",
          "<li><span class=\"task\">7 + ? = 12</span>: wpisano 4</li>", "Do poprawy:"},
         "2026-12-26 09:14:05,Einmaleins 2 5 10,1,normal,chrono,1,7 + ? = 12,4,źle,10.0,ALLEZ"},
        // A language the results have no words for: English, a point for
        // the decimals.
        {"sv",
         {"<html lang=\"en\">", "On 2026-12-26 from 09:14 to 09:31, played: 17 minutes.",
          "4 tasks: 1 right, 1 wrong, 2 with the time up. On average 8.2 s an answer.",
          "<td class=\"n\">10.0 s</td>", "Not right:"},
         "2026-12-26 09:14:05,Einmaleins 2 5 10,1,normal,chrono,1,7 + ? = 12,4,wrong,10.0,ALLEZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        const Results::Session session = OneOfEach(c.Language);
        const std::string page = Results::Html(session);
        for (const std::string& text : c.Page)
            EXPECT_NE(page.find(text), std::string::npos) << text;
        // No German outcome word may be left over once another language is set.
        EXPECT_EQ(page.find("richtig"), std::string::npos);
        const std::string table = Results::Csv(session);
        EXPECT_EQ(table.substr(0, table.find('\n') + 1),
                  "beginn,lektion,spiel,schwierigkeit,zeitlimit,nr,aufgabe,getippt,ergebnis,"
                  "sekunden,bewertung\r\n");
        EXPECT_NE(table.find(std::string("\n") + c.FirstLine + "\r\n"), std::string::npos) << table;
    }
}

TEST(ResultsLanguage, CountsTakeTheFormTheirNumberWants) {
    // Polish has three forms: one for 1, one for numbers ending in 2 to 4, one for the rest. 12
    // takes the third form although it ends in 2, while 22 and 104 take the second.
    const std::pair<int, const char*> polish[] = {
        {1, "1 minuta"},  {2, "2 minuty"},   {4, "4 minuty"},  {5, "5 minut"},
        {12, "12 minut"}, {22, "22 minuty"}, {25, "25 minut"}, {104, "104 minuty"}};
    for (const auto& [n, text] : polish) EXPECT_EQ(Count(Results::WordsOf("pl").Minutes, n), text);
    EXPECT_EQ(Count(Results::WordsOf("de").Tasks, 1), "1 Aufgabe:");
    EXPECT_EQ(Count(Results::WordsOf("de").Tasks, 0), "0 Aufgaben:");
    // French counts 0 as one.
    EXPECT_EQ(Count(Results::WordsOf("fr").RightCount, 0), "0 juste");
    EXPECT_EQ(Count(Results::WordsOf("fr").Tasks, 0), "0 calcul :");
    EXPECT_EQ(Count(Results::WordsOf("fr").RightCount, 2), "2 justes");
    // Spiel 8 solved with one exchange, and with more, on the page and in
    // the table.
    const std::pair<const char*, std::vector<const char*>> swaps[] = {
        {"de", {"1 Tausch", "2 Tausche"}},   {"en", {"1 swap", "2 swaps"}},
        {"fr", {"1 échange", "2 échanges"}}, {"es", {"1 cambio", "2 cambios"}},
        {"it", {"1 scambio", "2 scambi"}},   {"nl", {"1 wissel", "2 wissels"}},
        {"pt", {"1 troca", "2 trocas"}},     {"pl", {"zamiany: 1", "zamiany: 2"}}};
    for (const auto& [language, texts] : swaps) {
        for (int moves = 1; moves <= 2; ++moves) {
            Results::Record record("", "");
            // The translator changes nothing, so the expected words can only come from the
            // results' own word lists.
            record.SpeakIn(language, [](std::string_view german) { return std::string(german); });
            record.ExerciseBegins(8, "normal zeit aus", 0);
            record.TaskShown("10", 0);
            record.Answered(std::to_string(moves), Outcome::Right, 0);
            const std::string shown = texts[static_cast<size_t>(moves - 1)];
            // The commas, and the cell tags below, matter: "1 swap" alone would also be found
            // inside "1 swaps" or "11 swap".
            EXPECT_NE(Results::Csv(record.Get()).find("," + shown + ","), std::string::npos)
                << language << " " << shown;
            EXPECT_NE(Results::Html(record.Get()).find("<td>" + shown + "</td>"), std::string::npos)
                << language << " " << shown;
        }
    }
    // A value is not read again as a pattern; an unknown key stays.
    EXPECT_EQ(Results::Fill("{a}-{b}-{c}", {{"a", "{b}"}, {"b", "2"}}), "{b}-2-{c}");
}

TEST(ResultsForm, ATableForACsvNameElseThePage) {
    const std::pair<const char*, bool> cases[] = {
        {"a.csv", true}, {"dir/A.CSV", true},   {".csv", true},   {"a.html", false},
        {"csv", false},  {"a.csv.html", false}, {"a_csv", false}, {"", false},
    };
    // Only the ending decides, in upper or lower case, and the dot belongs to it: ".csv" counts,
    // "csv" and "a.csv.html" do not.
    for (const auto& [path, csv] : cases) EXPECT_EQ(Results::WantsCsv(path), csv) << path;
}

}  // namespace
