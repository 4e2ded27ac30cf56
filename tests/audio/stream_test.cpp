// The stream's clock: latency, the device's drift and stalls.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/audio_fixture.h"

namespace {

using namespace AudioTesting;

TEST_F(AudioTest, LatencyDelaysChangesAndLateChangesStartTheNextBuffer) {
    Audio::StartStream(0, 20000);
    EXPECT_EQ(Audio::FrameAtUs(0), static_cast<uint64_t>(0.02 * kRate));
    Audio::StartStream(0, 0);
    RenderFrames(1000);
    Audio::SpeakerToneAt(0, 500);  // its frame is long past
    const std::vector<int16_t> samples = RenderFrames(100);
    EXPECT_NE(samples[5], 0);
}

// The desktop's settings: one 512-frame buffer plus 12 ms, 6 ms of drift
// allowed before the stream is anchored again on the frames rendered.
TEST_F(AudioTest, TheStreamReanchorsOnlyWhenTheDeviceDriftsBeyondTheTolerance) {
    Audio::StartStream(0, 23600, 6000);
    RenderFrames(4410);         // 100 ms handed to the device
    Audio::SyncStream(105000);  // the device 5 ms behind the clock: kept
    EXPECT_EQ(Audio::FrameAtUs(200000), static_cast<uint64_t>(0.2236 * kRate));
    EXPECT_EQ(Audio::TimesAnchoredAgain(), 0u);
    Audio::SyncStream(107000);  // 7 ms behind: the origin moves by 7 ms
    EXPECT_EQ(Audio::FrameAtUs(207000), static_cast<uint64_t>(0.2236 * kRate));
    EXPECT_EQ(Audio::TimesAnchoredAgain(), 1u);
}

// A page's sound starts suspended until the first tap, and is stopped while
// nothing sounds: the silence the device missed is passed over, so a tone of
// the program sounds one latency after it was made, not after the gap too.
TEST_F(AudioTest, ADeviceThatStoodStillInSilenceSkipsWhatItMissed) {
    Audio::StartStream(0, 58000, 6000);
    Audio::SpeakerToneAt(1000000, 500);  // made and ended while nobody renders
    Audio::SpeakerToneAt(1200000, 0);
    EXPECT_FALSE(Audio::Silent());
    Audio::SyncStream(20000000);
    EXPECT_TRUE(Audio::Silent());
    EXPECT_EQ(Audio::FrameAtUs(20000000),
              Audio::FramesRendered() + static_cast<uint64_t>(0.058 * kRate));

    Audio::SpeakerToneAt(20010000, 500);  // the program's next tone, 10 ms later
    const std::vector<int16_t> samples = RenderFrames(static_cast<uint64_t>(0.2 * kRate));
    const auto first =
        std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
    EXPECT_NEAR(static_cast<double>(first - samples.begin()) / kRate, 0.068, 0.001);

    // While something sounds, a stall moves the clock instead: nothing is cut.
    Audio::SyncStream(30000000);
    EXPECT_FALSE(Audio::Silent());
    EXPECT_EQ(Audio::FrameAtUs(30000000),
              Audio::FramesRendered() + static_cast<uint64_t>(0.058 * kRate));
    EXPECT_NE(RenderFrames(100)[50], 0);
}

TEST_F(AudioTest, WithoutAToleranceTheStreamAllowsHalfTheLatency) {
    Audio::StartStream(0, 20000);
    RenderFrames(4410);
    Audio::SyncStream(109000);
    EXPECT_EQ(Audio::FrameAtUs(200000), static_cast<uint64_t>(0.22 * kRate));
    Audio::SyncStream(111000);
    EXPECT_EQ(Audio::FrameAtUs(211000), static_cast<uint64_t>(0.22 * kRate));
}

}  // namespace
