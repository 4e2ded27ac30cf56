// The music driver's synthesizer: one CMF song on an emulated OPL chip, with
// a volume that can be faded. Songs are given as bytes that Cmf::Validate has
// accepted; Load checks them again so nothing else reaches the CMF player.
// The caller holds the audio lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Machine::Audio::SongPlayer {

// Time a fade-out takes from full volume to silence; the program's 74-tick
// pause after asking for it (about 4 s) lets it finish.
constexpr uint32_t kFadeMs = 3000;
// A stop without a fade still slopes down this long, so it does not click.
constexpr uint32_t kStopMs = 10;
// Chip output (16-bit) to the mix's full scale.
constexpr float kLevel = 2.2f / 32768.0f;

void Reset();
// Replaces the song (stopped). Empty when loaded, otherwise why not.
std::string Load(const std::vector<uint8_t>& bytes);
void Unload();
bool Loaded();
// The song plays from its beginning at full volume.
void Start();
// Stops any fade: full volume again.
void FullVolume();
void FadeOut();
// Slopes down over kStopMs, then the chip is silenced.
void Stop();
// When on, the song starts again at its end; otherwise it stops there.
void SetRepeat(bool repeat);
// True while the song advances (started, not ended or faded out).
bool Playing();
// Adds frameCount samples to mix (full scale is 1.0).
void Render(float* mix, uint32_t frameCount);

}  // namespace Machine::Audio::SongPlayer
