// The random walk: seeding, order, wrap-around and the start-up seed.

#include <gtest/gtest.h>

#include <vector>

#include "clock.h"
#include "us.h"

namespace {

// Checks the walk through rndtable: US_RndT advances rndindex, wrapping at 256, and returns the
// entry it lands on. US_InitRndT puts the index at 0 or takes it from the clock, which the tests
// set through clockms. The fixture shuts the module down before and after each test so that
// US_Startup seeds afresh, and takes the clock back before clockms goes away.
class RndTest : public ::testing::Test {
protected:
    uint32_t clockms = 0;
    void SetUp() override {
        US_Shutdown();
        CLK_SetManual(&clockms);
    }
    void TearDown() override {
        US_Shutdown();
        CLK_SetManual(nullptr);
    }
};

TEST_F(RndTest, SeedZeroStartsAfterEntryZero) {
    US_InitRndT(0);
    EXPECT_EQ(US_RndT(), 8);
    EXPECT_EQ(US_RndT(), 109);
    EXPECT_EQ(US_RndT(), 220);
    EXPECT_EQ(US_RndT(), 222);
}

TEST_F(RndTest, WalkWrapsAfter256Calls) {
    US_InitRndT(0);
    int first[256];
    for (int &v : first) v = US_RndT();
    EXPECT_EQ(first[255], 0);  // the 256th call returns entry 0
    EXPECT_EQ(rndindex, 0);
    // The walk repeats exactly, and every value stays a byte.
    for (int i = 0; i < 256; i++) {
        const int v = US_RndT();
        ASSERT_EQ(v, first[i]) << "call " << i;
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 255);
    }
}

// Repeated values are part of the table, so their positions pin down its order.
TEST_F(RndTest, TableIsNotAPermutation) {
    std::vector<int> zeros, maxes, fortys;
    for (int i = 0; i < 256; i++) {
        if (rndtable[i] == 0) zeros.push_back(i);
        if (rndtable[i] == 255) maxes.push_back(i);
        if (rndtable[i] == 140) fortys.push_back(i);
    }
    EXPECT_EQ(zeros, (std::vector<int>{0, 83}));
    EXPECT_EQ(maxes, (std::vector<int>{158}));
    EXPECT_EQ(fortys, (std::vector<int>{11, 33, 43}));
}

TEST_F(RndTest, TimeSeedUsesSixteenthsOfMillisecondsModulo256) {
    struct Case {
        uint32_t ms;
        int index;
    };
    // The index is ms / 16 modulo 256: 0x1234 gives 0x123, which leaves 0x23. 4095 is the last
    // time before the index wraps to 0.
    for (const Case c : {Case{0, 0}, Case{15, 0}, Case{16, 1}, Case{0x1234, 0x23}, Case{4095, 255},
                         Case{4096, 0}, Case{0xFFFFFFFF, 255}}) {
        clockms = c.ms;
        US_InitRndT(1);
        EXPECT_EQ(rndindex, c.index) << c.ms << " ms";
        EXPECT_EQ(US_RndT(), rndtable[(c.index + 1) & 255]) << c.ms << " ms";
    }
}

TEST_F(RndTest, StartupSeedsOnceUntilShutdown) {
    EXPECT_FALSE(US_Started);
    clockms = 0x100;  // index 16
    US_Startup();
    EXPECT_TRUE(US_Started);
    EXPECT_EQ(rndindex, 16);

    US_RndT();
    clockms = 0x200;
    US_Startup();  // a later call does nothing
    EXPECT_EQ(rndindex, 17);

    US_Shutdown();
    EXPECT_FALSE(US_Started);
    US_Startup();
    // 0x200 / 16 = 32, so the start after a shutdown reads the clock again.
    EXPECT_EQ(rndindex, 32);
}

}  // namespace
