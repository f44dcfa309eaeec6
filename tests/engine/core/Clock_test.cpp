// The engine clock: virtual time moves only when advanced, and wall time follows it.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"

using namespace mx;

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
    ASSERT_TRUE(Clock::is_virtual());  // the test programs run on the virtual clock
    Clock::set_virtual(true, 5000, 1'700'000'000'000);
    EXPECT_EQ(Clock::ticks_usec(), 5000u);
    EXPECT_EQ(Clock::ticks_msec(), 5u);
    EXPECT_EQ(Clock::system_time_msecs(), 1'700'000'000'000);
    Clock::advance_usec(1500);
    Clock::advance_msec(2);
    EXPECT_EQ(Clock::ticks_usec(), 8500u);
    EXPECT_EQ(Clock::system_time_msecs(), 1'700'000'000'003);
    EXPECT_EQ(Clock::system_time_secs(), 1'700'000'000);
}

TEST(Clock, RealClockRunsOnItsOwnAndRefusesAdvancing) {
    Clock::set_virtual(false);
    EXPECT_FALSE(Clock::is_virtual());
    uint64_t a = Clock::ticks_usec();
    testing::internal::CaptureStderr();
    Clock::advance_usec(10'000'000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Clock.advance_usec(): the clock is real; switch to the virtual clock first\n");
    EXPECT_LT(Clock::ticks_usec() - a, 10'000'000u);
    EXPECT_GT(Clock::system_time_msecs(), 1'600'000'000'000);  // a wall time, not time since start
    Clock::set_virtual(true);
}
