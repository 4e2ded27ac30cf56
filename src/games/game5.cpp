// Game 5: six stations in a ring with a step beside each stretch. The child
// types the numbers of stations 2 to 6 in turn, while the figure and the
// worm race along the bottom; a wrong answer is asked again.
#include "games/game5.h"

#include <algorithm>
#include <vector>

#include "devices/runtime/runtime.h"
#include "games/entry.h"
#include "games/kit.h"
#include "games/lesson.h"
#include "games/race.h"

namespace {

struct Point {
    int16_t X, Y;
};

constexpr std::array<Point, kRingStations + 1> kStationAt{
    {{0, 0}, {100, 115}, {98, 59}, {161, 38}, {222, 60}, {223, 117}, {160, 140}}};
constexpr std::array<Point, kRingStations + 1> kStepAt{
    {{0, 0}, {123, 87}, {104, 31}, {217, 31}, {196, 88}, {217, 144}, {103, 144}}};

constexpr int16_t kNoNumber = -1;

RingTask task;

int16_t NextStation(int16_t i) {
    return static_cast<int16_t>(i == kRingStations ? 1 : i + 1);
}

// The steps, then the numbers shown so far, in the order the scene draws
// them into the back buffer.
std::vector<BoardText> Board() {
    std::vector<BoardText> board;
    for (int16_t j = 1; j <= kRingStations; ++j) {
        board.push_back({kStepAt[j].X, kStepAt[j].Y, StepText(task, j)});
        if (task.A[j] > kNoNumber)
            board.push_back({kStationAt[j].X, kStationAt[j].Y, NumberToText(task.A[j])});
    }
    return board;
}

void DrawBoard() {
    for (const BoardText& text : Board()) DrawStringCentered(text.X, text.Y, MainFont, text.Text);
}

void StartScene() {
    StartSceneSong("Zottel5.CMF");
    LoadRunners();
    StartRace();
    SeedRandom();
    LoadSceneFont("FONT2.FNT", 0);
    LoadSceneBackground("BCKGRND5.PCX");
    DrawBackground();
    task = MakeRingTask();
    task.A[1] = task.V[1];
    DrawBoard();
    PresentFullScreen();
    FadeInScene();
}

// Asks station i until it is right; false once the worm had passed the
// finish before the last entry, whatever that entry gave.
bool AskStation(int16_t i) {
    const int16_t digits = task.V[i] >= 10 ? 2 : 1;
    for (;;) {
        RunRace(Board());
        const int16_t before = static_cast<int16_t>(i - 1);
        ReportTask(NumberToText(task.V[before]) + StepText(task, before) + "=" +
                   std::string(static_cast<size_t>(digits), '?'));
        task.A[i] = EnterAnswer(kStationAt[i].X, kStationAt[i].Y, digits, MainFont, "");
        const bool right = task.A[i] == task.V[i];
        ReportAnswer(EntryTimedOut() ? "" : NumberToText(task.A[i]), right);
        if (!right) {
            RewardWorm();
            PlayAnswerSound(false);
        }
        if (WormHasPassed()) return false;
        if (right) break;
    }
    PlayAnswerSound(true);
    RewardFigure();
    return true;
}

// With a lesson: the stations' numbers from its range, each step, the one
// from station 6 back to station 1 too, no larger than its steps. Station i
// stays within the steps that are left to lead back to station 1, so the
// range of every draw holds a number.
void DrawLessonRing(const LessonRules& rules, RingTask& ring) {
    ring.V[1] = RandomBetween(rules.Low, rules.High);
    for (int16_t i = 2; i <= kRingStations; ++i) {
        const auto back = static_cast<int16_t>((kRingStations + 1 - i) * rules.Steps);
        const int16_t low = std::max({rules.Low, static_cast<int16_t>(ring.V[i - 1] - rules.Steps),
                                      static_cast<int16_t>(ring.V[1] - back)});
        const int16_t high =
            std::min({rules.High, static_cast<int16_t>(ring.V[i - 1] + rules.Steps),
                      static_cast<int16_t>(ring.V[1] + back)});
        ring.V[i] = RandomBetween(low, high);
    }
}

}  // namespace

RingTask MakeRingTask() {
    RingTask ring;
    if (const LessonRules* rules = LessonFor(5, ExpertMode))
        DrawLessonRing(*rules, ring);
    else
        for (int16_t i = 1; i <= kRingStations; ++i)
            ring.V[i] = static_cast<int16_t>(RandomBelow(ExpertMode ? 98 : 8) + 1);
    for (int16_t i = 1; i <= kRingStations; ++i) {
        const auto d = static_cast<int16_t>(ring.V[i] - ring.V[NextStation(i)]);
        ring.S[i] = d >= 0 ? 1 : 0;
        ring.D[i] = static_cast<int16_t>(d < 0 ? -d : d);
        ring.A[i] = kNoNumber;
    }
    return ring;
}

std::string StepText(const RingTask& ring, int16_t i) {
    return (ring.S[i] == 1 ? "-" : "+") + NumberToText(ring.D[i]);
}

const RingTask& CurrentRingTask() {
    return task;
}

void ResetGame5() {
    task = RingTask{};
}

void RunGame5() {
    StartScene();
    int16_t station = 2;
    while (station <= kRingStations && AskStation(station)) ++station;
    RunRace(Board());
    EndScene();
}
