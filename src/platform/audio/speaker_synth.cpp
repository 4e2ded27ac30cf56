#include "platform/audio/speaker_synth.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"

namespace Machine::Audio::SpeakerSynth {
namespace {

constexpr float kSlopePerFrame = 1000.0f / kSampleRateHz;  // 0 to full in 1 ms

struct State {
    double phase = 0.0;     // in cycles, 0 <= phase < 1
    double step = 0.0;      // cycles per frame
    float envelope = 0.0f;  // 0 silent .. 1 full level
    bool on = false;
};

State state;

// Integral of the square wave (+1 for the first half cycle, -1 for the
// second) from the start of the cycle: a triangle that is 0 at whole cycles.
double SquareIntegral(double cycles) {
    const double within = cycles - std::floor(cycles);
    return within < 0.5 ? within : 1.0 - within;
}

float NextSample() {
    const double from = state.phase;
    const double to = from + state.step;
    const double average = (SquareIntegral(to) - SquareIntegral(from)) / state.step;
    state.phase = to - std::floor(to);
    return static_cast<float>(average);
}

}  // namespace

void Reset() {
    state = State{};
}

void SetTone(uint16_t hz) {
    // Above half the sample rate a square wave cannot be drawn: such a tone is
    // treated as silence, as it would be beyond hearing anyway.
    state.on = hz > 0 && hz < kSampleRateHz / 2;
    if (!state.on) return;
    if (state.envelope == 0.0f) state.phase = 0.0;
    state.step = static_cast<double>(hz) / kSampleRateHz;
}

bool Silent() {
    return !state.on && state.envelope == 0.0f;
}

void Render(float* mix, uint32_t frameCount) {
    for (uint32_t i = 0; i < frameCount; ++i) {
        const float target = state.on ? 1.0f : 0.0f;
        if (state.envelope < target) {
            state.envelope = std::min(target, state.envelope + kSlopePerFrame);
        } else if (state.envelope > target) {
            state.envelope = std::max(target, state.envelope - kSlopePerFrame);
        }
        if (state.envelope == 0.0f) continue;
        mix[i] += kLevel * state.envelope * NextSample();
    }
}

}  // namespace Machine::Audio::SpeakerSynth
