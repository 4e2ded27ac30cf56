// Lossless packing of blocks of samples, for songs kept in memory: each
// block predicts every sample from the ones before it (a fixed polynomial of
// order 0 to 3, whichever leaves the smallest residuals) and writes the
// residuals as Rice codes. The chip's music packs to about half of 16 bits.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Machine::Audio::SampleCodec {

// Samples must lie within +-kLimit.
constexpr int32_t kLimit = 1 << 17;

// Appends the packed samples to out.
void Encode(std::span<const int32_t> samples, std::vector<uint8_t>& out);
// Unpacks what Encode wrote for exactly samples.size() samples. False when
// the bytes do not hold them (what was unpacked is then not to be used).
bool Decode(std::span<const uint8_t> bytes, std::span<int32_t> samples);

}  // namespace Machine::Audio::SampleCodec
