// The PC speaker through the stream: the program's sweeps, and every change
// on its own sample whatever the buffers.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "audio/audio_fixture.h"

namespace {

using namespace AudioTesting;

// Times (seconds) at which the signal goes from below zero to zero or above.
std::vector<double> RisingCrossings(const std::vector<int16_t>& samples) {
    std::vector<double> times;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double fraction = -samples[i - 1] / double(samples[i] - samples[i - 1]);
            times.push_back((static_cast<double>(i - 1) + fraction) / kRate);
        }
    }
    return times;
}

struct Period {
    double middle = 0;  // seconds
    double hz = 0;
};

// The first whole period of the signal that ends at or after time t.
Period PeriodAt(const std::vector<double>& crossings, double t) {
    for (size_t i = 1; i < crossings.size(); ++i) {
        if (crossings[i] >= t) {
            return {(crossings[i] + crossings[i - 1]) / 2, 1.0 / (crossings[i] - crossings[i - 1])};
        }
    }
    return {};
}

// The program's sweep: 961 steps of 1 ms, each followed by the new tone.
void PostSweep(int first, int step) {
    uint64_t us = 0;
    for (int i = 0; i <= 960; ++i) {
        us += 1000;
        Audio::SpeakerToneAt(us, static_cast<uint16_t>(first + i * step));
    }
    Audio::SpeakerToneAt(us, 0);
}

std::pair<double, double> SoundingSpan(const std::vector<int16_t>& samples) {
    size_t first = 0, last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) continue;
        if (first == 0) first = i;
        last = i;
    }
    return {static_cast<double>(first) / kRate, static_cast<double>(last) / kRate};
}

struct SweepCase {
    const char* name;
    int first;
    int step;
};

// A failing case prints as its name.
void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << c.name;
}

class SweepTest : public AudioTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SweepTest, FollowsTheStepsForAbout961Ms) {
    const SweepCase& sweep = GetParam();
    PostSweep(sweep.first, sweep.step);
    const std::vector<int16_t> samples = RenderFrames(static_cast<uint64_t>(1.1 * kRate), 512);
    const auto [start, end] = SoundingSpan(samples);
    EXPECT_NEAR(start, 0.001, 0.0002);
    // Off at 962 ms, then a 1 ms slope down.
    EXPECT_NEAR(end, 0.963, 0.0015);
    const std::vector<double> crossings = RisingCrossings(samples);
    for (double t : {0.05, 0.3, 0.5, 0.7, 0.9}) {
        const Period period = PeriodAt(crossings, t);
        // Tone n (from 0) sounds from n + 1 ms on.
        const double expected = sweep.first + sweep.step * (period.middle * 1000 - 1);
        EXPECT_NEAR(period.hz, expected, expected * 0.03 + 1) << "at " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, SweepTest,
                         ::testing::Values(SweepCase{"Rising", 40, 1},
                                           SweepCase{"Falling", 1000, -1}),
                         [](const auto& test) { return test.param.name; });

TEST_F(AudioTest, SpeakerChangesLandOnTheirOwnSampleWhateverTheBufferSize) {
    // As a live stream: each change is made before its frame is rendered, and
    // the stream is pulled in buffers of the given size in between.
    auto render = [](uint32_t bufferFrames) {
        Audio::Reset(Machine::Options{});
        std::vector<int16_t> samples;
        std::vector<int16_t> buffer(bufferFrames);
        for (int i = 0; i <= 960; ++i) {
            const uint64_t us = 1000 * static_cast<uint64_t>(i + 1);
            while (Audio::FramesRendered() + bufferFrames <= Audio::FrameAtUs(us)) {
                Audio::Render(buffer.data(), bufferFrames);
                samples.insert(samples.end(), buffer.begin(), buffer.end());
            }
            Audio::SpeakerToneAt(us, static_cast<uint16_t>(40 + i));
        }
        Audio::SpeakerToneAt(962000, 0);
        while (samples.size() < static_cast<size_t>(kRate)) {
            Audio::Render(buffer.data(), bufferFrames);
            samples.insert(samples.end(), buffer.begin(), buffer.end());
        }
        samples.resize(static_cast<size_t>(kRate));
        return samples;
    };
    const std::vector<int16_t> small = render(256);
    EXPECT_EQ(small, render(4096));
    EXPECT_EQ(small, render(1));
}

}  // namespace
