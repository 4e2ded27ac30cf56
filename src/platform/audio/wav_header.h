// The header of a WAV file of the sound stream (16-bit mono PCM at
// kSampleRateHz), and how much sound one can hold: its sizes are 32-bit, so
// the data is at most 4 GiB less the rest of the header, 13 h 31 min.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/audio/format.h"

namespace Machine::Audio {

constexpr uint64_t kWavMostFrames = (0xFFFFFFFFull - 36) / 2;

// The 44 bytes as little-endian words, for a file of frames frames (at most
// kWavMostFrames count).
constexpr std::array<uint32_t, 11> WavHeader(uint64_t frames) {
    const auto data = static_cast<uint32_t>(std::min(frames, kWavMostFrames) * 2);
    return {0x46464952,    36 + data,         0x45564157, 0x20746D66, 16,  0x00010001,
            kSampleRateHz, kSampleRateHz * 2, 0x00100002, 0x61746164, data};
}

}  // namespace Machine::Audio
