#include "games/race.h"

#include "games/entry.h"
#include "games/kit.h"
#include "graphics/screen.h"

namespace {

constexpr int16_t kRaceStepTicks = 1;

RaceState race;

enum class Runner : uint8_t { Figure, Worm };

// The worm is always drawn first and the figure over it; only the runner
// that moves takes a step of its animation.
void RunStep(Runner runner, std::span<const BoardText> board) {
    BeginFrame();
    int16_t& x = runner == Runner::Figure ? race.FigureX : race.WormX;
    x = static_cast<int16_t>(x + kRaceStepPixels);
    DrawBackground();
    for (const BoardText& text : board) DrawStringCentered(text.X, text.Y, MainFont, text.Text);
    DrawAnimation(*race.Worm, race.WormX, kRunnerWormY,
                  runner == Runner::Worm ? AnimStep : AnimRedraw);
    DrawAnimation(*race.Figure, race.FigureX, kRunnerFigureY,
                  runner == Runner::Figure ? AnimStep : AnimRedraw);
    EndFrame(kRaceStepTicks);
    PresentRect(0, kRaceBandTop, kScreenWidth - 1, kScreenHeight - 1);
}

}  // namespace

void LoadRunners() {
    race.Figure = &LoadSceneAnimation("RUNZOTT.ANM");
    race.Worm = &LoadSceneAnimation("RUNWORM.ANM");
}

void StartRace() {
    race.FigureX = kRaceStartX;
    race.FigureTarget = kFigureFirstTarget;
    race.WormX = kRaceStartX;
    race.WormTarget = kWormFirstTarget;
}

void RewardFigure() {
    race.FigureTarget = static_cast<int16_t>(race.FigureTarget + kRaceRunPixels);
}

void RewardWorm() {
    race.WormTarget = static_cast<int16_t>(race.WormTarget + kRaceRunPixels);
}

void RunRace(std::span<const BoardText> board) {
    while (race.FigureX < race.FigureTarget) RunStep(Runner::Figure, board);
    while (race.WormX < race.WormTarget) RunStep(Runner::Worm, board);
}

bool WormHasPassed() {
    return race.WormX > kWormFinishX;
}

const RaceState& CurrentRace() {
    return race;
}

void ResetRace() {
    race = RaceState{};
}
