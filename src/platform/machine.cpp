// Lifecycle, time, the timer interrupt, the console and the trace.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>

#include "output/output_file.h"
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
    bool outputFailed = false;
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
    // Without sound the program runs as on a PC without the music driver,
    // unless it must meet the driver as a recorded run did.
    if (core.host && !core.host->PlaysSound() && !options.KeepMusicDriver)
        core.options.NoMusicDriver = true;
    core.keepTrace = options.KeepTrace || !options.TracePath.empty();
    core.vectors[kTimerVector] = BiosTimerHandler;
    Internal::ResetVideo();
    Internal::ResetInput();
    Internal::ResetHeap(options.HeapBytes ? options.HeapBytes : kDefaultHeapBytes);
    Internal::ResetFiles();
    Audio::Reset(core.options);
    if (core.host) core.host->Attached(MachineInput());
}

namespace {

std::string WriteTraceFile() {
    Output::File file;
    std::string error;
    if (!file.Open({"--trace", core.options.TracePath}, error)) return error;
    for (const std::string& line : core.trace) {
        std::fputs(line.c_str(), file.Stream());
        std::fputc('\n', file.Stream());
    }
    return file.Commit(error) ? std::string() : error;
}

int InternalError(std::string_view what) {
    std::fprintf(stderr, "zottel: the run ended on an internal error: %.*s\n",
                 static_cast<int>(what.size()), what.data());
    Trace("error internal: " + std::string(what));
    return 4;
}

}  // namespace

std::string Stop() {
    Internal::FlushDacTrace();
    Internal::CloseFiles();
    Internal::ResetHeap(0);  // the machine is off: blocks the run left behind go too
    std::string failed = core.host ? core.host->Finish() : std::string();
    if (!core.options.TracePath.empty()) {
        std::string traceFailed = WriteTraceFile();
        if (failed.empty()) failed = std::move(traceFailed);
    }
    core.host.reset();
    return failed;
}

int Run(const Options& options, std::unique_ptr<Host> host, void (*program)()) {
    Start(options, std::move(host));
    int code = 0;
    try {
        program();
    } catch (const ProgramEnd& end) {
        code = end.Code;
    } catch (const std::exception& error) {
        code = InternalError(error.what());
    } catch (...) {
        code = InternalError("an exception of unknown type");
    }
    if (core.host) code = core.host->Stopped(code);
    if (const std::string failed = Stop(); !failed.empty()) {
        std::fprintf(stderr, "zottel: %s\n", failed.c_str());
        if (code == 0) code = 2;
    }
    return code;
}

void FailOutput(const std::string& message) {
    std::fprintf(stderr, "zottel: %s\n", message.c_str());
    Trace("error " + message);
    core.outputFailed = true;
    throw ProgramEnd{2};
}

bool OutputFailed() {
    return core.outputFailed;
}

const Options& CurrentOptions() {
    return core.options;
}
Host& Internal::CurrentHost() {
    return *core.host;
}
bool Internal::HostAttached() {
    return core.host != nullptr;
}

uint64_t NowUs() {
    return core.host ? core.host->NowUs() : 0;
}
std::string_view Language() {
    return core.options.Language.empty() ? std::string_view("de") : core.options.Language;
}
uint32_t ClockSeed() {
    return core.host ? core.host->ClockSeed() : 1;
}

uint64_t NextTickUs() {
    return TickTimeUs(core.ticksDelivered + 1);
}
uint64_t IdleEndUs(IdleReason reason, uint64_t nowUs) {
    constexpr uint64_t kGlanceUs = 1000;
    if (reason == IdleReason::Input && BriefIdle()) return nowUs + kGlanceUs;
    return std::max(nowUs + 1, NextTickUs());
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
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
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
