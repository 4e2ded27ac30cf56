// The seam between the machine (platform.h) and the host it runs on. Only the
// platform layer and the runner include this: the SDL backend and the
// headless backend each implement Host (wrapped by the recording host for a
// recording or a replay), and the runner picks one from the command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/options.h"
#include "platform/platform.h"

namespace Machine {

class Host {
public:
    virtual ~Host() = default;
    // Microseconds since the host started; never goes back.
    virtual uint64_t NowUs() = 0;
    // One idle pass of a program that is waiting (see Machine::Idle). The
    // host may hand over input (PushKeystroke, AddMouseMotion, ...) or
    // request the end of the run (throws ProgramEnd).
    virtual void Idle(IdleReason reason) = 0;
    // Lets time pass up to the given moment (a busy wait of the program).
    virtual void WaitUntil(uint64_t us) = 0;
    // Waits for the display's next vertical retrace, due at `due` by the
    // machine's frame clock. A host whose display keeps frames of its own (a
    // page: the browser's) may end it at its own frame instead; the retrace
    // begins when this returns.
    virtual void WaitForRetrace(uint64_t due) { WaitUntil(due); }
    virtual uint32_t ClockSeed() = 0;
    // Called once by Start, after every device is at its power-on state:
    // the moment to connect the host's devices to the machine's (the sound
    // output to the audio stream, or no music driver without sound output).
    virtual void Attached() {}
    // The machine's mode or frame changed in a way the display must show now
    // (mode switch). The desktop host also refreshes on its own in Idle.
    virtual void DisplayChanged() {}
    // Called once by Stop: completes the host's own outputs. Returns what
    // could not be written (one line), or nothing.
    virtual std::string Finish() { return {}; }
    // The machine wrote a line to standard output (the program's or, during
    // an idle pass, the host's own), or a script took a screenshot. A host
    // that records the run keeps what the host side did.
    virtual void LineWritten(std::string_view /*text*/) {}
    virtual void ShotTaken(const std::string& /*name*/) {}
    // The run has ended with this exit code; called by Run before Stop.
    // Returns the exit code of the program (a replay that did not end as
    // recorded says so and fails).
    virtual int Stopped(int exitCode) { return exitCode; }
};

// ---- Lifecycle (the runner only) ----------------------------------------------------

// Checks before a run that every output of the options can be written:
// the shots folder exists and takes files, the trace and WAV files can be
// made (nothing is made yet, and no file changes). Returns false with a
// one-line message naming the path.
bool CheckOutputs(const Options& options, const HostOptions& host, std::string& error);

// Starts the machine, runs program on it and stops the machine, whatever way
// the program ends; returns the exit code. An exception other than the
// program's end is reported as an internal error (exit code 4); an output
// that could not be written at the end gives exit code 2 if the run had none.
int Run(const Options& options, std::unique_ptr<Host> host, void (*program)());

// Resets every device to its power-on state and attaches the host.
void Start(const Options& options, std::unique_ptr<Host> host);
// Detaches the host and writes the trace file. Returns what could not be
// written (one line), or nothing.
std::string Stop();

// An output could not be written during the run: says so on standard error,
// notes it in the trace and ends the run with exit code 2.
[[noreturn]] void FailOutput(const std::string& message);
const Options& CurrentOptions();
Host& CurrentHost();

// ---- Host-facing input ----------------------------------------------------------

// keystroke: low byte character, high byte scan code.
void PushKeystroke(uint16_t keystroke);
bool KeystrokeQueued();
// What the program's latest idle pass for input looked for.
enum class InputLook : uint8_t { Keys, Click };
InputLook CurrentInputLook();
// The host pointer's place in the 320 x 200 picture (clamped to it). The mouse
// driver reports its change as motion; a reset makes the next report carry the
// whole position, so the program's pointer follows the host pointer exactly.
void SetMousePosition(int x, int y);
void AddMouseMotion(int dx, int dy);
// A left-button press at the current position. Until the program has read
// it (function 5), motion reports stop at the place of the press, so the
// click is hit-tested where it was made.
void AddMousePress();
void SetMousePresent(bool present);
bool MousePresent();
// The keystroke of a key that types this character (character | scan code
// << 8), whatever the host's keyboard layout; 0 as scan code for a character
// without a key of its own.
uint16_t KeystrokeForCharacter(char character);

// What the host has handed the input devices so far and the program has not
// taken yet: a recording host compares two of these around each idle pass.
struct InputState {
    size_t keyCount = 0;  // keystrokes queued
    int x = 0, y = 0;     // host pointer
    int pressX = 0, pressY = 0;
    uint16_t presses = 0;
    bool operator==(const InputState&) const = default;
};
InputState CurrentInput();
// The queued keystrokes from position `from` on (oldest first).
std::vector<uint16_t> QueuedKeysFrom(size_t from);
// Undoes what a host handed over since `state` was taken (keys added,
// pointer moved, presses), as long as the program has read nothing since.
void RestoreInput(const InputState& state);

// True during an idle pass for input that directly follows something other
// than a look for input (a wait for ticks, a delay, drawing). The program is
// then likely to go on with a timed wait of its own (the timed answer entry
// looks for a key, then waits 2 ticks), so the host comes back at once
// instead of resting until the next tick.
bool BriefIdle();

// The time of the next timer tick that Idle/WaitUntil would deliver.
uint64_t NextTickUs();
// Where an idle pass that began at nowUs ends in virtual time: at the next
// timer tick, or a millisecond later for a glance (BriefIdle).
uint64_t IdleEndUs(IdleReason reason, uint64_t nowUs);
// Delivers every timer tick due at NowUs (calls the handler in vector 8).
void DeliverDueTicks();

// Hears every Report of the program from now on, with the timer ticks
// delivered since Start; nullptr: nobody. The listener lives beyond the run:
// Start and Stop leave it as it is. A listener may end the run (FailOutput).
using ReportListener = std::function<void(const Fact& fact, uint64_t ticks)>;
void ListenToReports(ReportListener listener);

// Lines of the in-memory trace (Options.KeepTrace or TracePath).
const std::vector<std::string>& TraceLines();
void ClearTrace();
// Timer ticks delivered since Start.
uint64_t TicksSinceStart();

// Writes the visible screen (video memory through the DAC, 8-bit colour) as
// PNG. Returns false when the file cannot be written.
bool WriteScreenshot(const std::string& path);
// The visible screen as 320 x 200 RGB bytes (text mode shows black).
void RenderScreenRgb(uint8_t* rgb);

}  // namespace Machine
