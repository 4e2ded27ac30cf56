#include "platform/sdl/clock.h"

#include <SDL2/SDL_timer.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/sdl/web.h"

namespace Machine::Sdl {

Clock::Clock() : start_(SDL_GetPerformanceCounter()), frequency_(SDL_GetPerformanceFrequency()) {}

// Browsers without cross-origin isolation may give their clock in whole
// milliseconds (Firefox, WebKit): a retrace (0.9 ms) would then seem over at
// the first read after it began, a fade's steps each waiting for another
// frame. Within a step of the browser's clock each reading moves on by a
// microsecond, never as far as the next step could be.
constexpr uint64_t kBrowserStepUs = 1000;

uint64_t Clock::NowUs() const {
    const uint64_t counts = SDL_GetPerformanceCounter() - start_;
    // In two parts, so that a nanosecond counter does not overflow in hours.
    const uint64_t us = counts / frequency_ * 1000000 + counts % frequency_ * 1000000 / frequency_;
    if constexpr (!Web::kInBrowser) return us;
    lastUs_ = us > lastUs_ ? us : std::min(lastUs_ + 1, us + kBrowserStepUs - 1);
    return lastUs_;
}

void SleepUs(uint64_t us) {
    if constexpr (Web::kInBrowser)
        Web::Yield(us);
    else
        std::this_thread::sleep_for(std::chrono::microseconds(us));
}

uint32_t DosTimeOfDay() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
    return static_cast<uint32_t>(local.tm_hour << 24 | local.tm_min << 16 | local.tm_sec << 8 |
                                 static_cast<int>(hundredths));
}

}  // namespace Machine::Sdl
