// The results as a page for a parent: one file, no script, nothing fetched
// from anywhere (its own policy forbids it), readable on a phone. Written by
// appending to one string: the browser's download pays for every temporary.
#include <string>

#include "results/results.h"
#include "results/texts.h"
#include "results/words.h"

namespace Results {
namespace {

// Around the language and the title.
constexpr std::string_view kOpening = "<!doctype html>\n<html lang=\"";
// Starts by closing the quote of the lang attribute and stops inside the title, so the language
// code and the title must be written right before and after it. The policy blocks every kind of
// load but allows inline styles, which both the style sheet and the widths of the bar's segments
// need.
constexpr std::string_view kHead =
    "\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "style-src 'unsafe-inline'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>";
// Closes the title first. The class names right, wrong and timedout are those Bar passes to
// Segment, so a renamed class must change in both places. Hidden overflow keeps a number from
// spilling out of a segment too narrow for it.
constexpr std::string_view kStyle =
    "</title>\n<style>\n"
    "body{margin:0;background:#1b2a38;color:#e9eef2;font:17px/1.45 system-ui,sans-serif}\n"
    "main{max-width:40em;margin:0 auto;padding:12px}\n"
    "h1{margin:.2em 0 0;font:bold 2em monospace;color:#ffd24a;letter-spacing:.08em}\n"
    "h2{margin:0;font:bold 1.25em monospace;color:#ffd24a}\n"
    "h2 small{font:1rem system-ui,sans-serif;color:#c8d3dc}\n"
    "section{background:#24384a;border:3px solid #0d161f;margin:14px 0;padding:10px 12px}\n"
    ".bar{display:flex;height:1.6em;margin:.5em 0;background:#0d161f;border:2px solid #0d161f}\n"
    ".bar span{display:block;color:#0d161f;font:bold .9em/1.6em "
    "monospace;text-align:center;overflow:hidden}\n"
    ".right{background:#6cc644}.wrong{background:#e0533d}.timedout{background:#9aa7b2}\n"
    ".rating{display:inline-block;padding:0 .4em;background:#ffd24a;color:#0d161f;font:bold "
    "1.1em monospace}\n"
    ".modes,.note,footer{color:#c8d3dc}\n"
    "ul{padding-left:1.2em;margin:.3em 0}\n"
    "li{margin:.15em 0}\n"
    "table{border-collapse:collapse;width:100%;font-size:.95em}\n"
    "td,th{padding:.2em .4em;border-bottom:1px solid #0d161f;text-align:left}\n"
    "td.n{text-align:right;white-space:nowrap}\n"
    ".task{font-family:monospace;white-space:nowrap}\n"
    "summary{cursor:pointer;margin-top:.4em}\n"
    "</style>\n</head>\n<body>\n<main>\n<h1>ZOTTEL</h1>\n";
// Closes the footer's paragraph, which Html leaves open, and then everything opened above.
constexpr std::string_view kEnd = "</p></footer>\n</main>\n</body>\n</html>\n";

// Collects the page in one string. The << operators write their text as it stands, for markup and
// the fixed words; whatever comes from the session must go through Text. All of them return the
// page, so both kinds can be mixed in one chain.
class Page {
public:
    Page& operator<<(std::string_view text) {
        out_.append(text);
        return *this;
    }
    // The temporary string lives until the end of the statement, by which time its digits have
    // been appended.
    Page& operator<<(int number) { return *this << std::string_view(std::to_string(number)); }
    // Text from the session: HTML's own characters written as entities.
    Page& Text(std::string_view text) {
        // "a<b" comes out as "a&lt;b". Working byte by byte does no harm to UTF-8, whose longer
        // sequences contain no ASCII bytes. The single quote is not replaced, so this text must
        // stay out of attributes in single quotes.
        for (char c : text) {
            if (c == '&')
                out_.append("&amp;");
            else if (c == '<')
                out_.append("&lt;");
            else if (c == '>')
                out_.append("&gt;");
            else if (c == '"')
                out_.append("&quot;");
            else
                out_.push_back(c);
        }
        return *this;
    }
    // Moves the string out, so it must be the last call on the page.
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

// "2026-12-26 09:14:05" as "26.12.2026" (in German).
std::string Date(const Words& words, std::string_view started) {
    // The fields are cut out by position, up to the tenth character. A shorter text gives an empty
    // date, where substr could otherwise throw.
    if (started.size() < 10) return {};
    return Fill(
        words.Date,
        {{"d", started.substr(8, 2)}, {"m", started.substr(5, 2)}, {"y", started.substr(0, 4)}});
}

// Half a minute is added before the division, so it rounds to the nearest: 546 ticks give 0 and
// the words for less than a minute, 547 ticks (just over 30 s) give 1.
std::string Minutes(const Words& words, uint64_t ticks) {
    // The timer's 1,193,182 Hz over 65,536, rounded to whole minutes.
    const auto minutes = static_cast<int>((ticks * 65536 + 1193182 * 30) / (1193182 * 60));
    return minutes == 0 ? std::string(words.LessThanAMinute) : Count(words.Minutes, minutes);
}

void SessionLine(Page& page, const Words& words, const Session& session) {
    // The end tick is used as the length of the session, so ticks must count from its start.
    const std::string time = Minutes(words, session.EndTick);
    page << "<p>";
    // With a start time the line names the day and the clock, with an end only if the session has
    // ended. Without one only the length can be told.
    if (!session.Started.empty()) {
        const std::string date = Date(words, session.Started),
                          from = ClockAfter(session.Started, 0);
        if (session.Ended)
            page << Fill(words.OnDayFromTo, {{"date", date},
                                             {"from", from},
                                             {"to", ClockAfter(session.Started, session.EndTick)},
                                             {"time", time}});
        else
            page << Fill(words.OnDayFrom, {{"date", date}, {"from", from}, {"time", time}});
    } else {
        page << Fill(session.Ended ? words.Played : words.PlayedSoFar, {{"time", time}});
    }
    page << "</p>\n";
    if (session.Lesson.empty()) return;
    page << "<p>" << words.Lesson << "<b>";
    page.Text(session.Lesson) << "</b></p>\n";
}

// Counted once for each exercise and handed on, so that bar, sentence and list of mistakes agree.
struct Counts {
    int Right, Wrong, Late, Total;
};

// Total is the length of the list, not the sum of the other three.
Counts CountsOf(const Exercise& exercise) {
    return {exercise.Count(Outcome::Right), exercise.Count(Outcome::Wrong),
            exercise.Count(Outcome::TimedOut), static_cast<int>(exercise.Answers.size())};
}

void Segment(Page& page, std::string_view kind, int count, int total, std::string_view word) {
    // Leaves out empty segments. As count is never above total, this also keeps a total of 0 from
    // reaching the division.
    if (count == 0) return;
    // Whole thousandths, rounded down: 1 of 3 gives 333, written as 33.3%. Rounding down keeps the
    // segments together within 100%, and writing the two parts as integers gives the decimal point
    // CSS needs in any language.
    const int permille = count * 1000 / total;
    page << "<span class=\"" << kind << "\" style=\"width:" << permille / 10 << "." << permille % 10
         << "%\" title=\"" << count << " " << word << "\">" << count << "</span>";
}

// The counts in words: "1 richtig, 2 falsch, 1 mit abgelaufener Zeit".
void CountsText(Page& page, const Words& words, const Counts& counts) {
    // Right and wrong are named even at zero; answers out of time only when there are some.
    page << Count(words.RightCount, counts.Right) << ", " << Count(words.WrongCount, counts.Wrong);
    if (counts.Late > 0) page << ", " << Count(words.LateCount, counts.Late);
}

void Bar(Page& page, const Words& words, const Counts& counts) {
    page << "<div class=\"bar\" role=\"img\" aria-label=\"";
    // This lands inside the aria-label attribute, which is still open, so CountsText must write
    // neither markup nor a double quote.
    CountsText(page, words, counts);
    page << "\">";
    Segment(page, "right", counts.Right, counts.Total, words.Right);
    Segment(page, "wrong", counts.Wrong, counts.Total, words.Wrong);
    Segment(page, "timedout", counts.Late, counts.Total, words.TimedOut);
    page << "</div>\n";
}

void Summary(Page& page, const Words& words, const Exercise& exercise, const Counts& counts) {
    page << "<p>" << Count(words.Tasks, counts.Total) << " ";
    CountsText(page, words, counts);
    // The mean needs at least one answer to divide by. It is cut to whole ticks: answers of 100
    // and 151 ticks give 125.
    if (counts.Total > 0) {
        uint64_t ticks = 0;
        for (const Answer& answer : exercise.Answers) ticks += answer.Ticks;
        const std::string mean =
            SecondsText(ticks / static_cast<uint64_t>(counts.Total), words.Decimal);
        page << ". " << Fill(words.MeanTime, {{"s", mean}});
    }
    page << ".</p>\n";
}

void Task(Page& page, const Words& words, const Exercise& exercise, const Answer& answer) {
    page << "<span class=\"task\">";
    page.Text(TaskText(words, exercise.Number, answer.Task, false)) << "</span>";
}

void Mistakes(Page& page, const Words& words, const Exercise& exercise, const Counts& counts) {
    // Also true for an exercise without answers, 0 being equal to 0, so no empty list appears.
    if (counts.Right == counts.Total) return;
    page << "<p>" << words.NotRight << "</p>\n<ul>\n";
    for (const Answer& answer : exercise.Answers) {
        if (answer.Result == Outcome::Right) continue;
        page << "<li>";
        Task(page, words, exercise, answer);
        page << ": ";
        page.Text(TypedPhrase(words, exercise.Number, answer.Typed, false));
        // Only a timeout gets this note; a plain wrong answer shows just what was typed.
        if (answer.Result == Outcome::TimedOut) page << " (" << words.TimedOut << ")";
        page << "</li>\n";
    }
    page << "</ul>\n";
}

void AllAnswers(Page& page, const Words& words, const Exercise& exercise) {
    if (exercise.Answers.empty()) return;
    // The details element folds the table without any script. The heading over the outcome column
    // is left empty but must stay, as each row below has five cells.
    page << "<details><summary>" << words.AllTasks << "</summary>\n<table>\n<tr><th>"
         << words.NumberHead << "</th><th>" << words.TaskHead << "</th><th>" << words.TypedHead
         << "</th><th></th><th>" << words.TimeHead << "</th></tr>\n";
    int number = 0;
    for (const Answer& answer : exercise.Answers) {
        // Numbers follow the order of the answers and start at 1.
        page << "<tr><td class=\"n\">" << ++number << "</td><td class=\"task\">";
        page.Text(TaskText(words, exercise.Number, answer.Task, false)) << "</td><td>";
        page.Text(TypedText(words, exercise.Number, answer.Typed, false)) << "</td><td>";
        page << OutcomeWord(words, answer.Result) << "</td><td class=\"n\">"
             << SecondsText(answer.Ticks, words.Decimal) << " s</td></tr>\n";
    }
    page << "</table></details>\n";
}

void ExerciseSection(Page& page, const Words& words, const Exercise& exercise) {
    const Counts counts = CountsOf(exercise);
    page << "<section>\n<h2>";
    page.Text(exercise.Title) << " <small>" << ExerciseDescription(words, exercise.Number)
                              << "</small></h2>\n<p class=\"modes\">";
    page.Text(exercise.Difficulty);
    // The comma belongs to the time limit, so it appears only together with one.
    if (!exercise.TimeLimit.empty()) page.Text(", ").Text(exercise.TimeLimit);
    page << "</p>\n";
    // An exercise without answers gets no bar; Summary copes with zero tasks itself.
    if (counts.Total > 0) Bar(page, words, counts);
    Summary(page, words, exercise, counts);
    if (!exercise.Rating.empty()) {
        page << "<p>" << words.Rating << "<span class=\"rating\">";
        page.Text(exercise.Rating) << "</span></p>\n";
    }
    if (!exercise.Ended) page << "<p class=\"note\">" << words.NotEnded << "</p>\n";
    Mistakes(page, words, exercise, counts);
    AllAnswers(page, words, exercise);
    page << "</section>\n";
}

}  // namespace

// Works for a session still running too: SessionLine and ExerciseSection choose their words by the
// Ended flags. The pieces written first and last fit together only in this order, as each constant
// closes what the one before it opened.
std::string Html(const Session& session) {
    const Words& words = WordsOf(session.Language);
    Page page;
    page << kOpening << words.Code << kHead << words.PageTitle << kStyle;
    SessionLine(page, words, session);
    if (session.Exercises.empty()) page << "<p>" << words.NothingPlayed << "</p>\n";
    for (const Exercise& exercise : session.Exercises) ExerciseSection(page, words, exercise);
    page << "<footer><p>" << words.Footer << kEnd;
    return page.Take();
}

}  // namespace Results
