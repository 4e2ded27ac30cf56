// The recording reader on any text, and every recording it accepts replayed
// headless against a program that reads each key and mouse report it is
// given. The input's end line gets its true checksum first, so that the
// fuzzer reaches what lies behind the checksum.
#include <cstdio>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "platform/recording/tape_host.h"

namespace {

// Puts the FNV-1a of everything before the last line into its last word.
std::string Signed(std::string text) {
    if (text.size() < 2 || text.back() != '\n') return text;
    const size_t start = text.rfind('\n', text.size() - 2) + 1;
    const size_t lastWord = text.rfind(' ');
    if (text.compare(start, 4, "end ") != 0 || lastWord < start) return text;
    uint64_t hash = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < start; ++i)
        hash = (hash ^ static_cast<uint8_t>(text[i])) * 0x100000001B3ull;
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(hash));
    return text.substr(0, lastWord + 1) + sum + "\n";
}

void ReadEverything() {
    (void)Machine::ClockSeed();
    for (int pass = 0; pass < 20000; ++pass) {
        if (Machine::KeyWaiting()) Machine::ReadKeystroke();
        Machine::Registers mouse;
        mouse.AX = 11;
        Machine::MouseInterrupt(mouse);
        mouse.AX = 5;
        Machine::MouseInterrupt(mouse);
        if (pass % 3 == 0) Machine::DelayMs(2);
        if (pass % 5 == 0) (void)Machine::InPort(Machine::kInputStatusPort);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Machine::Tape::Recording recording;
    std::string error;
    if (!Machine::Tape::Parse(Signed(std::string(reinterpret_cast<const char*>(data), size)),
                              recording, error))
        return 0;
    Machine::Options options;
    Machine::ApplyRecordingOptions(recording.header, options);
    options.NoMusicDriver = true;
    if (options.HeapBytes > (1u << 20)) options.HeapBytes = 1u << 20;
    Machine::Run(
        options,
        Machine::CreateReplayHost(std::move(recording), Machine::CreateHeadlessHost({}), false),
        ReadEverything);
    return 0;
}
