#include "runner/results_output.h"

#include <ctime>

#include "devices/runtime/runtime.h"
#include "graphics/texts.h"
#include "output/output_file.h"
#include "shell/main_sequence.h"
#include "zar/charset.h"

namespace Runner {
namespace {

// Beside the target, then renamed over it: a reader never sees half a file,
// and a failed write leaves the last complete one.
std::string WriteWhole(const std::string& path, const std::string& text) {
    std::string error;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    Output::WriteWhole({"--results", path}, {bytes, text.size()}, error);
    return error;
}

Results::Outcome OutcomeOf(Machine::Outcome outcome) {
    if (outcome == Machine::Outcome::Right) return Results::Outcome::Right;
    if (outcome == Machine::Outcome::TimedOut) return Results::Outcome::TimedOut;
    return Results::Outcome::Wrong;
}

}  // namespace

ResultsOutput::ResultsOutput(std::vector<std::string> paths, std::string started,
                             std::string lesson)
    : paths_(std::move(paths)), record_(std::move(started), std::move(lesson)) {}

std::unique_ptr<ResultsOutput> ResultsOutput::Open(const std::vector<std::string>& paths,
                                                   std::string started, std::string lesson,
                                                   std::string language, std::string& error) {
    std::unique_ptr<ResultsOutput> output(
        new ResultsOutput(paths, std::move(started), std::move(lesson)));
    output->record_.SpeakIn(std::move(language), {});
    error = output->Write();
    if (!error.empty()) return nullptr;
    return output;
}

std::string ResultsOutput::Write() {
    for (const std::string& path : paths_) {
        const Results::Session& session = record_.Get();
        std::string failed = WriteWhole(
            path, Results::WantsCsv(path) ? Results::Csv(session) : Results::Html(session));
        if (!failed.empty()) return failed;
    }
    return {};
}

void ResultsOutput::Heard(const Machine::Fact& fact, uint64_t ticks) {
    using Machine::FactKind;
    switch (fact.Kind) {
        case FactKind::Exercise:
            SpeakAsTheRun();
            record_.ExerciseBegins(fact.Number, fact.Text, ticks);
            break;
        case FactKind::Task:
            record_.TaskShown(fact.Text, ticks);
            break;
        case FactKind::Answer:
            record_.Answered(fact.Text, OutcomeOf(fact.Result), ticks);
            break;
        case FactKind::Rating:
            record_.RatingShown(fact.Text);
            break;
        case FactKind::ExerciseEnd:
            record_.ExerciseEnds(ticks);
            if (const std::string failed = Write(); !failed.empty()) Machine::FailOutput(failed);
            break;
    }
}

// The run's language, a replay's recorded one too, is known once the
// program runs, and stays known after it.
void ResultsOutput::SpeakAsTheRun() {
    record_.SpeakIn(std::string(TextLanguage()), [](std::string_view german) {
        return Zar::GameCodesToUtf8(Translate(german));
    });
}

std::string ResultsOutput::Finish(uint64_t ticks) {
    SpeakAsTheRun();
    record_.SessionEnds(ticks);
    return Write();
}

std::string ResultsConflict(const CommandLine& line) {
    const std::vector<std::string>& results = line.ResultsPaths;
    if (results.size() > 2 ||
        (results.size() == 2 && Results::WantsCsv(results[0]) == Results::WantsCsv(results[1])))
        return "--results takes one page and one .csv at most";
    return {};
}

std::unique_ptr<ResultsOutput> OpenResults(const CommandLine& line, std::string& error) {
    return ResultsOutput::Open(line.ResultsPaths, line.SessionStarted, line.LessonName,
                               line.Language, error);
}

int RunWithResults(const CommandLine& line, std::unique_ptr<Machine::Host> host,
                   ResultsOutput* results) {
    if (results)
        Machine::ListenToReports(
            [results](const Machine::Fact& fact, uint64_t ticks) { results->Heard(fact, ticks); });
    int code = Machine::Run(line, std::move(host), RunProgram);
    Machine::ListenToReports(nullptr);
    if (results) {
        if (const std::string failed = results->Finish(Machine::TicksSinceStart());
            !failed.empty()) {
            Complain(failed);
            if (code == 0) code = 2;
        }
    }
    return code;
}

std::string LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0) return {};
    return text;
}

}  // namespace Runner
