#include "platform/headless/headless_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/audio/audio.h"

namespace Machine {
namespace {

constexpr uint32_t kWaitsWithUnreadInput = 20000;  // about 18 minutes of waiting

// Writes the run's sound as it is made: 16-bit mono PCM, the header's sizes
// filled in when the run ends. A write that fails ends the run.
class WavRecorder {
public:
    explicit WavRecorder(const std::string& path) : path_(path) {
        if (!path.empty()) file_ = std::fopen(path.c_str(), "wb");
        if (file_) WriteHeader(0);
    }
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;
    ~WavRecorder() {
        if (file_) std::fclose(file_);
    }

    // False when the file was asked for and could not be created.
    bool Opened() const { return path_.empty() || file_; }

    // Renders every frame up to the machine's present moment.
    void CatchUp() {
        if (!file_) return;
        if (!Render()) {
            const std::string failure = Failure();
            std::fclose(file_);
            file_ = nullptr;
            FailOutput(failure);
        }
    }

    // Completes the file; returns what could not be written, or nothing.
    std::string Finish() {
        if (!file_) return {};
        std::string failure = Render() && WriteHeader(frames_) ? std::string() : Failure();
        if (std::fclose(file_) != 0 && failure.empty()) failure = Failure();
        file_ = nullptr;
        return failure;
    }

private:
    bool Render() {
        std::vector<int16_t> buffer(4096);
        const uint64_t target = Audio::FrameAtUs(NowUs());
        const uint64_t rendered = Audio::FramesRendered();
        uint64_t due = target > rendered ? target - rendered : 0;
        while (due > 0) {
            const auto n = static_cast<uint32_t>(std::min<uint64_t>(due, buffer.size()));
            Audio::Render(buffer.data(), n);
            if (std::fwrite(buffer.data(), sizeof(int16_t), n, file_) != n) return false;
            frames_ += n;
            due -= n;
        }
        return !std::ferror(file_);
    }
    bool WriteHeader(uint64_t frames) {
        const auto data = static_cast<uint32_t>(std::min<uint64_t>(frames * 2, 0xFFFFFFF0u));
        const uint32_t rate = Audio::kSampleRateHz;
        const uint32_t fields[] = {0x46464952, 36 + data, 0x45564157, 0x20746D66, 16,  0x00010001,
                                   rate,       rate * 2,  0x00100002, 0x61746164, data};
        std::fseek(file_, 0, SEEK_SET);
        const bool ok = std::fwrite(fields, sizeof fields, 1, file_) == 1;
        std::fseek(file_, 0, SEEK_END);
        return ok && std::fflush(file_) == 0;
    }
    std::string Failure() const {
        return "--wav " + path_ + ": cannot be written (" + std::strerror(errno) + ")";
    }
    std::string path_;
    std::FILE* file_ = nullptr;
    uint64_t frames_ = 0;
};

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(ScriptRunner script, const std::string& wavPath = {})
        : script_(std::move(script)), wav_(wavPath) {}

    uint64_t NowUs() override { return now_; }
    uint32_t ClockSeed() override { return CurrentOptions().Seed; }

    void Idle(IdleReason reason) override {
        script_.Run(reason);
        if (reason == IdleReason::Input && script_.Finished()) EndWhenNothingMoreComes();
        // A waiting program is next looked at when the timer ticks; one that
        // only glanced for a key is back a moment later.
        AdvanceTo(IdleEndUs(reason, now_));
    }

    void WaitUntil(uint64_t us) override { AdvanceTo(std::max(now_, us)); }
    std::string Finish() override { return wav_.Finish(); }
    bool Opened() const { return wav_.Opened(); }

private:
    // Nothing more will ever come: end as if the window closed. Input still
    // queued may be read later (keys typed ahead of an entry), but not by a
    // program that keeps waiting for something else (keys while the menu
    // waits for a click): after many such waits the run ends all the same.
    void EndWhenNothingMoreComes() {
        if (!KeystrokeQueued() || ++waitsWithUnreadInput_ > kWaitsWithUnreadInput)
            throw ProgramEnd{0};
    }

    void AdvanceTo(uint64_t us) {
        now_ = us;
        wav_.CatchUp();
        if (now_ > CurrentOptions().MaxVirtualUs) {
            WriteLine("Headless run stopped: it went on longer than its time limit");
            throw ProgramEnd{3};
        }
    }

    ScriptRunner script_;
    WavRecorder wav_;
    uint64_t now_ = 0;
    uint32_t waitsWithUnreadInput_ = 0;
};

}  // namespace

std::unique_ptr<Host> CreateHeadlessHost(const Options& options, const HostOptions& hostOptions,
                                         std::string& error) {
    ScriptRunner script;
    if (!hostOptions.ScriptPath.empty() &&
        !script.Load(hostOptions.ScriptPath, options.ShotsDir, error))
        return nullptr;
    auto host = std::make_unique<HeadlessHost>(std::move(script), hostOptions.WavPath);
    if (!host->Opened()) {
        error =
            "--wav " + hostOptions.WavPath + ": cannot be written (" + std::strerror(errno) + ")";
        return nullptr;
    }
    return host;
}

std::unique_ptr<Host> CreateHeadlessHost(std::vector<ScriptCommand> commands) {
    ScriptRunner script;
    script.Set(std::move(commands));
    return std::make_unique<HeadlessHost>(std::move(script));
}

}  // namespace Machine
