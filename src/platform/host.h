// The seam between the machine (platform.h) and the host it runs on. Only the
// platform layer and the runner include this: the SDL backend and the
// headless backend each implement Host, and the runner picks one from the
// command line.
//
// Input goes one way, as events: a host hands what the user (or its script)
// does to the InputSink it was given when attached: a keystroke, the
// pointer's place, a click, and its own acts a recording must hold (a
// script's screenshot, a line the host writes). The machine's input devices
// are the last sink. A recording host sits between: it is attached to the
// machine, and attaches the host it wraps to a sink of its own that writes
// down what passes on; replaying, it is the source, and the wrapped host's
// input goes nowhere until the user takes over. Nobody reads input back from
// the machine to learn what a host did. What a host may ask the machine is
// what the program has not read yet (UnreadInput) and how it waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/options.h"
#include "platform/platform.h"

namespace Machine {

// What a press of the left button did: nothing (no mouse driver), a first
// press the program has not read yet (it is hit-tested where the pointer is
// now), or one more before the program read the first.
enum class PressTaken : uint8_t { No, First, More };

// Where a host hands over what it does during its passes (see above). Every
// call comes from within a pass: Idle, WaitUntil or WaitForRetrace.
class InputSink {
public:
    virtual ~InputSink() = default;
    // keystroke: low byte character, high byte scan code.
    virtual void Key(uint16_t keystroke) = 0;
    // The host pointer is at x, y of the 320 x 200 picture (the machine
    // clamps). The mouse driver reports the change as motion, so the
    // program's pointer follows the host pointer exactly.
    virtual void PointerAt(int x, int y) = 0;
    // A left-button press where the pointer is. Until the program has read
    // it (function 5), motion reports stop at the place of the press.
    virtual PressTaken Press() = 0;
    // A script's screenshot NAME: written into the shots folder, if the run
    // has one, and traced. A picture that cannot be written ends the run.
    virtual void Shot(const std::string& name) = 0;
    // The host's own line on standard output (traced as the program's are).
    virtual void Line(std::string_view text) = 0;
};

class Host {
public:
    virtual ~Host() = default;
    // Microseconds since the host started; never goes back.
    virtual uint64_t NowUs() = 0;
    // One idle pass of a program that is waiting (see Machine::Idle). The
    // host may hand over input or request the end of the run (throws
    // ProgramEnd).
    virtual void Idle(IdleReason reason) = 0;
    // Lets time pass up to the given moment (a busy wait of the program).
    virtual void WaitUntil(uint64_t us) = 0;
    // Waits for the display's next vertical retrace, due at `due` by the
    // machine's frame clock. A host whose display keeps frames of its own (a
    // page: the browser's) may end it at its own frame instead; the retrace
    // begins when this returns.
    virtual void WaitForRetrace(uint64_t due) { WaitUntil(due); }
    virtual uint32_t ClockSeed() = 0;
    // Whether the machine's sound reaches anyone or anything: not on a
    // desktop whose sound device would not open. The machine then has no
    // music driver (the program runs without music, as on a PC without the
    // resident driver), unless Options.KeepMusicDriver.
    virtual bool PlaysSound() const { return true; }
    // Called once by Start, after every device is at its power-on state:
    // the sink for the host's input (valid until Stop), and the moment to
    // connect the host's devices to the machine's (the sound output to the
    // audio stream). A host that wraps another attaches it in turn.
    virtual void Attached(InputSink& /*input*/) {}
    // The machine's mode or frame changed in a way the display must show now
    // (mode switch). The desktop host also refreshes on its own in Idle.
    virtual void DisplayChanged() {}
    // Called once by Stop: completes the host's own outputs. Returns what
    // could not be written (one line), or nothing.
    virtual std::string Finish() { return {}; }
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
// Whether the run ended so: the end was not the program's own.
bool OutputFailed();
const Options& CurrentOptions();

// ---- Host-facing input ----------------------------------------------------------

// The machine's own input devices (keyboard BIOS, mouse driver) with its
// shots and console: the sink Start attaches the host to. Tests without a
// host hand their input here.
InputSink& MachineInput();
// What the program has not read yet of what was handed over: keystrokes
// queued, and presses it has not counted (function 5).
struct Unread {
    size_t keys = 0;
    uint16_t presses = 0;
};
Unread UnreadInput();
// What the program's latest idle pass for input looked for.
enum class InputLook : uint8_t { Keys, Click };
InputLook CurrentInputLook();
// The keystroke of a key that types this character (character | scan code
// << 8), whatever the host's keyboard layout; 0 as scan code for a character
// without a key of its own.
uint16_t KeystrokeForCharacter(char character);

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

// The visible screen as 320 x 200 RGB bytes (text mode shows black).
void RenderScreenRgb(uint8_t* rgb);

}  // namespace Machine
