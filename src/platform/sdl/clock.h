// Real time for the desktop machine, safe to read from any thread.
#pragma once

#include <cstdint>

namespace Machine::Sdl {

class Clock {
public:
    // Time 0 is the moment of construction.
    Clock();
    uint64_t NowUs() const;

private:
    uint64_t start_;
    uint64_t frequency_;
    mutable uint64_t lastUs_ = 0;  // the page's last reading (one thread there)
};

// Sleeps about us microseconds (a little more, never less).
void SleepUs(uint64_t us);

// The time of day packed as DOS reports it: hours, minutes, seconds and
// hundredths, one byte each from the top.
uint32_t DosTimeOfDay();

}  // namespace Machine::Sdl
