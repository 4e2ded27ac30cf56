// One CMF song on an emulated OPL chip (the accurate Nuked core), stepped as
// the song's own timing asks: the chip's output, before any volume, from
// the song's start on a reset chip. The output depends only on the song's
// bytes and the frames rendered, never on how they are asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNemuopl;
class CcmfPlayer;

namespace Machine::Audio {

class SongRenderer {
public:
    SongRenderer();
    ~SongRenderer();
    SongRenderer(const SongRenderer&) = delete;
    SongRenderer& operator=(const SongRenderer&) = delete;

    // bytes must have passed Cmf::Validate. Empty when the player took them
    // (the song is then at its start), otherwise why not.
    std::string Open(const std::vector<uint8_t>& bytes);
    // The song's start again, on a reset chip.
    void Rewind();
    // At the song's end: true, it goes on from its beginning; false, it takes
    // no more steps and the chip rings on with what was sounding.
    void SetRepeat(bool repeat) { repeat_ = repeat; }
    // No more steps from now on, as at an end without repeat.
    void Finish();
    // Writes the next count frames, each the sum of the chip's left and right
    // sample: twice the mono sample (the sides differ a little).
    void Render(int32_t* out, uint32_t count);

    uint64_t Frames() const { return frames_; }
    // Memory held: the chip, the player and the song.
    size_t Bytes() const;
    // Whether the song stopped stepping, and at which frame its last step
    // came: one pass of the song is the frames before it.
    bool Ended() const { return ended_; }
    uint64_t EndFrame() const { return endFrame_; }

private:
    void Step(int& updates);
    void RenderChip(int32_t* out, uint32_t frames);

    std::unique_ptr<CNemuopl> chip_;
    std::unique_ptr<CcmfPlayer> player_;
    std::vector<uint8_t> bytes_;
    bool repeat_ = false;
    bool ended_ = false;
    uint64_t endFrame_ = 0;
    uint64_t frames_ = 0;
    double framesToStep_ = 0.0;
};

}  // namespace Machine::Audio
