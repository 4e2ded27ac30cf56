// Runtime services: the small set of machine services the program's own code
// calls directly, under the names the rest of the program uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True while a keystroke is waiting; never waits, never consumes it.
bool KeyAvailable();
// Waits for the next keystroke and returns its character. A key without a
// character returns 0, and its scan code on the next call.
uint8_t NextKey();

// Seeds the generator from the clock (the run's seed when headless).
void SeedRandom();
// Uniform in 0 .. n - 1; n must be at least 1.
int16_t RandomBelow(int16_t n);

void SpeakerTone(uint16_t hz);
void SpeakerOff();
// Returns after ms milliseconds.
void WaitMs(uint16_t ms);

// A block of at least size bytes. When the heap cannot satisfy it, the run
// ends with a message and exit code 1 (it never returns null).
uint8_t* Allocate(uint16_t size);
// Gives a block back, with the size it was allocated with.
void Release(uint8_t* block, uint16_t size);
uint32_t FreeMemoryTotal();
uint32_t LargestFreeBlock();

// Plain decimal: no leading zeros, no blanks, "-" before a negative value.
std::string NumberToText(int16_t n);
// Leading blanks skipped; any other non-digit makes the result 0.
int16_t TextToNumber(std::string_view text);

// The language of the texts: "de", or the code of another one.
std::string_view TextLanguage();

[[noreturn]] void EndProgram(uint8_t code);
void WriteLine(std::string_view text);

// Back to the state at program start (tests).
void ResetRuntime();
