#include "platform/headless/headless_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "output/output_file.h"
#include "platform/audio/audio.h"
#include "platform/audio/wav_header.h"

namespace Machine {
namespace {

constexpr uint32_t kWaitsWithUnreadInput = 20000;  // about 18 minutes of waiting

// Writes the run's sound as it is made: 16-bit mono PCM, the header's sizes
// filled in when the run ends. A write that fails ends the run.
class WavRecorder {
public:
    WavRecorder() = default;
    ~WavRecorder() = default;
    WavRecorder(const WavRecorder&) = delete;
    WavRecorder& operator=(const WavRecorder&) = delete;

    // Nothing to do without a path; false, with the line saying why, when the
    // file cannot be made.
    bool Open(const std::string& path, std::string& error) {
        path_ = path;
        if (path.empty()) return true;
        if (!file_.Open({"--wav", path}, error)) return false;
        WriteHeader(0);
        return true;
    }

    // Renders every frame up to the machine's present moment.
    void CatchUp() {
        if (!file_.IsOpen()) return;
        if (!Render()) {
            const std::string failure = Failure();
            file_.Discard();
            FailOutput(failure);
        }
    }

    // Completes the file; returns what could not be written, or nothing.
    std::string Finish() {
        if (!file_.IsOpen()) return {};
        std::string failure;
        if (!Render() || !WriteHeader(frames_)) {
            failure = Failure();
            file_.Discard();
        } else {
            file_.Commit(failure);
        }
        return failure;
    }

private:
    bool Render() {
        std::vector<int16_t> buffer(4096);
        const uint64_t target = Audio::FrameAtUs(NowUs());
        const uint64_t rendered = Audio::FramesRendered();
        uint64_t due = target > rendered ? target - rendered : 0;
        while (due > 0) {
            if (frames_ == Audio::kWavMostFrames) return Full();
            const auto n = static_cast<uint32_t>(
                std::min<uint64_t>({due, buffer.size(), Audio::kWavMostFrames - frames_}));
            Audio::Render(buffer.data(), n);
            if (std::fwrite(buffer.data(), sizeof(int16_t), n, file_.Stream()) != n) return false;
            frames_ += n;
            due -= n;
        }
        return !std::ferror(file_.Stream());
    }
    // A file that holds all a WAV can keeps its sound and takes no more; the
    // run goes on without it.
    bool Full() {
        if (!full_)
            std::fprintf(stderr, "zottel: --wav %s is full: it holds the run's first 13 h 31 min\n",
                         path_.c_str());
        full_ = true;
        return !std::ferror(file_.Stream());
    }
    // The sizes are filled in at the end; a device written directly (such
    // as /dev/null) keeps the first header.
    bool WriteHeader(uint64_t frames) {
        const auto fields = Audio::WavHeader(frames);
        std::FILE* file = file_.Stream();
        if (frames > 0 && !file_.Replaces()) return std::fflush(file) == 0;
        if (std::fseek(file, 0, SEEK_SET) != 0) return false;
        const bool ok = std::fwrite(fields.data(), sizeof fields, 1, file) == 1;
        return std::fseek(file, 0, SEEK_END) == 0 && ok && std::fflush(file) == 0;
    }
    std::string Failure() const {
        return "--wav " + path_ + ": cannot be written (" + std::strerror(errno) + ")";
    }
    std::string path_;
    Output::File file_;
    uint64_t frames_ = 0;
    bool full_ = false;
};

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(ScriptRunner script) : script_(std::move(script)) {}
    bool OpenWav(const std::string& path, std::string& error) { return wav_.Open(path, error); }

    uint64_t NowUs() override { return now_; }
    uint32_t ClockSeed() override { return CurrentOptions().Seed; }
    void Attached(InputSink& input) override { input_ = &input; }

    void Idle(IdleReason reason) override {
        script_.Run(reason, *input_);
        if (reason == IdleReason::Input && script_.Finished()) EndWhenNothingMoreComes();
        // A waiting program is next looked at when the timer ticks; one that
        // only glanced for a key is back a moment later.
        AdvanceTo(IdleEndUs(reason, now_));
    }

    void WaitUntil(uint64_t us) override { AdvanceTo(std::max(now_, us)); }
    std::string Finish() override { return wav_.Finish(); }

private:
    // Nothing more will ever come: end as if the window closed. Input still
    // queued may be read later (keys typed ahead of an entry), but not by a
    // program that keeps waiting for something else (keys while the menu
    // waits for a click): after many such waits the run ends all the same.
    void EndWhenNothingMoreComes() {
        const Unread unread = UnreadInput();
        if ((unread.keys == 0 && unread.presses == 0) ||
            ++waitsWithUnreadInput_ > kWaitsWithUnreadInput)
            throw ProgramEnd{0};
    }

    void AdvanceTo(uint64_t us) {
        now_ = us;
        wav_.CatchUp();
        if (now_ > CurrentOptions().MaxVirtualUs) {
            if (const std::string pending = script_.Pending(); !pending.empty()) {
                std::fprintf(stderr,
                             "zottel: the headless run went on longer than its time limit: %s\n",
                             pending.c_str());
                Trace("error time limit: " + pending);
            }
            input_->Line("Headless run stopped: it went on longer than its time limit");
            throw ProgramEnd{3};
        }
    }

    ScriptRunner script_;
    InputSink* input_ = nullptr;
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
    auto host = std::make_unique<HeadlessHost>(std::move(script));
    if (!host->OpenWav(hostOptions.WavPath, error)) return nullptr;
    return host;
}

std::unique_ptr<Host> CreateHeadlessHost(std::vector<ScriptCommand> commands) {
    ScriptRunner script;
    script.Set(std::move(commands));
    return std::make_unique<HeadlessHost>(std::move(script));
}

}  // namespace Machine
