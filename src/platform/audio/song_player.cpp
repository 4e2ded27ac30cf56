/*
 * Mixes one song at a time into the sound stream, taken either from its recording or from a chip
 * of its own. Load picks the source, Start puts it at the beginning, and Render pulls chunks from
 * it and applies the gain until the song falls silent. Playing and sounding are separate: at the
 * end of a song without repeat only playing is cleared, and what still rings goes on being
 * rendered. Every public function takes the one lock, and the helpers count on it being held.
 */
#include "platform/audio/song_player.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include "platform/audio/audio.h"
#include "platform/audio/song_recording.h"
#include "platform/audio/song_renderer.h"

namespace Machine::Audio::SongPlayer {
namespace {

// Also the size of the tail array in NextFromRecording, so no caller may ask Next for more.
constexpr uint32_t kChunkFrames = 512;
// A frame is the sum of the chip's two 16-bit sides.
constexpr int32_t kLowestFrame = 2 * -32768;
constexpr int32_t kHighestFrame = 2 * 32767;

// Where the song is: in its recording, or on a chip of its own.
struct Source {
    // At most one of recording and chip is set; with neither, no song is loaded.
    std::shared_ptr<SongRecording> recording;
    std::unique_ptr<SongRenderer> chip;
    // Two cursors, because a repeated pass reads the recording in two places for the same chunk.
    SongRecording::Cursor pass;
    SongRecording::Cursor tail;
    uint64_t at = 0;         // frame of the recording
    bool laterPass = false;  // the tail of the pass before sounds at the start
    bool ended = false;      // the end came without repeat
};

struct State {
    Source source;
    bool fromChip = false;
    bool repeat = false;
    bool playing = false;   // the song advances
    bool sounding = false;  // the song is rendered
    float gain = 0.0f;
    float gainStep = 0.0f;  // per frame; negative while fading or stopping
};

// Not recursive: a helper that took it again would lock up.
std::mutex lock;
State state;

// Leaves the source loaded, so Start can play the song again.
void Silence() {
    state.playing = false;
    state.sounding = false;
    state.gainStep = 0.0f;
}

// The slope is that of a full fade: 1000 ms gives -1/44100 per frame. From half gain, silence
// comes in half the time. playing stays set until Render reaches zero.
void SlopeDown(uint32_t ms) {
    if (!state.sounding) return;
    state.gainStep = -1000.0f / (static_cast<float>(ms) * kSampleRateHz);
}

// May return fewer frames than asked, as a chunk never crosses the end of a pass; Render asks
// again for the rest.
uint32_t NextFromRecording(Source& source, int32_t* frames, uint32_t count) {
    SongRecording& recording = *source.recording;
    recording.SetRepeat(state.repeat);
    if (!source.ended) {
        // Comes before the questions about the pass, so that they are answered with this chunk
        // already asked for.
        recording.RenderUntil(source.at + count);
        const uint64_t passFrames = recording.PassFrames();
        if (recording.PassKnown() && source.at >= passFrames) {
            // Repeat is looked at only when a pass has run out. An empty pass must count as ended:
            // going back to 0 would yield chunks of no frames, and Render would loop forever.
            if (state.repeat && passFrames > 0) {
                source.at = 0;
                source.laterPass = true;
            } else {
                // Holds until the next Start; switching repeat on later does not bring the song
                // back.
                source.ended = true;
                state.playing = false;
            }
        }
    }
    if (source.ended) {
        // The tail counts from the end of the pass: with a pass of 1000 frames, at = 1100 reads
        // the tail from 100.
        recording.ReadTail(source.at - recording.PassFrames(), count, frames, source.tail);
        source.at += count;
        recording.Forget(source.at);
        return count;
    }
    // With a pass of 1000 frames and at = 512, a request for 512 is cut to 488. The next call
    // finds at = 1000 and wraps or ends.
    if (recording.PassKnown()) {
        count =
            static_cast<uint32_t>(std::min<uint64_t>(count, recording.PassFrames() - source.at));
    }
    recording.ReadPass(source.at, count, frames, source.pass);
    if (source.laterPass) {
        std::array<int32_t, kChunkFrames> tail{};
        // The tail of the pass before begins where the new pass does, so one position serves both.
        recording.ReadTail(source.at, count, tail.data(), source.tail);
        for (uint32_t i = 0; i < count; ++i) {
            frames[i] = std::clamp(frames[i] + tail[i], kLowestFrame, kHighestFrame);
        }
    }
    source.at += count;
    recording.Forget(source.at);
    return count;
}

uint32_t NextFromChip(SongRenderer& chip, int32_t* frames, uint32_t count) {
    chip.SetRepeat(state.repeat);
    chip.Render(frames, count);
    if (chip.Ended()) state.playing = false;
    return count;
}

// Needs a loaded source. That holds while sounding is set, since Start sets it only with a source
// and UnloadLocked clears it.
uint32_t Next(int32_t* frames, uint32_t count) {
    if (state.source.recording) return NextFromRecording(state.source, frames, count);
    return NextFromChip(*state.source.chip, frames, count);
}

void UnloadLocked() {
    Silence();
    state.source.recording.reset();
    state.source.chip.reset();
    // What the cursors unpacked belongs to that recording.
    state.source.pass.block = -1;
    state.source.tail.block = -1;
}

}  // namespace

// Unlike Unload, this also forgets repeat and the choice made by PlayFromChip.
void Reset() {
    const std::lock_guard guard(lock);
    UnloadLocked();
    SongRecordings::Clear();
    state = State{};
}

// The song before is gone even when this one fails. Nothing sounds yet: Start sets the position
// and the gain.
std::string Load(const Cmf::CheckedSong& song) {
    const std::lock_guard guard(lock);
    UnloadLocked();
    std::string why;
    // The only place that looks at fromChip, so PlayFromChip takes effect with the next Load.
    if (!state.fromChip) {
        state.source.recording = SongRecordings::Find(song, why);
        if (!why.empty()) return why;
    }
    // A song that overflowed its recording before plays from the chip.
    if (state.source.recording && state.source.recording->Overflowed()) {
        state.source.recording.reset();
    }
    if (state.source.recording) {
        SongRecordings::Trim(state.source.recording.get());
    } else {
        auto chip = std::make_unique<SongRenderer>();
        // The chip is stored only once it has opened, so after a failure no song counts as loaded.
        if (why = chip->Open(song.Bytes()); !why.empty()) return why;
        state.source.chip = std::move(chip);
    }
    return {};
}

void Unload() {
    const std::lock_guard guard(lock);
    UnloadLocked();
}

bool Loaded() {
    const std::lock_guard guard(lock);
    return state.source.recording || state.source.chip;
}

// Also restarts a song that is already sounding, and cancels a fade. Without a song it does
// nothing.
void Start() {
    const std::lock_guard guard(lock);
    Source& source = state.source;
    if (!source.recording && !source.chip) return;
    // Its start is gone: from the chip from now on.
    if (source.recording && source.recording->Overflowed()) {
        source.chip = std::make_unique<SongRenderer>();
        // The song's bytes come from the recording, so it is released only after this.
        source.chip->Open(source.recording->Song());
        source.recording.reset();
    }
    if (source.chip) source.chip->Rewind();
    source.at = 0;
    source.laterPass = false;
    source.ended = false;
    state.playing = true;
    state.sounding = true;
    state.gain = 1.0f;
    state.gainStep = 0.0f;
}

// Calls off a fade or stop under way. Once the song is silent, only Start brings it back.
void FullVolume() {
    const std::lock_guard guard(lock);
    if (!state.sounding) return;
    state.gain = 1.0f;
    state.gainStep = 0.0f;
}

void FadeOut() {
    const std::lock_guard guard(lock);
    SlopeDown(kFadeMs);
}

void Stop() {
    const std::lock_guard guard(lock);
    SlopeDown(kStopMs);
}

void SetRepeat(bool repeat) {
    const std::lock_guard guard(lock);
    state.repeat = repeat;
}

bool Playing() {
    const std::lock_guard guard(lock);
    return state.playing;
}

bool Sounding() {
    const std::lock_guard guard(lock);
    return state.sounding;
}

// Adds to mix without clearing it, so the caller must have filled it. Once the song is silent, the
// rest of mix is left as it is.
void Render(float* mix, uint32_t frameCount) {
    const std::lock_guard guard(lock);
    std::array<int32_t, kChunkFrames> frames{};
    while (frameCount > 0 && state.sounding) {
        const uint32_t count = Next(frames.data(), std::min(frameCount, kChunkFrames));
        for (uint32_t i = 0; i < count; ++i) {
            // Halves the sum of the two sides to one 16-bit range: 65534 becomes 32767.
            const float mono = static_cast<float>(frames[i]) * 0.5f;
            mix[i] += mono * kLevel * state.gain;
            state.gain = std::clamp(state.gain + state.gainStep, 0.0f, 1.0f);
        }
        // The clamp lands on exactly 0, so the comparison is reliable. The slope is tested as
        // well, so that only a fade or stop ends the sound.
        if (state.gain == 0.0f && state.gainStep < 0.0f) Silence();
        mix += count;
        frameCount -= count;
    }
}

// Holds the lock while it renders, so Render has to wait that long; frames sets how much is done
// in one go.
void RenderAhead(uint32_t frames) {
    const std::lock_guard guard(lock);
    SongRecording* recording = state.source.recording.get();
    if (!recording || recording->Complete()) return;
    recording->RenderMore(frames);
    SongRecordings::Trim(recording);
}

void PlayFromChip(bool fromChip) {
    const std::lock_guard guard(lock);
    state.fromChip = fromChip;
}

size_t Bytes() {
    const std::lock_guard guard(lock);
    return SongRecordings::Bytes() + (state.source.chip ? state.source.chip->Bytes() : 0);
}

}  // namespace Machine::Audio::SongPlayer
