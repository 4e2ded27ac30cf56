// The lossless packing of the recordings' sample blocks.
#include "platform/audio/sample_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "audio/audio_fixture.h"

namespace {

TEST(SampleCodec, GivesBackEveryBlockExactly) {
    namespace Codec = Audio::SampleCodec;
    std::vector<std::vector<int32_t>> blocks;
    // An empty block must decode successfully too, into no samples.
    blocks.push_back({});
    blocks.push_back({0});
    blocks.push_back(std::vector<int32_t>(4096, 0));
    std::vector<int32_t> extremes(4096), noise(4096), tone(4096), step(333);
    uint32_t seed = 12345;
    for (size_t i = 0; i < 4096; ++i) {
        // Neighbours lie 2 * kLimit apart, so the differences are far larger than the samples.
        extremes[i] = (i % 2) ? Codec::kLimit : -Codec::kLimit;
        seed = seed * 1103515245 + 12345;
        // The low bits of such a generator repeat quickly, so they are dropped. The shifted value
        // fits in 24 bits, which keeps the noise from 0 to kLimit - 1.
        noise[i] = static_cast<int32_t>(seed >> 8) % Codec::kLimit;
        tone[i] = static_cast<int32_t>(20000 * std::sin(static_cast<double>(i) * 0.05));
    }
    // A short block with one jump of 65537, from -3 to 65534, more than 16 bits can hold.
    for (size_t i = 0; i < step.size(); ++i) step[i] = i < 100 ? -3 : 65534;
    blocks.insert(blocks.end(), {extremes, noise, tone, step});
    for (const auto& block : blocks) {
        std::vector<uint8_t> packed;
        Codec::Encode(block, packed);
        // The size tells the decoder how many samples to expect, and the 7s show up any it leaves
        // unwritten in the silent blocks.
        std::vector<int32_t> unpacked(block.size(), 7);
        EXPECT_TRUE(Codec::Decode(packed, unpacked)) << block.size();
        EXPECT_EQ(unpacked, block);
    }
    std::vector<uint8_t> packed;
    Codec::Encode(tone, packed);
    // The tone would fit plain 16-bit samples, 8192 bytes here, so packing must beat that.
    EXPECT_LT(packed.size(), tone.size() * 2);
}

TEST(SampleCodec, RefusesBytesCutShortOrDamaged) {
    namespace Codec = Audio::SampleCodec;
    std::vector<int32_t> tone(4096);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<int32_t>(20000 * std::sin(static_cast<double>(i) * 0.05));
    }
    std::vector<uint8_t> packed;
    Codec::Encode(tone, packed);
    std::vector<int32_t> out(tone.size());
    // Nothing, the first byte alone, half, and all but the last byte.
    for (const size_t size : {size_t{0}, size_t{1}, packed.size() / 2, packed.size() - 1}) {
        // Only the result counts here; what a refused decode leaves in out is not checked.
        EXPECT_FALSE(Codec::Decode(std::span(packed.data(), size), out)) << size;
    }
    std::vector<uint8_t> damaged = packed;
    damaged[0] = 0xFF;  // an order that does not exist
    EXPECT_FALSE(Codec::Decode(damaged, out));
    std::fill(damaged.begin() + 1, damaged.end(), 0);  // nothing but zeros: no codes end
    EXPECT_FALSE(Codec::Decode(damaged, out));
}

}  // namespace
