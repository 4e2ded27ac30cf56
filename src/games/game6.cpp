// Game 6: a number in the middle and four around it, each with the sign of
// the step that leads from it to the middle. The child types the size of
// each step, while the figure and the worm race along the bottom; a wrong
// answer is asked again.
#include "games/game6.h"

#include <algorithm>

#include "devices/runtime/runtime.h"
#include "games/entry.h"
#include "games/kit.h"
#include "games/lesson.h"
#include "games/race.h"

namespace {

struct Point {
    int16_t X, Y;
};

constexpr std::array<Point, kCentreNumbers + 1> kNumberAt{
    {{0, 0}, {160, 92}, {108, 51}, {217, 51}, {217, 134}, {108, 134}}};

CentreTask task;

int16_t AnswerDigits(int16_t i) {
    return task.D[i] >= 10 ? 2 : 1;
}

void StartScene() {
    StartSceneSong("Zottel6.CMF");
    LoadRunners();
    StartRace();
    SeedRandom();
    task = MakeCentreTask();
    LoadSceneFont("FONT2.FNT", 0);
    LoadSceneBackground("BCKGRND6.PCX");
    DrawBackground();
    DrawStringCentered(kNumberAt[1].X, kNumberAt[1].Y, MainFont, NumberToText(task.V[1]));
    for (int16_t i = 2; i <= kCentreNumbers; ++i)
        DrawStringCentered(kNumberAt[i].X, kNumberAt[i].Y, MainFont, OuterText(task, i));
    PresentFullScreen();
    FadeInScene();
}

// Asks outer number i once; true when the step was right. The answer is
// rewarded before the caller looks at the worm, so a right answer after the
// worm has passed the finish still lets the figure run.
bool AskStep(int16_t i) {
    RunRace();
    ReportTask(OuterPrompt(task, i) + std::string(static_cast<size_t>(AnswerDigits(i)), '?') + "=" +
               NumberToText(task.V[1]));
    const int16_t answer = EnterAnswer(kNumberAt[i].X, kNumberAt[i].Y, AnswerDigits(i), MainFont,
                                       OuterPrompt(task, i));
    const bool right = answer == task.D[i];
    ReportAnswer(EntryTimedOut() ? "" : NumberToText(answer), right);
    if (right)
        RewardFigure();
    else
        RewardWorm();
    PlayAnswerSound(right);
    return right;
}

// The outer numbers of a lesson lie within its steps of the middle one.
int16_t DrawNumber(const LessonRules* rules, const CentreTask& centre, int16_t i) {
    if (!rules) return static_cast<int16_t>(RandomBelow(ExpertMode ? 98 : 8) + 1);
    if (i == 1) return RandomBetween(rules->Low, rules->High);
    return RandomBetween(std::max(rules->Low, static_cast<int16_t>(centre.V[1] - rules->Steps)),
                         std::min(rules->High, static_cast<int16_t>(centre.V[1] + rules->Steps)));
}

}  // namespace

CentreTask MakeCentreTask() {
    CentreTask centre;
    const LessonRules* rules = LessonFor(6, ExpertMode);
    for (int16_t i = 1; i <= kCentreNumbers; ++i) {
        centre.V[i] = DrawNumber(rules, centre, i);
        if (i == 1) continue;
        const auto d = static_cast<int16_t>(centre.V[1] - centre.V[i]);
        centre.S[i] = centre.V[1] <= centre.V[i] ? 1 : 0;
        centre.D[i] = static_cast<int16_t>(d < 0 ? -d : d);
    }
    return centre;
}

std::string OuterPrompt(const CentreTask& centre, int16_t i) {
    return NumberToText(centre.V[i]) + (centre.S[i] == 1 ? "-" : "+");
}

std::string OuterText(const CentreTask& centre, int16_t i) {
    return OuterPrompt(centre, i) + (centre.D[i] >= 10 ? "  " : " ");
}

const CentreTask& CurrentCentreTask() {
    return task;
}

void ResetGame6() {
    task = CentreTask{};
}

void RunGame6() {
    StartScene();
    int16_t outer = 2;
    do {
        if (AskStep(outer)) ++outer;
    } while (outer <= kCentreNumbers && !WormHasPassed());
    RunRace();
    EndScene();
}
