#include "platform/recording/tape_host.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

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

bool EndsRun(const Tape::Entry& entry) {
    return std::any_of(entry.events.begin(), entry.events.end(),
                       [](const Event& e) { return e.kind == Event::Quit; });
}

// A place in the picture.
struct Place {
    int x = 0, y = 0;
    bool operator==(const Place&) const = default;
};

// Recording, the host in front of the machine: the inner host hands its
// input here (InputSink), and what passes on to the machine is written
// down, one entry a pass. Replaying, the recording is the source; the inner
// host's input goes nowhere, and a key or a click of the user ends the
// replay (Live: the run goes on with the user's input, unrecorded).
class TapeHost final : public Host, private InputSink {
public:
    enum class Mode { Record, Replay, Live };

    TapeHost(std::unique_ptr<Host> inner, bool paced, Mode mode)
        : inner_(std::move(inner)), paced_(paced), mode_(mode) {}

    std::unique_ptr<Tape::Writer> writer;
    Tape::Header header;
    // Replaying: the recording, read an entry at a time.
    void Play(Tape::Recording recording);

    uint64_t NowUs() override { return now_; }
    uint32_t ClockSeed() override;
    void Idle(IdleReason reason) override;
    void WaitUntil(uint64_t us) override;
    bool PlaysSound() const override { return inner_->PlaysSound(); }
    void Attached(InputSink& machine) override;
    void DisplayChanged() override { inner_->DisplayChanged(); }
    int Stopped(int exitCode) override;
    std::string Finish() override;

private:
    void Key(uint16_t keystroke) override;
    void PointerAt(int x, int y) override;
    PressTaken Press() override;
    void Shot(const std::string& name) override;
    void Line(std::string_view text) override;

    void LivePass(PassKind kind, uint64_t end, const std::function<void()>& call);
    void BeginPass(PassKind kind);
    void EndPass(PassKind kind);
    Place PassPointer(PassKind kind);
    bool Acted() const { return !keys_.empty() || !presses_.empty(); }
    void WaitForEnd(uint64_t end);
    void ReplayPass(PassKind kind, uint64_t end);
    bool EntryForPass(PassKind kind, uint64_t usualEnd);
    void TakeNext() { more_ = entries_.Next(next_); }
    void ApplyEvents(const Tape::Entry& entry);
    void WatchUntil(uint64_t end);
    void Write(const Tape::Entry& entry);
    [[noreturn]] void Diverge(const std::string& what);

    std::unique_ptr<Host> inner_;
    InputSink* machine_ = nullptr;
    bool paced_;
    Mode mode_;
    uint64_t now_ = 0;
    uint64_t pass_ = 0;
    // The pass under way: its shots and lines so far, the keys and presses
    // handed on, and the host pointer, which reaches the machine with a
    // press or at the end of the pass.
    Tape::Entry entry_;
    std::vector<Event> keys_, presses_;
    Place pointer_;
    std::optional<Place> pressedAt_;  // a first press of this pass, where it was made
    // The machine's pointer, as the passes so far left it.
    Place at_;
    // Pointer motion handed over during a wait, kept back for the next pass
    // (a wait may come a thousand times a second).
    std::optional<Place> held_;
    bool writeFailed_ = false;
    // Replay: the recording, its next entry (if more_) and the one of this
    // pass; whether the user pressed a key or clicked.
    Tape::Recording tape_;
    Tape::Entries entries_;
    Tape::Entry next_, current_;
    bool more_ = false;
    bool diverged_ = false;
    bool userActed_ = false;
};

void TapeHost::Play(Tape::Recording recording) {
    tape_ = std::move(recording);
    entries_ = Tape::Entries(tape_);
    TakeNext();
}

uint32_t TapeHost::ClockSeed() {
    if (mode_ == Mode::Replay) {
        if (!more_ || !next_.isSeed || next_.pass != pass_)
            Diverge("the program asks for its random seed where the recorded run did not");
        const uint32_t seed = next_.seed;
        TakeNext();
        return seed;
    }
    const uint32_t seed = inner_->ClockSeed();
    Tape::Entry entry = MakeEntry(pass_, PassKind::Input);
    entry.isSeed = true;
    entry.seed = seed;
    Write(entry);
    return seed;
}

void TapeHost::Attached(InputSink& machine) {
    machine_ = &machine;
    inner_->Attached(*this);
    if (mode_ != Mode::Record) return;
    header.musicDriver = Audio::DriverInstalled();
    writer->WriteHeader(header);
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

// ---- What the inner host hands over -------------------------------------------

void TapeHost::Key(uint16_t keystroke) {
    if (mode_ == Mode::Replay) {
        userActed_ = true;
        return;
    }
    machine_->Key(keystroke);
    keys_.push_back(MakeEvent(Event::Key));
    keys_.back().keystroke = keystroke;
}

void TapeHost::PointerAt(int x, int y) {
    // Clamped as the machine takes it: the recording holds places in the
    // picture.
    if (mode_ != Mode::Replay) pointer_ = {std::clamp(x, 0, 319), std::clamp(y, 0, 199)};
}

PressTaken TapeHost::Press() {
    if (mode_ == Mode::Replay) {
        userActed_ = userActed_ || !CurrentOptions().NoMouse;
        return PressTaken::No;
    }
    machine_->PointerAt(pointer_.x, pointer_.y);
    const PressTaken taken = machine_->Press();
    if (taken == PressTaken::First) {
        pressedAt_ = pointer_;
        presses_.push_back(MakeEvent(Event::Press, pointer_.x, pointer_.y));
    } else if (taken == PressTaken::More) {
        presses_.push_back(MakeEvent(Event::PressAgain));
    }
    return taken;
}

void TapeHost::Shot(const std::string& name) {
    machine_->Shot(name);
    if (mode_ != Mode::Replay) entry_.events.push_back(TextEvent(Event::Shot, name));
}

void TapeHost::Line(std::string_view text) {
    machine_->Line(text);
    if (mode_ != Mode::Replay) entry_.events.push_back(TextEvent(Event::Line, text));
}

// ---- Recording ------------------------------------------------------------------

// A pass of the inner host, written down. Its time is that of a headless
// run; on the desktop an idle pass lasts until then in real time too, unless
// a key or a click ends it earlier (that moment is recorded).
void TapeHost::LivePass(PassKind kind, uint64_t end, const std::function<void()>& call) {
    const uint64_t start = now_;
    BeginPass(kind);
    try {
        call();
        if (paced_ && kind != PassKind::Wait) WaitForEnd(end);
    } catch (const ProgramEnd& ended) {
        entry_.events.push_back(MakeEvent(Event::Quit));
        entry_.events.back().code = ended.Code;
        Write(entry_);
        throw;
    }
    now_ = end;
    if (paced_ && kind != PassKind::Wait && Acted()) {
        const uint64_t real = inner_->NowUs();
        if (real < end) now_ = std::max(real, start + 1);
        if (now_ < end) entry_.lastedUs = static_cast<uint32_t>(now_ - start);
    }
    EndPass(kind);
    if (!entry_.events.empty()) Write(entry_);
}

void TapeHost::BeginPass(PassKind kind) {
    entry_ = MakeEntry(pass_, kind);
    keys_.clear();
    presses_.clear();
    pressedAt_.reset();
    pointer_ = at_;
}

// The pointer reaches the machine where the pass leaves it, and the entry
// gets the pass's input in the order that gives the same again: the keys,
// the presses (a first one with its place), then the pointer if it moved on.
void TapeHost::EndPass(PassKind kind) {
    const Place place = PassPointer(kind);
    machine_->PointerAt(place.x, place.y);
    std::vector<Event>& events = entry_.events;
    events.insert(events.end(), keys_.begin(), keys_.end());
    events.insert(events.end(), presses_.begin(), presses_.end());
    if (place != pressedAt_.value_or(at_))
        events.push_back(MakeEvent(Event::Pointer, place.x, place.y));
    at_ = place;
}

// On the desktop, motion during a wait is kept back for the next pass; it
// comes then unless that pass moves the pointer itself.
Place TapeHost::PassPointer(PassKind kind) {
    Place place = pointer_;
    if (!paced_) return place;
    if (held_ && place == at_) place = *held_;
    held_.reset();
    if (kind != PassKind::Wait || place == at_ || !presses_.empty()) return place;
    held_ = place;
    return at_;
}

void TapeHost::WaitForEnd(uint64_t end) {
    for (uint64_t real = inner_->NowUs(); real < end; real = inner_->NowUs()) {
        if (Acted()) return;
        inner_->WaitUntil(std::min(end, real + kSliceUs));
    }
}

void TapeHost::Write(const Tape::Entry& entry) {
    if (mode_ != Mode::Record || writeFailed_) return;
    writer->Write(entry);
    if (!writer->Failed()) return;
    writeFailed_ = true;
    FailOutput("--record " + writer->Path() + ": cannot be written any further");
}

// ---- Replaying ------------------------------------------------------------------

void TapeHost::ReplayPass(PassKind kind, uint64_t end) {
    const bool recorded = EntryForPass(kind, end);
    if (recorded && current_.lastedUs) end = now_ + current_.lastedUs;
    if (recorded && EndsRun(current_)) ApplyEvents(current_);
    if (paced_)
        WatchUntil(end);
    else
        inner_->WaitUntil(end);
    now_ = end;
    if (recorded && mode_ == Mode::Replay) ApplyEvents(current_);
}

// Whether the recording has an entry for this pass (then current_), after
// checking that the replay is where the recording was.
bool TapeHost::EntryForPass(PassKind kind, uint64_t usualEnd) {
    if (pass_ > tape_.endPass || TicksSinceStart() > tape_.endTick)
        Diverge("the recorded run had ended here");
    if (!more_) return false;
    if (next_.isSeed && next_.pass < pass_)
        Diverge("the recorded run asked for its random seed earlier");
    if (next_.isSeed || next_.pass > pass_) return false;
    if (next_.kind != kind || next_.tick != TicksSinceStart())
        Diverge("the recorded run was in another kind of wait or at another tick here");
    if (next_.lastedUs && (kind == PassKind::Wait || now_ + next_.lastedUs >= usualEnd))
        Diverge("the recorded pass lasted longer than a pass can");
    std::swap(current_, next_);
    TakeNext();
    return true;
}

void TapeHost::ApplyEvents(const Tape::Entry& entry) {
    for (const Event& e : entry.events) {
        switch (e.kind) {
            case Event::Key:
                machine_->Key(e.keystroke);
                break;
            case Event::Pointer:
                at_ = {e.x, e.y};
                machine_->PointerAt(e.x, e.y);
                break;
            case Event::Press:
                at_ = {e.x, e.y};
                machine_->PointerAt(e.x, e.y);
                machine_->Press();
                break;
            case Event::PressAgain:
                machine_->Press();
                break;
            case Event::Shot:
                machine_->Shot(e.text);
                break;
            case Event::Line:
                machine_->Line(e.text);
                break;
            case Event::Quit:
                throw ProgramEnd{e.code};
        }
    }
}

// Real time in the window up to the end of the pass. The user's pointer
// motion is not used; a key or a click ends the replay (it is dropped, as is
// all else of that moment), and the program is the user's from here on.
void TapeHost::WatchUntil(uint64_t end) {
    userActed_ = false;
    for (;;) {
        const uint64_t real = inner_->NowUs();
        if (real < end) inner_->WaitUntil(std::min(end, real + kSliceUs));
        if (userActed_) {
            mode_ = Mode::Live;
            return;
        }
        if (real >= end) return;
    }
}

int TapeHost::Stopped(int exitCode) {
    if (mode_ == Mode::Record) {
        writer->WriteEnd(exitCode, pass_, TicksSinceStart());
        return exitCode;
    }
    // An output the replay could not write ended it, not the program.
    if (mode_ == Mode::Live || diverged_ || OutputFailed()) return exitCode;
    std::string what;
    if (exitCode != tape_.endCode)
        what = "the run ended with exit code " + std::to_string(exitCode) +
               ", the recorded run with " + std::to_string(tape_.endCode);
    else if (pass_ != tape_.endPass || more_)
        what = "the run ended at its pass " + std::to_string(pass_) +
               ", the recorded run at pass " + std::to_string(tape_.endPass) + " (tick " +
               std::to_string(tape_.endTick) + ")";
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
    host->Play(std::move(recording));
    return host;
}

void ApplyRecordingOptions(const Tape::Header& header, Options& options) {
    options.HeapBytes = header.heapBytes;
    options.NoMouse = !header.mouse;
    options.NoMusicDriver = !header.musicDriver;
    options.KeepMusicDriver = true;
    options.Language = header.language;
    // The recording's own end bounds the run.
    options.MaxVirtualUs = std::numeric_limits<uint64_t>::max();
}

}  // namespace Machine
