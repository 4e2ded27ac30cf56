// The stream that the speaker and the music driver are mixed into, and its
// clock.
#include "platform/audio/audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <mutex>

#include "platform/audio/audio_internal.h"
#include "platform/audio/song_player.h"
#include "platform/audio/speaker_synth.h"

namespace Machine::Audio {
namespace {

// Changes kept for a stream nobody renders; older ones are applied at once.
constexpr size_t kMaxPending = 65536;
constexpr uint32_t kMixFrames = 1024;

struct Event {
    uint64_t frame = 0;
    bool isTone = true;
    uint16_t hz = 0;
    SongCommand command = SongCommand::Stop;
    std::shared_ptr<const Cmf::CheckedSong> song;
};

struct Stream {
    uint64_t originUs = 0;
    uint32_t latencyUs = 0;
    uint32_t toleranceUs = 0;
    uint64_t rendered = 0;
    uint64_t anchored = 0;  // times SyncStream moved the origin
    std::deque<Event> pending;
};

std::mutex lock;
Stream stream;

uint64_t FrameAtLocked(uint64_t us) {
    const int64_t sinceOrigin = static_cast<int64_t>(us - stream.originUs) + stream.latencyUs;
    if (sinceOrigin <= 0) return 0;
    return static_cast<uint64_t>(sinceOrigin) * kSampleRateHz / 1000000;
}

void ApplySong(const Event& event) {
    switch (event.command) {
        case SongCommand::Load:
            SongPlayer::Load(*event.song);
            break;
        case SongCommand::Unload:
            SongPlayer::Unload();
            break;
        case SongCommand::Start:
            SongPlayer::Start();
            break;
        case SongCommand::FullVolume:
            SongPlayer::FullVolume();
            break;
        case SongCommand::FadeOut:
            SongPlayer::FadeOut();
            break;
        case SongCommand::Stop:
            SongPlayer::Stop();
            break;
        case SongCommand::RepeatOn:
            SongPlayer::SetRepeat(true);
            break;
        case SongCommand::RepeatOff:
            SongPlayer::SetRepeat(false);
            break;
    }
}

void Apply(const Event& event) {
    if (event.isTone) {
        SpeakerSynth::SetTone(event.hz);
    } else {
        ApplySong(event);
    }
}

void Post(uint64_t us, Event event) {
    const std::lock_guard guard(lock);
    event.frame = FrameAtLocked(us);
    // Re-anchoring may map a later change to an earlier frame: keep the order.
    if (!stream.pending.empty()) event.frame = std::max(event.frame, stream.pending.back().frame);
    stream.pending.push_back(std::move(event));
    while (stream.pending.size() > kMaxPending) {
        Apply(stream.pending.front());
        stream.pending.pop_front();
    }
}

void ApplyDue(uint64_t frame) {
    while (!stream.pending.empty() && stream.pending.front().frame <= frame) {
        Apply(stream.pending.front());
        stream.pending.pop_front();
    }
}

bool NothingSounds() {
    return SpeakerSynth::Silent() && !SongPlayer::Sounding();
}

// Nothing sounds and nothing changes in the next `frames` frames.
bool Quiet(uint32_t frames) {
    const bool changes =
        !stream.pending.empty() && stream.pending.front().frame < stream.rendered + frames;
    return !changes && NothingSounds();
}

void Mix(float* mix, uint32_t frames) {
    std::fill(mix, mix + frames, 0.0f);
    uint32_t done = 0;
    while (done < frames) {
        const uint64_t at = stream.rendered + done;
        ApplyDue(at);
        uint32_t until = frames;
        if (!stream.pending.empty()) {
            until = static_cast<uint32_t>(
                std::min<uint64_t>(frames, done + (stream.pending.front().frame - at)));
        }
        SpeakerSynth::Render(mix + done, until - done);
        SongPlayer::Render(mix + done, until - done);
        done = until;
    }
    stream.rendered += frames;
}

int16_t ToSample(float value) {
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

void Reset(const Options& options) {
    const std::lock_guard guard(lock);
    stream = Stream{};
    SpeakerSynth::Reset();
    SongPlayer::Reset();
    ResetDriver(!options.NoMusicDriver);
}

void StartStream(uint64_t nowUs, uint32_t latencyUs, uint32_t toleranceUs) {
    const std::lock_guard guard(lock);
    stream.originUs = nowUs - stream.rendered * 1000000 / kSampleRateHz;
    stream.latencyUs = latencyUs;
    stream.toleranceUs = toleranceUs ? toleranceUs : latencyUs / 2;
}

void SyncStream(uint64_t nowUs) {
    const std::lock_guard guard(lock);
    if (stream.latencyUs == 0) return;
    const int64_t latency = int64_t{stream.latencyUs} * kSampleRateHz / 1000000;
    const int64_t expected = static_cast<int64_t>(FrameAtLocked(nowUs)) - latency;
    const int64_t drift = static_cast<int64_t>(stream.rendered) - expected;
    const int64_t window = int64_t{stream.toleranceUs} * kSampleRateHz / 1000000;
    if (drift < -latency && NothingSounds()) {
        // A device that stood still while nothing sounded (a page's sound
        // not yet allowed, or stopped to save power) passes over the silence
        // it missed: what the program does next sounds at its own time.
        ApplyDue(static_cast<uint64_t>(expected));
        stream.rendered = static_cast<uint64_t>(expected);
    } else if (drift > window || drift < -window) {
        stream.originUs = nowUs - stream.rendered * 1000000 / kSampleRateHz;
        ++stream.anchored;
    }
}

uint64_t TimesAnchoredAgain() {
    const std::lock_guard guard(lock);
    return stream.anchored;
}

bool Silent() {
    const std::lock_guard guard(lock);
    return stream.pending.empty() && NothingSounds();
}

bool SongAhead() {
    const std::lock_guard guard(lock);
    return SongPlayer::Sounding() ||
           std::any_of(stream.pending.begin(), stream.pending.end(), [](const Event& event) {
               return !event.isTone && event.command == SongCommand::Start;
           });
}

uint64_t FrameAtUs(uint64_t us) {
    const std::lock_guard guard(lock);
    return FrameAtLocked(us);
}

uint64_t FramesRendered() {
    const std::lock_guard guard(lock);
    return stream.rendered;
}

void Render(int16_t* frames, uint32_t frameCount) {
    const uint32_t asked = frameCount;
    {
        const std::lock_guard guard(lock);
        std::array<float, kMixFrames> mix{};
        while (frameCount > 0) {
            const uint32_t now = std::min(frameCount, kMixFrames);
            if (Quiet(now)) {
                std::fill(frames, frames + now, int16_t{0});
                stream.rendered += now;
            } else {
                Mix(mix.data(), now);
                for (uint32_t i = 0; i < now; ++i) frames[i] = ToSample(mix[i]);
            }
            frames += now;
            frameCount -= now;
        }
    }
    // Outside the lock: the program's thread is never held up by it.
    SongPlayer::RenderAhead(asked * SongPlayer::kRenderAheadFactor);
}

void SpeakerToneAt(uint64_t us, uint16_t hz) {
    Event event;
    event.hz = hz;
    Post(us, std::move(event));
}

void PostSongCommand(uint64_t us, SongCommand command,
                     std::shared_ptr<const Cmf::CheckedSong> song) {
    Event event;
    event.isTone = false;
    event.command = command;
    event.song = std::move(song);
    Post(us, std::move(event));
}

}  // namespace Machine::Audio
