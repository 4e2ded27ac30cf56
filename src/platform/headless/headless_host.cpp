#include "platform/headless/headless_host.h"

#include <algorithm>

namespace Machine {
namespace {

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(ScriptRunner script) : script_(std::move(script)) {}

    uint64_t NowUs() override { return now_; }
    uint32_t ClockSeed() override { return CurrentOptions().Seed; }

    void Idle(IdleReason reason) override {
        script_.Run(reason);
        if (reason == IdleReason::Input && script_.Finished() && !KeystrokeQueued())
            throw ProgramEnd{0};  // nothing more will ever come: as if the window closed
        // A waiting program is next looked at when the timer ticks.
        AdvanceTo(std::max(now_ + 1, NextTickUs()));
    }

    void WaitUntil(uint64_t us) override { AdvanceTo(std::max(now_, us)); }

private:
    void AdvanceTo(uint64_t us) {
        now_ = us;
        if (now_ > CurrentOptions().MaxVirtualUs) {
            WriteLine("Headless run stopped: it went on longer than its time limit");
            throw ProgramEnd{3};
        }
    }

    ScriptRunner script_;
    uint64_t now_ = 0;
};

}  // namespace

std::unique_ptr<Host> CreateHeadlessHost(const Options& options, std::string& error) {
    ScriptRunner script;
    if (!options.ScriptPath.empty() && !script.Load(options.ScriptPath, error)) return nullptr;
    return std::make_unique<HeadlessHost>(std::move(script));
}

std::unique_ptr<Host> CreateHeadlessHost(std::vector<ScriptCommand> commands) {
    ScriptRunner script;
    script.Set(std::move(commands));
    return std::make_unique<HeadlessHost>(std::move(script));
}

}  // namespace Machine
