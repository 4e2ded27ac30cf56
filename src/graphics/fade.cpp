#include <algorithm>

#include "graphics/graphics.h"
#include "platform/platform.h"

namespace {

constexpr int16_t kBlackLevel = 64;
constexpr int16_t kRetraceGroup = 64;

// Returns once a vertical retrace is in progress (at once if one already is).
void AwaitRetrace() {
    while ((Machine::InPort(Machine::kInputStatusPort) & Machine::kRetraceBit) == 0) {
    }
}

void WriteEntry(uint8_t red, uint8_t green, uint8_t blue) {
    Machine::OutPort(Machine::kDacDataPort, red);
    Machine::OutPort(Machine::kDacDataPort, green);
    Machine::OutPort(Machine::kDacDataPort, blue);
}

uint8_t Dimmed(uint8_t component, int16_t level) {
    return component >= level ? static_cast<uint8_t>(component - level) : 0;
}

// One pass with every component lowered by level. Each group of 64 entries
// starts in a retrace, counted from the end of the range.
void LevelPass(const uint8_t* palette, int16_t first, int16_t count, int16_t level) {
    Machine::OutPort(Machine::kDacWritePort, static_cast<uint8_t>(first));
    for (int16_t k = 0; k < count; ++k) {
        if ((count - k) % kRetraceGroup == kRetraceGroup - 1) AwaitRetrace();
        const uint8_t* entry = palette + 3 * k;
        WriteEntry(Dimmed(entry[0], level), Dimmed(entry[1], level), Dimmed(entry[2], level));
    }
}

// The last pass, black or the palette itself, with its retrace waits before
// entry 0 and after each entry that closes a group of 64 from the end.
void ClosingPass(const uint8_t* palette, int16_t first, int16_t count, bool black) {
    Machine::OutPort(Machine::kDacWritePort, static_cast<uint8_t>(first));
    AwaitRetrace();
    for (int16_t k = 0; k < count; ++k) {
        const uint8_t* entry = palette + 3 * k;
        if (black) {
            WriteEntry(0, 0, 0);
        } else {
            WriteEntry(entry[0], entry[1], entry[2]);
        }
        if ((count - k) % kRetraceGroup == 0) AwaitRetrace();
    }
}

// Keeps a fade inside the DAC and makes it end: a step below 1 would never
// reach the last level.
bool SaneFade(const uint8_t* palette, int16_t first, int16_t& count, int16_t& step) {
    if (palette == nullptr || first < 0 || first > 255 || count < 1) return false;
    count = std::min<int16_t>(count, static_cast<int16_t>(256 - first));
    step = std::max<int16_t>(step, 1);
    return true;
}

}  // namespace

void FadeOut(const uint8_t* palette, int16_t first, int16_t count, int16_t step) {
    if (!SaneFade(palette, first, count, step)) return;
    for (int32_t level = 0; level <= kBlackLevel; level += step) {
        LevelPass(palette, first, count, static_cast<int16_t>(level));
    }
    ClosingPass(palette, first, count, true);
}

void FadeIn(const uint8_t* palette, int16_t first, int16_t count, int16_t step) {
    if (!SaneFade(palette, first, count, step)) return;
    int32_t level = kBlackLevel + step;
    for (;;) {
        LevelPass(palette, first, count, static_cast<int16_t>(std::min<int32_t>(level, 0x7FFF)));
        if (level <= step) break;
        level -= step;
    }
    ClosingPass(palette, first, count, false);
}
