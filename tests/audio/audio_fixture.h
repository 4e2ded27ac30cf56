// What the audio tests share: the stream pulled in buffers, its level, the
// songs as built, and a song played from its recording or from the chip.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/audio/cmf_validate.h"
#include "platform/audio/song_player.h"

namespace Audio = Machine::Audio;

namespace AudioTesting {

// A double, so that fractions of a second can be multiplied by it without integer division.
constexpr double kRate = Audio::kSampleRateHz;
// Where the small test song's track starts (SmallSong).
constexpr size_t kTrackAt = 0x38;

// Pulls the next count frames, continuing where the last call stopped. The final buffer is
// shortened to fit: 2500 frames arrive as 1024, 1024 and 452. bufferFrames must not be 0, or the
// loop would never advance.
inline std::vector<int16_t> RenderFrames(uint64_t count, uint32_t bufferFrames = 1024) {
    std::vector<int16_t> samples(count);
    for (uint64_t at = 0; at < count; at += bufferFrames) {
        const auto frames = static_cast<uint32_t>(std::min<uint64_t>(bufferFrames, count - at));
        Audio::Render(samples.data() + at, frames);
    }
    return samples;
}

// The end is clamped to the samples there are, and an empty span gives 0 instead of dividing by
// zero.
inline double Rms(const std::vector<int16_t>& samples, double fromS, double toS) {
    const auto from = static_cast<size_t>(fromS * kRate);
    const auto to = std::min(samples.size(), static_cast<size_t>(toS * kRate));
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<uint8_t> ReadSong(const std::string& name) {
    std::ifstream in(std::string(ZOTTEL_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Hands the stream a song as the driver does once the check has accepted it.
inline void PostLoad(uint64_t us, std::vector<uint8_t> bytes) {
    std::string why;
    auto song = Cmf::CheckedSong::Check(std::move(bytes), why);
    if (!song) {
        // A refused song fails the test without ending it; no Load is posted, but the caller's
        // later commands still are.
        ADD_FAILURE() << "song refused: " << why;
        return;
    }
    Audio::PostSongCommand(us, Audio::SongCommand::Load, std::move(song));
}

// Reset comes first so that the stream starts at frame 0. The commands all carry time 0, so the
// order of posting matters: the repeat setting and the song have to be in place before Start.
inline std::vector<int16_t> PlaySong(const std::vector<uint8_t>& bytes, bool fromChip, bool repeat,
                                     uint64_t frames, uint32_t bufferFrames = 512) {
    Audio::Reset(Machine::Options{});
    Audio::SongPlayer::PlayFromChip(fromChip);
    Audio::PostSongCommand(0,
                           repeat ? Audio::SongCommand::RepeatOn : Audio::SongCommand::RepeatOff);
    PostLoad(0, bytes);
    Audio::PostSongCommand(0, Audio::SongCommand::Start);
    return RenderFrames(frames, bufferFrames);
}

// Stops at the end of the shorter vector, so a result equal to that length means no difference was
// found.
inline size_t FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return static_cast<size_t>(x - a.begin());
}

class AudioTest : public ::testing::Test {
protected:
    // The stream is shared by the whole process, so each test has to begin from a reset one.
    void SetUp() override { Audio::Reset(Machine::Options{}); }
};

}  // namespace AudioTesting
