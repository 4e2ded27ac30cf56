// The music driver's synthesizer: one CMF song with a volume that can be
// faded. Songs come as Cmf::CheckedSong, so nothing the check has not
// accepted reaches the CMF player.
//
// A song is rendered once on the accurate emulated chip and kept (see
// song_recording.h); the recording is made while the first pass plays, a few
// times faster than it sounds, so after the first seconds a song costs only
// the reading of its samples. Songs too long to keep play from the chip as
// it goes. Either way the samples are the chip's, and the volume is applied
// as they are played.
//
// The caller of Render, the commands and Reset holds the audio lock; the
// player keeps its own lock as well, so that RenderAhead, called without the
// audio lock, can render while the program's thread posts changes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/cmf_validate.h"

namespace Machine::Audio::SongPlayer {

// Time a fade-out takes from full volume to silence; the program's 74-tick
// pause after asking for it (about 4 s) lets it finish.
constexpr uint32_t kFadeMs = 3000;
// A stop without a fade still slopes down this long, so it does not click.
constexpr uint32_t kStopMs = 10;
// Chip output (16-bit) to the mix's full scale.
constexpr float kLevel = 2.2f / 32768.0f;
// Frames of a song recorded ahead for each frame the stream renders, until
// the recording is complete.
constexpr uint32_t kRenderAheadFactor = 4;

void Reset();
// Replaces the song (stopped). Empty when loaded, otherwise why not.
std::string Load(const Cmf::CheckedSong& song);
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
// True while the song is rendered (from its start until a fade or stop ends).
bool Sounding();
// Adds frameCount samples to mix (full scale is 1.0).
void Render(float* mix, uint32_t frameCount);

// Records up to frames more of the loaded song, if its recording is not
// complete. Called without the audio lock.
void RenderAhead(uint32_t frames);
// Songs loaded from now on play from the chip as it goes, never recorded
// (tests compare the two).
void PlayFromChip(bool fromChip);
// Memory held by the songs' recordings and the chip.
size_t Bytes();

}  // namespace Machine::Audio::SongPlayer
