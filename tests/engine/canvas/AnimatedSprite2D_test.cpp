// Frame-set animation timing on the frame loop: frame changes, looping and one-shot ends.
#include "engine/canvas/AnimatedSprite2D.h"

#include <gtest/gtest.h>

#include "engine/scene/SceneTree.h"

namespace mx {
namespace {

// Drives one sprite through a real scene tree at a fixed 60 Hz step and counts the signals it
// emits. The set-up builds a three-frame "walk" animation, so a round lasts 18 ticks, and the
// tests step to either side of a frame boundary to pin down when the frame and the counters
// change.
class AnimatedSprite2DTest : public testing::Test {
protected:
    void SetUp() override {
        frames = std::make_shared<SpriteFrames>();
        frames->add_animation("walk");
        frames->set_animation_speed("walk", 10);  // one frame every 6 ticks at 60 Hz
        for (int i = 0; i < 3; ++i) frames->add_frame("walk", std::make_shared<ImageTexture>());
        sprite = new AnimatedSprite2D();
        sprite->set_sprite_frames(frames);
        tree.get_root()->add_child(sprite);
        sprite->connect_fn("animation_finished", nullptr, [this](const Array&) { ++finished; });
        sprite->connect_fn("frame_changed", nullptr, [this](const Array&) { ++changed; });
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tree.iteration(1.0 / 60.0);
    }
    SceneTree tree;
    Ref<SpriteFrames> frames;
    AnimatedSprite2D* sprite = nullptr;
    int finished = 0, changed = 0;
};

TEST_F(AnimatedSprite2DTest, LoopingWrapsAndReportsEachRound) {
    sprite->play("walk");
    ticks(5);
    EXPECT_EQ(sprite->get_frame(), 0);
    ticks(1);
    EXPECT_EQ(sprite->get_frame(), 1);
    ticks(12);
    EXPECT_EQ(sprite->get_frame(), 0);  // wrapped after 3 frames
    EXPECT_EQ(finished, 1);
    ticks(18);
    EXPECT_EQ(finished, 2);
    // 36 ticks at 6 per frame make six changes; the two wraps from frame 2 back to 0 count as
    // well.
    EXPECT_EQ(changed, 6);
    EXPECT_TRUE(sprite->is_playing());
}

TEST_F(AnimatedSprite2DTest, OneShotStopsOnItsLastFrameOnce) {
    frames->set_animation_loop("walk", false);
    sprite->play("walk");
    ticks(12);
    EXPECT_EQ(sprite->get_frame(), 2);
    EXPECT_EQ(finished, 0);  // the last frame still shows for its period
    ticks(6);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(sprite->is_playing());
    // A finished one-shot must stay idle: more ticks neither move the frame nor emit the signal
    // again.
    ticks(30);
    EXPECT_EQ(sprite->get_frame(), 2);
    EXPECT_EQ(finished, 1);
    // Playing again from the last frame finishes again after one period.
    sprite->set_frame(0);
    // Without a name, play() carries on with the current animation, so a full 18-tick round from
    // frame 0 ends in the second signal.
    sprite->play();
    ticks(18);
    EXPECT_EQ(finished, 2);
}

TEST_F(AnimatedSprite2DTest, SwitchingAnimationsAndSceneDescription) {
    sprite->play("walk");
    ticks(6);
    sprite->play("default");  // no frames: stays put without errors
    EXPECT_EQ(sprite->get_frame(), 0);
    ticks(30);
    EXPECT_EQ(finished, 0);
    sprite->stop();
    EXPECT_FALSE(sprite->is_playing());

    // The in-place description a scene file gives.
    Array anims{Dictionary{{"name", "spin"}, {"speed", 30.0}, {"loop", false},
                           {"frames", Array{Variant(std::static_pointer_cast<Object>(std::make_shared<ImageTexture>())),
                                            Variant(std::static_pointer_cast<Object>(std::make_shared<ImageTexture>()))}}}};
    EXPECT_TRUE(sprite->set("animations", anims));
    EXPECT_TRUE(sprite->set("animation", "spin"));
    EXPECT_TRUE(sprite->set("playing", true));
    // At speed 30 a frame lasts 2 ticks, so tick 2 shows frame 1 and tick 4 ends the one-shot
    // there. The counter was still 0 before this, as checked above.
    ticks(4);
    EXPECT_EQ(sprite->get_frame(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(sprite->get_sprite_frames()->get_frame_count("spin"), 2);
    EXPECT_FALSE(sprite->get_sprite_frames()->get_animation_loop("spin"));
}

}  // namespace
}  // namespace mx
