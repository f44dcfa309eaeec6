// Tweens on the frame loop: delays, eased values, completion signals at the right frame,
// callbacks, repeat, pause and removal, restarts from a completion handler, and the
// easing curves themselves.
#include "engine/anim/Tween.h"

#include <gtest/gtest.h>

#include "engine/canvas/Node2D.h"
#include "engine/scene/SceneTree.h"

namespace mx {

// Sets up tweens on a probe node in a real SceneTree, steps the frames by hand and compares values
// and signal frames with results worked out from the frame count. The probe offers a property to
// blend, a method that takes each blended value and a method for callbacks. The fixture puts probe
// and tween side by side under the root and logs both completion signals with their frames. An
// entry is first described, then moves only after start, and each step of 1/60 s brings it nearer
// its end. The table at the end checks the easing function alone, without a tree.
class TweenProbe : public Node2D {
    MX_CLASS(TweenProbe, Node2D)
public:
    int level = 0;
    std::vector<std::pair<Array, uint64_t>> calls;
    std::vector<double> values;
    // The frame number comes from the tree, so the probe has to be in one when this is called.
    void ping(const Variant& a, const Variant& b) { calls.push_back({Array{a, b}, get_tree()->get_frame()}); }
    void take(double v) { values.push_back(v); }
};
MX_REGISTER_CLASS(TweenProbe)
void TweenProbe::_bind(ClassBinder<TweenProbe>& b) {
    // Tweens look up properties and methods by these names.
    b.property("level", &TweenProbe::level);
    b.method("ping", &TweenProbe::ping);
    b.method("take", &TweenProbe::take);
}

namespace {

class TweenTest : public testing::Test {
protected:
    void SetUp() override {
        probe = new TweenProbe();
        tween = new Tween();
        tree.get_root()->add_child(probe);
        tree.get_root()->add_child(tween);
        tween->connect_fn("tween_completed", nullptr, [this](const Array& a) {
            completed.push_back({a[1].to_string(), tree.get_frame()});
            // Runs for every completion in every fixture test, so only entries on the probe may
            // complete. The name in a[1] is the property or method of the entry.
            EXPECT_EQ(a[0].to_object(), probe);
        });
        // Sent once no entry has anything left to do, which the tests tell apart from the signal
        // of a single entry.
        tween->connect_fn("tween_all_completed", nullptr, [this](const Array&) { all.push_back(tree.get_frame()); });
    }
    void frames(int n, double delta = 1.0 / 60.0) { tree.step_frames(n, delta); }

    SceneTree tree;
    TweenProbe* probe = nullptr;
    Tween* tween = nullptr;
    std::vector<std::pair<String, uint64_t>> completed;
    std::vector<uint64_t> all;
};

TEST_F(TweenTest, DelayThenValuesThenExactEndAndSignalsOnce) {
    probe->set_position(Vector2(7, 7));
    // ":position" is the object-relative form of "position".
    ASSERT_TRUE(tween->interpolate_property(probe, ":position", Vector2(0, 0), Vector2(100, 40), 1.0, TRANS_LINEAR,
                                            EASE_IN_OUT, 0.5));
    frames(10);
    EXPECT_EQ(probe->get_position(), Vector2(7, 7));  // not started: nothing moves
    ASSERT_TRUE(tween->start());
    // 30 frames use up the 0.5 s delay exactly. The start value is then applied and replaces the
    // probe's own (7, 7).
    frames(30);  // the delay
    EXPECT_EQ(probe->get_position(), Vector2(0, 0));
    // 0.25 s into a 1 s run gives a quarter of (100, 40).
    frames(15);
    EXPECT_NEAR(probe->get_position().x, 25, 1e-6);
    EXPECT_NEAR(probe->get_position().y, 10, 1e-6);
    // 10 + 30 + 15 + 44 = 99 frames, one short of the end, so no signal may have come yet.
    frames(44);
    EXPECT_TRUE(completed.empty());
    frames(1);  // frame 100: 1.5 s since start
    EXPECT_EQ(probe->get_position(), Vector2(100, 40));
    // 10 frames before start, 30 of delay and 60 of motion make 100. The name is reported without
    // the leading colon.
    EXPECT_EQ(completed, (std::vector<std::pair<String, uint64_t>>{{"position", 100}}));
    EXPECT_EQ(all, std::vector<uint64_t>{100});
    EXPECT_FALSE(tween->is_active());
    frames(30);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(TweenTest, EasedComponentsWholeNumbersAndMethods) {
    tween->interpolate_property(probe, "modulate:a", 0.0, 1.0, 1.0, TRANS_QUAD, EASE_IN);
    tween->interpolate_property(probe, "level", 0, 10, 1.0, TRANS_QUAD, EASE_OUT);
    tween->interpolate_method(probe, "take", 0.0, 8.0, 0.5, TRANS_CUBIC, EASE_IN);
    tween->start();
    frames(15);  // 0.25 s
    // Quadratic ease-in gives 0.25 squared = 0.0625.
    EXPECT_NEAR(probe->get_modulate().a, 0.0625, 1e-9);
    EXPECT_EQ(probe->level, 4);  // 10 * (1 - 0.75^2) = 4.375
    // The method's entry lasts only 0.5 s, so at 0.25 s it is half-way: 8 * 0.125 = 1.
    EXPECT_NEAR(probe->values.back(), 1.0, 1e-9);  // 8 * 0.5^3
    frames(15);
    EXPECT_NEAR(probe->get_modulate().a, 0.25, 1e-9);
    // The last call has to deliver the final value itself, not one that is merely close.
    EXPECT_DOUBLE_EQ(probe->values.back(), 8.0);
    EXPECT_EQ(completed.size(), 1u);  // "take" at 0.5 s
    frames(30);
    EXPECT_DOUBLE_EQ(probe->get_modulate().a, 1.0);
    EXPECT_EQ(probe->level, 10);
    EXPECT_EQ(completed.size(), 3u);
}

TEST_F(TweenTest, CallbacksFireOnceWithTheirArguments) {
    // Through the by-name form as scripts call it: (object, duration, method, args...)
    tween->call("interpolate_callback", Variant(probe), 0.25, "ping", 1, "two");
    // The direct form takes the arguments as one array, unlike the by-name call above, which lists
    // them one after another.
    tween->interpolate_deferred_callback(probe, 0.5, "ping", Array{3, 4});
    tween->start();
    // 14 frames are 0.233 s, just before the first callback is due at 0.25 s.
    frames(14);
    EXPECT_TRUE(probe->calls.empty());
    frames(1);
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->calls[0].first, (Array{1, "two"}));
    EXPECT_EQ(probe->calls[0].second, 15u);
    // 45 frames in all, well past the second callback at 0.5 s, which must still have run only
    // once.
    frames(30);
    ASSERT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(probe->calls[1].first, (Array{3, 4}));
    // Callbacks count as entries too: they report completion under the method's name and take part
    // in the signal for all.
    EXPECT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed[0].first, "ping");
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(TweenTest, RepeatStartsAgainAndNeverCompletesAll) {
    tween->set_repeat(true);
    tween->interpolate_property(probe, "position:x", 0.0, 10.0, 0.5);
    tween->start();
    frames(30);
    // The frame that ends a round shows the end value. The jump back to the start comes with the
    // next frame.
    EXPECT_EQ(probe->get_position().x, 10.0);
    frames(15);  // half-way through the second round
    EXPECT_NEAR(probe->get_position().x, 5, 1e-6);
    // 30 + 15 + 75 = 120 frames, or 2 s, hold four rounds of 0.5 s, each with its own completion.
    frames(75);
    EXPECT_EQ(completed.size(), 4u);
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(tween->is_active());
}

TEST_F(TweenTest, StopResumeRemoveAndReset) {
    tween->interpolate_property(probe, "position:x", 0.0, 60.0, 1.0);
    tween->interpolate_property(probe, "level", 0, 60, 1.0);
    tween->start();
    frames(30);
    // At this point both values stand at 30. After 15 more frames only the level has moved on, to
    // 45.
    tween->stop(probe, "position:x");  // only that one pauses
    frames(15);
    EXPECT_NEAR(probe->get_position().x, 30, 1e-6);
    EXPECT_EQ(probe->level, 45);
    tween->resume(probe, "position:x");
    // The level reaches 60 here at frame 60. The signal for all does not come yet, because x has
    // lost 15 frames and is only at 45.
    frames(15);
    EXPECT_NEAR(probe->get_position().x, 45, 1e-6);
    tween->remove(probe, "level");
    // Puts the start value back at once, without waiting for a frame, and x then needs its full
    // second again.
    tween->reset(probe, "position:x");
    EXPECT_EQ(probe->get_position().x, 0.0);
    frames(60);
    EXPECT_EQ(probe->get_position().x, 60.0);
    EXPECT_EQ(probe->level, 60);  // it completed at 1.0 s, before its removal
    EXPECT_EQ(completed.size(), 2u);
    EXPECT_EQ(all.size(), 1u);
}

TEST_F(TweenTest, ACompletionHandlerMayStartAFreshRound) {
    // A box that scrolls for ever sets the tween up again each time it completes.
    int rounds = 0;
    // Runs in addition to the fixture's own handler, and inside the tween's step, so the tween
    // must bear having its entries cleared and replaced there. The third call leaves it idle.
    tween->connect_fn("tween_all_completed", nullptr, [&](const Array&) {
        if (++rounds == 3) return;
        tween->remove_all();
        tween->interpolate_property(probe, "position:y", 0.0, 20.0, 0.5);
        tween->start();
    });
    tween->interpolate_property(probe, "position:y", 0.0, 20.0, 0.5);
    tween->start();
    // The first round ends at frame 30, so frame 45 is 15 frames into the second: 20 * 0.25 / 0.5
    // = 10.
    frames(45);
    EXPECT_NEAR(probe->get_position().y, 10, 1e-6);  // the second round runs from its own zero
    frames(45);
    EXPECT_EQ(rounds, 3);
    // The rounds lie exactly 30 frames apart, so restarting from the handler costs no frame.
    EXPECT_EQ(all, (std::vector<uint64_t>{30, 60, 90}));
}

TEST_F(TweenTest, ATweenedObjectFreedOnTheWayIsDropped) {
    auto* other = new TweenProbe();
    tree.get_root()->add_child(other);
    tween->interpolate_property(other, "position:x", 0.0, 1.0, 1.0);
    tween->interpolate_property(probe, "position:x", 0.0, 1.0, 0.5);
    tween->start();
    frames(10);
    other->free();
    // 40 frames in all, past the probe's end at frame 30. The freed object's entry sends no
    // completion and does not hold back the signal for all.
    frames(30);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(all.size(), 1u);
    // An unknown property and a negative duration are refused with false.
    EXPECT_FALSE(tween->interpolate_property(probe, "no_such", 0, 1, 1.0));
    EXPECT_FALSE(tween->interpolate_property(probe, "level", 0, 1, -1.0));
}

TEST_F(TweenTest, PhysicsModeStepsOnTheFixedRate) {
    tween->set_process_mode(Tween::TWEEN_PROCESS_PHYSICS);
    tween->interpolate_property(probe, "position:x", 0.0, 60.0, 1.0);
    tween->start();
    // 10 frames of 1/30 s are a third of a second, so x is 60 / 3 = 20 although the frames are
    // twice as long as in the other tests.
    frames(10, 1.0 / 30.0);  // two fixed-rate steps per frame
    EXPECT_NEAR(probe->get_position().x, 20, 1e-6);
    frames(20, 1.0 / 30.0);
    EXPECT_EQ(completed.size(), 1u);
}

TEST(Easing, ValuesTable) {
    struct Case {
        int trans, ease;
        double t, want;
    };
    // The values follow from the ease-in curve. Quadratic ease-out at 0.5 is 1 - 0.5^2 = 0.75.
    // In-out at 0.25 is half of ease-in at 0.5, 0.125, and out-in at 0.25 is half of ease-out at
    // 0.5, 0.375. The back curve leaves the range 0 to 1 on the way, so results must not be
    // clamped.
    const Case cases[] = {
        {TRANS_LINEAR, EASE_IN, 0.3, 0.3},         {TRANS_LINEAR, EASE_IN_OUT, 0.7, 0.7},
        {TRANS_QUAD, EASE_IN, 0.5, 0.25},          {TRANS_QUAD, EASE_OUT, 0.5, 0.75},
        {TRANS_QUAD, EASE_IN_OUT, 0.25, 0.125},    {TRANS_QUAD, EASE_IN_OUT, 0.75, 0.875},
        {TRANS_QUAD, EASE_OUT_IN, 0.25, 0.375},    {TRANS_CUBIC, EASE_IN, 0.5, 0.125},
        {TRANS_CUBIC, EASE_OUT, 0.5, 0.875},       {TRANS_CUBIC, EASE_IN_OUT, 0.25, 0.0625},
        {TRANS_SINE, EASE_IN, 0.5, 0.29289321881}, {TRANS_SINE, EASE_OUT, 0.5, 0.70710678119},
        {TRANS_SINE, EASE_IN_OUT, 0.5, 0.5},       {TRANS_EXPO, EASE_IN, 0.5, 0.03125},
        {TRANS_EXPO, EASE_OUT, 0.5, 0.96875},      {TRANS_EXPO, EASE_IN, 0.0, 0.0},
        {TRANS_BACK, EASE_IN, 0.5, -0.0876975},    {TRANS_BACK, EASE_OUT, 0.5, 1.0876975},
        {TRANS_BACK, EASE_IN_OUT, 0.5, 0.5},       {TRANS_QUART, EASE_IN, 0.5, 0.0625},
        {TRANS_QUINT, EASE_OUT, 0.5, 0.96875},     {TRANS_CIRC, EASE_IN, 0.5, 0.1339746},
        {TRANS_BOUNCE, EASE_OUT, 0.5, 0.765625},   {TRANS_ELASTIC, EASE_OUT, 1.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ease_value(c.trans, c.ease, c.t), c.want, 1e-7) << "trans " << c.trans << " ease " << c.ease
                                                                    << " t " << c.t;
    // Every curve starts at 0 and ends at 1 in every easing.
    for (int trans = TRANS_LINEAR; trans <= TRANS_BACK; ++trans)
        for (int ease = EASE_IN; ease <= EASE_OUT_IN; ++ease) {
            // Compared exactly, with no tolerance, so that a tween starts and ends on its given
            // values.
            EXPECT_EQ(ease_value(trans, ease, 0.0), 0.0);
            EXPECT_EQ(ease_value(trans, ease, 1.0), 1.0);
        }
}

}  // namespace
}  // namespace mx
