// Songs rendered once and kept. A recording holds a song's first pass from a
// reset chip, followed by its tail: what the last notes leave sounding after
// the end when nothing new starts. The first pass sounds as the recording is
// made; every later pass is the recorded pass with the tail added at its
// start, which is what the chip goes on to make, for the cost of reading
// samples. The caller serialises all calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/cmf_validate.h"
#include "platform/audio/format.h"
#include "platform/audio/song_renderer.h"

namespace Machine::Audio {

class SongRecording {
public:
    static constexpr uint32_t kBlockFrames = 4096;

    // Where a reader is: the block it unpacked last.
    struct Cursor {
        int64_t block = -1;
        std::array<int32_t, kBlockFrames> frames{};
    };

    // renderer: opened on song, at its start. A pass that has not ended
    // after maxPassFrames (the song's own length is checked before) ends
    // there. A recording that would hold more than budget bytes before its
    // pass has ended overflows (see Overflowed).
    SongRecording(std::vector<uint8_t> song, std::unique_ptr<SongRenderer> renderer,
                  uint64_t maxPassFrames, size_t budget);

    const std::vector<uint8_t>& Song() const { return song_; }

    // Renders until at least `frames` frames are recorded or the recording
    // is complete.
    void RenderUntil(uint64_t frames);
    // Renders up to `frames` more frames.
    void RenderMore(uint64_t frames);

    bool Complete() const { return !renderer_; }
    // A song that packs too badly to be kept: from the moment it overflowed
    // the recording only passes the chip's frames on, never ends while
    // repeat is on, and forgets what has been read (Forget); it cannot be
    // played from its start again.
    bool Overflowed() const { return overflowed_; }
    // What the chip does at the song's end once the recording overflowed.
    void SetRepeat(bool repeat);
    // Frees the blocks before frame `before` of an overflowed recording.
    void Forget(uint64_t before);
    // Known once the pass has been rendered to its end.
    bool PassKnown() const { return passKnown_; }
    uint64_t PassFrames() const { return passFrames_; }
    // Known once complete.
    uint64_t TailFrames() const { return tailFrames_; }
    uint64_t Frames() const { return frames_; }

    // count frames of the pass from frame `from` on, rendered first where
    // needed. Frames are as SongRenderer renders them.
    void ReadPass(uint64_t from, uint32_t count, int32_t* out, Cursor& cursor);
    // The same from the tail (needs PassKnown); 0 past its end.
    void ReadTail(uint64_t from, uint32_t count, int32_t* out, Cursor& cursor);
    // Memory held, renderer included.
    size_t Bytes() const;

private:
    void Append(const int32_t* frames, uint32_t count);
    void RenderChunk(uint32_t count);
    void Close(uint64_t tailFrames);
    void Overflow();
    void Read(uint64_t from, uint32_t count, int32_t* out, Cursor& cursor) const;
    const int32_t* BlockFrames(uint64_t block, Cursor& cursor) const;

    std::vector<uint8_t> song_;
    std::unique_ptr<SongRenderer> renderer_;
    uint64_t maxPassFrames_;
    size_t budget_;
    bool overflowed_ = false;
    bool repeat_ = false;
    size_t forgotten_ = 0;  // blocks freed
    std::vector<std::vector<uint8_t>> blocks_;
    std::vector<int32_t> staging_;
    uint64_t frames_ = 0;
    bool passKnown_ = false;
    uint64_t passFrames_ = 0;
    uint64_t tailFrames_ = 0;
    uint64_t soundedUntil_ = 0;  // one past the last frame of the tail that sounds
};

namespace SongRecordings {

// Longest pass kept, and longest tail: a song longer than that plays from the
// chip as it goes.
constexpr uint32_t kMaxPassSeconds = 80;
constexpr uint64_t kMaxTailFrames = 2 * kSampleRateHz;
// All recordings together, the song being played included.
constexpr size_t kBudgetBytes = 7'600'000;

// The recording of a song (kept from before or begun now), which becomes the
// most recent. nullptr when the player refuses the song (why says so) or the
// song is too long to keep (why is empty).
std::shared_ptr<SongRecording> Find(const Cmf::CheckedSong& song, std::string& why);
// Drops the least recent recordings, never `keep`, while all of them hold
// more than the budget.
void Trim(const SongRecording* keep);
// Memory held by all recordings.
size_t Bytes();
// The budget from now on (kBudgetBytes at first; tests lower it).
void SetBudget(size_t bytes);
size_t Budget();
void Clear();

}  // namespace SongRecordings

}  // namespace Machine::Audio
