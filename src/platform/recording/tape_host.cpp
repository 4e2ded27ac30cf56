#include "platform/recording/tape_host.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include "platform/audio/audio.h"
#include "platform/host.h"

namespace Machine {
namespace {

void SayDiverged(const std::string& what) {
    std::fprintf(stderr,
                 "zottel: the replay went another way than its recording at tick %llu: %s\n",
                 static_cast<unsigned long long>(TicksSinceStart()), what.c_str());
}

using Tape::Event;
using Tape::PassKind;

// A paced wait looks for keys and clicks this often.
constexpr uint64_t kSliceUs = 4000;

PassKind KindOf(IdleReason reason) {
    return reason == IdleReason::Input ? PassKind::Input : PassKind::Ticks;
}

Event MakeEvent(Event::Kind kind, int x = 0, int y = 0) {
    Event e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

Event TextEvent(Event::Kind kind, std::string_view text) {
    Event e = MakeEvent(kind);
    e.text = text;
    return e;
}

Tape::Entry MakeEntry(uint64_t pass, PassKind kind) {
    Tape::Entry entry;
    entry.pass = pass;
    entry.tick = TicksSinceStart();
    entry.kind = kind;
    return entry;
}

// A key or a click: what ends a wait at once (pointer motion does not).
bool Acted(const InputState& before, const InputState& after) {
    return after.keyCount > before.keyCount || after.presses > before.presses;
}

// What the host handed over between two states, as the events that give the
// same state again (a first press carries the place it was made at).
void AddInputEvents(const InputState& before, const InputState& after, std::vector<Event>& out) {
    for (const uint16_t key : QueuedKeysFrom(before.keyCount)) {
        out.push_back(MakeEvent(Event::Key));
        out.back().keystroke = key;
    }
    int x = before.x, y = before.y;
    for (uint16_t press = before.presses; press < after.presses; ++press) {
        if (press == 0) {
            x = after.pressX;
            y = after.pressY;
            out.push_back(MakeEvent(Event::Press, x, y));
        } else {
            out.push_back(MakeEvent(Event::PressAgain));
        }
    }
    if (after.x != x || after.y != y) out.push_back(MakeEvent(Event::Pointer, after.x, after.y));
}

void ReplayShot(const std::string& name) {
    // Shots of a replay go only where the command line says.
    const std::string& dir = CurrentOptions().ShotsDir;
    const std::string path = dir + "/" + name + ".png";
    if (!dir.empty() && !WriteScreenshot(path)) {
        Trace("shot " + name + " failed");
        FailOutput("shot " + name + ": " + path + " cannot be written");
    }
    Trace("shot " + name);
}

void ApplyEvents(const Tape::Entry& entry) {
    for (const Event& e : entry.events) {
        switch (e.kind) {
            case Event::Key:
                PushKeystroke(e.keystroke);
                break;
            case Event::Pointer:
                SetMousePosition(e.x, e.y);
                break;
            case Event::Press:
                SetMousePosition(e.x, e.y);
                AddMousePress();
                break;
            case Event::PressAgain:
                AddMousePress();
                break;
            case Event::Shot:
                ReplayShot(e.text);
                break;
            case Event::Line:
                WriteLine(e.text);
                break;
            case Event::Quit:
                throw ProgramEnd{e.code};
        }
    }
}

bool EndsRun(const Tape::Entry& entry) {
    return std::any_of(entry.events.begin(), entry.events.end(),
                       [](const Event& e) { return e.kind == Event::Quit; });
}

class TapeHost final : public Host {
public:
    enum class Mode { Record, Replay, Live };

    TapeHost(std::unique_ptr<Host> inner, bool paced, Mode mode)
        : inner_(std::move(inner)), paced_(paced), mode_(mode) {}

    std::unique_ptr<Tape::Writer> writer;
    Tape::Header header;
    Tape::Recording tape;

    uint64_t NowUs() override { return now_; }
    uint32_t ClockSeed() override;
    void Idle(IdleReason reason) override;
    void WaitUntil(uint64_t us) override;
    void Attached() override;
    void DisplayChanged() override { inner_->DisplayChanged(); }
    void LineWritten(std::string_view text) override;
    void ShotTaken(const std::string& name) override;
    int Stopped(int exitCode) override;
    std::string Finish() override;

private:
    void LivePass(PassKind kind, uint64_t end, const std::function<void()>& call);
    void WaitForEnd(uint64_t end, const InputState& before);
    InputState HoldBackMotion(PassKind kind, const InputState& before, InputState after);
    void ReplayPass(PassKind kind, uint64_t end);
    const Tape::Entry* EntryForPass(PassKind kind, uint64_t usualEnd);
    void ShowUntil(uint64_t end);
    void Write(const Tape::Entry& entry);
    [[noreturn]] void Diverge(const std::string& what);

    std::unique_ptr<Host> inner_;
    bool paced_;
    Mode mode_;
    uint64_t now_ = 0;
    uint64_t pass_ = 0;
    // Recording: the pass under way and what the host did in it so far.
    bool inPass_ = false;
    Tape::Entry entry_;
    bool writeFailed_ = false;
    // Pointer motion handed over during a wait, kept back for the next idle
    // pass (a wait may come a thousand times a second).
    bool motionHeld_ = false;
    int heldX_ = 0, heldY_ = 0;
    // Replay: the next entry.
    size_t next_ = 0;
    bool diverged_ = false;
};

uint32_t TapeHost::ClockSeed() {
    if (mode_ == Mode::Replay) {
        if (next_ < tape.entries.size() && tape.entries[next_].isSeed &&
            tape.entries[next_].pass == pass_)
            return tape.entries[next_++].seed;
        Diverge("the program asks for its random seed where the recorded run did not");
    }
    const uint32_t seed = inner_->ClockSeed();
    Tape::Entry entry = MakeEntry(pass_, PassKind::Input);
    entry.isSeed = true;
    entry.seed = seed;
    Write(entry);
    return seed;
}

void TapeHost::Attached() {
    inner_->Attached();
    if (mode_ == Mode::Record) {
        header.musicDriver = Audio::DriverInstalled();
        writer->WriteHeader(header);
    } else if (tape.header.musicDriver && !Audio::DriverInstalled()) {
        // A computer without sound output: the driver stays, and plays to
        // nobody, so that the program meets it as the recorded run did.
        Audio::Reset(CurrentOptions());
    }
}

void TapeHost::Idle(IdleReason reason) {
    ++pass_;
    const uint64_t end = IdleEndUs(reason, now_);
    if (mode_ == Mode::Replay)
        ReplayPass(KindOf(reason), end);
    else
        LivePass(KindOf(reason), end, [&] { inner_->Idle(reason); });
}

void TapeHost::WaitUntil(uint64_t us) {
    ++pass_;
    const uint64_t end = std::max(now_, us);
    if (mode_ == Mode::Replay)
        ReplayPass(PassKind::Wait, end);
    else
        LivePass(PassKind::Wait, end, [&] { inner_->WaitUntil(us); });
}

// A pass of the inner host, written down. Its time is that of a headless
// run; on the desktop an idle pass lasts until then in real time too, unless
// a key or a click ends it earlier (that moment is recorded).
void TapeHost::LivePass(PassKind kind, uint64_t end, const std::function<void()>& call) {
    const uint64_t start = now_;
    const InputState before = CurrentInput();
    entry_ = MakeEntry(pass_, kind);
    inPass_ = true;
    try {
        call();
        if (paced_ && kind != PassKind::Wait) WaitForEnd(end, before);
    } catch (const ProgramEnd& ended) {
        inPass_ = false;
        entry_.events.push_back(MakeEvent(Event::Quit));
        entry_.events.back().code = ended.Code;
        Write(entry_);
        throw;
    }
    inPass_ = false;
    InputState after = CurrentInput();
    if (paced_) after = HoldBackMotion(kind, before, after);
    now_ = end;
    if (paced_ && kind != PassKind::Wait && Acted(before, after)) {
        const uint64_t real = inner_->NowUs();
        if (real < end) now_ = std::max(real, start + 1);
        if (now_ < end) entry_.lastedUs = static_cast<uint32_t>(now_ - start);
    }
    AddInputEvents(before, after, entry_.events);
    if (!entry_.events.empty()) Write(entry_);
}

void TapeHost::WaitForEnd(uint64_t end, const InputState& before) {
    for (uint64_t real = inner_->NowUs(); real < end; real = inner_->NowUs()) {
        if (Acted(before, CurrentInput())) return;
        inner_->WaitUntil(std::min(end, real + kSliceUs));
    }
}

InputState TapeHost::HoldBackMotion(PassKind kind, const InputState& before, InputState after) {
    if (motionHeld_ && after.x == before.x && after.y == before.y) {
        SetMousePosition(heldX_, heldY_);
        after = CurrentInput();
    }
    motionHeld_ = false;
    const bool moved = after.x != before.x || after.y != before.y;
    if (kind != PassKind::Wait || !moved || after.presses != before.presses) return after;
    motionHeld_ = true;
    heldX_ = after.x;
    heldY_ = after.y;
    after.x = before.x;
    after.y = before.y;
    RestoreInput(after);
    return after;
}

void TapeHost::ReplayPass(PassKind kind, uint64_t end) {
    const Tape::Entry* entry = EntryForPass(kind, end);
    if (entry && entry->lastedUs) end = now_ + entry->lastedUs;
    if (entry && EndsRun(*entry)) ApplyEvents(*entry);
    if (paced_)
        ShowUntil(end);
    else
        inner_->WaitUntil(end);
    now_ = end;
    if (entry && mode_ == Mode::Replay) ApplyEvents(*entry);
}

// The recorded entry of this pass, if there is one, after checking that the
// replay is where the recording was.
const Tape::Entry* TapeHost::EntryForPass(PassKind kind, uint64_t usualEnd) {
    if (pass_ > tape.endPass || TicksSinceStart() > tape.endTick)
        Diverge("the recorded run had ended here");
    if (next_ >= tape.entries.size()) return nullptr;
    const Tape::Entry& entry = tape.entries[next_];
    if (entry.isSeed && entry.pass < pass_)
        Diverge("the recorded run asked for its random seed earlier");
    if (entry.isSeed || entry.pass > pass_) return nullptr;
    if (entry.kind != kind || entry.tick != TicksSinceStart())
        Diverge("the recorded run was in another kind of wait or at another tick here");
    if (entry.lastedUs && (kind == PassKind::Wait || now_ + entry.lastedUs >= usualEnd))
        Diverge("the recorded pass lasted longer than a pass can");
    ++next_;
    return &entry;
}

// Real time in the window up to the end of the pass. The user's pointer
// motion is not used; a key or a click ends the replay, and the program is
// the user's from here on.
void TapeHost::ShowUntil(uint64_t end) {
    const InputState before = CurrentInput();
    for (;;) {
        const uint64_t real = inner_->NowUs();
        if (real < end) inner_->WaitUntil(std::min(end, real + kSliceUs));
        const InputState now = CurrentInput();
        if (!(now == before)) RestoreInput(before);
        if (Acted(before, now)) {
            mode_ = Mode::Live;
            return;
        }
        if (real >= end) return;
    }
}

void TapeHost::LineWritten(std::string_view text) {
    if (mode_ == Mode::Record && inPass_) entry_.events.push_back(TextEvent(Event::Line, text));
}

void TapeHost::ShotTaken(const std::string& name) {
    if (mode_ == Mode::Record && inPass_) entry_.events.push_back(TextEvent(Event::Shot, name));
}

void TapeHost::Write(const Tape::Entry& entry) {
    if (mode_ != Mode::Record || writeFailed_) return;
    writer->Write(entry);
    if (!writer->Failed()) return;
    writeFailed_ = true;
    FailOutput("--record " + writer->Path() + ": cannot be written any further");
}

int TapeHost::Stopped(int exitCode) {
    if (mode_ == Mode::Record) {
        writer->WriteEnd(exitCode, pass_, TicksSinceStart());
        return exitCode;
    }
    if (mode_ == Mode::Live || diverged_) return exitCode;
    std::string what;
    if (exitCode != tape.endCode)
        what = "the run ended with exit code " + std::to_string(exitCode) +
               ", the recorded run with " + std::to_string(tape.endCode);
    else if (pass_ != tape.endPass || next_ != tape.entries.size())
        what = "the run ended at its pass " + std::to_string(pass_) +
               ", the recorded run at pass " + std::to_string(tape.endPass) + " (tick " +
               std::to_string(tape.endTick) + ")";
    if (what.empty()) return exitCode;
    SayDiverged(what);
    return kReplayDivergedExit;
}

std::string TapeHost::Finish() {
    std::string failed = inner_->Finish();
    if (failed.empty() && mode_ == Mode::Record && writer->Failed() && !writeFailed_)
        failed = "--record " + writer->Path() + ": its end cannot be written";
    return failed;
}

void TapeHost::Diverge(const std::string& what) {
    diverged_ = true;
    SayDiverged(what);
    throw ProgramEnd{kReplayDivergedExit};
}

}  // namespace

std::unique_ptr<Tape::Writer> OpenRecording(const std::string& path, std::string& error) {
    auto writer = std::make_unique<Tape::Writer>();
    if (!writer->Open(path, error)) return nullptr;
    return writer;
}

std::unique_ptr<Host> CreateRecordingHost(std::unique_ptr<Host> inner, bool paced,
                                          std::unique_ptr<Tape::Writer> writer,
                                          Tape::Header header) {
    auto host = std::make_unique<TapeHost>(std::move(inner), paced, TapeHost::Mode::Record);
    host->writer = std::move(writer);
    host->header = std::move(header);
    return host;
}

std::unique_ptr<Host> CreateReplayHost(Tape::Recording recording, std::unique_ptr<Host> inner,
                                       bool paced) {
    auto host = std::make_unique<TapeHost>(std::move(inner), paced, TapeHost::Mode::Replay);
    host->tape = std::move(recording);
    return host;
}

void ApplyRecordingOptions(const Tape::Header& header, Options& options) {
    options.HeapBytes = header.heapBytes;
    options.NoMouse = !header.mouse;
    options.NoMusicDriver = !header.musicDriver;
    options.Language = header.language;
    // The recording's own end bounds the run.
    options.MaxVirtualUs = std::numeric_limits<uint64_t>::max();
}

}  // namespace Machine
