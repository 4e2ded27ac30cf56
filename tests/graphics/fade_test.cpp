#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "graphics/graphics.h"
#include "platform/host.h"

namespace {

using Dac = std::array<uint8_t, 768>;

// A host that keeps a copy of the DAC at every read of the status port that
// finds a retrace in progress: the moments at which a fade's waits end.
// Reads outside a retrace sleep to the next one, which a read inside one
// never does.
class RetraceRecorder : public Machine::Host {
public:
    explicit RetraceRecorder(std::vector<Dac>& waits) : waits_(waits) {}
    uint64_t NowUs() override { return now_; }
    void Idle(Machine::IdleReason) override { now_ += 1000; }
    void WaitUntil(uint64_t us) override {
        if (us > now_ && us - now_ < 1000) {
            Dac dac;
            std::copy(Machine::Dac(), Machine::Dac() + 768, dac.begin());
            waits_.push_back(dac);
        }
        now_ = std::max(now_, us);
    }
    uint32_t ClockSeed() override { return 1; }

private:
    std::vector<Dac>& waits_;
    uint64_t now_ = 0;
};

// Entry k: red 63, green 10, blue varying with k.
std::vector<uint8_t> TestPalette() {
    std::vector<uint8_t> palette;
    for (int k = 0; k < 256; ++k) palette.insert(palette.end(), {63, 10, uint8_t(k * 7 % 64)});
    return palette;
}

struct Fade {
    bool In;
    int16_t First, Count, Step;
    std::vector<int> Levels;
    // Entries (counted in the range) before which a pass waits for a retrace.
    std::vector<int> LevelWaits, ClosingWaits;
};

// FadeOut_First0_Count256_Step4 and so on: the name of a case and how it prints.
std::string FadeName(const Fade& f) {
    return std::string(f.In ? "FadeIn" : "FadeOut") + "_First" + std::to_string(f.First) +
           "_Count" + std::to_string(f.Count) + "_Step" + std::to_string(f.Step);
}
void PrintTo(const Fade& f, std::ostream* out) {
    *out << FadeName(f);
}

const std::vector<int> kWaits256 = {1, 65, 129, 193};
const std::vector<int> kClosingWaits256 = {0, 1, 65, 129, 193};

// What the DAC must hold at each wait: the passes at the given levels, then
// the closing pass.
std::vector<Dac> ExpectedWaits(const Fade& fade, const std::vector<uint8_t>& palette, Dac dac) {
    std::vector<Dac> waits;
    auto write = [&](int k, int level) {
        for (int c = 0; c < 3; ++c) {
            int value = palette[size_t(3 * k + c)];
            dac[size_t(3 * (fade.First + k) + c)] = uint8_t(value >= level ? value - level : 0);
        }
    };
    auto pass = [&](const std::vector<int>& waitBefore, int level) {
        for (int k = 0; k < fade.Count; ++k) {
            if (std::find(waitBefore.begin(), waitBefore.end(), k) != waitBefore.end())
                waits.push_back(dac);
            write(k, level);
        }
    };
    for (int level : fade.Levels) pass(fade.LevelWaits, level);
    pass(fade.ClosingWaits, fade.In ? 0 : 64);
    return waits;
}

class FadeMachine : public ::testing::Test {
protected:
    void SetUp() override {
        Machine::Options options;
        Machine::Start(options, std::make_unique<RetraceRecorder>(waits_));
        Machine::SetVideoMode(0x13);
        // Every entry starts at 33, so entries outside the range show up.
        Machine::OutPort(Machine::kDacWritePort, 0);
        for (int i = 0; i < 768; ++i) Machine::OutPort(Machine::kDacDataPort, 33);
        waits_.clear();
    }
    void TearDown() override { Machine::Stop(); }
    std::vector<Dac> waits_;
};

class FadeTest : public FadeMachine, public ::testing::WithParamInterface<Fade> {};

TEST_P(FadeTest, PassLevelsAndRetraceWaitsAsReadOffTheDac) {
    const Fade fade = GetParam();
    const std::vector<uint8_t> palette = TestPalette();
    Dac start;
    start.fill(33);
    const std::vector<Dac> expected = ExpectedWaits(fade, palette, start);
    (fade.In ? FadeIn : FadeOut)(palette.data(), fade.First, fade.Count, fade.Step);
    ASSERT_EQ(waits_.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(waits_[i], expected[i]) << "wait " << i;

    for (int i = 0; i < 768; ++i) {
        int entry = i / 3;
        bool inRange = entry >= fade.First && entry < fade.First + fade.Count;
        int wanted = !inRange ? 33 : fade.In ? palette[size_t(i - 3 * fade.First)] : 0;
        ASSERT_EQ(Machine::Dac()[i], wanted) << "component " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, FadeTest,
    ::testing::Values(Fade{false,
                           0,
                           256,
                           4,
                           {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64},
                           kWaits256,
                           kClosingWaits256},
                      Fade{true,
                           0,
                           256,
                           4,
                           {68, 64, 60, 56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4},
                           kWaits256,
                           kClosingWaits256},
                      Fade{false,
                           0,
                           256,
                           5,
                           {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60},
                           kWaits256,
                           kClosingWaits256},
                      Fade{true,
                           0,
                           256,
                           5,
                           {69, 64, 59, 54, 49, 44, 39, 34, 29, 24, 19, 14, 9, 4},
                           kWaits256,
                           kClosingWaits256},
                      Fade{true, 0, 256, 64, {128, 64}, kWaits256, kClosingWaits256},
                      Fade{false,
                           16,
                           16,
                           4,
                           {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64},
                           {},
                           {0}}),
    [](const auto& test) { return FadeName(test.param); });

// A green component of 10 is 2 at level 8 and 0 at level 12: read at the
// first wait of the passes at those levels.
TEST_F(FadeMachine, ComponentTenAtLevelsEightAndTwelve) {
    const std::vector<uint8_t> palette = TestPalette();
    FadeOut(palette.data(), 0, 256, 4);
    ASSERT_GE(waits_.size(), 16u);
    EXPECT_EQ(waits_[2 * 4][1], 2);
    EXPECT_EQ(waits_[3 * 4][1], 0);
    EXPECT_EQ(waits_[2 * 4][0], 63 - 8);
}

// A step below 1 would never reach the last level; it fades by 1.
TEST_F(FadeMachine, StepBelowOneStillEnds) {
    const std::vector<uint8_t> palette = TestPalette();
    FadeOut(palette.data(), 0, 4, 0);
    EXPECT_EQ(Machine::Dac()[0], 0);
    FadeIn(palette.data(), 0, 4, -3);
    EXPECT_EQ(Machine::Dac()[0], 63);
    EXPECT_EQ(Machine::Dac()[12], 33);
}

// A range running past entry 255 stops there instead of wrapping to entry 0.
TEST_F(FadeMachine, RangeEndsAtTheLastEntry) {
    const std::vector<uint8_t> palette = TestPalette();
    FadeIn(palette.data(), 200, 100, 4);
    EXPECT_EQ(Machine::Dac()[0], 33);
    EXPECT_EQ(Machine::Dac()[3 * 199], 33);
    EXPECT_TRUE(std::equal(palette.begin(), palette.begin() + 3 * 56, Machine::Dac() + 3 * 200));
}

}  // namespace
