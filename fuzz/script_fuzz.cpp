// The headless runner's script reader on any text, and every script it
// accepts run against a program that reads each key and mouse report it is
// given. Shots are left out: they write files.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "platform/script.h"

namespace {

// Polls like the program's waits do, until the script's end ends the run or
// the virtual time runs out.
void ReadEverything() {
    for (int pass = 0; pass < 20000; ++pass) {
        if (Machine::KeyWaiting()) Machine::ReadKeystroke();
        Machine::Registers mouse;
        mouse.AX = 3;
        Machine::MouseInterrupt(mouse);
        mouse.AX = 5;
        Machine::MouseInterrupt(mouse);
        Machine::Idle(Machine::IdleReason::Input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<Machine::ScriptCommand> commands;
    std::string error;
    if (!Machine::ParseScript(text, commands, error)) return 0;
    std::erase_if(commands, [](const auto& c) { return c.kind == Machine::ScriptCommand::Shot; });
    Machine::Options options;
    options.NoMusicDriver = true;
    options.MaxVirtualUs = 600ull * 1000000;
    Machine::Start(options, Machine::CreateHeadlessHost(std::move(commands)));
    Fuzz::Guarded([] {
        Machine::SetVideoMode(0x13);
        Machine::Registers reset;
        reset.AX = 0;
        Machine::MouseInterrupt(reset);
        ReadEverything();
    });
    Machine::Stop();
    return 0;
}
