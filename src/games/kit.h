// What the exercise scenes share: the scene's resources and its start and
// end, frame pacing, the timed-mode clock and its time-out, the answer sounds
// and the placing of centred texts. A scene reads as a short sequence of
// these calls; the values (file names, positions, waits) stay in the scene.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "games/games.h"
#include "graphics/graphics.h"

// Idle passes of the current answer entry in timed mode. Set to 0 when an
// entry starts; above kTimeoutPasses the entry has timed out. It survives the
// scene, so callers can see how the last entry ended.
extern int16_t TimeoutCount;

constexpr int16_t kTimeoutPasses = 100;
constexpr int16_t kClockX = 270;
constexpr int16_t kClockY = 10;
constexpr int16_t kIdleWaitTicks = 2;
constexpr int16_t kFadeStep = 4;

// ---- Scene start and end ---------------------------------------------------------

// LoadSong, then StartSong: the first thing every scene does (both do nothing
// while MusicOn is false).
void StartSceneSong(std::string_view song);
// LoadFont(MainFont, file, mode).
void LoadSceneFont(std::string_view file, int16_t mode);
// A sprite or animation loaded whole (less its 12-byte file header) into a
// block of its own that lives until ReleaseSceneResources. The reference
// stays valid until then. A scene holds at most kSceneResourceSlots.
constexpr int kSceneResourceSlots = 8;
Bitmap& LoadSceneSprite(std::string_view name);
Animation& LoadSceneAnimation(std::string_view name);
// Gives back every block loaded since the last release, the last first.
void ReleaseSceneResources();
// LoadPcx into BackgroundImage and Palette; the screen's palette is untouched.
void LoadSceneBackground(std::string_view pcx);
// FadeIn / FadeOut of the whole Palette, 4 levels per pass.
void FadeInScene();
void FadeOutScene();
// The common end: FadeOut, the scene's releases, FreeFont(MainFont),
// StopSong (74 ticks with music on), FreeSong.
void EndScene();

// ---- Drawing and pacing ------------------------------------------------------------

// The start of every full redraw: the back buffer reset to the background.
void DrawBackground();
void PresentFullScreen();
// An animated frame starts the count before composing and waits for it
// after, so it lasts ticks or the time the composing takes, whichever is more.
void BeginFrame();
void EndFrame(int16_t ticks);
// Left edge of a text centred on centreX: the width is halved as an unsigned
// number, remainder dropped.
int16_t CenteredLeft(int16_t centreX, const Font& font, std::string_view text);
// Half a font's Height, unsigned.
int16_t HalfHeight(const Font& font);

// ---- Keys --------------------------------------------------------------------------

bool IsDigitKey(uint8_t key);
// NextKey while KeyAvailable.
void DiscardWaitingKeys();
// Consumes a waiting key and says so; false, consuming nothing, when none is.
// Closing displays loop until it is true: a click does not end them.
bool TakeWaitingKey();

// ---- Timed mode --------------------------------------------------------------------

// Each does nothing while TimedMode is false.
// The clock's current frame, drawn last in a full redraw.
void DrawClock();
// The clock back to its first frame, drawn but not presented.
void RestartClock();
// At the start of each answer entry: RestartClock and TimeoutCount = 0.
void StartEntryClock();

// How one polling pass draws the clock: stepped, or stepped and then drawn
// once more (the three-number equations do that).
enum class ClockPass : uint8_t { Step, StepThenRedraw };

// How a polling pass without a key waits in timed mode.
using IdleWait = void (*)();
// The wait of every entry but the fractions': 2 ticks.
void WaitIdleTicks();

// One pass of an entry's key polling: in timed mode the back buffer is reset
// to the background, the clock stepped and its corner presented; then the
// waiting key, or 0 when there is none. In timed mode a pass without a key
// also waits as idleWait does and counts towards the time-out. Out of timed
// mode the pass neither draws nor waits.
uint8_t PollEntryKey(ClockPass pass = ClockPass::Step, IdleWait idleWait = WaitIdleTicks);
// True once the entry has run out of idle passes; never out of timed mode,
// whatever TimeoutCount holds.
bool EntryTimedOut();
// The next digit typed, polling as above (other keys are passed over); 0 once
// the entry has timed out.
uint8_t WaitForDigit(ClockPass pass = ClockPass::Step);

// ---- Answers -----------------------------------------------------------------------

// PlayRightSound or PlayWrongSound (silent, and no pause, with effects off).
void PlayAnswerSound(bool right);

// ---- Reports ----------------------------------------------------------------------

// What the scene poses and how the child answered, reported to the platform
// (Machine::Report) for whoever listens; nothing on the screen changes.
// A task as shown, "?" for each digit to type.
void ReportTask(std::string_view shown);
// The answer to the task last reported, as typed ("?" where no digit came).
// Right, else timed out when the entry ran out of time, else wrong.
void ReportAnswer(std::string_view typed, bool right);
// The same for a board that has no time limit: never timed out.
void ReportBoardAnswer(std::string_view typed, bool right);
void ReportRating(std::string_view word);
// The characters of filled that stand where pattern has a "?".
std::string TypedPlaces(std::string_view pattern, std::string_view filled);

// Back to the state at program start (tests). Forgets loaded blocks without
// releasing them.
void ResetGameKit();
