// A WAV's sizes are 32-bit: a run's sound longer than a WAV can hold must
// give a header whose sizes still agree with each other and with the data.
#include "platform/audio/wav_header.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Machine::Audio::kWavMostFrames;
using Machine::Audio::WavHeader;

TEST(WavHeaderTest, SizesAgreeUpToTheMostAWavHolds) {
    struct Case {
        uint64_t frames;
        uint32_t data;
    };
    const Case cases[] = {
        {0, 0},
        {44100, 88200},
        {kWavMostFrames, 0xFFFFFFDA},
        {kWavMostFrames + 1, 0xFFFFFFDA},           // 13 h 31 min and a frame
        {uint64_t{44100} * 86400 * 7, 0xFFFFFFDA},  // a week-long replay
    };
    for (const Case& c : cases) {
        const auto header = WavHeader(c.frames);
        EXPECT_EQ(header[10], c.data) << c.frames;
        EXPECT_EQ(uint64_t{header[1]}, uint64_t{header[10]} + 36) << c.frames;  // no wrap
        EXPECT_EQ(header[6], 44100u);
    }
}

}  // namespace
