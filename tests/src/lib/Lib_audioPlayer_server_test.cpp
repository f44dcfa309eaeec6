// The event-sound queue: order, the bound, duplicates, cutting in, and the callers' switch.
#include "src/lib/Lib_audioPlayer_server.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/ResourcePreloader.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"

using mx::String;
using mx::Variant;

namespace {

// A silent PCM WAV of `ms` milliseconds.
mx::Ref<mx::AudioStream> wav(int ms) {
    // At 8000 samples a second and one byte per sample, 100 ms gives 800 samples and so 800 bytes
    // of data.
    int rate = 8000, samples = rate * ms / 1000;
    // Appends the low n bytes of v, lowest byte first, as WAV header fields need: 8000 in four
    // bytes becomes 40 1F 00 00 in hex.
    auto le = [](mx::PackedByteArray& b, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    mx::PackedByteArray b;
    for (char c : std::string("RIFF")) b.push_back(uint8_t(c));
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of
    // data header, then the samples. For 800 samples that is 836.
    le(b, 36 + samples, 4);
    for (char c : std::string("WAVEfmt ")) b.push_back(uint8_t(c));
    // Format chunk of 16 bytes: PCM, one channel, sample rate, byte rate, frame size, bits. With
    // one byte per frame the byte rate equals the sample rate, so a change of sample width must
    // alter the last four fields together.
    le(b, 16, 4), le(b, 1, 2), le(b, 1, 2), le(b, rate, 4), le(b, rate, 4), le(b, 1, 2), le(b, 8, 2);
    for (char c : std::string("data")) b.push_back(uint8_t(c));
    le(b, samples, 4);
    // Eight-bit PCM is unsigned, so silence is the midpoint 128, not 0.
    b.insert(b.end(), size_t(samples), 128);
    auto s = std::make_shared<mx::AudioStream>();
    // ASSERT_EQ would not compile here, because it returns without a value and this function
    // returns a stream.
    EXPECT_EQ(s->set_data(b), mx::OK);
    return s;
}

// Builds a small tree for each test: the root holds global_var and Scene, and Scene holds the
// sound store and the player. The fixture never sets the links from gv_ to the other two nodes;
// the first test checks that they are in place after one frame.
class SoundQueue : public testing::Test {
protected:
    void SetUp() override {
        tree_ = std::make_unique<mx::SceneTree>();
        gv_ = new global_var();
        gv_->set_name("global_var");
        tree_->get_root()->add_child(gv_);
        auto* scene = new mx::Node();
        scene->set_name("Scene");
        store_ = new mx::ResourcePreloader();
        store_->set_name("ResourcePreloader");
        // Six sounds, one more than the queue holds, each 100 ms long so that a few frames are
        // enough to play one out.
        for (const char* n : {"s1", "s2", "s3", "s4", "s5", "s6"}) store_->add_resource(n, wav(100));
        scene->add_child(store_);
        player_ = new Lib_audioPlayer_server();
        player_->set_name("AudioStreamPlayer");
        scene->add_child(player_);
        tree_->get_root()->add_child(scene);
        tree_->step_frames(1);
    }
    void TearDown() override { tree_.reset(); }
    // The sound being played stays at index 0 until it ends, so the head of the queue names it. An
    // empty queue gives an empty string.
    String playing() const {
        return player_->queue.size() ? player_->queue[0].to_dictionary().get("file").to_string() : String();
    }
    Variant play(const char* name) { return player_->execute(name, Variant(), nullptr, Variant(), Variant()); }

    std::unique_ptr<mx::SceneTree> tree_;
    global_var* gv_ = nullptr;
    mx::ResourcePreloader* store_ = nullptr;
    Lib_audioPlayer_server* player_ = nullptr;
};

TEST_F(SoundQueue, PlaysInTurnBoundedAndWithoutDuplicates) {
    ASSERT_EQ(gv_->audioPlayer.get(), player_);
    ASSERT_EQ(gv_->resourcePreloader.get(), store_);
    // The sixth call also returns a non-nil value although its sound is dropped, so the result
    // does not tell whether a sound was queued.
    for (const char* n : {"s1", "s2", "s3", "s4", "s5", "s6"}) EXPECT_FALSE(play(n).is_nil());
    EXPECT_EQ(player_->queue.size(), 5);  // the sixth was dropped
    EXPECT_TRUE(player_->processing);
    EXPECT_TRUE(player_->is_playing());
    EXPECT_EQ(playing(), "s1");
    play("s2");  // already waiting
    play("s1");  // playing now
    EXPECT_EQ(player_->queue.size(), 5);

    // Eight frames are also short of the 200 ms that two sounds need, so s2 must still be at the
    // head.
    tree_->step_frames(8);  // 133 ms: the first has ended
    EXPECT_EQ(playing(), "s2");
    // Thirty frames are 500 ms, more than the 400 ms the four remaining sounds can take.
    tree_->step_frames(30);
    EXPECT_EQ(player_->queue.size(), 0);
    EXPECT_FALSE(player_->processing);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(play("nope").is_nil());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("global_var.resourcePreloader.get_resource(nope) FAILED!!!"),
              std::string::npos);
}

TEST_F(SoundQueue, CuttingIn) {
    play("s1");
    play("s2");
    play("s3");
    Variant same = player_->executeFast("s1", Variant(), nullptr, Variant(), Variant());
    EXPECT_FALSE(same.is_nil());
    EXPECT_EQ(player_->queue.size(), 3);  // the sound that plays: nothing changes
    // An unknown name must leave the queue alone: the old sounds may only be discarded once the
    // new one has been found.
    player_->executeFast("nope", Variant(), nullptr, Variant(), Variant());
    EXPECT_EQ(player_->queue.size(), 3);
    player_->executeFast("s4", Variant(), nullptr, Variant(), Variant());
    EXPECT_EQ(player_->queue.size(), 1);
    EXPECT_EQ(playing(), "s4");
    tree_->step_frames(30);
    EXPECT_EQ(player_->queue.size(), 0);  // nothing of the old queue played afterwards
}

TEST_F(SoundQueue, GlobalCallersFollowTheEventSoundSwitch) {
    // The switch acts in the playSound and playSoundFast callers of global_var.
    gv_->AUDIO_EVENTS = false;
    gv_->playSound("s1");
    gv_->playSoundFast("s2");
    EXPECT_EQ(player_->queue.size(), 0);
    gv_->AUDIO_EVENTS = true;
    gv_->playSound("s1");
    gv_->playSound("s2");
    // The fast call discards both s1 and s2, the playing and the waiting one, which leaves a queue
    // of one.
    gv_->playSoundFast("s3");
    EXPECT_EQ(player_->queue.size(), 1);
    EXPECT_EQ(playing(), "s3");
    // Takes effect at once: both flags are checked before another frame runs.
    player_->cancel();
    EXPECT_FALSE(player_->processing);
    EXPECT_FALSE(player_->is_playing());
    tree_->step_frames(10);
    EXPECT_EQ(player_->queue.size(), 0);
}

}  // namespace
