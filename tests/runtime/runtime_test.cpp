// The program's runtime: its heap, number conversions and random numbers.
#include "devices/runtime/runtime.h"

#include <vector>

#include "support/machine_fixture.h"

namespace {

class HeapTest : public MachineTest {};

TEST_F(HeapTest, FirstFitWithFragmentationAndExactBudget) {
    Machine::Options options = TestOptions();
    options.HeapBytes = 262140;
    StartMachine(options);
    EXPECT_EQ(FreeMemoryTotal(), 262140u);
    uint8_t* a = Allocate(1000);  // 1008 bytes in paragraphs
    uint8_t* b = Allocate(64000);
    uint8_t* c = Allocate(10);
    EXPECT_EQ(FreeMemoryTotal(), 262140u - 1008 - 64000 - 16);
    Release(b, 64000);
    EXPECT_EQ(LargestFreeBlock(), 262140u - 1008 - 64000 - 16);  // the tail beats the hole
    uint8_t* d = Allocate(60000);                                // fits the hole left by b
    EXPECT_EQ(LargestFreeBlock(), 262140u - 1008 - 64000 - 16);
    Release(a, 1000);
    Release(c, 10);
    Release(d, 60000);
    EXPECT_EQ(FreeMemoryTotal(), 262140u);
    EXPECT_EQ(LargestFreeBlock(), 262140u);
    EXPECT_EQ(TraceEvents("alloc").size(), 4u);
    EXPECT_EQ(TraceEvents("release").size(), 4u);
}

TEST_F(HeapTest, AnAllocationThatCannotBeMetEndsTheRun) {
    Machine::Options options = TestOptions();
    options.HeapBytes = 1000;
    StartMachine(options);
    EXPECT_EQ(RunUntilEnd([] { Allocate(2000); }), 1);
    EXPECT_EQ(TraceEvents("stdout").back(), "stdout Heap overflow: no free block of 2000 bytes");
}

TEST_F(HeapTest, AReleaseWithTheWrongSizeIsCaught) {
    StartMachine();
    uint8_t* block = Allocate(100);
    EXPECT_EQ(RunUntilEnd([&] { Release(block, 99); }), 1);
    Release(block, 100);
}

TEST(RuntimeTest, NumberAndTextConversions) {
    EXPECT_EQ(NumberToText(0), "0");
    EXPECT_EQ(NumberToText(-45), "-45");
    EXPECT_EQ(NumberToText(32767), "32767");
    const struct {
        const char* text;
        int16_t value;
    } cases[] = {{"7", 7},  {"07", 7}, {"  12", 12}, {"-3", -3},   {"1?", 0},
                 {"??", 0}, {"", 0},   {"1 2", 0},   {"40000", 0}, {"-32768", -32768}};
    for (const auto& c : cases) EXPECT_EQ(TextToNumber(c.text), c.value) << c.text;
}

TEST(RuntimeTest, RandomBelowStaysInRangeAndCoversIt) {
    ResetRuntime();
    std::vector<int> seen(9, 0);
    for (int i = 0; i < 9000; ++i) {
        EXPECT_EQ(RandomBelow(1), 0);
        const int16_t r = RandomBelow(9);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 9);
        ++seen[static_cast<size_t>(r)];
    }
    for (int count : seen) EXPECT_NEAR(count, 1000, 150);
}

}  // namespace
