// Timer nodes: one-shot and repeating counts on the tree's frames.
#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"
#include "engine/scene/Timer.h"

using namespace mx;

// Runs timers on a scene tree and counts their timeouts frame by frame. The fixture's helper hooks
// a counter to a timer and puts it in the tree; the tests then step frames and compare the count.
// A frame lasts 1/60 s, so 15 frames make 0.25 s.
class TimerTest : public testing::Test {
protected:
    Timer* add_timer(double wait, bool one_shot, bool autostart) {
        auto* t = new Timer();
        // Settings and handler go in before add_child, since autostart acts on entering the tree:
        // the first test finds its timer running at once.
        t->set_wait_time(wait);
        t->set_one_shot(one_shot);
        t->set_autostart(autostart);
        t->connect_fn("timeout", nullptr, [this](const Array&) { ++timeouts; });
        tree.get_root()->add_child(t);
        return t;
    }
    SceneTree tree;
    int timeouts = 0;
};

TEST_F(TimerTest, RepeatingTimerKeepsItsPace) {
    Timer* t = add_timer(0.25, false, true);
    EXPECT_FALSE(t->is_stopped());
    tree.step_frames(15);
    EXPECT_EQ(timeouts, 1);
    // Another 0.75 s, three periods. The last one ends on the final frame, so the time left is a
    // full 0.25 again.
    tree.step_frames(45);
    EXPECT_EQ(timeouts, 4);
    EXPECT_NEAR(t->get_time_left(), 0.25, 1e-9);
    t->stop();
    tree.step_frames(60);
    EXPECT_EQ(timeouts, 4);
    EXPECT_TRUE(t->is_stopped());
    EXPECT_EQ(t->get_time_left(), 0.0);
}

TEST_F(TimerTest, OneShotStopsAndCanBeRestartedFromItsHandler) {
    Timer* t = add_timer(0.5, true, false);
    EXPECT_TRUE(t->is_stopped());  // no autostart
    tree.step_frames(60);
    EXPECT_EQ(timeouts, 0);
    t->start(0.1);
    EXPECT_DOUBLE_EQ(t->get_wait_time(), 0.1);
    tree.step_frames(6);
    EXPECT_EQ(timeouts, 1);
    EXPECT_TRUE(t->is_stopped());
    // Connected after the counter, so it sees the new count: 2 restarts the timer, 3 does not,
    // though 60 frames have room for ten periods.
    t->connect_fn("timeout", nullptr, [t, this](const Array&) {
        if (timeouts < 3) t->start();
    });
    t->start();
    tree.step_frames(60);
    EXPECT_EQ(timeouts, 3);
}

TEST_F(TimerTest, PausedAndOutOfTreeTimersDoNotCount) {
    Timer* t = add_timer(0.1, false, true);
    t->set_paused(true);
    tree.step_frames(12);
    EXPECT_EQ(timeouts, 0);
    t->set_paused(false);
    tree.get_root()->remove_child(t);
    tree.step_frames(12);
    EXPECT_EQ(timeouts, 0);
    tree.get_root()->add_child(t);
    tree.step_frames(6);
    EXPECT_EQ(timeouts, 1);
}

TEST_F(TimerTest, RefusesBadSettings) {
    auto* t = new Timer();
    testing::internal::CaptureStderr();
    t->set_wait_time(0);
    // The property goes through the setter, hence the same message.
    t->set("wait_time", -1.0);
    t->start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Timer.set_wait_time(): the wait time must be above 0, got 0.000000\n"
              "Timer.set_wait_time(): the wait time must be above 0, got -1.000000\n"
              "Timer.start(): '' is not in the tree\n");
    EXPECT_DOUBLE_EQ(t->get_wait_time(), 1.0);
    t->free();
}
