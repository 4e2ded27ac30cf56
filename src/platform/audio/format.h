// The sound stream's format: mono 16-bit samples at kSampleRateHz.
#pragma once

#include <cstdint>

namespace Machine::Audio {

constexpr uint32_t kSampleRateHz = 44100;

}  // namespace Machine::Audio
