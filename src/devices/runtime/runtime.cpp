#include "devices/runtime/runtime.h"

#include <string>

#include "platform/platform.h"

namespace {

struct Runtime {
    int pendingScanCode = -1;  // second half of a key without a character
    uint32_t randomState = 1;
};

Runtime runtime;

// xorshift32: small, fast and the same on every host, so a seeded run can be
// replayed exactly.
uint32_t NextRandom() {
    uint32_t x = runtime.randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return runtime.randomState = x;
}

}  // namespace

void ResetRuntime() {
    runtime = Runtime{};
}

bool KeyAvailable() {
    return runtime.pendingScanCode >= 0 || Machine::KeyWaiting();
}

uint8_t NextKey() {
    if (runtime.pendingScanCode >= 0) {
        const auto scan = static_cast<uint8_t>(runtime.pendingScanCode);
        runtime.pendingScanCode = -1;
        return scan;
    }
    const uint16_t keystroke = Machine::ReadKeystroke();
    const auto character = static_cast<uint8_t>(keystroke & 0xFF);
    if (character == 0) runtime.pendingScanCode = keystroke >> 8;
    return character;
}

void SeedRandom() {
    const uint32_t seed = Machine::ClockSeed();
    runtime.randomState = seed ? seed : 0x2545F491u;
    Machine::Trace("seed " + std::to_string(seed));
}

int16_t RandomBelow(int16_t n) {
    if (n <= 1) return 0;
    // Multiply-shift maps the 32 random bits onto 0 .. n - 1 without the
    // bias of a plain modulo.
    const uint64_t scaled = uint64_t{NextRandom()} * static_cast<uint64_t>(n);
    return static_cast<int16_t>(scaled >> 32);
}

void SpeakerTone(uint16_t hz) {
    Machine::SpeakerTone(hz);
}
void SpeakerOff() {
    Machine::SpeakerOff();
}
void WaitMs(uint16_t ms) {
    Machine::DelayMs(ms);
}

uint8_t* Allocate(uint16_t size) {
    uint8_t* block = Machine::HeapAllocate(size);
    if (!block) {
        Machine::SetVideoMode(3);
        Machine::WriteLine("Heap overflow: no free block of " + std::to_string(size) + " bytes");
        Machine::Exit(1);
    }
    return block;
}

void Release(uint8_t* block, uint16_t size) {
    Machine::HeapRelease(block, size);
}
uint32_t FreeMemoryTotal() {
    return Machine::HeapFreeTotal();
}
uint32_t LargestFreeBlock() {
    return Machine::HeapLargestFree();
}

std::string NumberToText(int16_t n) {
    return std::to_string(n);
}

int16_t TextToNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return 0;
    int32_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = value * 10 + (text[i] - '0');
        if (value > 32768) return 0;  // out of range fails like a bad character
    }
    if (negative) value = -value;
    if (value > 32767) return 0;
    return static_cast<int16_t>(value);
}

void EndProgram(uint8_t code) {
    Machine::Exit(code);
}
void WriteLine(std::string_view text) {
    Machine::WriteLine(text);
}

std::string_view TextLanguage() {
    return Machine::Language();
}
