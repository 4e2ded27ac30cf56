// Background music through the resident music driver (interrupt 0x64) and
// the two answer sweeps on the PC speaker.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

constexpr uint8_t kMusicInterrupt = 0x64;
constexpr size_t kSongBufferCount = 64;
// The driver's entry is searched this far for its signature.
constexpr size_t kDriverEntryBytes = 254;
// StopSong's pause, which lets the driver's fade-out finish.
constexpr int16_t kStopSongTicks = 74;

extern bool MusicDriverPresent;
// Run-wide options, false at start. MusicOn is only set while the driver is there.
extern bool MusicOn;
extern bool EffectsOn;
// Size of each song buffer, as the driver reported it at detection.
extern uint16_t SongBufferSize;
extern std::array<uint8_t*, kSongBufferCount> SongBuffers;
// Last entry of SongBuffers in use for the current song; -1 or less: none.
extern int16_t LastSongBuffer;

// Looks for "FXDRIVER" in the first 254 bytes at the driver's entry and, when
// found, resets it, takes its buffer size and makes songs repeat.
void DetectMusicDriver();
// The songs: nothing at all while MusicOn is false. Order of use: LoadSong,
// StartSong, ..., StopSong (74 ticks, the song fades), FreeSong.
void LoadSong(std::string_view name);
void StartSong();
void StopSong();
void FreeSong();

// A rising (40 to 1000 Hz) and a falling sweep of 961 ms each; nothing while
// EffectsOn is false.
void PlayRightSound();
void PlayWrongSound();

// Back to the state at program start (tests).
void ResetMusic();
