// The stand-in machine: what the program would find on a DOS PC with VGA, a
// mouse driver, a resident music driver and a PC speaker. Everything above
// this layer reaches the host only through these calls.
//
// One thread of control runs the program. Time only passes inside the calls
// that wait (the idle call and the ones documented as waiting); on the
// headless backend it is virtual and deterministic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Machine {

// ---- Video (VGA mode 0x13 frame, DAC, retrace) ------------------------------

constexpr uint16_t kVideoBytes = 64000;
constexpr uint16_t kDacWritePort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint8_t kRetraceBit = 0x08;
// Mode 0x13 scans 70.086 frames a second.
constexpr uint64_t kVgaFrameUs = 14268;

// BIOS video service, interrupt 0x10 with AH = 0: 0x13 (320 x 200 x 256) or
// 3 (text). Setting 0x13 clears video memory and the DAC to black.
void SetVideoMode(uint8_t mode);
// The mode last set; 3 before any call.
uint8_t VideoMode();

// Stores and loads in the video frame. An offset (or the second byte of a
// word) at 64000 or beyond is ignored on store and reads 0 on load.
void StoreVideoByte(uint16_t offset, uint8_t value);
void StoreVideoWord(uint16_t offset, uint16_t value);
uint8_t LoadVideoByte(uint16_t offset);
uint16_t LoadVideoWord(uint16_t offset);
// Block moves (rep movsb / rep movsw). Whatever part of the run would lie
// beyond the frame is dropped.
void MoveVideoBytes(uint16_t offset, const uint8_t* source, uint16_t count);
void MoveVideoWords(uint16_t offset, const uint8_t* source, uint16_t wordCount);
// Read-only view of the frame, for the display and screenshots.
const uint8_t* VideoMemory();

// Port output: 0x3C8 sets the DAC write index (and restarts the component
// count), 0x3C9 takes red, green, blue (6 bits each; higher bits dropped) and
// then advances the index, wrapping from 255 to 0. Other ports are ignored.
void OutPort(uint16_t port, uint8_t value);
// Port input: 0x3DA gives bit 3 set while a vertical retrace (about 70 Hz,
// 0.9 ms long) is in progress. Reading it takes time: 50 us during a retrace,
// and up to the start of the next retrace otherwise, so polling loops neither
// spin nor miss an edge. Other ports read 0.
uint8_t InPort(uint16_t port);
// The DAC: 256 entries of red, green, blue, 6 bits each.
const uint8_t* Dac();

// ---- Interrupt vectors --------------------------------------------------------

using InterruptHandler = void (*)();
constexpr uint8_t kTimerVector = 0x08;
constexpr uint8_t kMusicVector = 0x64;

// DOS functions 35h and 25h. Only the timer vector holds a handler the
// machine calls; it is called once per timer tick (about 18.2 Hz) from within
// the waits. The machine's own timer handler keeps the BIOS time of day.
InterruptHandler GetInterruptVector(uint8_t vector);
void SetInterruptVector(uint8_t vector, InterruptHandler handler);
// Copies count bytes of the code at the entry of a vector (the resident music
// driver's entry carries its signature there). Bytes past what the machine
// holds read as 0.
void ReadVectorEntry(uint8_t vector, uint8_t* destination, size_t count);
// BIOS time-of-day tick count, advanced by the machine's own timer handler.
uint32_t TimeOfDayTicks();

// ---- Software-interrupt drivers --------------------------------------------

// Registers of a driver call. A far pointer passed in two registers
// (segment:offset) travels in Pointer instead.
struct Registers {
    uint16_t AX = 0;
    uint16_t BX = 0;
    uint16_t CX = 0;
    uint16_t DX = 0;
    void* Pointer = nullptr;
};

// Mouse driver, interrupt 0x33: function 0 (reset: AX = 0xFFFF when a mouse
// is there, 0 otherwise), 5 (BX = 0: presses of the left button since the
// last call of function 5 in BX), 11 (CX, DX: motion since the last call of
// function 11, signed). Other functions leave the registers as they are.
void MouseInterrupt(Registers& registers);

// Resident music driver, interrupt 0x64. Only meaningful when its signature
// is at the vector's entry. AX selects the function: 6 reset, 21 buffer size
// (in BX), 24 repeat on or off (BX), 20 buffers a song needs (name in
// Pointer; BX = last index, 0xFFFF when it cannot be played), 16 lend buffer
// BX (block in Pointer), 0 read a song into the lent buffers, 1 start, 25 fade
// out, 26 full volume, 3 stop. Other functions change nothing.
void MusicInterrupt(Registers& registers);

// ---- Keyboard BIOS (interrupt 0x16) -------------------------------------------

// True while a keystroke waits; never consumes it. A false answer is an idle
// pass (the program is polling for input), except the first one after a
// keystroke was read: that only ends a run of keys.
bool KeyWaiting();
// Waits for a keystroke and consumes it: low byte the character (0 for keys
// without one), high byte the scan code.
uint16_t ReadKeystroke();

// ---- PC speaker ---------------------------------------------------------------

// The speaker sounds hz Hertz (square wave) from now until the next change.
void SpeakerTone(uint16_t hz);
void SpeakerOff();

// ---- Time -----------------------------------------------------------------------

// Microseconds since the machine started: real on the desktop, virtual headless.
uint64_t NowUs();
// Busy-waits ms milliseconds.
void DelayMs(uint16_t ms);
// What the program would read off the system clock to seed its random
// numbers: the run's seed headless (--seed), the time of day on the desktop.
uint32_t ClockSeed();

enum class IdleReason : uint8_t { Ticks, Retrace, Input, Delay };
// The one place where the program hands control to the host while it waits:
// pumps host events, delivers due timer ticks, refreshes the display, sleeps
// a little (desktop) or moves virtual time on (headless). Every busy loop
// calls it once per pass.
void Idle(IdleReason reason);

// ---- Heap (DOS conventional memory) ---------------------------------------------

// A block of size bytes from the budget, or nullptr when no free block is
// large enough. Blocks are placed first fit, in 16-byte paragraphs.
uint8_t* HeapAllocate(uint16_t size);
// Gives back a block with the size it was allocated with; a block or size
// that does not match is reported and ends the run (exit code 1).
void HeapRelease(uint8_t* block, uint16_t size);
uint32_t HeapFreeTotal();
uint32_t HeapLargestFree();

// ---- Files (DOS file access, read only) -------------------------------------------

// Opens a file of the data directory by its DOS name (a backslash separates a
// folder). Names that would leave the data directory are refused. Returns a
// handle, or -1.
int FileOpen(std::string_view dosName);
// Reads up to count bytes at the file position; returns the number read.
uint32_t FileRead(int handle, uint8_t* destination, uint32_t count);
// Sets the position (may lie beyond the end: reads there return 0 bytes);
// a negative position is clamped to 0.
void FileSeek(int handle, int64_t position);
int64_t FileTell(int handle);
int64_t FileSize(int handle);
void FileClose(int handle);

// ---- Country setting (DOS function 38h) -----------------------------------------

// The language the texts are to be in, as two lower-case letters: "de" unless
// the run was given another one that the archive has texts for.
std::string_view Language();

// ---- Console and program end ------------------------------------------------------

void WriteLine(std::string_view text);

// Thrown by Exit and by a host quit request; caught in main only.
struct ProgramEnd {
    int Code;
};
// Ends the run at once with that exit code.
[[noreturn]] void Exit(int code);

// ---- Report -----------------------------------------------------------------------

// What the program poses the child and how it was answered, told to whoever
// listens on the host's side (a session's results). With nobody listening a
// report costs nothing, and it never reaches the trace or a recording: a run
// with a listener goes exactly as one without.
enum class FactKind : uint8_t {
    Exercise,     // an exercise begins: Number 1 to 8, Text its modes ("experte zeit ein")
    Task,         // a task is shown: Text as on the screen, "?" for each digit to type
    Answer,       // the answer to the task last shown: Text as typed, Outcome
    Rating,       // the rating word shown: Text
    ExerciseEnd,  // the exercise has ended, back to the menu
};
enum class Outcome : uint8_t { None, Right, Wrong, TimedOut };
struct Fact {
    FactKind Kind = FactKind::Task;
    int16_t Number = 0;
    Outcome Result = Outcome::None;
    std::string_view Text;
};
void Report(const Fact& fact);

// ---- Trace ------------------------------------------------------------------------

// Adds one line to the run's event log (tick time first). Cheap when no
// trace is being kept.
void Trace(std::string_view event);
bool Tracing();

}  // namespace Machine
