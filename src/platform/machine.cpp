// Lifecycle, time, the timer interrupt, the console and the trace.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/audio/audio.h"
#include "platform/machine_internal.h"

namespace Machine {
namespace {

// The PC timer runs at 1,193,182 Hz and the BIOS leaves its divisor at 65,536.
constexpr uint64_t kTimerInputHz = 1193182;
constexpr uint64_t kTimerDivisor = 65536;

struct Core {
    Options options;
    std::unique_ptr<Host> host;
    std::array<InterruptHandler, 256> vectors{};
    uint64_t ticksDelivered = 0;
    uint32_t timeOfDay = 0;
    bool keepTrace = false;
    IdleReason lastIdle = IdleReason::Delay;
    bool briefIdle = false;
    std::vector<std::string> trace;
};

Core core;

uint64_t TickTimeUs(uint64_t tick) {
    return tick * kTimerDivisor * 1000000 / kTimerInputHz;
}

void BiosTimerHandler() {
    ++core.timeOfDay;
}

}  // namespace

void Start(const Options& options, std::unique_ptr<Host> host) {
    core = Core{};
    core.options = options;
    core.host = std::move(host);
    core.keepTrace = options.KeepTrace || !options.TracePath.empty();
    core.vectors[kTimerVector] = BiosTimerHandler;
    Internal::ResetVideo();
    Internal::ResetInput();
    Internal::ResetHeap(options.HeapBytes ? options.HeapBytes : kDefaultHeapBytes);
    Internal::ResetFiles();
    Audio::Reset(options);
    if (core.host) core.host->Attached();
}

void Stop() {
    Internal::FlushDacTrace();
    Internal::CloseFiles();
    Internal::ResetHeap(0);  // the machine is off: blocks the run left behind go too
    if (!core.options.TracePath.empty()) {
        std::ofstream out(core.options.TracePath);
        for (const auto& line : core.trace) out << line << '\n';
    }
    core.host.reset();
}

const Options& CurrentOptions() {
    return core.options;
}
Host& CurrentHost() {
    return *core.host;
}
bool Internal::HostAttached() {
    return core.host != nullptr;
}

uint64_t NowUs() {
    return core.host ? core.host->NowUs() : 0;
}
uint32_t ClockSeed() {
    return core.host ? core.host->ClockSeed() : 1;
}

uint64_t NextTickUs() {
    return TickTimeUs(core.ticksDelivered + 1);
}
uint64_t TicksSinceStart() {
    return core.ticksDelivered;
}

void DeliverDueTicks() {
    const uint64_t now = NowUs();
    while (TickTimeUs(core.ticksDelivered + 1) <= now) {
        ++core.ticksDelivered;
        if (InterruptHandler handler = core.vectors[kTimerVector]) handler();
    }
}

void Idle(IdleReason reason) {
    core.briefIdle = reason == IdleReason::Input && core.lastIdle != IdleReason::Input;
    core.lastIdle = reason;
    if (core.host) core.host->Idle(reason);
    DeliverDueTicks();
}

bool BriefIdle() {
    return core.briefIdle;
}
void Internal::NoteWait() {
    core.lastIdle = IdleReason::Delay;
}

void DelayMs(uint16_t ms) {
    Internal::NoteWait();
    if (!core.host) return;
    core.host->WaitUntil(NowUs() + uint64_t{ms} * 1000);
    DeliverDueTicks();
}

InterruptHandler GetInterruptVector(uint8_t vector) {
    return core.vectors[vector];
}
void SetInterruptVector(uint8_t vector, InterruptHandler handler) {
    core.vectors[vector] = handler;
}

void ReadVectorEntry(uint8_t vector, uint8_t* destination, size_t count) {
    std::fill(destination, destination + count, uint8_t{0});
    if (vector == kMusicVector) Audio::DriverEntry(destination, count);
}

uint32_t TimeOfDayTicks() {
    return core.timeOfDay;
}

void WriteLine(std::string_view text) {
    std::cout << text << '\n' << std::flush;
    if (core.keepTrace) Trace("stdout " + std::string(text));
}

void Exit(int code) {
    throw ProgramEnd{code};
}

bool Tracing() {
    return core.keepTrace;
}

namespace {

std::string TickStamp() {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%6llu ",
                  static_cast<unsigned long long>(core.ticksDelivered));
    return stamp;
}

}  // namespace

void Trace(std::string_view event) {
    if (!core.keepTrace) return;
    // Every other event ends a run of DAC writes; the retrace waits inside a
    // fade pass do not.
    if (event != "retrace") Internal::FlushDacTrace();
    core.trace.push_back(TickStamp() + std::string(event));
}

size_t Internal::ReserveTraceLine() {
    Internal::FlushDacTrace();
    core.trace.push_back(TickStamp());
    return core.trace.size() - 1;
}

void Internal::CompleteTraceLine(size_t line, std::string_view event) {
    if (line < core.trace.size()) core.trace[line] += event;
}

const std::vector<std::string>& TraceLines() {
    Internal::FlushDacTrace();
    return core.trace;
}
void ClearTrace() {
    Internal::FlushDacTrace();
    core.trace.clear();
}

}  // namespace Machine
