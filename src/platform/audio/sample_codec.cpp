/*
 * Turns a block of samples into one lead byte and a stream of bits, and back. Encode measures the
 * cost of each predictor with a few Rice parameters, puts the cheapest pair in the lead byte and
 * writes the residuals. Decode rebuilds each sample from those it has just restored, so both sides
 * must share Predict and the zigzag mapping exactly. Blocks do not depend on each other.
 */
#include "platform/audio/sample_codec.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <limits>

namespace Machine::Audio::SampleCodec {
namespace {

constexpr int kOrders = 4;
// Must stay below 32, as k has five bits in the lead byte.
constexpr uint32_t kMaxK = 24;
// A quotient this long is written as an escape and the value in full.
constexpr uint32_t kEscape = 32;
// Enough for the largest residual: at order 3 it is at most 8 * 2^17 = 2^20 in size, which zigzag
// turns into 2^21 at most.
constexpr uint32_t kFullBits = 22;

// The first samples of a block have too few before them, so the order drops to i there: sample 0
// is predicted as 0, sample 1 from sample 0 alone. After 10 and 12, order 2 predicts 2 * 12 - 10 =
// 14.
int64_t Predict(std::span<const int32_t> s, size_t i, int order) {
    const int use = std::min<int>(order, static_cast<int>(i));
    switch (use) {
        case 0:
            return 0;
        case 1:
            return s[i - 1];
        case 2:
            return 2 * int64_t{s[i - 1]} - s[i - 2];
        default:
            return 3 * int64_t{s[i - 1]} - 3 * int64_t{s[i - 2]} + s[i - 3];
    }
}

// Interleaves the signs so that small residuals give small codes: 0, -1, 1, -2 become 0, 1, 2, 3.
uint32_t ZigZag(int64_t value) {
    return static_cast<uint32_t>(value >= 0 ? 2 * value : -2 * value - 1);
}

int64_t UnZigZag(uint32_t value) {
    return (value & 1) ? -(int64_t{value} + 1) / 2 : int64_t{value} / 2;
}

// Must agree with what Encode writes. For u = 37 and k = 3, q is 4: four zeros, a one and three
// low bits, 8 in all.
uint64_t CodeBits(uint32_t u, uint32_t k) {
    const uint32_t q = u >> k;
    return q >= kEscape ? kEscape + 1 + kFullBits : q + 1 + k;
}

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    // Writes the lowest bits of value, highest first, and ignores those above. Encode relies on
    // this when it passes u whole to store only its low k bits.
    void Put(uint64_t value, uint32_t bits) {
        for (uint32_t i = bits; i-- > 0;) PutBit((value >> i) & 1);
    }
    void PutZeros(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) PutBit(0);
    }
    // Without this the last bits, fewer than eight, would never reach out_.
    void Flush() {
        while (used_ != 0) PutBit(0);
    }

private:
    void PutBit(uint64_t bit) {
        byte_ = static_cast<uint8_t>(byte_ << 1 | bit);
        if (++used_ == 8) {
            out_.push_back(byte_);
            byte_ = 0;
            used_ = 0;
        }
    }
    std::vector<uint8_t>& out_;
    uint8_t byte_ = 0;
    uint32_t used_ = 0;
};

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    // Zeros before the next one bit (which is consumed); false past the end.
    bool Unary(uint32_t& zeros) {
        zeros = 0;
        for (;;) {
            if (!Fill()) return false;
            const auto leading = static_cast<uint32_t>(std::countl_zero(bits_));
            if (leading < count_) {
                zeros += leading;
                Drop(leading + 1);
                return true;
            }
            zeros += count_;
            Drop(count_);
            // Stops on a run longer than any code has, so a stretch of zero bytes is not read to
            // its end.
            if (zeros > kEscape) return false;
        }
    }
    bool Get(uint32_t bits, uint32_t& value) {
        value = 0;
        // Needed for k = 0: the last code may end on the very last bit, where Fill would report
        // false, and a shift by 64 below would be undefined.
        if (bits == 0) return true;
        if (!Fill() || count_ < bits) return false;
        value = static_cast<uint32_t>(bits_ >> (64 - bits));
        Drop(bits);
        return true;
    }

private:
    // Tops the buffer up to at least 57 bits where the bytes allow.
    bool Fill() {
        // With at most 56 bits held, a whole byte still fits, and the shift cannot go negative.
        while (count_ <= 56 && at_ < bytes_.size()) {
            bits_ |= uint64_t{bytes_[at_++]} << (56 - count_);
            count_ += 8;
        }
        return count_ > 0;
    }
    void Drop(uint32_t bits) {
        // Shifting a 64-bit value by 64 is undefined, and a full buffer can be dropped in one go.
        bits_ = bits >= 64 ? 0 : bits_ << bits;
        count_ -= bits;
    }
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    uint64_t bits_ = 0;  // left-aligned
    // Valid bits at the top of bits_; those below are zero, which Unary needs to tell a real one
    // bit from the end of the data.
    uint32_t count_ = 0;
};

struct Choice {
    int order = 0;
    uint32_t k = 0;
    uint64_t bits = std::numeric_limits<uint64_t>::max();
};

// residuals is scratch space of the same length as samples. Afterwards it holds those of the last
// order tried, not of the best, so Encode computes them again.
Choice Choose(std::span<const int32_t> samples, std::vector<uint32_t>& residuals) {
    Choice best;
    for (int order = 0; order < kOrders; ++order) {
        uint64_t sum = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            residuals[i] = ZigZag(samples[i] - Predict(samples, i, order));
            sum += residuals[i];
        }
        const uint64_t mean = sum / std::max<size_t>(samples.size(), 1);
        const auto guess = static_cast<uint32_t>(mean > 0 ? std::bit_width(mean) - 1 : 0);
        // The best k lies near the logarithm of the mean: a mean of 100 has 7 bits, so guess is 6
        // and 5, 6 and 7 are tried.
        for (uint32_t k = guess > 0 ? guess - 1 : 0; k <= std::min(guess + 1, kMaxK); ++k) {
            uint64_t bits = 0;
            for (size_t i = 0; i < samples.size(); ++i) bits += CodeBits(residuals[i], k);
            // On a tie the lower order, then the lower k, stays.
            if (bits < best.bits) best = {order, k, bits};
        }
    }
    return best;
}

}  // namespace

void Encode(std::span<const int32_t> samples, std::vector<uint8_t>& out) {
    std::vector<uint32_t> residuals(samples.size());
    const Choice choice = Choose(samples, residuals);
    // Order 2 with k = 5 gives 2 << 5 | 5 = 0x45. An empty block is just this byte, 0.
    out.push_back(static_cast<uint8_t>(choice.order << 5 | choice.k));
    BitWriter writer(out);
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint32_t u = ZigZag(samples[i] - Predict(samples, i, choice.order));
        const uint32_t q = u >> choice.k;
        if (q >= kEscape) {
            writer.PutZeros(kEscape);
            writer.Put(1, 1);
            writer.Put(u, kFullBits);
        } else {
            writer.PutZeros(q);
            writer.Put(1, 1);
            writer.Put(u, choice.k);
        }
    }
    writer.Flush();
}

bool Decode(std::span<const uint8_t> bytes, std::span<int32_t> samples) {
    if (bytes.empty()) return samples.empty();
    const int order = bytes[0] >> 5;
    const uint32_t k = bytes[0] & 0x1F;
    // An order of 4 or more also covers a set top bit, which Encode never writes.
    if (order >= kOrders || k > kMaxK) return false;
    BitReader reader(bytes.subspan(1));
    for (size_t i = 0; i < samples.size(); ++i) {
        uint32_t q = 0;
        uint32_t low = 0;
        if (!reader.Unary(q)) return false;
        uint32_t u = 0;
        if (q >= kEscape) {
            if (q > kEscape || !reader.Get(kFullBits, u)) return false;
        } else {
            if (!reader.Get(k, low)) return false;
            u = q << k | low;
        }
        const int64_t value = Predict(samples, i, order) + UnZigZag(u);
        // Checked before the sample is stored, because the following predictions build on it and
        // the cast needs a value that fits.
        if (value < -kLimit || value > kLimit) return false;
        samples[i] = static_cast<int32_t>(value);
    }
    return true;
}

}  // namespace Machine::Audio::SampleCodec
