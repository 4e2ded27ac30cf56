// The results as a page for a parent: one file, no script, nothing fetched
// from anywhere (its own policy forbids it), readable on a phone. Written by
// appending to one string: the browser's download pays for every temporary.
#include <string>

#include "results/results.h"
#include "results/texts.h"

namespace Results {
namespace {

constexpr std::string_view kHead =
    "<!doctype html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "style-src 'unsafe-inline'\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Zottel: was gespielt wurde</title>\n<style>\n"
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
constexpr std::string_view kFoot =
    "<footer><p>Diese Seite hat Zottel geschrieben, auf diesem Gerät. Nichts davon wurde "
    "irgendwohin gesendet.</p></footer>\n</main>\n</body>\n</html>\n";

class Page {
public:
    Page& operator<<(std::string_view text) {
        out_.append(text);
        return *this;
    }
    Page& operator<<(int number) { return *this << std::string_view(std::to_string(number)); }
    // Text from the session: HTML's own characters written as entities.
    Page& Text(std::string_view text) {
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
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

// "2026-12-26 09:14:05" as "26.12.2026".
void Date(Page& page, std::string_view started) {
    if (started.size() < 10) return;
    page << started.substr(8, 2) << "." << started.substr(5, 2) << "." << started.substr(0, 4);
}

void Minutes(Page& page, uint64_t ticks) {
    // The timer's 1,193,182 Hz over 65,536, rounded to whole minutes.
    const auto minutes = static_cast<int>((ticks * 65536 + 1193182 * 30) / (1193182 * 60));
    if (minutes == 0)
        page << "weniger als eine Minute";
    else if (minutes == 1)
        page << "1 Minute";
    else
        page << minutes << " Minuten";
}

void SessionLine(Page& page, const Session& session) {
    page << "<p>";
    if (!session.Started.empty()) {
        page << "Am ";
        Date(page, session.Started);
        page << " ab " << ClockAfter(session.Started, 0);
        if (session.Ended) page << " bis " << ClockAfter(session.Started, session.EndTick);
        page << (session.Ended ? ", gespielt: " : ", bisher gespielt: ");
    } else {
        page << (session.Ended ? "Gespielt: " : "Bisher gespielt: ");
    }
    Minutes(page, session.EndTick);
    page << ".</p>\n";
    if (session.Lesson.empty()) return;
    page << "<p>Lektion: <b>";
    page.Text(session.Lesson) << "</b></p>\n";
}

struct Counts {
    int Right, Wrong, Late, Total;
};

Counts CountsOf(const Exercise& exercise) {
    return {exercise.Count(Outcome::Right), exercise.Count(Outcome::Wrong),
            exercise.Count(Outcome::TimedOut), static_cast<int>(exercise.Answers.size())};
}

void Segment(Page& page, std::string_view kind, int count, int total, std::string_view word) {
    if (count == 0) return;
    const int permille = count * 1000 / total;
    page << "<span class=\"" << kind << "\" style=\"width:" << permille / 10 << "." << permille % 10
         << "%\" title=\"" << count << " " << word << "\">" << count << "</span>";
}

// The counts in words: "1 richtig, 2 falsch, 1 mit abgelaufener Zeit".
void CountsText(Page& page, const Counts& counts) {
    page << counts.Right << " richtig, " << counts.Wrong << " falsch";
    if (counts.Late > 0) page << ", " << counts.Late << " mit abgelaufener Zeit";
}

void Bar(Page& page, const Counts& counts) {
    page << "<div class=\"bar\" role=\"img\" aria-label=\"";
    CountsText(page, counts);
    page << "\">";
    Segment(page, "right", counts.Right, counts.Total, "richtig");
    Segment(page, "wrong", counts.Wrong, counts.Total, "falsch");
    Segment(page, "timedout", counts.Late, counts.Total, "Zeit um");
    page << "</div>\n";
}

void Summary(Page& page, const Exercise& exercise, const Counts& counts) {
    page << "<p>" << counts.Total << (counts.Total == 1 ? " Aufgabe: " : " Aufgaben: ");
    CountsText(page, counts);
    if (counts.Total > 0) {
        uint64_t ticks = 0;
        for (const Answer& answer : exercise.Answers) ticks += answer.Ticks;
        page << ". Im Schnitt " << SecondsText(ticks / static_cast<uint64_t>(counts.Total), ',')
             << " s je Antwort";
    }
    page << ".</p>\n";
}

void Task(Page& page, const Exercise& exercise, const Answer& answer) {
    page << "<span class=\"task\">";
    page.Text(TaskText(exercise.Number, answer.Task, false)) << "</span>";
}

void Mistakes(Page& page, const Exercise& exercise, const Counts& counts) {
    if (counts.Right == counts.Total) return;
    page << "<p>Nicht richtig:</p>\n<ul>\n";
    for (const Answer& answer : exercise.Answers) {
        if (answer.Result == Outcome::Right) continue;
        page << "<li>";
        Task(page, exercise, answer);
        page << ": ";
        page.Text(TypedPhrase(exercise.Number, answer.Typed, false));
        if (answer.Result == Outcome::TimedOut) page << " (Zeit um)";
        page << "</li>\n";
    }
    page << "</ul>\n";
}

void AllAnswers(Page& page, const Exercise& exercise) {
    if (exercise.Answers.empty()) return;
    page << "<details><summary>Alle Aufgaben mit ihrer Zeit</summary>\n<table>\n"
            "<tr><th>Nr.</th><th>Aufgabe</th><th>getippt</th><th></th><th>Zeit</th></tr>\n";
    int number = 0;
    for (const Answer& answer : exercise.Answers) {
        page << "<tr><td class=\"n\">" << ++number << "</td><td class=\"task\">";
        page.Text(TaskText(exercise.Number, answer.Task, false)) << "</td><td>";
        page.Text(TypedText(exercise.Number, answer.Typed, false)) << "</td><td>";
        page << OutcomeWord(answer.Result) << "</td><td class=\"n\">"
             << SecondsText(answer.Ticks, ',') << " s</td></tr>\n";
    }
    page << "</table></details>\n";
}

void ExerciseSection(Page& page, const Exercise& exercise) {
    const Counts counts = CountsOf(exercise);
    page << "<section>\n<h2>" << ExerciseTitle(exercise.Number) << " <small>"
         << ExerciseDescription(exercise.Number) << "</small></h2>\n<p class=\"modes\">";
    page.Text(ModesText(exercise.Modes)) << "</p>\n";
    if (counts.Total > 0) Bar(page, counts);
    Summary(page, exercise, counts);
    if (!exercise.Rating.empty()) {
        page << "<p>Bewertung: <span class=\"rating\">";
        page.Text(exercise.Rating) << "</span></p>\n";
    }
    if (!exercise.Ended) page << "<p class=\"note\">Nicht zu Ende gespielt.</p>\n";
    Mistakes(page, exercise, counts);
    AllAnswers(page, exercise);
    page << "</section>\n";
}

}  // namespace

std::string Html(const Session& session) {
    Page page;
    page << kHead;
    SessionLine(page, session);
    if (session.Exercises.empty()) page << "<p>Es wurde kein Spiel gespielt.</p>\n";
    for (const Exercise& exercise : session.Exercises) ExerciseSection(page, exercise);
    page << kFoot;
    return page.Take();
}

}  // namespace Results
