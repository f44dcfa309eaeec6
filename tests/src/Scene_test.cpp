// The root scene and the scene stack on real scene files: events, hand-over, going back,
// freeing, the end of the application, and the developer keys on the virtual clock.
#include "src/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/audio/AudioStreamPlayer.h"
#include "engine/canvas/Polygon2D.h"
#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Control.h"
#include "src/global_var.h"
#include "tests/support/TestEnv.h"

using mx::Node;
using mx::String;
using mx::Variant;

// Counts the scene events of the root it sits under; wired in the fixture scene files.
class SceneEventRecorder : public mx::Node {
    MX_CLASS(SceneEventRecorder, mx::Node)
public:
    int loaded = 0, shown = 0, exited = 0;
    bool pause_at_show = false;
    void _on_Scene__on_Scene_Loaded() { ++loaded; }
    void _on_Scene__on_Scene_Show() {
        ++shown;
        if (global_var* g = get_global_var()) pause_at_show = g->GAME_PAUSE;
    }
    void _on_Scene__on_Scene_Exit() { ++exited; }
};
MX_REGISTER_CLASS(SceneEventRecorder)
void SceneEventRecorder::_bind(mx::ClassBinder<SceneEventRecorder>& b) {
    b.method("_on_Scene__on_Scene_Loaded", &SceneEventRecorder::_on_Scene__on_Scene_Loaded);
    b.method("_on_Scene__on_Scene_Show", &SceneEventRecorder::_on_Scene__on_Scene_Show);
    b.method("_on_Scene__on_Scene_Exit", &SceneEventRecorder::_on_Scene__on_Scene_Exit);
}

// A fade that finishes at once when started, or only when told (`at_once` off).
class InstantFade : public mx::Node2D {
    MX_CLASS(InstantFade, mx::Node2D)
public:
    int started = 0;
    bool at_once = true;
    void fade_in() {
        ++started;
        if (at_once) emit_signal("fade_finished");
    }
};
MX_REGISTER_CLASS(InstantFade)
void InstantFade::_bind(mx::ClassBinder<InstantFade>& b) {
    b.method("fade_in", &InstantFade::fade_in);
    b.signal("fade_finished");
}

// The multiplayer peer of a network game.
class PeerDouble : public mx::Node {
    MX_CLASS(PeerDouble, mx::Node)
public:
    int closed = 0;
    void close_connection() { ++closed; }
};
MX_REGISTER_CLASS(PeerDouble)
void PeerDouble::_bind(mx::ClassBinder<PeerDouble>& b) { b.method("close_connection", &PeerDouble::close_connection); }

namespace {

const char* MENU = "tests/src/fixtures/Scene/Menu";
const char* LIST = "tests/src/fixtures/Scene/List";
const char* BATTLE = "tests/src/fixtures/Scene/Battle";

// A running tree with global_var first and a first scene, as the program starts them.
class SceneFixture : public testing::Test {
protected:
    void SetUp() override {
        mx::Input::get_singleton()->release_all();
        tree_ = std::make_unique<mx::SceneTree>();
        gv_ = new global_var();
        gv_->set_name("global_var");
        tree_->get_root()->add_child(gv_);
    }
    void TearDown() override {
        mx::Input::get_singleton()->release_all();
        tree_.reset();
    }
    // The scene instanced, changed by `edit` before it enters the tree, made the first scene.
    Node* start(const String& path, const std::function<void(Node*)>& edit = {}) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(path);
        EXPECT_TRUE(packed) << path;
        if (!packed) return nullptr;
        Node* scene = packed->instance();
        if (edit) edit(scene);
        tree_->get_root()->add_child(scene);
        tree_->set_current_scene(scene);
        return scene;
    }
    static SceneEventRecorder* rec(Node* scene) {
        return scene ? dynamic_cast<SceneEventRecorder*>(scene->get_node("Recorder")) : nullptr;
    }
    Node* current() { return gv_->current_scene.get(); }
    void frames(int n) { tree_->step_frames(n); }

    std::unique_ptr<mx::SceneTree> tree_;
    global_var* gv_ = nullptr;
};

TEST_F(SceneFixture, PushThreeAndGoBackTwiceRestoresTheMenu) {
    String title = gv_->APPLICATION_TITLE;
    Node* menu = start(MENU);
    frames(1);
    ASSERT_EQ(current(), menu);
    EXPECT_EQ(rec(menu)->loaded, 1);
    EXPECT_EQ(rec(menu)->shown, 1);
    // Hand-over: an empty title keeps the global one; version and addresses are copied.
    EXPECT_EQ(gv_->APPLICATION_TITLE, title);
    EXPECT_EQ(gv_->VERSION, "2.5");
    EXPECT_EQ(gv_->TECH_WEBSITE, "https://menu.example");
    EXPECT_EQ(gv_->APPLICATION_WEBDEFINITION_ID, "77");
    // The holder's camera wins over the world's; the menu then switches to the world's.
    Node* holderCam = menu->get_node("World/SelectedUnitControls/Camera2D");
    Node* worldCam = menu->get_node("World/Camera2D");
    EXPECT_EQ(gv_->current_camera.get(), holderCam);
    auto* otherCtl = new Node();
    otherCtl->set_name("OtherController");
    menu->get_node("World")->add_child(otherCtl);
    gv_->current_camera = worldCam;
    gv_->current_unit_controller = otherCtl;

    gv_->GAME_PAUSE = false;
    gv_->goto_scene_deferred(LIST, false);
    EXPECT_TRUE(gv_->GAME_PAUSE);
    Node* list = current();
    ASSERT_NE(list, menu);
    EXPECT_EQ(list->get_filename(), LIST);
    EXPECT_FALSE(menu->is_inside_tree());
    EXPECT_EQ(rec(menu)->exited, 1);
    EXPECT_EQ(gv_->current_camera.get(), list->get_node("World/SelectedUnitControls/Camera2D"));
    EXPECT_EQ(gv_->TECH_WEBSITE, "https://list.example");
    frames(1);

    gv_->GAME_PAUSE = false;
    gv_->goto_scene_deferred(BATTLE, false);
    EXPECT_TRUE(gv_->GAME_PAUSE);
    Node* battle = current();
    ASSERT_EQ(gv_->sceneStack.size(), 2);
    ASSERT_EQ(gv_->parameterStack.size(), 2);
    EXPECT_EQ(gv_->sceneStack[0].to_object(), menu);
    // The menu's pushed state holds the camera and controller current when it was left.
    mx::Dictionary menuState = gv_->parameterStack[0].to_dictionary();
    EXPECT_EQ(menuState.get("current_camera").to_object(), worldCam);
    frames(1);

    mx::WeakRef<Node> battleRef(battle), listRef(list);
    gv_->GAME_PAUSE = false;
    gv_->goback_scene_deferred(true);
    EXPECT_TRUE(gv_->GAME_PAUSE);
    EXPECT_EQ(current(), list);
    EXPECT_TRUE(battleRef.get());  // freed at the end of the frame, not in the caller's handler
    frames(1);
    EXPECT_FALSE(battleRef.get());
    EXPECT_EQ(rec(list)->shown, 3);
    EXPECT_EQ(rec(list)->loaded, 1);

    gv_->GAME_PAUSE = false;
    gv_->goback_scene_deferred(true);
    frames(1);
    EXPECT_FALSE(listRef.get());
    EXPECT_EQ(current(), menu);
    EXPECT_EQ(tree_->get_current_scene(), menu);
    EXPECT_TRUE(menu->is_inside_tree());
    SceneEventRecorder* r = rec(menu);
    EXPECT_EQ(r->loaded, 1);
    EXPECT_EQ(r->shown, 3);  // once when ready, twice on the return
    EXPECT_TRUE(r->pause_at_show);
    EXPECT_TRUE(gv_->GAME_PAUSE);
    EXPECT_EQ(gv_->current_camera.get(), worldCam);
    EXPECT_EQ(gv_->current_unit_controller.get(), otherCtl);
    EXPECT_EQ(gv_->sceneStack.size(), 0);
    EXPECT_EQ(gv_->parameterStack.size(), 0);
    EXPECT_EQ(gv_->TECH_WEBSITE, "https://menu.example");
    EXPECT_FALSE(tree_->is_quit_requested());
}

TEST_F(SceneFixture, LeavingFreesOrKeepsAndBadPathsKeepTheScene) {
    Node* menu = start(MENU);
    frames(1);
    mx::WeakRef<Node> menuRef(menu);

    // A path that does not load: the scene stays, the path is printed.
    testing::internal::CaptureStdout();
    gv_->GAME_PAUSE = false;
    gv_->goto_scene_deferred("scenes/NoSuchScene", false);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("scenes/NoSuchScene"), std::string::npos) << out;
    EXPECT_TRUE(gv_->GAME_PAUSE);
    EXPECT_EQ(current(), menu);
    EXPECT_EQ(gv_->sceneStack.size(), 0);

    // Freeing the current scene leaves the stack as it was.
    gv_->goto_scene_deferred(LIST, true);
    EXPECT_EQ(gv_->sceneStack.size(), 0);
    frames(1);
    EXPECT_FALSE(menuRef.get());
    Node* list = current();

    // Going back without freeing still frees the scene left: nothing else holds it.
    gv_->goto_scene_deferred(BATTLE, false);
    mx::WeakRef<Node> battleRef(current());
    frames(1);
    gv_->goback_scene_deferred(false);
    EXPECT_EQ(current(), list);
    frames(1);
    EXPECT_FALSE(battleRef.get());

    // An already loaded scene can be the target too.
    gv_->goto_scene_deferred(Variant(std::static_pointer_cast<mx::Object>(
                                 mx::ResourceLoader::load_as<mx::PackedScene>(MENU))),
                             false);
    EXPECT_EQ(current()->get_filename(), MENU);
    EXPECT_EQ(gv_->sceneStack.size(), 1);
}

TEST_F(SceneFixture, GoingBackOnAnEmptyStackSavesTheSettingsAndQuits) {
    start(MENU);
    frames(1);
    mx::DirAccess::remove(global_var::CONFIGFILE_SAVE_PATH);
    ASSERT_FALSE(mx::FileAccess::file_exists(global_var::CONFIGFILE_SAVE_PATH));
    gv_->goback_scene_deferred(true);
    EXPECT_TRUE(tree_->is_quit_requested());
    EXPECT_TRUE(mx::FileAccess::file_exists(global_var::CONFIGFILE_SAVE_PATH));
}

// A silent PCM WAV stream of `ms` milliseconds.
mx::Ref<mx::AudioStream> silence(int ms) {
    int rate = 8000, samples = rate * ms / 1000;
    mx::PackedByteArray b;
    auto text = [&](const char* t) {
        for (; *t; ++t) b.push_back(uint8_t(*t));
    };
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    text("RIFF"), le(36 + samples, 4), text("WAVEfmt "), le(16, 4), le(1, 2), le(1, 2), le(rate, 4), le(rate, 4),
        le(1, 2), le(8, 2), text("data"), le(samples, 4);
    b.insert(b.end(), size_t(samples), 128);
    auto s = std::make_shared<mx::AudioStream>();
    EXPECT_EQ(s->set_data(b), mx::OK);
    return s;
}

// Music, the mobile switch and the stretch on a first entry and on a return.
TEST_F(SceneFixture, EntryFollowsTheSceneSettings) {
    mx::Viewport* vp = mx::Viewport::get_singleton();
    auto unstretched = [vp](mx::Vector2 size) {
        vp->set_screen_stretch(mx::Viewport::STRETCH_MODE_DISABLED, mx::Viewport::STRETCH_ASPECT_IGNORE, size);
        vp->set_size(size);
    };
    const mx::Vector2 before(111, 77);
    unstretched(before);
    ASSERT_EQ(gv_->OS_TYPE, "Desktop");
    gv_->editorMode = true;
    gv_->AUDIO_BACKGROUND = true;
    Node* menu = start(MENU, [](Node* s) {
        s->set("EMULATE_MOBILE", true);
        s->set("resolutionSet", false);
        dynamic_cast<mx::AudioStreamPlayer*>(s->get_node("BackgroundMusic"))->set_stream(silence(60000));
    });
    frames(1);
    auto* music = dynamic_cast<mx::AudioStreamPlayer*>(gv_->backgroundMusic.get());
    ASSERT_TRUE(music);
    EXPECT_FALSE(music->is_playing());  // editor mode: not touched
    EXPECT_EQ(gv_->OS_TYPE, "Mobile");
    EXPECT_FALSE(menu->get_node("UserInterface/UserInterfaceCanvasLayer/GameStartOptions/VBoxContainer/Button_Local2")
                     ->get("visible")
                     .to_bool());
    EXPECT_EQ(vp->get_size(), before);  // resolutionSet off

    gv_->editorMode = false;
    gv_->goto_scene_deferred(LIST, false);
    frames(1);
    ASSERT_NE(gv_->projectResolution, before);
    unstretched(before);
    gv_->goback_scene_deferred(true);
    frames(1);
    EXPECT_EQ(current(), menu);
    EXPECT_TRUE(music->is_playing());
    // The stack sets the stretch on every return, whatever the scene's own switch says.
    EXPECT_EQ(vp->get_size(), gv_->projectResolution);
    EXPECT_EQ(vp->get_stretch_mode(), mx::Viewport::STRETCH_MODE_2D);
    EXPECT_EQ(vp->get_stretch_aspect(), mx::Viewport::STRETCH_ASPECT_KEEP);
    EXPECT_EQ(gv_->OS_TYPE, "Mobile");

    // Music off: stopped on the next entry.
    gv_->AUDIO_BACKGROUND = false;
    gv_->goto_scene_deferred(LIST, false);
    frames(1);
    gv_->goback_scene_deferred(true);
    EXPECT_FALSE(music->is_playing());
    unstretched(mx::Vector2(mx::Viewport::DEFAULT_WIDTH, mx::Viewport::DEFAULT_HEIGHT));
}

TEST_F(SceneFixture, FadeInChangesWhenTheFadeFinishes) {
    Node* menu = start(MENU);
    auto* fade = new InstantFade();
    fade->set_name("FadeIn");
    fade->set_visible(false);
    fade->set_position(mx::Vector2(30, 40));
    fade->connect("fade_finished", menu, "_on_FadeIn_fade_finished");
    // Added before the root enters, as a scene file would have it.
    tree_->get_root()->remove_child(menu);
    menu->add_child(fade);
    tree_->get_root()->add_child(menu);
    frames(1);
    EXPECT_EQ(gv_->effectFadeIn.get(), fade);
    EXPECT_EQ(fade->get_position(), mx::Vector2(0, 0));
    gv_->GAME_PAUSE = false;
    gv_->goto_scene_fadeIn(LIST);
    EXPECT_EQ(fade->started, 1);
    EXPECT_FALSE(fade->is_visible());  // the root hid it when the fade finished
    EXPECT_EQ(gv_->scene_path_to_load, LIST);
    EXPECT_EQ(current()->get_filename(), LIST);
    EXPECT_EQ(gv_->sceneStack.size(), 1);
    EXPECT_TRUE(gv_->GAME_PAUSE);
}

TEST_F(SceneFixture, StateIsOneDictionaryAndHandlersGoBack) {
    Node* menu = start(MENU);
    frames(1);
    auto* root = dynamic_cast<Scene*>(menu);
    ASSERT_TRUE(root);
    mx::Dictionary a = root->get_state();
    a["extra"] = 5;
    mx::Dictionary b = root->get_state();
    EXPECT_EQ(b.get("extra").to_int(), 5);  // the same object, updated
    EXPECT_EQ(b.get("current_camera").to_object(), gv_->current_camera.get());
    root->set_state(mx::Dictionary{{"current_camera", Variant()}, {"more", "x"}});
    EXPECT_EQ(gv_->current_camera.get(), nullptr);
    EXPECT_EQ(root->data_dict.get("more").to_string(), "x");

    gv_->goto_scene_deferred(LIST, false);
    frames(1);
    current()->call("_on_Back_Button_button_up");
    EXPECT_EQ(current(), menu);
    gv_->goto_scene_deferred(LIST, false);
    mx::WeakRef<Node> list(current());
    current()->call("_on_FadeIn_fade_finished_GoBackAndFree");
    EXPECT_EQ(current(), menu);
    frames(1);
    EXPECT_FALSE(list.get());
}

// A root leaving the tree during a network game closes the peer's connection.
TEST_F(SceneFixture, LeavingEndsTheNetworkConnection) {
    start(MENU);
    frames(1);
    auto* peer = new PeerDouble();
    gv_->networkedMultiplayerENet_peer = Variant(static_cast<const mx::Object*>(peer));
    gv_->goto_scene_deferred(LIST, false);  // not a network game
    EXPECT_EQ(peer->closed, 0);
    gv_->netGameMode = true;
    gv_->goto_scene_deferred(BATTLE, false);  // pushed: the connection ends too
    EXPECT_EQ(peer->closed, 1);
    peer->free();
}

// ---- developer keys --------------------------------------------------------------------

// The project's resources in a temporary folder, holding the targets of F1 and F2.
class DevKeysFixture : public SceneFixture {
protected:
    void SetUp() override {
        saved_root_ = mx::Paths::get_resource_root();
        namespace fs = std::filesystem;
        String res = mx::test::make_temp_dir("devkeys");
        fs::create_directories(res + "/scenes/Template");
        fs::copy_file(saved_root_ + "/scenes/Template/SceneTemplate.scene", res + "/scenes/Template/SceneTemplate.scene");
        // The template instances the UI kit's widget scenes, which show pictures.
        fs::create_directory_symlink(saved_root_ + "/scenes/UI", res + "/scenes/UI");
        fs::create_directory_symlink(saved_root_ + "/assets", res + "/assets");
        auto write = [&](const String& rel, const String& text) {
            fs::create_directories(fs::path(res + "/" + rel).parent_path());
            std::ofstream(res + "/" + rel) << text;
        };
        const char* bare = "[node name=\"Scene\" class=\"Scene\"]\n";
        write("scenes/AppGames/TopDown_Ludorium/SchoolClass/Scene_TopDown_Level1.scene", bare);
        write("scenes/AppGames/Platform_Ludorium/TwoPlayers/Scene_Platform_Level1.scene", bare);
        write("scenes/Start.scene", bare);  // a scene without main menu
        mx::ResourceLoader::clear_cache();
        mx::Paths::set_resource_root(res);
        SceneFixture::SetUp();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        mx::Paths::set_resource_root(saved_root_);
        mx::ResourceLoader::clear_cache();
    }
    // Holds the key for `ms` milliseconds of frames.
    void hold(int key, int ms) {
        mx::Input::get_singleton()->press_key(key);
        frames(ms * 60 / 1000);
        mx::Input::get_singleton()->release_key(key);
        frames(1);
    }
    String saved_root_;
};

TEST_F(DevKeysFixture, RepeatGuard) {
    const String F1_TARGET = "scenes/AppGames/TopDown_Ludorium/SchoolClass/Scene_TopDown_Level1";
    start("scenes/Start");
    frames(1);
    mx::Input* in = mx::Input::get_singleton();

    // Held for 2500 ms: at once, after 1000 ms and after 2000 ms, each pushing the scene.
    hold(mx::KEY_F1, 2500);
    EXPECT_EQ(gv_->sceneStack.size(), 3);
    EXPECT_EQ(current()->get_filename(), F1_TARGET);
    EXPECT_EQ(gv_->APPLICATION_TITLE, "Ludorium Back to school");
    EXPECT_EQ(gv_->APPLICATION_TITLE_KEYNAME, "LudoriumBacktoschool");

    // Another key acts at once.
    frames(70);
    hold(mx::KEY_F1, 100);
    hold(mx::KEY_F2, 100);
    EXPECT_EQ(gv_->sceneStack.size(), 5);
    EXPECT_EQ(current()->get_filename(), "scenes/AppGames/Platform_Ludorium/TwoPlayers/Scene_Platform_Level1");

    // Two keys held: only the first of the order acts.
    frames(70);
    in->press_key(mx::KEY_ESCAPE);
    in->press_key(mx::KEY_F1);
    frames(1);
    in->release_all();
    frames(1);
    EXPECT_EQ(gv_->sceneStack.size(), 6);

    // Pause twice within 1000 ms: the second press is ignored; later it acts again.
    gv_->GAME_PAUSE = false;
    hold(mx::KEY_PAUSE, 100);
    EXPECT_TRUE(gv_->GAME_PAUSE);
    hold(mx::KEY_PAUSE, 100);
    EXPECT_TRUE(gv_->GAME_PAUSE);
    frames(60);
    hold(mx::KEY_PAUSE, 100);
    EXPECT_FALSE(gv_->GAME_PAUSE);
    // Not once the game has ended.
    gv_->GAME_END = true;
    frames(70);
    hold(mx::KEY_PAUSE, 100);
    EXPECT_FALSE(gv_->GAME_PAUSE);
    gv_->GAME_END = false;

    // Escape without a main menu goes back one scene and frees the current one.
    frames(70);
    mx::WeakRef<Node> left(current());
    hold(mx::KEY_ESCAPE, 100);
    EXPECT_EQ(gv_->sceneStack.size(), 5);
    EXPECT_FALSE(left.get());
}

TEST_F(DevKeysFixture, FunctionKeyGoesBehindTheFade) {
    auto* fade = new InstantFade();
    fade->at_once = false;
    Node* first = start("scenes/Start", [fade](Node* s) {
        fade->set_name("FadeIn");
        fade->set_visible(false);
        s->add_child(fade);
        fade->connect("fade_finished", s, "_on_FadeIn_fade_finished");
    });
    frames(1);
    ASSERT_EQ(gv_->effectFadeIn.get(), fade);
    gv_->GAME_PAUSE = false;
    hold(mx::KEY_F1, 100);
    // The fade runs; nothing is paused or changed before it ends.
    EXPECT_EQ(fade->started, 1);
    EXPECT_TRUE(fade->is_visible());
    EXPECT_FALSE(gv_->GAME_PAUSE);
    EXPECT_EQ(current(), first);
    EXPECT_EQ(gv_->scene_path_to_load, "scenes/AppGames/TopDown_Ludorium/SchoolClass/Scene_TopDown_Level1");
    fade->emit_signal("fade_finished");
    EXPECT_FALSE(fade->is_visible());
    EXPECT_TRUE(gv_->GAME_PAUSE);
    EXPECT_EQ(current()->get_filename(), gv_->scene_path_to_load);
    EXPECT_EQ(gv_->sceneStack.size(), 1);
}

TEST_F(DevKeysFixture, MissingTargetKeepsTheSceneAndEscapeOnEmptyStackQuits) {
    Node* first = start("scenes/Start");
    frames(1);
    testing::internal::CaptureStdout();
    hold(mx::KEY_F3, 100);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(current(), first);
    EXPECT_NE(out.find("scenes/AppGames/Bellatrox/BellatroxFerrox/Scene_UI_ScreenMainMenu"), std::string::npos) << out;
    EXPECT_EQ(gv_->APPLICATION_TITLE, "Bellatrox - Ferrox");
    EXPECT_EQ(gv_->VERSION, "1.20");
    EXPECT_EQ(gv_->PCK_ASSETS_FILE, "Bellatrox-Ferrox_1.20.pck");

    mx::DirAccess::remove(global_var::CONFIGFILE_SAVE_PATH);
    hold(mx::KEY_ESCAPE, 100);
    EXPECT_TRUE(tree_->is_quit_requested());
    EXPECT_TRUE(mx::FileAccess::file_exists(global_var::CONFIGFILE_SAVE_PATH));
}

TEST_F(DevKeysFixture, EscapeWithAMainMenuPausesAndShowsIt) {
    Node* scene = start("scenes/Template/SceneTemplate");
    frames(1);
    Node* menu = gv_->mainMenu.get();
    ASSERT_TRUE(menu);
    menu->set("visible", false);
    gv_->GAME_PAUSE = false;
    hold(mx::KEY_ESCAPE, 100);
    EXPECT_TRUE(gv_->GAME_PAUSE);
    EXPECT_TRUE(menu->get("visible").to_bool());
    EXPECT_EQ(current(), scene);
}

TEST_F(SceneFixture, PSavesTheRenderedScreen) {
    auto renderer = mx::Renderer::create_headless(64, 48);
    ASSERT_TRUE(renderer);
    mx::Viewport* vp = mx::Viewport::get_singleton();
    vp->set_size(mx::Vector2(64, 48));
    vp->set_canvas_transform(mx::Transform2D());
    vp->set_clear_color(mx::Color(0, 0, 0, 1));
    Node* scene = start(MENU);
    // A red square in the top-left corner, to see the picture is upright.
    auto* square = new mx::Polygon2D();
    square->set_polygon({mx::Vector2(0, 0), mx::Vector2(10, 0), mx::Vector2(10, 10), mx::Vector2(0, 10)});
    square->set_color(mx::Color(1, 0, 0, 1));
    scene->add_child(square);
    // A control holding the keyboard focus does not keep P from the root.
    auto* field = new mx::Control();
    field->set_focus_mode(mx::Control::FOCUS_ALL);
    scene->add_child(field);
    field->grab_focus();
    ASSERT_TRUE(field->has_focus());
    frames(1);
    vp->render(tree_->get_root(), renderer.get());
    mx::DirAccess::remove("user://screenshot.png");
    mx::Input::get_singleton()->press_key(mx::KEY_P);
    frames(1);
    mx::Input::get_singleton()->release_key(mx::KEY_P);
    auto img = mx::Image::load_from_file("user://screenshot.png");
    ASSERT_TRUE(img);
    // The scene's stretch decides the drawing size.
    EXPECT_EQ(img->get_size(), vp->get_size());
    EXPECT_EQ(img->get_pixel_rgba32(3, 3), 0xFF0000FFu);
    EXPECT_EQ(img->get_pixel_rgba32(3, img->get_height() - 4), 0x000000FFu);
    vp->set_size(mx::Vector2(mx::Viewport::DEFAULT_WIDTH, mx::Viewport::DEFAULT_HEIGHT));
}

}  // namespace
