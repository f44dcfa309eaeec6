// `Scene`: the root of every scene: settings hand-over, entering, ready, per-frame and
// leaving steps, the scene events and the developer keys.
#include "src/Scene.h"

#include <cstdlib>

#include "engine/canvas/Viewport.h"
#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/io/FileAccess.h"
#include "engine/io/OS.h"
#include "engine/io/ResourceLoader.h"
#include "engine/io/ResourcePack.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

namespace {

using mx::print_line;

// The developer keys in the order they are tested; only the first held one acts.
struct FunctionKey {
    int key;
    const char* title;    // nullptr: the title stays
    const char* version;  // nullptr: version and pack stay
    const char* target;
    bool fade_in_call;    // goto_scene_fadeIn instead of the root's own fade
};

// function_key takes a row's index in this table. With fade_in_call set it returns before reading
// title and version, so those two columns have no effect in such a row.
const FunctionKey FUNCTION_KEYS[] = {
    {mx::KEY_F1, "Ludorium Back to school", nullptr, "scenes/AppGames/TopDown_Ludorium/SchoolClass/Scene_TopDown_Level1", false},
    {mx::KEY_F2, nullptr, nullptr, "scenes/AppGames/Platform_Ludorium/TwoPlayers/Scene_Platform_Level1", false},
    {mx::KEY_F3, "Bellatrox - Ferrox", "1.20", "scenes/AppGames/Bellatrox/BellatroxFerrox/Scene_UI_ScreenMainMenu", false},
    {mx::KEY_F4, nullptr, nullptr, "scenes/AppGames/TopDown_Ludorium/CarRacing/Scene_TopDown_Level1", false},
    {mx::KEY_F5, "Navigation2D Examples", nullptr, "scenes/AppGames/Examples/Navigation2D/Scene_TopDownEditor_Level1", false},
    {mx::KEY_F6, "Bellatrox - Vetera 4X", "1.0", "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_Level_GrandStrategyMap", false},
    {mx::KEY_F7, nullptr, nullptr, "scenes/AppGames/Examples/MapGeneration/Scene_BigRenderedGeoMap", false},
    {mx::KEY_F8, "Cogitarium", nullptr, "scenes/Applications/AI_ExpertSystem/Scene_UI_ScreenMainMenu", false},
    {mx::KEY_F9, nullptr, nullptr, "scenes/AppGames/Examples/DataInput", true},
    {mx::KEY_F10, nullptr, nullptr, "scenes/AppGames/Examples/DataInput_GridContainer", true},
    {mx::KEY_F11, nullptr, nullptr, "scenes/UI/AppSettingsScreen/Scene_UI_MemoryMonitor", false},
    {mx::KEY_F12, nullptr, nullptr, "scenes/UI/AppSettingsScreen/Scene_UI_Settings", false},
};

}  // namespace

MX_REGISTER_CLASS(Scene)
void Scene::_bind(mx::ClassBinder<Scene>& b) {
    b.property("APPLICATION_TITLE", &Scene::APPLICATION_TITLE);
    b.property("APPLICATION_PACKAGENAME", &Scene::APPLICATION_PACKAGENAME);
    b.property("VERSION", &Scene::VERSION);
    b.property("NETWORK_REQUIRED", &Scene::NETWORK_REQUIRED);
    b.property("PCK_ASSETFILE_REQUIRED", &Scene::PCK_ASSETFILE_REQUIRED);
    b.property("EMULATE_MOBILE", &Scene::EMULATE_MOBILE);
    b.property("TECH_WEBSITE", &Scene::TECH_WEBSITE);
    b.property("TECH_WEBSITE_PCK_ASSETS_SITE", &Scene::TECH_WEBSITE_PCK_ASSETS_SITE);
    b.property("APPLICATION_WEBDEFINITION_ID", &Scene::APPLICATION_WEBDEFINITION_ID);
    b.property("TECH_IMAGEBROADCAST_URL", &Scene::TECH_IMAGEBROADCAST_URL);
    b.property("BUSINESS_DATA_WEBSITE", &Scene::BUSINESS_DATA_WEBSITE);
    b.property("resolutionSet", &Scene::resolutionSet);
    b.property("resolutionMaxMode", &Scene::resolutionMaxMode);
    b.property("VR_Mode", &Scene::VR_Mode);
    b.property("data_dict", &Scene::data_dict);
    b.property("inited", &Scene::inited);
    b.property("timeLastCheck", &Scene::timeLastCheck);
    b.property("node_tree_locked", &Scene::node_tree_locked);

    b.method("get_state", &Scene::get_state);
    b.method("set_state", &Scene::set_state);
    b.method("setScreenResolution", &Scene::setScreenResolution);
    b.method("getScreenResolution", &Scene::getScreenResolution);
    b.method("_on_FadeIn_fade_finished", &Scene::_on_FadeIn_fade_finished);
    b.method("_on_FadeIn_fade_finished_GoBackAndFree", &Scene::_on_FadeIn_fade_finished_GoBackAndFree);
    b.method("_on_Back_Button_button_up", &Scene::_on_Back_Button_button_up);
    b.method("_on_PinchDetector_pinch_emitted", &Scene::_on_PinchDetector_pinch_emitted);
    b.method("_on_Camera2D_cameraMoveTo_completed", &Scene::_on_Camera2D_cameraMoveTo_completed);
    b.method("loadAssetFile", &Scene::loadAssetFile);
    b.method("_handle_ui_controller", &Scene::_handle_ui_controller);
    _bind_net(b);  // asset packs and the multiplayer relay (src/Scene_net.cpp)

    // _on_Scene_Loaded comes from the ready step alone; _on_Scene_Show also comes on each return
    // from the scene stack; _on_Scene_Exit is raised each time the node leaves the tree.
    b.signal("_on_Scene_Loaded");
    b.signal("_on_Scene_Show");
    b.signal("_on_Scene_Exit");

    b.enter_tree(&Scene::_enter_tree);
    b.ready(&Scene::_ready);
    b.process(&Scene::_process);
    b.exit_tree(&Scene::_exit_tree);
}

void Scene::print_state_line(const char* step, bool with_pause) const {
    global_var* g = get_global_var();
    String line = String("Scene:") + step + " " + get_name() + " " + get_filename();
    line += " sceneStack=" + std::to_string(g ? g->sceneStack.size() : 0);
    if (with_pause) line += String(" GAME_PAUSE=") + (g && g->GAME_PAUSE ? "True" : "False");
    print_line(line);
}

void Scene::_enter_tree() {
    print_state_line("_enter_tree()", true);
    global_var* g = get_global_var();
    if (!g) {
        print_line("Scene:_enter_tree() no global_var: the well-known nodes stay unbound");
        return;
    }
    // Has to run before anything below reads a node through global_var, such as the music or the
    // start-option node.
    g->setTreeNodes();
    // After the binding: in the very first scene the toolbar was chosen by the device's type.
    if (EMULATE_MOBILE) g->OS_TYPE = "Mobile";
    // A scene without a web definition id hands nothing over, so the settings of the title entered
    // earlier stay in force across its inner scenes.
    if (!APPLICATION_WEBDEFINITION_ID.empty()) hand_over_title_settings();

    if (Node* music = g->backgroundMusic.get(); music && !g->editorMode) {
        if (g->AUDIO_BACKGROUND)
            g->playBackgroundMusic();
        else if (music->has_method("stop"))
            music->call("stop");
    }
    if (g->OS_TYPE == "Mobile" && g->gameStartOption.get())
        set_node_visible(g->gameStartOption.get()->get_node("VBoxContainer/Button_Local2"), false);

    // False on the first entry, where _ready raises _on_Scene_Show itself; without this test the
    // event would come twice.
    if (inited) {
        // A return from the scene stack.
        g->prepareUIfor_GamePause();
        emit_signal("_on_Scene_Show");
    }
}

void Scene::hand_over_title_settings() {
    global_var* g = get_global_var();
    // The title is copied as it is: the keyname keeps the value it had.
    if (!APPLICATION_TITLE.empty()) g->APPLICATION_TITLE = APPLICATION_TITLE;
    // Unlike the title, these are copied even when empty, so nothing from an earlier title
    // lingers.
    g->APPLICATION_PACKAGENAME = APPLICATION_PACKAGENAME;
    g->VERSION = VERSION;
    g->PCK_ASSETFILE_REQUIRED = PCK_ASSETFILE_REQUIRED;
    // Built from the global title and version, so it must follow both; with an empty title in this
    // scene, the title already in force names the pack.
    g->PCK_ASSETS_FILE = pack_file_name(g->APPLICATION_TITLE, g->VERSION);
    g->NETWORK_REQUIRED = NETWORK_REQUIRED;
    // A local run points every title at a stand-in of the web service.
    const char* local_site = std::getenv("MOTORIX_TECH_WEBSITE");
    // An environment variable that is unset or empty leaves the scene's own address.
    g->TECH_WEBSITE = local_site && *local_site ? String(local_site) : TECH_WEBSITE;
    g->TECH_WEBSITE_PCK_ASSETS_SITE = TECH_WEBSITE_PCK_ASSETS_SITE;
    g->APPLICATION_WEBDEFINITION_ID = APPLICATION_WEBDEFINITION_ID;
    g->TECH_IMAGEBROADCAST_URL = TECH_IMAGEBROADCAST_URL;
    const char* local_business = std::getenv("MOTORIX_BUSINESS_DATA_WEBSITE");
    g->BUSINESS_DATA_WEBSITE = local_business && *local_business ? String(local_business) : BUSINESS_DATA_WEBSITE;
    // Last, because it reads the pack name and version stored above, and a download it leads to
    // uses the site address.
    loadAssetFile();
}

// loadAssetFile() lives with the pack download in src/Scene_net.cpp.

void Scene::_ready() {
    print_state_line("_ready()", true);
    global_var* g = get_global_var();
    if (g) {
        if (resolutionSet) setScreenResolution();
        g->setVRMode(VR_Mode);
        g->prepareUIfor_GameMainMenu();
    }
    emit_signal("_on_Scene_Loaded");
    emit_signal("_on_Scene_Show");
    // Set after both events, so their handlers still see false during the first ready step.
    inited = true;
}

void Scene::_process(double) {
    _handle_ui_controller();
    int64_t now = mx::OS::get_system_time_msecs();
    // timeLastCheck starts at 0, so the first frame passes; afterwards the file size is read about
    // once a second, not every frame.
    if (now - timeLastCheck > 1000) {
        timeLastCheck = now;
        global_var* g = get_global_var();
        // downloadPckAssetsFile_Http raises this flag and its handler clears it, so polling lasts
        // just as long as the transfer.
        if (g && g->PCK_ASSETS_FILE_NETWORK_DOWNLOADING && g->progress_bar.get()) {
            int mb = g->file_size(g->TEMP_DOWNLOAD_FILE);
            print_line("Scene:download progress " + g->TEMP_DOWNLOAD_FILE + " " + std::to_string(mb) + " MB");
            if (Node* bar = g->node_progressBar_TextureProgress.get()) bar->set("value", mb);
        }
    }
}

void Scene::_exit_tree() {
    print_state_line("_exit_tree()", false);
    global_var* g = get_global_var();
    // The peer is closed before _on_Scene_Exit is raised, so handlers of that event run with the
    // connection already told to close.
    if (g && g->netGameMode) {
        if (mx::Object* peer = g->networkedMultiplayerENet_peer.to_object())
            if (peer->has_method("close_connection")) peer->call("close_connection");
    }
    emit_signal("_on_Scene_Exit");
}

Dictionary Scene::get_state() {
    global_var* g = get_global_var();
    // With no camera selected the key is still written, from a null pointer, so a later set_state
    // clears the global reference instead of keeping an old one.
    data_dict["current_camera"] = Variant(static_cast<const mx::Object*>(g ? g->current_camera.get() : nullptr));
    data_dict["current_unit_controller"] =
        Variant(static_cast<const mx::Object*>(g ? g->current_unit_controller.get() : nullptr));
    return data_dict;
}

void Scene::set_state(const Dictionary& data) {
    // Merges: a key missing from data keeps its earlier entry, and the lines below then apply that
    // earlier camera or unit.
    for (const Variant& key : data.keys()) data_dict[key] = data[key];
    global_var* g = get_global_var();
    if (!g) return;
    // The cast yields null for an object that is not a Node, which unsets the global reference.
    g->current_camera = dynamic_cast<Node*>(data_dict.get("current_camera", Variant()).to_object());
    g->current_unit_controller = dynamic_cast<Node*>(data_dict.get("current_unit_controller", Variant()).to_object());
}

mx::Vector2 Scene::getScreenResolution() const {
    global_var* g = get_global_var();
    // No project or device size is known without global_var, so the viewport's present size is
    // answered.
    if (!g) return mx::Viewport::get_singleton()->get_size();
    return resolutionMaxMode ? g->deviceResolution : g->projectResolution;
}

void Scene::setScreenResolution() {
    mx::Vector2 size = getScreenResolution();
    // A side of zero or less cannot be stretched to; the present setting stays.
    if (size.x <= 0 || size.y <= 0) return;
    mx::Viewport::get_singleton()->set_screen_stretch(mx::Viewport::STRETCH_MODE_2D, mx::Viewport::STRETCH_ASPECT_KEEP,
                                                     size);
}

void Scene::_on_FadeIn_fade_finished() {
    global_var* g = get_global_var();
    if (!g) return;
    // For a developer key, function_key stored the path and showed the overlay before the fade;
    // this is the second half of that change.
    set_node_visible(g->effectFadeIn.get(), false);
    g->goto_scene_deferred(g->scene_path_to_load, false);
}

void Scene::_on_FadeIn_fade_finished_GoBackAndFree() {
    global_var* g = get_global_var();
    if (!g) return;
    set_node_visible(g->effectFadeIn.get(), false);
    // Takes the way back through the scene stack instead of scene_path_to_load, which is left
    // unread.
    g->goback_scene_deferred(true);
}

void Scene::_on_Back_Button_button_up() {
    if (global_var* g = get_global_var()) g->goback_scene_deferred(true);
}

// ---- developer keys --------------------------------------------------------------------

bool Scene::key_guard(int key) {
    global_var* g = get_global_var();
    int64_t now = mx::OS::get_system_time_msecs();
    // Only the same key is held back. F1 accepted at 5000 ms is refused at 5400 (400 < 1000) and
    // accepted again at 6000, so a held key acts about once a second.
    if (g->lastKey.is_num() && g->lastKey.to_int() == key && now - g->timeLastKey < KEY_REPEAT_MS) return false;
    // Kept in global_var, not in the scene, so a key still held after a scene change is refused by
    // the new root too. Refused presses do not reach this point and do not extend the wait.
    g->lastKey = int64_t(key);
    g->timeLastKey = now;
    return true;
}

void Scene::function_key(int index) {
    global_var* g = get_global_var();
    const FunctionKey& k = FUNCTION_KEYS[index];
    if (k.fade_in_call) {
        g->goto_scene_fadeIn(k.target);
        return;
    }
    // Before the version block, which builds the pack name from the global title.
    if (k.title) g->setApplicationTitle(k.title);
    if (k.version) {
        g->VERSION = k.version;
        g->PCK_ASSETS_FILE = pack_file_name(g->APPLICATION_TITLE, g->VERSION);
        // Loaded from the top of the resources when it is there; its absence is not reported.
        String pack = "res://" + g->PCK_ASSETS_FILE;
        if (mx::FileAccess::file_exists(pack)) mx::ResourcePack::mount(pack);
    }
    // Stored before the fade starts, because _on_FadeIn_fade_finished reads it when the fade ends.
    g->scene_path_to_load = k.target;
    if (Node* fade = g->effectFadeIn.get()) {
        set_node_visible(fade, true);
        fade->call("fade_in");
    } else {
        g->goto_scene_deferred(g->scene_path_to_load, false);
    }
}

void Scene::_handle_ui_controller() {
    global_var* g = get_global_var();
    // key_guard and function_key use global_var without a test of their own; this check covers
    // them.
    if (!g) return;
    mx::Input* in = mx::Input::get_singleton();
    for (int i = 0; i < int(std::size(FUNCTION_KEYS)); ++i) {
        if (!in->is_key_pressed(FUNCTION_KEYS[i].key)) continue;
        if (key_guard(FUNCTION_KEYS[i].key)) function_key(i);
        // Leaves even when the guard refused the key, so a held function key blocks the later rows
        // and Pause, Escape and P.
        return;
    }
    if (in->is_key_pressed(mx::KEY_PAUSE)) {
        // The guard is asked first, so a press after the game's end is still recorded but changes
        // nothing.
        if (key_guard(mx::KEY_PAUSE) && !g->GAME_END) g->GAME_PAUSE = !g->GAME_PAUSE;
        return;
    }
    if (in->is_key_pressed(mx::KEY_ESCAPE)) {
        if (!key_guard(mx::KEY_ESCAPE)) return;
        g->prepareUIfor_GamePause();
        // A scene that has no main menu treats Escape as the way back.
        if (Node* menu = g->mainMenu.get())
            set_node_visible(menu, true);
        else
            g->goback_scene_deferred(true);
        return;
    }
    // P has no repeat guard.
    if (in->is_key_pressed(mx::KEY_P)) g->takeScreenshot();
}
