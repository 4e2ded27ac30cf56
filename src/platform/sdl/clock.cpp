#include "platform/sdl/clock.h"

#include <SDL2/SDL_timer.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/sdl/web.h"

namespace Machine::Sdl {

Clock::Clock() : start_(SDL_GetPerformanceCounter()), frequency_(SDL_GetPerformanceFrequency()) {}

uint64_t Clock::NowUs() const {
    const uint64_t counts = SDL_GetPerformanceCounter() - start_;
    // In two parts, so that a nanosecond counter does not overflow in hours.
    return counts / frequency_ * 1000000 + counts % frequency_ * 1000000 / frequency_;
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
