// What the music driver hands to the audio stream: its commands, each placed
// at the stream frame of the machine time it was given.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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

// song: the accepted bytes, for Load only.
void PostSongCommand(uint64_t us, SongCommand command,
                     std::shared_ptr<const std::vector<uint8_t>> song = nullptr);

// The music driver's own state back to power-on (called by Reset).
void ResetDriver();

}  // namespace Machine::Audio
