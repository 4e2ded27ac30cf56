// The race along the bottom of games 5 and 6: the ZOTTEL figure against the
// worm. A right answer lets the figure run 60 pixels further, a wrong one
// the worm; each runs 4 pixels a tick until it reaches its target.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "graphics/graphics.h"

constexpr int16_t kRaceStartX = -40;
constexpr int16_t kFigureFirstTarget = 10;
constexpr int16_t kWormFirstTarget = 25;
constexpr int16_t kRaceRunPixels = 60;
constexpr int16_t kRaceStepPixels = 4;
constexpr int16_t kRunnerFigureY = 150;
constexpr int16_t kRunnerWormY = 160;
// The band every run step presents: the numbers above it stay on the screen
// as they were last presented.
constexpr int16_t kRaceBandTop = 150;
// Once the worm stands right of this, the entry after its run is the last.
constexpr int16_t kWormFinishX = 260;

struct RaceState {
    Animation* Figure = nullptr;
    Animation* Worm = nullptr;
    int16_t FigureX = kRaceStartX;
    int16_t FigureTarget = kFigureFirstTarget;
    int16_t WormX = kRaceStartX;
    int16_t WormTarget = kWormFirstTarget;
};

// A text the run steps draw above the runners, centred on (X, Y).
struct BoardText {
    int16_t X = 0;
    int16_t Y = 0;
    std::string Text;
};

// "RUNZOTT.ANM", then "RUNWORM.ANM", as scene resources.
void LoadRunners();
// Both runners back to the left edge with their first targets.
void StartRace();
void RewardFigure();
void RewardWorm();
// Figure run steps until the figure has reached its target, then worm run
// steps until the worm has. Each step redraws the background, the board,
// the worm and the figure over it, and presents the band from y = 150 down.
void RunRace(std::span<const BoardText> board = {});
// The worm stands right of x = 260 (not its target: where it is now).
bool WormHasPassed();

const RaceState& CurrentRace();
// Back to the state at program start (tests).
void ResetRace();
