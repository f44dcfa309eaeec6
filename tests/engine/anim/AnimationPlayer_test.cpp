// Animation playback on the frame loop: method keys called once each (also when one frame
// jumps over several or round a loop), immediate seeking, value tracks, loops, the end
// signal, queues, speed, and animations declared in a scene file.
#include "engine/anim/AnimationPlayer.h"

#include <gtest/gtest.h>

#include "engine/canvas/Node2D.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"

namespace mx {

// Runs an AnimationPlayer inside a real SceneTree and checks what reaches the nodes it animates.
// AnimProbe is both target and recorder: method keys call its bound hit, which logs the tag with
// the frame number, and value tracks write its bound properties. The fixture hangs a target probe
// and the player under an owner probe, so the path "." means the owner and "Target" its child.
// Time moves only when a test steps frames or calls advance, so with steps of 1/60 s frame n lies
// at n/60 s and expected frame numbers can be worked out exactly. The last two tests skip the
// fixture and check the text form of scenes and the track descriptions directly.
class AnimProbe : public Node2D {
    MX_CLASS(AnimProbe, Node2D)
public:
    std::vector<std::pair<String, uint64_t>> hits;  // tag and frame
    int level = 0;
    String label;
    // When set, hit stops this player from inside the method call, while the player is still
    // working through the keys of the frame.
    AnimationPlayer* stop_on_hit = nullptr;
    void hit(const String& tag) {
        // A probe outside a tree logs frame 0, since there is no frame counter to read.
        hits.push_back({tag, get_tree() ? get_tree()->get_frame() : 0});
        // The tag is already logged, so the hit that stops the player still counts. Passing false
        // keeps the head where it is, and a later play resumes from there.
        if (stop_on_hit) stop_on_hit->stop(false);
    }
    std::vector<String> tags() const {
        std::vector<String> out;
        for (const auto& h : hits) out.push_back(h.first);
        return out;
    }
};
MX_REGISTER_CLASS(AnimProbe)
void AnimProbe::_bind(ClassBinder<AnimProbe>& b) {
    // Tracks find properties and methods by these names, so a path such as "Target:level" or a key
    // that calls "hit" works only while the strings here match.
    b.property("level", &AnimProbe::level);
    b.property("label", &AnimProbe::label);
    b.method("hit", &AnimProbe::hit);
}

namespace {

// Builds the value of one method key: the method's name and its argument array, in the form a
// TYPE_METHOD track takes.
Dictionary method_key(const String& m, Array args) { return Dictionary{{"method", m}, {"args", args}}; }

// Holds the tree, the three nodes and a log of end signals. The nodes are raw pointers and are
// reachable from the tree's root once SetUp has run.
class AnimationPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        owner = new AnimProbe();
        owner->set_name("Owner");
        target = new AnimProbe();
        target->set_name("Target");
        owner->add_child(target);
        player = new AnimationPlayer();
        // Track paths are resolved from the player's parent, so the player has to be a child of
        // the owner for "." and "Target" to work.
        owner->add_child(player);
        tree.get_root()->add_child(owner);
        // The signal's first argument is the animation's name. The frame is read while the signal
        // is sent, which lets a test tell the exact frame of the end.
        player->connect_fn("animation_finished", nullptr, [this](const Array& a) {
            finished.push_back(a[0].to_string());
            finished_frames.push_back(tree.get_frame());
        });
    }
    // Method keys of a 1 s animation on the owner; `times` are key times with tags.
    Ref<Animation> keyed(std::initializer_list<std::pair<double, const char*>> keys, bool loop = false,
                         double length = 1.0) {
        auto a = std::make_shared<Animation>();
        a->set_length(length);
        a->set_loop(loop);
        // add_track returns the new track's index, which the following calls need to address it.
        int t = a->add_track(Animation::TYPE_METHOD);
        a->track_set_path(t, ".");
        for (const auto& [time, tag] : keys) a->track_insert_key(t, time, method_key("hit", Array{tag}));
        return a;
    }
    // Steps n frames of delta seconds each. A large delta makes a single frame jump over several
    // keys.
    void frames(int n, double delta = 1.0 / 60.0) { tree.step_frames(n, delta); }

    SceneTree tree;
    AnimProbe* owner = nullptr;
    AnimProbe* target = nullptr;
    AnimationPlayer* player = nullptr;
    std::vector<String> finished;
    std::vector<uint64_t> finished_frames;
};

TEST_F(AnimationPlayerTest, MethodKeysFireOnceEachAtTheirFrame) {
    // The first and last keys sit exactly on the animation's two ends, 0 and its length of 1.0,
    // where a key is most easily missed or called twice.
    player->add_animation("a", keyed({{0.0, "start"}, {0.25, "quarter"}, {0.5, "half"}, {1.0, "end"}}));
    player->play("a");
    frames(1);  // t = 1/60: the key at the start fires on the first frame
    ASSERT_EQ(owner->hits.size(), 1u);
    EXPECT_EQ(owner->hits[0].first, "start");
    // 1 + 14 = 15 frames put the head exactly on the key at 0.25, and a key that is just reached
    // counts as passed.
    frames(14);  // t = 15/60 = 0.25
    ASSERT_EQ(owner->hits.size(), 2u);
    EXPECT_EQ(owner->hits[1].second, 15u);
    frames(15);
    EXPECT_EQ(owner->hits.back().first, "half");
    EXPECT_EQ(owner->hits.back().second, 30u);
    // 1 + 14 + 15 + 30 = 60 frames, so the head reaches 1.0 and calls the key lying on the end.
    frames(30);
    EXPECT_EQ(owner->tags(), (std::vector<String>{"start", "quarter", "half", "end"}));
    EXPECT_EQ(owner->hits.back().second, 60u);
    frames(30);  // nothing more after the end
    EXPECT_EQ(owner->hits.size(), 4u);
    EXPECT_EQ(finished, std::vector<String>{"a"});
    // The end signal comes in frame 60, the same frame as the last key, not one later.
    EXPECT_EQ(finished_frames, std::vector<uint64_t>{60});
    EXPECT_FALSE(player->is_playing());
    // A natural end clears the current name, while the assigned name and the head's position at
    // 1.0 stay readable.
    EXPECT_EQ(player->get_current_animation(), "");
    EXPECT_EQ(player->get_assigned_animation(), "a");
    EXPECT_DOUBLE_EQ(player->get_current_animation_position(), 1.0);
}

TEST_F(AnimationPlayerTest, OneLongFrameCallsEveryPassedKeyInOrder) {
    auto a = keyed({{0.1, "k1"}, {0.2, "k2"}, {0.3, "k3"}, {0.9, "k4"}});
    int t2 = a->add_track(Animation::TYPE_METHOD);  // a second track interleaves by time
    a->track_set_path(t2, "Target");
    a->track_insert_key(t2, 0.15, method_key("hit", Array{"t"}));
    player->add_animation("a", a);
    player->play("a");
    // The head goes from 0 to 0.35 in one step and passes 0.1, 0.15, 0.2 and 0.3, three keys on
    // the owner and one on the target.
    frames(1, 0.35);
    EXPECT_EQ(owner->tags(), (std::vector<String>{"k1", "k2", "k3"}));
    EXPECT_EQ(target->tags(), std::vector<String>{"t"});
    // The step would lead to 5.35, but the head stops at the length of 1.0, so only the key at 0.9
    // is left to call.
    frames(1, 5.0);  // far past the end: the rest once, then the end
    EXPECT_EQ(owner->tags(), (std::vector<String>{"k1", "k2", "k3", "k4"}));
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AnimationPlayerTest, LoopCallsKeysOncePerRoundAndNeverFinishes) {
    player->add_animation("spin", keyed({{0.0, "zero"}, {0.3, "mid"}}, true, 0.5));
    player->play("spin");
    // Counted in running time, the keys fall at 0, 0.3, 0.5, 0.8 and 1.0, five calls in all.
    frames(60);  // 1 s: two rounds, and the start of the third at exactly t = 1.0
    EXPECT_EQ(owner->tags(), (std::vector<String>{"zero", "mid", "zero", "mid", "zero"}));
    frames(1, 1.25);  // one frame over two and a half rounds: mid, zero, mid, zero
    // From 1.0 to 2.25 the keys fall at 1.3, 1.5, 1.8 and 2.0, which makes 5 + 4 = 9 calls.
    EXPECT_EQ(owner->tags().size(), 9u);
    EXPECT_TRUE(player->is_playing());
    EXPECT_TRUE(finished.empty());
    // 2.25 s less four rounds of 0.5 s leaves 0.25. The comparison allows for the rounding of many
    // added steps of 1/60.
    EXPECT_NEAR(player->get_current_animation_position(), 0.25, 1e-9);
}

TEST_F(AnimationPlayerTest, SeekAppliesValuesAtOnceAndCallsNoKeys) {
    auto a = keyed({{0.5, "half"}});
    int pos = a->add_track(Animation::TYPE_VALUE);
    a->track_set_path(pos, "Target:position");
    a->track_insert_key(pos, 0.0, Vector2(0, 0));
    a->track_insert_key(pos, 1.0, Vector2(100, 40));
    int col = a->add_track(Animation::TYPE_VALUE);
    // A second colon reaches into the property, so this track changes only the alpha of modulate
    // and leaves the other components alone.
    a->track_set_path(col, "Target:modulate:a");
    a->track_insert_key(col, 0.0, 0.0);
    a->track_insert_key(col, 1.0, 1.0);
    int lvl = a->add_track(Animation::TYPE_VALUE);  // whole numbers blend to whole numbers
    a->track_set_path(lvl, "Target:level");
    a->track_insert_key(lvl, 0.0, 0);
    a->track_insert_key(lvl, 1.0, 10);
    int txt = a->add_track(Animation::TYPE_VALUE);  // texts switch at their key
    a->track_set_path(txt, "Target:label");
    a->track_insert_key(txt, 0.0, "one");
    a->track_insert_key(txt, 0.6, "two");
    int vis = a->add_track(Animation::TYPE_VALUE);
    a->track_set_path(vis, ".:visible");
    // With nearest interpolation the value holds until the next key's time, so the owner stays
    // visible up to 0.7 and is hidden from there on.
    a->track_set_interpolation_type(vis, Animation::INTERPOLATION_NEAREST);
    a->track_insert_key(vis, 0.0, true);
    a->track_insert_key(vis, 0.7, false);
    player->add_animation("move", a);

    // Gives seek an animation to work on without starting playback.
    player->set_assigned_animation("move");
    player->seek(0.25);  // nothing plays: the values still change now
    // A quarter of the way from (0, 0) to (100, 40).
    EXPECT_EQ(target->get_position(), Vector2(25, 10));
    EXPECT_NEAR(target->get_modulate().a, 0.25, 1e-9);
    EXPECT_EQ(target->level, 2);  // 2.5 cut toward the earlier key
    EXPECT_EQ(target->label, "one");
    player->seek(0.75);
    EXPECT_EQ(target->label, "two");
    EXPECT_FALSE(owner->is_visible());
    // Only the head moves here, so the next line still sees the position from 0.75: 75 and 30.
    player->seek(0.1, false);  // without update: unchanged until a frame
    EXPECT_EQ(target->get_position(), Vector2(75, 30));
    EXPECT_TRUE(owner->hits.empty());  // the seek passed 0.5 and called nothing

    player->play("move");  // resumes from 0.1
    // 0.1 + 6/60 = 0.2, so x is 20. The visible track is back before its key at 0.7 and must
    // switch the owner on again.
    frames(6);             // t = 0.2
    EXPECT_NEAR(target->get_position().x, 20, 1e-6);
    EXPECT_TRUE(owner->is_visible());
    // 0.2 + 18/60 = 0.5. The earlier seeks across this key did not use it up, so playback calls it
    // now, once.
    frames(18);  // t = 0.5
    EXPECT_EQ(owner->tags(), std::vector<String>{"half"});
}

TEST_F(AnimationPlayerTest, FinishedPlaysAgainQueuesAndSpeed) {
    player->add_animation("a", keyed({{0.0, "a0"}}, false, 0.5));
    player->add_animation("b", keyed({{0.0, "b0"}}, false, 0.25));
    player->set_speed_scale(2.0);  // "a" lasts 0.25 s
    player->play("a");
    // Waits for "a" to end. In the frame that reports the end, "b" is already the current
    // animation.
    player->queue("b");
    // 0.5 s at double speed takes 0.25 s, which is 15 frames.
    frames(15);
    EXPECT_EQ(finished, std::vector<String>{"a"});
    EXPECT_EQ(player->get_current_animation(), "b");
    frames(8);  // 0.125 s of "b" at double speed, and one frame of margin
    EXPECT_EQ(finished, (std::vector<String>{"a", "b"}));
    EXPECT_EQ(owner->tags(), (std::vector<String>{"a0", "b0"}));

    player->set_speed_scale(1.0);
    player->play("b");  // finished: starts again from the beginning
    // At normal speed "b" takes its full 0.25 s, again 15 frames, and calls its key at 0 anew.
    frames(15);
    EXPECT_EQ(finished.size(), 3u);
    EXPECT_EQ(owner->tags().back(), "b0");

    player->play("a");  // stop without reset resumes; with reset starts again
    frames(6);
    EXPECT_EQ(owner->tags().size(), 4u);
    player->stop(false);
    // A stopped player ignores the frames: the head stays at 6/60 = 0.1 through a whole second.
    frames(60);
    EXPECT_NEAR(player->get_current_animation_position(), 0.1, 1e-9);
    player->play("a");
    frames(1);
    EXPECT_EQ(owner->tags().size(), 4u);  // "a0" is behind the head: not called again
    // Without an argument stop also takes the head back to the start, so "a0" lies ahead again and
    // is the fifth call.
    player->stop();
    player->play("a");
    frames(1);
    EXPECT_EQ(owner->tags().size(), 5u);
}

TEST_F(AnimationPlayerTest, BackwardsCallsKeysDescendingAndFinishesAtZero) {
    player->add_animation("a", keyed({{0.0, "k0"}, {0.5, "k5"}, {1.0, "k10"}}));
    // Playback starts at the end of the animation, so the key at 1.0 comes first and the one at
    // 0.0 falls on the last of the 60 frames.
    player->play_backwards("a");
    frames(60);
    EXPECT_EQ(owner->tags(), (std::vector<String>{"k10", "k5", "k0"}));
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_DOUBLE_EQ(player->get_current_animation_position(), 0.0);
}

TEST_F(AnimationPlayerTest, AHandlerThatStopsThePlayerEndsTheFrameThere) {
    player->add_animation("a", keyed({{0.1, "k1"}, {0.2, "k2"}}));
    owner->stop_on_hit = player;
    player->play("a");
    // This one frame would pass both keys. The stop made during "k1" must keep "k2" from being
    // called.
    frames(1, 0.5);
    EXPECT_EQ(owner->tags(), std::vector<String>{"k1"});
    owner->stop_on_hit = nullptr;
    player->play("a");  // resumes behind both keys
    // The head already stood at 0.5 when the player was stopped, so this frame covers 0.5 to 0.6.
    // "k2" at 0.2 is dropped, not postponed.
    frames(1, 0.1);
    EXPECT_EQ(owner->tags(), std::vector<String>{"k1"});
}

TEST_F(AnimationPlayerTest, DeferredMethodKeysRunAtTheEndOfTheFrame) {
    player->add_animation("a", keyed({{0.1, "k1"}, {0.2, "k2"}}));
    player->set_method_call_mode(AnimationPlayer::ANIMATION_METHOD_CALL_DEFERRED);
    player->play("a");
    // Moves the player by hand, outside a tree frame. Both keys are passed but only queued, so
    // nothing is logged until the tree runs a frame.
    player->advance(0.25);
    EXPECT_TRUE(owner->hits.empty());
    frames(1);
    EXPECT_EQ(owner->tags(), (std::vector<String>{"k1", "k2"}));
}

TEST_F(AnimationPlayerTest, ATrackWhoseNodeIsGoneIsSkipped) {
    player->add_animation("a", keyed({{0.1, "k1"}, {0.2, "k2"}}));
    player->play("a");
    target->free();  // a track's node that is gone is reported and skipped
    // The player hands out the same shared animation it is playing, so a track added here takes
    // part in the running playback.
    auto a = player->get_animation("a");
    int t = a->add_track(Animation::TYPE_VALUE);
    a->track_set_path(t, "Target:position");
    a->track_insert_key(t, 0, Vector2(1, 1));
    // 30 frames reach 0.5 s, past both keys. The unresolved track must not hold up the method
    // track beside it.
    frames(30);
    EXPECT_EQ(owner->tags(), (std::vector<String>{"k1", "k2"}));
}

// A switching track holds its key between keys and sets nothing; an edit of the animation in
// that stretch counts from the next frame on.
TEST_F(AnimationPlayerTest, EditsBetweenKeysOfASwitchingTrackCountFromTheNextFrame) {
    // Builds a looping 1 s animation whose only track, index 0, sets the target's level to first
    // at 0.0 and to second at 0.5. The edits below rely on that index.
    auto levels = [](int first, int second) {
        auto a = std::make_shared<Animation>();
        a->set_length(1.0);
        a->set_loop(true);
        int t = a->add_track(Animation::TYPE_VALUE);
        a->track_set_path(t, "Target:level");
        a->track_set_interpolation_type(t, Animation::INTERPOLATION_NEAREST);
        a->track_insert_key(t, 0.0, first);
        a->track_insert_key(t, 0.5, second);
        return a;
    };
    // One edit made between two frames, the number of frames to run after it, and the level and
    // end signal expected then.
    struct Case {
        const char* what;
        std::function<void(AnimationPlayer*, const Ref<Animation>&)> edit;
        int frames, level;  // -1: nothing set since
        bool finished;
    };
    // Each edit comes after 8 frames, at t = 0.133, with the key at 0.0 held. Six more frames
    // reach 0.233 and pass the new key at 0.2. With the held key removed, the first key left, 5,
    // applies at once. With blending on, the next frame at 0.15 gives 5 * 0.15 / 0.5 = 1.5, cut to
    // 1.
    const Case cases[] = {
        {"no edit", [](AnimationPlayer*, const Ref<Animation>&) {}, 6, -1, false},
        {"a key the head then passes", [](AnimationPlayer*, const Ref<Animation>& a) { a->track_insert_key(0, 0.2, 2); },
         6, 2, false},
        {"the held key's value (kept)", [](AnimationPlayer*, const Ref<Animation>& a) { a->track_set_key_value(0, 0, 9); },
         6, -1, false},
        {"the held key removed", [](AnimationPlayer*, const Ref<Animation>& a) { a->track_remove_key(0, 0); }, 1, 5,
         false},
        {"blending on", [](AnimationPlayer*, const Ref<Animation>& a) { a->track_set_interpolation_type(0, 1); }, 1, 1,
         false},
        {"shorter, one-shot",
         [](AnimationPlayer*, const Ref<Animation>& a) {
             // The head at 0.133 already lies beyond the new length of 0.12, so the next frame
             // ends the animation without setting a level.
             a->set_loop(false);
             a->set_length(0.12);
         },
         1, -1, true},
        {"shorter, looping", [](AnimationPlayer*, const Ref<Animation>& a) { a->set_length(0.11); }, 1, -1, false},
        {"replaced under its name", [levels](AnimationPlayer* p, const Ref<Animation>&) { p->add_animation("a", levels(7, 8)); },
         1, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is shared by all the cases, so an end signal from one must not be counted for
        // the next.
        finished.clear();
        auto a = levels(0, 5);
        player->add_animation("a", a);
        player->play("a");
        frames(6);  // t = 0.1, between the keys
        EXPECT_EQ(target->level, 0);
        // No track or edit here sets -1, so this marker shows whether anything was written since.
        target->level = -1;
        frames(2);  // nothing to set
        EXPECT_EQ(target->level, -1);
        c.edit(player, a);
        frames(c.frames);
        EXPECT_EQ(target->level, c.level);
        EXPECT_EQ(!finished.empty(), c.finished);
        // Rewinds and then removes the animation, so that the next case starts from the beginning
        // with its own copy.
        player->stop();
        player->remove_animation("a");
    }
}

TEST(AnimationScene, AnimationsAndAutoplayFromASceneFile) {
    // A value key is written as time and value, a method key as time, method name and arguments.
    // The player sits under Root, so "." is Root here.
    const char* text = R"([node name="Root" class="AnimProbe"]

[node name="Target" parent="." class="AnimProbe"]

[node name="AnimationPlayer" parent="." class="AnimationPlayer"]
autoplay = "fade-in"
animations = {
"fade-in": { "length": 0.5, "tracks": [
  { "type": "value", "path": "Target:modulate", "keys": [ [ 0.0, Color( 1, 1, 1, 0 ) ], [ 0.5, Color( 1, 1, 1, 1 ) ] ] },
  { "type": "value", "path": "Target:label", "interp": "nearest", "keys": [ [ 0.0, "dark" ], [ 0.5, "lit" ] ] },
  { "type": "method", "path": ".", "keys": [ [ 0.5, "hit", [ "done" ] ] ] } ] },
"pulse": { "length": 1.0, "loop": true, "tracks": [ ] }
}
)";
    auto scene = PackedScene::parse(text, "res://anim_inline.scene");
    ASSERT_TRUE(scene);
    SceneTree tree;
    auto* root = static_cast<AnimProbe*>(scene->instance());
    ASSERT_TRUE(root);
    // Entering the tree starts the autoplay animation: "fade-in" is current below before any frame
    // has run.
    tree.get_root()->add_child(root);
    auto* player = root->get_node_as<AnimationPlayer>("AnimationPlayer");
    auto* target = root->get_node_as<AnimProbe>("Target");
    ASSERT_TRUE(player && target);
    EXPECT_EQ(player->get_animation_list(), (Array{"fade-in", "pulse"}));
    EXPECT_TRUE(player->get_animation("pulse")->has_loop());
    EXPECT_EQ(player->get_current_animation(), "fade-in");
    // 15 frames are 0.25 s, half of the 0.5 s fade, while the label waits for its key at 0.5.
    tree.step_frames(15);
    EXPECT_NEAR(target->get_modulate().a, 0.5, 1e-9);
    EXPECT_EQ(target->label, "dark");
    // At 0.5 s the label key, the method key and the end of the animation fall in the same frame,
    // and none of them may be lost.
    tree.step_frames(15);
    EXPECT_EQ(target->label, "lit");
    EXPECT_EQ(root->tags(), std::vector<String>{"done"});
    EXPECT_FALSE(player->is_playing());
    // A duplicate carries the animations but does not play.
    player->play("pulse");
    // The copy is taken while the original plays "pulse", so a playing state carried over would
    // show.
    auto* copy = static_cast<AnimationPlayer*>(player->duplicate());
    EXPECT_EQ(copy->get_animation_list(), (Array{"fade-in", "pulse"}));
    EXPECT_FALSE(copy->is_playing());
    // The copy was never added to a tree, so the test frees it itself.
    copy->free();
    // The form reads back as it was written.
    Dictionary back = player->get_animations();
    EXPECT_EQ(Dictionary(back["fade-in"]).get("tracks").to_array().size(), 3);
}

TEST(AnimationTracks, BadTrackDescriptionsAreRefused) {
    Animation a;
    // Three descriptions that must fail: an unknown type, a key before time 0, and a method key
    // with a number in place of the method's name. None may leave a track behind.
    EXPECT_FALSE(a.set_tracks(Array{Dictionary{{"type", "bezier"}, {"path", "X:y"}}}));
    EXPECT_FALSE(a.set_tracks(Array{Dictionary{{"type", "value"}, {"path", "X:y"}, {"keys", Array{Array{-1.0, 3}}}}}));
    EXPECT_FALSE(a.set_tracks(Array{Dictionary{{"type", "method"}, {"path", "."}, {"keys", Array{Array{0.0, 3}}}}}));
    EXPECT_EQ(a.get_track_count(), 0);
    // The type is left out, and the track works as a value track.
    ASSERT_TRUE(a.set_tracks(Array{Dictionary{{"path", "X:y"}, {"keys", Array{Array{1.0, 5}, Array{0.0, 1}}}}}));
    EXPECT_EQ(a.track_get_key_time(0, 0), 0.0);  // keys sorted by time
    // 1 + (5 - 1) * 0.5 = 3. Past the last key, as at 9.0 below, the last value holds.
    EXPECT_EQ(a.value_track_interpolate(0, 0.5), Variant(3));
    EXPECT_EQ(a.value_track_interpolate(0, 9.0), Variant(5));
    // A frame-number track steps exactly at its keys, in either direction.
    ASSERT_TRUE(a.set_tracks(Array{Dictionary{{"path", "S:frame"}, {"keys", Array{Array{0.0, 0}, Array{0.1, 1}, Array{0.2, 2}}}},
                                   Dictionary{{"path", "S:level"}, {"keys", Array{Array{0.0, 5}, Array{1.0, 0}}}}}));
    EXPECT_EQ(a.value_track_interpolate(0, 0.099), Variant(0));
    EXPECT_EQ(a.value_track_interpolate(0, 0.1), Variant(1));
    EXPECT_EQ(a.value_track_interpolate(0, 0.19), Variant(1));
    // From 5 down to 0 the middle is 2.5, cut toward the earlier key and so 3. On a rising track
    // the same rule rounds down.
    EXPECT_EQ(a.value_track_interpolate(1, 0.5), Variant(3));
}

}  // namespace
}  // namespace mx
