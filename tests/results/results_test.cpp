#include "results/results.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Results::Outcome;

// 18.2 ticks a second: 182 ticks are ten seconds.
constexpr uint64_t kTenSeconds = 182;

Results::Session OneOfEach() {
    Results::Record record("2026-12-26 09:14:05", "Einmaleins 2 5 10");
    record.ExerciseBegins(1, "normal zeit ein", 10);
    record.TaskShown("7+?=12", 20);
    record.Answered("4", Outcome::Wrong, 20 + kTenSeconds);
    record.TaskShown("3*?=12", 300);
    record.Answered("4", Outcome::Right, 310);
    record.TaskShown("8/?=4", 400);
    record.Answered("?", Outcome::TimedOut, 602);
    record.TaskShown("??+3=13", 700);
    record.Answered("1?", Outcome::TimedOut, 902);
    record.RatingShown("NA JA");
    record.ExerciseEnds(1000);
    record.ExerciseBegins(4, "experte zeit aus", 1100);
    record.TaskShown("3/4+1/2", 1200);
    record.Answered("5 /4 ", Outcome::Right, 1300);
    record.SessionEnds(1092 * 17);  // 17 minutes after the start
    return record.Get();
}

TEST(ResultsRecord, KeepsWhatCameInItsPlaceAndTimesEachAnswerFromItsTask) {
    Results::Record record("", "");
    record.TaskShown("1+?=2", 1);  // outside an exercise: left out
    record.Answered("1", Outcome::Right, 2);
    record.ExerciseBegins(9, "normal zeit aus", 3);  // no such exercise
    record.ExerciseBegins(2, "normal zeit aus", 4);
    record.ExerciseBegins(3, "normal zeit aus", 5);  // inside another: left out
    record.Answered("5", Outcome::Right, 6);         // no task shown
    record.TaskShown("1 2 3: ?+?=?", 10);
    record.Answered("1+2=\x01\xff", Outcome::Wrong, 50);
    record.Answered("1+2=3", Outcome::Right, 60);  // the task was answered already
    record.SessionEnds(70);
    const Results::Session& session = record.Get();
    ASSERT_EQ(session.Exercises.size(), 1u);
    const Results::Exercise& exercise = session.Exercises[0];
    EXPECT_EQ(exercise.Number, 2);
    EXPECT_FALSE(exercise.Ended);
    EXPECT_EQ(exercise.EndTick, 70u);
    ASSERT_EQ(exercise.Answers.size(), 1u);
    EXPECT_EQ(exercise.Answers[0].Typed, "1+2=??");  // only printable ASCII kept
    EXPECT_EQ(exercise.Answers[0].Ticks, 40u);
    EXPECT_TRUE(session.Ended);
}

TEST(ResultsPage, SaysPerExerciseWhatWasRightAndWhatWasTyped) {
    const std::string page = Results::Html(OneOfEach());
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
    for (const char* fetched : {"src=", "href=", "url(", "@import", "//"})
        EXPECT_EQ(page.find(fetched), std::string::npos) << fetched;
    // Before anything was played, and without a clock (a headless run).
    const std::string empty = Results::Html(Results::Record("", "").Get());
    EXPECT_NE(empty.find("Bisher gespielt: weniger als eine Minute."), std::string::npos);
    EXPECT_NE(empty.find("Es wurde kein Spiel gespielt."), std::string::npos);
}

TEST(ResultsTable, OneLinePerAnswerWithItsSessionAndExercise) {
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
    Results::Record record("", "Klasse 2b, \"Woche 12\"");
    record.ExerciseBegins(7, "normal zeit aus", 0);
    record.TaskShown("=1+?", 0);
    record.Answered("@1", Outcome::Wrong, 0);
    record.ExerciseEnds(0);
    record.ExerciseBegins(8, "normal zeit aus", 0);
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

TEST(ResultsForm, ATableForACsvNameElseThePage) {
    const std::pair<const char*, bool> cases[] = {
        {"a.csv", true}, {"dir/A.CSV", true},   {".csv", true},   {"a.html", false},
        {"csv", false},  {"a.csv.html", false}, {"a_csv", false}, {"", false},
    };
    for (const auto& [path, csv] : cases) EXPECT_EQ(Results::WantsCsv(path), csv) << path;
}

}  // namespace
