// The PC speaker as a sound source: a square wave that keeps its phase across
// changes of frequency, drawn with each sample's share of the high and low
// half (so edges fall between samples instead of on them) and switched on and
// off with a 1 ms slope instead of a click. The caller holds the audio lock.
#pragma once

#include <cstdint>

namespace Machine::Audio::SpeakerSynth {

// Peak level as a share of full scale.
constexpr float kLevel = 0.12f;

void Reset();
// From the next sample on: hz Hertz, or silent for 0.
void SetTone(uint16_t hz);
// True while it adds nothing: off and its slope down done.
bool Silent();
// Adds frameCount samples to mix (full scale is 1.0).
void Render(float* mix, uint32_t frameCount);

}  // namespace Machine::Audio::SpeakerSynth
