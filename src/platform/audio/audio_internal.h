// What the music driver hands to the audio stream: its commands, each placed
// at the stream frame of the machine time it was given.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/cmf_validate.h"

namespace Machine::Audio {

enum class SongCommand : uint8_t {
    Load,
    Unload,
    Start,
    FullVolume,
    FadeOut,
    Stop,
    RepeatOn,
    RepeatOff
};

// song: for Load only.
void PostSongCommand(uint64_t us, SongCommand command,
                     std::shared_ptr<const Cmf::CheckedSong> song = nullptr);

// The music driver back to power-on, installed or not (called by Reset).
void ResetDriver(bool installed);

}  // namespace Machine::Audio
