#include "platform/sdl/audio_output.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_internal.h"
#include "platform/sdl/clock.h"

namespace Machine::Sdl {
namespace {

constexpr double kRate = Audio::kSampleRateHz;

// SDL's disk device writes what the callback renders into a file, paced as a
// sound card takes it, and starts the file afresh at every opening: so the
// file holds exactly what the device played since it last started.
class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = std::filesystem::temp_directory_path() /
                ("zottel-audio-output-" + std::to_string(::getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        Audio::Reset(Options{});
    }
    void TearDown() override { std::filesystem::remove(file_); }

    std::vector<int16_t> Played() const {
        std::ifstream in(file_, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
        return samples;
    }

    // Service passes as the host makes them while the program waits.
    void Wait(AudioOutput& output, uint64_t us) {
        for (const uint64_t until = clock_.NowUs() + us; clock_.NowUs() < until;) {
            output.Pace(clock_.NowUs());
            SleepUs(4000);
        }
    }

    std::filesystem::path file_;
    Clock clock_;
};

TEST_F(AudioOutputTest, AtRestAfterASecondOfSilenceAndTheFirstToneKeepsItsSample) {
    uint64_t toneFrame = 0;
    {
        AudioOutput output;
        ASSERT_TRUE(output.Open(clock_));
        output.Start();
        Wait(output, 500000);
        EXPECT_TRUE(output.Playing());
        Wait(output, 700000);
        EXPECT_FALSE(output.Playing());
        EXPECT_TRUE(output.IsOpen());

        // The tone is placed one stream latency after it was made; the device,
        // started again at the next pass, plays it there and not at once.
        const uint64_t toneUs = clock_.NowUs();
        Audio::SpeakerToneAt(toneUs, 500);
        toneFrame = Audio::FrameAtUs(toneUs);
        output.Pace(clock_.NowUs());
        EXPECT_TRUE(output.Playing());
        Wait(output, 200000);
        Audio::SpeakerToneAt(clock_.NowUs(), 0);
        Wait(output, 100000);
    }  // closed: everything it rendered is in the file

    const std::vector<int16_t> played = Played();
    const auto first = std::find_if(played.begin(), played.end(), [](int16_t s) { return s != 0; });
    ASSERT_NE(first, played.end()) << "the tone was not played";
    const uint64_t firstFrame = Audio::FramesRendered() - played.size();
    EXPECT_EQ(firstFrame + static_cast<uint64_t>(first - played.begin()), toneFrame)
        << "the tone came " << static_cast<double>(first - played.begin()) / kRate * 1000
        << " ms into the restarted device";
    // Then it sounds on unbroken for the 200 ms it was meant to.
    EXPECT_GT(std::count_if(first, first + static_cast<long>(0.19 * kRate),
                            [](int16_t s) { return s != 0; }),
              static_cast<long>(0.18 * kRate));
}

// While a song plays the device takes long buffers; once it has stopped and
// the device has rested, a tone opens it with short ones again.
TEST_F(AudioOutputTest, ASongPlaysThroughLongBuffersAndTheSpeakerAloneThroughShortOnes) {
    std::ifstream in(std::string(ZOTTEL_DATA_DIR) + "/Zottel1.CMF", std::ios::binary);
    std::string why;
    const auto song = Cmf::CheckedSong::Check(
        {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, why);
    ASSERT_TRUE(song) << "song not built: " << why;
    AudioOutput output;
    ASSERT_TRUE(output.Open(clock_));
    output.Start();
    const uint32_t shortFrames = output.BufferFrames();
    Wait(output, 100000);
    Audio::PostSongCommand(clock_.NowUs(), Audio::SongCommand::Load, song);
    Audio::PostSongCommand(clock_.NowUs(), Audio::SongCommand::Start);
    Wait(output, 300000);
    EXPECT_TRUE(output.Playing());
    EXPECT_GT(output.BufferFrames(), shortFrames);

    Audio::PostSongCommand(clock_.NowUs(), Audio::SongCommand::Stop);
    Wait(output, 1200000);
    EXPECT_FALSE(output.Playing());
    Audio::SpeakerToneAt(clock_.NowUs(), 500);
    output.Pace(clock_.NowUs());
    EXPECT_TRUE(output.Playing());
    EXPECT_EQ(output.BufferFrames(), shortFrames);
}

}  // namespace
}  // namespace Machine::Sdl
