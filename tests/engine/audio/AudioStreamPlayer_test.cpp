// Sound players in a headless run: silent, yet "finished" comes at the stream's length on
// the virtual clock (also from a start part-way in, after a pause, and never for a looping
// stream); the named resource store loads sounds once through the loader's cache.
#include "engine/audio/AudioStreamPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/audio/ResourcePreloader.h"
#include "engine/canvas/Viewport.h"
#include "engine/io/OS.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "tests/support/TestEnv.h"

namespace mx {
namespace {

// A mono 16-bit 8 kHz WAV of `seconds` (a 440 Hz tone).
std::string write_wav(const std::string& dir, const std::string& name, double seconds) {
    // Rounding keeps a small floating-point error from dropping a sample: 0.5 s gives 4000 samples
    // and 8000 bytes.
    const uint32_t rate = 8000, samples = uint32_t(std::lround(seconds * rate)), bytes = samples * 2;
    std::string path = dir + "/" + name;
    std::ofstream f(path, std::ios::binary);
    // WAV numbers are little-endian. Writing them byte by byte gives the same file whatever the
    // byte order of the machine.
    auto u32 = [&](uint32_t v) { f.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
    auto u16 = [&](uint16_t v) { f.put(char(v)).put(char(v >> 8)); };
    f << "RIFF";
    // The size counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's header, plus the samples.
    u32(36 + bytes);
    f << "WAVEfmt ";
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(rate);
    u32(rate * 2);  // byte rate
    u16(2);         // block align
    u16(16);        // bits
    f << "data";
    u32(bytes);
    // A peak of 8000 stays well inside the 16-bit range, so no sample wraps round.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
    // The stream closes when the function returns, so the file is complete before the caller loads
    // it.
    return path;
}

// Gives each test a 0.5 s sound, a tree to step and one log of "finished" frames.
class AudioPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        dir = test::make_temp_dir("audio");
        half = ResourceLoader::load_as<AudioStream>(write_wav(dir, "half.wav", 0.5));
        ASSERT_TRUE(half);
        // The expected frame numbers rest on this length: 0.5 s are 30 frames.
        ASSERT_NEAR(half->get_length(), 0.5, 1e-9);
    }
    template <class P>
    P* add_player() {
        // Works for both player classes. All players write to the same log, so a test tells them
        // apart only by the frame.
        auto* p = new P();
        tree.get_root()->add_child(p);
        p->connect_fn("finished", nullptr, [this](const Array&) { finished.push_back(tree.get_frame()); });
        return p;
    }
    void frames(int n) { tree.step_frames(n); }

    std::string dir;
    Ref<AudioStream> half;
    SceneTree tree;
    std::vector<uint64_t> finished;
};

TEST_F(AudioPlayerTest, FinishedComesAtTheStreamLengthOnTheClock) {
    auto* p = add_player<AudioStreamPlayer>();
    p->set_stream(half);
    p->play();
    EXPECT_TRUE(p->is_playing());
    frames(15);
    EXPECT_NEAR(p->get_playback_position(), 0.25, 1e-6);
    // 29 frames in all, one short of the end.
    frames(14);
    EXPECT_TRUE(finished.empty());
    frames(1);  // 0.5 s
    EXPECT_EQ(finished, std::vector<uint64_t>{30});
    EXPECT_FALSE(p->is_playing());
    frames(30);
    EXPECT_EQ(finished.size(), 1u);

    p->play(0.25);  // a start part-way in leaves the rest to play
    // The second run starts at frame 60 with 0.25 s left, so it ends at 60 + 15 = 75.
    frames(15);
    EXPECT_EQ(finished, (std::vector<uint64_t>{30, 75}));

    p->play();
    frames(10);
    p->stop();  // stopping is no finish
    frames(60);
    EXPECT_EQ(finished.size(), 2u);
}

TEST_F(AudioPlayerTest, PauseHoldsTheHeadAndLoopsNeverFinish) {
    auto* p = add_player<AudioStreamPlayer>();
    p->set_stream(half);
    p->set_volume_db(-6);
    p->play();
    frames(12);
    p->set_stream_paused(true);
    // Two seconds of pause, far longer than the sound, must not move the head from 12/60 = 0.2.
    frames(120);
    EXPECT_NEAR(p->get_playback_position(), 0.2, 1e-6);
    EXPECT_TRUE(finished.empty());
    p->set_stream_paused(false);
    // 12 frames before the pause and 18 after it make the 30 of the stream, and with the 120
    // paused ones the end falls on frame 150.
    frames(18);
    EXPECT_EQ(finished, std::vector<uint64_t>{150});

    // A file of its own, because the loop flag is set on the stream object and would otherwise
    // change the stream that the loader's cache shares.
    auto looped = ResourceLoader::load_as<AudioStream>(write_wav(dir, "loop.wav", 0.5));
    looped->set_loop(true);
    p->set_stream(looped);
    p->play();
    // Four rounds of 0.5 s and a rest of 0.25 s, where the head must stand.
    frames(135);  // 2.25 s
    EXPECT_TRUE(p->is_playing());
    EXPECT_NEAR(p->get_playback_position(), 0.25, 1e-6);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AudioPlayerTest, CanvasPlayerTimesAlikeAndLeavingTheTreeStops) {
    auto* p = add_player<AudioStreamPlayer2D>();
    p->set_stream(half);
    // The gain is measured from the middle of the view, so a player placed there gets the full
    // 1.0.
    p->set_position(Viewport::get_singleton()->get_size() * 0.5);
    EXPECT_NEAR(p->get_distance_gain(), 1.0, 1e-9);
    p->set_position(p->get_position() + Vector2(1000, 0));
    EXPECT_NEAR(p->get_distance_gain(), 0.5, 1e-9);  // half of max_distance 2000
    p->play();
    frames(30);
    EXPECT_EQ(finished, std::vector<uint64_t>{30});

    auto* q = add_player<AudioStreamPlayer>();
    q->set_stream(half);
    q->play();
    frames(5);
    // Taking the node out stops the sound without a "finished" but does not free the node, which
    // is added again below.
    tree.get_root()->remove_child(q);
    EXPECT_FALSE(q->is_playing());
    q->set_autoplay(true);  // plays again on entering
    tree.get_root()->add_child(q);
    EXPECT_TRUE(q->is_playing());
    // The player entered again at frame 35 and plays from the start, so it ends at 35 + 30 = 65.
    frames(30);
    EXPECT_EQ(finished, (std::vector<uint64_t>{30, 65}));
    q->play();
    frames(1);
    // The original is playing and has autoplay set, yet the copy stays silent, as it has not
    // entered a tree.
    Node* copy = q->duplicate();  // a copy has the stream but plays nothing
    EXPECT_EQ(static_cast<AudioStreamPlayer*>(copy)->get_stream(), half);
    EXPECT_FALSE(static_cast<AudioStreamPlayer*>(copy)->is_playing());
    copy->free();
    q->free();  // freed while playing: nothing more
    frames(60);
    EXPECT_EQ(finished.size(), 2u);
}

// Through the mixer on SDL's dummy device (no sound card needed): the same timing, and
// starts part-way in, pauses and stops on real channels.
TEST_F(AudioPlayerTest, MixerChannelsKeepTheSameTiming) {
    // Has to be set before the device is opened, because SDL reads the driver's name when it
    // starts its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Headless mode is switched off only while the device is opened and is restored before the
    // possible skip, so later tests are not affected.
    OS::set_headless(false);
    bool open = audio_server::ensure_open();
    OS::set_headless(true);
    if (!open) GTEST_SKIP() << "no dummy audio device";
    auto* p = add_player<AudioStreamPlayer>();
    auto* q = add_player<AudioStreamPlayer2D>();
    p->set_stream(half);
    q->set_stream(half);
    p->play();
    q->play(0.25);
    // The second player started at 0.25 and ends now. The first is half-way and is paused next.
    frames(15);
    EXPECT_EQ(finished, std::vector<uint64_t>{15});
    p->set_stream_paused(true);
    frames(30);
    p->set_stream_paused(false);
    // The first player had 0.25 s left after the pause: 15 + 30 + 15 = 60.
    frames(15);
    EXPECT_EQ(finished, (std::vector<uint64_t>{15, 60}));
    // A start, a stop and a new start within one frame. Only the last one counts, and from 0.4 it
    // has 0.1 s left, or 6 frames.
    p->play();
    p->stop();
    p->play(0.4);
    frames(6);
    EXPECT_EQ(finished.size(), 3u);
}

TEST_F(AudioPlayerTest, NamedStoreLoadsThroughTheCacheAndFromSceneFiles) {
    std::string click = write_wav(dir, "click.wav", 0.1);
    ResourcePreloader store;
    ASSERT_TRUE(store.load_resource("click", click));
    EXPECT_EQ(store.get_resource("click"), ResourceLoader::load(click));  // one shared copy
    // A failed load returns false and leaves no entry under the name.
    EXPECT_FALSE(store.load_resource("bad", dir + "/missing.wav"));
    EXPECT_FALSE(store.has_resource("bad"));
    EXPECT_EQ(store.get_resource("nothing"), nullptr);
    store.rename_resource("click", "tick");
    EXPECT_EQ(store.get_resource_list(), Array{"tick"});

    // The store's entries come in two forms, a Res( ) reference and a plain path, and both must
    // end up as loaded resources.
    String text = "[node name=\"Scene\" class=\"Node\"]\n\n"
                  "[node name=\"ResourcePreloader\" parent=\".\" class=\"ResourcePreloader\"]\n"
                  "resources = { \"click\": Res( \"" + click + "\" ), \"half\": \"" + dir + "/half.wav\" }\n\n"
                  "[node name=\"AudioStreamPlayer\" parent=\".\" class=\"AudioStreamPlayer\"]\n"
                  "stream = Res( \"" + dir + "/half.wav\" )\n"
                  "autoplay = true\n";
    auto scene = PackedScene::parse(text, "res://audio_inline.scene");
    ASSERT_TRUE(scene);
    Node* root = scene->instance();
    ASSERT_TRUE(root);
    // Entering the tree starts the autoplay sound, which is checked below without stepping a
    // frame.
    tree.get_root()->add_child(root);
    auto* pre = root->get_node_as<ResourcePreloader>("ResourcePreloader");
    auto* player = root->get_node_as<AudioStreamPlayer>("AudioStreamPlayer");
    ASSERT_TRUE(pre && player);
    // The store and the player name the same file in different forms, yet both hold the one cached
    // object.
    EXPECT_EQ(pre->get_resource("half"), player->get_stream());
    EXPECT_TRUE(player->is_playing());
    EXPECT_TRUE(std::dynamic_pointer_cast<AudioStream>(pre->get_resource("click")));
}

}  // namespace
}  // namespace mx
