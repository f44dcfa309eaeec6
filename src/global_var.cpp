// `global_var`, start-up and settings: the class binding, construction, start-up, the
// shared-memory caches, the settings file and the cipher. The other areas live in
// global_var_scenes.cpp, global_var_view.cpp, global_var_ui.cpp and global_var_files.cpp.
#include "src/global_var.h"

#include <cstdlib>

#include <sys/stat.h>

#include "engine/core/Print.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/OS.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneTree.h"
#include "engine/vr/VRServer.h"
#include "src/AuthenticatedUser.h"
#include "src/Singletons.h"
#include "src/lib/Date.h"
#include "src/lib/Lib_aes.h"
#include "src/global_var_util.h"

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;
using namespace global_var_detail;

namespace {

using mx::print_line;

// The last global_var made, for code that runs without a tree (tools, tests).
mx::WeakRef<global_var>& last_instance() {
    // A function-local static is built on the first call, so a global_var made while other globals
    // are still being set up can already register itself here. The weak reference does not keep
    // the object alive; once it is gone the reference gives null.
    static mx::WeakRef<global_var> ref;
    return ref;
}

// Texts carried as one byte per character: the UTF-8 bytes as they are.
PackedByteArray text_bytes(const String& s) { return PackedByteArray(s.begin(), s.end()); }

// Bytes up to the first zero byte, as a text.
String bytes_text_until_zero(const PackedByteArray& b) {
    // The bounds test comes before the byte test, so an array without a zero byte is taken whole
    // and an empty one gives an empty text. Example: the bytes 72, 105, 0, 9 stop the scan at end
    // = 2 and give "Hi".
    size_t end = 0;
    while (end < b.size() && b[end] != 0) ++end;
    return String(b.begin(), b.begin() + long(end));
}

// The raw forms carry each cipher byte as the character of that code (U+0000 to U+00FF,
// UTF-8 coded), so byte 0 is the character U+0000 and the text is valid UTF-8.
String bytes_as_latin1_text(const PackedByteArray& b) {
    String s;
    // Twice the size is the upper bound: a byte below 0x80 stays one byte and a higher one becomes
    // two, so the text does not have to grow while it is filled.
    s.reserve(b.size() * 2);
    for (uint8_t c : b) {
        if (c < 0x80) {
            s += char(c);
        } else {
            // Two-byte UTF-8 form: the lead byte carries the top two bits, the next byte the low
            // six. Example: 0xE9 gives 0xC0 | 3 = 0xC3 and then 0x80 | 0x29 = 0xA9. Since the top
            // bits are 2 or 3 here, the lead byte is 0xC2 or 0xC3, which is what
            // latin1_text_as_bytes looks for.
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        }
    }
    return s;
}

// The inverse; false on a character above U+00FF or a broken sequence.
bool latin1_text_as_bytes(const String& s, PackedByteArray& out) {
    // The output is emptied first, so what the caller had in it is lost even on failure. After a
    // false return it holds the bytes decoded up to the bad character and must not be used.
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        uint8_t c = uint8_t(s[i]);
        if (c < 0x80) {
            // ASCII characters, U+0000 included, stand for themselves, so a zero cipher byte
            // survives the round trip.
            out.push_back(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < s.size() && (uint8_t(s[i + 1]) & 0xC0) == 0x80) {
            // Puts the two halves together again: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. The
            // condition above has already checked that a second byte exists and has the form
            // 10xxxxxx, so this read stays inside the text.
            out.push_back(uint8_t((c & 0x03) << 6 | (uint8_t(s[i + 1]) & 0x3F)));
            // Steps over the continuation byte just used; the loop's own increment then moves on
            // to the next character.
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

// Empty means nil, an empty text, an empty list or an empty dictionary. The values false and 0 are
// not empty, and the settings code depends on that: a switch stored as false has to count as a
// real value and not as a missing one.
bool is_empty_value(const Variant& v) {
    switch (v.get_type()) {
        case Variant::NIL: return true;
        case Variant::STRING: return v.as_string_ref().empty();
        case Variant::ARRAY: return v.to_array().empty();
        case Variant::DICTIONARY: return v.to_dictionary().empty();
        default: return false;
    }
}


}  // namespace

// A script class by path ("src/AuthenticatedUser"): what getClassFromShareMem holds for a
// path that names a registered class rather than a resource file. `new` makes an instance.
class ScriptClass : public mx::Resource {
    MX_CLASS(ScriptClass, mx::Resource)
public:
    // Name under which the class is registered in ClassDB. It is looked up at the time of
    // new_instance, so the object holds no reference to the class itself.
    String class_name;
    // A node belongs to the caller (it goes into a tree or is freed); any other object is
    // held by the returned value, like a resource.
    Variant new_instance() const {
        mx::Object* o = mx::ClassDB::instantiate(class_name);
        // The node test has to come before the shared pointer is made. A node wrapped in one would
        // be deleted when the last Variant went away, even while it sits in a tree. A null from
        // instantiate leaves by the same path, as a Variant made from a null pointer.
        if (!o || dynamic_cast<mx::Node*>(o)) return Variant(o);
        // From here the shared pointer owns the object, which is deleted with the last Variant or
        // pointer that refers to it.
        return Variant(std::shared_ptr<mx::Object>(o));
    }
};
MX_REGISTER_CLASS(ScriptClass)
void ScriptClass::_bind(mx::ClassBinder<ScriptClass>& b) {
    b.property("class_name", &ScriptClass::class_name);
    // Since new is a reserved word in C++, the method has another name in the class and gets this
    // one only for callers by name.
    b.method("new", &ScriptClass::new_instance);
}

// The strings in _bind below are the names under which members are reached from outside C++ code,
// and _enter_tree reads "sceneStack" through one of them itself. Renaming a string breaks such
// callers without a compile error.
MX_REGISTER_CLASS(global_var)

void global_var::_bind(mx::ClassBinder<global_var>& b) {
    // run modes and debug switches
    b.property("realtimeMode", &global_var::realtimeMode);
    b.property("netGameMode", &global_var::netGameMode);
    b.property("tutorialMode", &global_var::tutorialMode);
    b.property("editorMode", &global_var::editorMode);
    b.property("startGameSetupMode", &global_var::startGameSetupMode);
    b.property("inGameSpriteCreateMode", &global_var::inGameSpriteCreateMode);
    b.property("GAME_PAUSE", &global_var::GAME_PAUSE);
    b.property("GAME_END", &global_var::GAME_END);
    b.property("DEBUG", &global_var::DEBUG);
    b.property("debugActionMode", &global_var::debugActionMode);
    b.property("debugLookAroundMode", &global_var::debugLookAroundMode);
    b.property("debugAttackDefendMode", &global_var::debugAttackDefendMode);
    b.property("debugMoveMode", &global_var::debugMoveMode);
    b.property("debugMapMode", &global_var::debugMapMode);
    b.property("debugPlayerDecisionMode", &global_var::debugPlayerDecisionMode);
    b.property("debugNetworkMode", &global_var::debugNetworkMode);
    b.property("debugNetworkMultiplayer", &global_var::debugNetworkMultiplayer);
    // user settings
    b.property("SEND_STATS", &global_var::SEND_STATS);
    b.property("VIDEO_AUTOZOOM", &global_var::VIDEO_AUTOZOOM);
    b.property("VIDEO_BLOOD", &global_var::VIDEO_BLOOD);
    b.property("GRFX_USE_EFFECTS", &global_var::GRFX_USE_EFFECTS);
    b.property("AUDIO_BACKGROUND", &global_var::AUDIO_BACKGROUND);
    b.property("AUDIO_EVENTS", &global_var::AUDIO_EVENTS);
    b.property("CONTROLLER_JOY", &global_var::CONTROLLER_JOY);
    // user identity
    b.property("authenticatedUser", &global_var::get_authenticatedUser);
    // The settings file stores this member under the shorter key USERABSOLUTEID, so the bound name
    // and the name in the file differ.
    b.property("USERABSOLUTEID_HW", &global_var::USERABSOLUTEID_HW);
    b.property("USERNAMELABEL", &global_var::USERNAMELABEL);
    b.property("USERLASTDATEACCESS", &global_var::USERLASTDATEACCESS);
    b.property("USERSCALEFACTOR", &global_var::USERSCALEFACTOR);
    b.property("USER_GAMES_UserStatListGroupByGameScenario", &global_var::USER_GAMES_UserStatListGroupByGameScenario);
    // device facts
    b.property("OS_NAME", &global_var::OS_NAME);
    // In this code OS_TYPE gets a value only from update_os_type, which sets "Mobile" or leaves it
    // as it was. Test it against "Mobile" rather than for some desktop name.
    b.property("OS_TYPE", &global_var::OS_TYPE);
    b.property("OS_MOBILE_ARRAY", &global_var::OS_MOBILE_ARRAY);
    b.property("OS_DEVICE", &global_var::OS_DEVICE);
    b.property("OS_RESOLUTION", &global_var::OS_RESOLUTION);
    b.property("OS_DPI", &global_var::OS_DPI);
    b.property("OS_LOCALE", &global_var::OS_LOCALE);
    b.property("projectResolution", &global_var::projectResolution);
    // Filled from the physical screen, while projectResolution comes from the window size in the
    // project settings. The two can differ, and screenCenter is derived from the screen.
    b.property("deviceResolution", &global_var::deviceResolution);
    b.property("screenCenter", &global_var::screenCenter);
    // title settings
    b.property("APPLICATION_TITLE", &global_var::APPLICATION_TITLE);
    b.property("APPLICATION_TITLE_KEYNAME", &global_var::APPLICATION_TITLE_KEYNAME);
    b.property("APPLICATION_PACKAGENAME", &global_var::APPLICATION_PACKAGENAME);
    b.property("VERSION", &global_var::VERSION);
    b.property("VERSION_NEW_ONSITE", &global_var::VERSION_NEW_ONSITE);
    b.property("VERSION_DATAFILE_ONSITE", &global_var::VERSION_DATAFILE_ONSITE);
    b.property("APPLICATION_WEBDEFINITION_ID", &global_var::APPLICATION_WEBDEFINITION_ID);
    b.property("NETWORK_ACTIVE", &global_var::NETWORK_ACTIVE);
    b.property("NETWORK_REQUIRED", &global_var::NETWORK_REQUIRED);
    b.property("TECH_WEBSITE", &global_var::TECH_WEBSITE);
    b.property("BUSINESS_DATA_WEBSITE", &global_var::BUSINESS_DATA_WEBSITE);
    b.property("TECH_WEBSITE_PCK_ASSETS_SITE", &global_var::TECH_WEBSITE_PCK_ASSETS_SITE);
    b.property("TECH_IMAGEBROADCAST_URL", &global_var::TECH_IMAGEBROADCAST_URL);
    b.property("AUTHOR_WEBSITE", &global_var::AUTHOR_WEBSITE);
    // files and the asset pack
    b.property("TEMP_DOWNLOAD_FILE", &global_var::TEMP_DOWNLOAD_FILE);
    b.property("TEMP_IMAGE_DOWNLOAD_FILE", &global_var::TEMP_IMAGE_DOWNLOAD_FILE);
    b.property("CONFIGFILE_SAVE_PATH", &global_var::constant_<&global_var::CONFIGFILE_SAVE_PATH>);
    b.property("GAME_SAVE_PATH", &global_var::GAME_SAVE_PATH);
    b.property("GAME_SAVE_USER_CUTOMIZED", &global_var::GAME_SAVE_USER_CUTOMIZED);
    b.property("PCK_ASSETFILE_REQUIRED", &global_var::PCK_ASSETFILE_REQUIRED);
    b.property("PCK_ASSETS_FILE", &global_var::PCK_ASSETS_FILE);
    b.property("PCK_ASSETS_FILE_LOADED", &global_var::PCK_ASSETS_FILE_LOADED);
    b.property("PCK_ASSETS_FILE_NETWORK_DOWNLOADING", &global_var::PCK_ASSETS_FILE_NETWORK_DOWNLOADING);
    // constants
    b.property("LOAD_SUCCESS", &global_var::constant_<&global_var::LOAD_SUCCESS>);
    b.property("LOAD_ERROR_COULDNT_OPEN", &global_var::constant_<&global_var::LOAD_ERROR_COULDNT_OPEN>);
    b.property("Integer_MAX_VALUE", &global_var::constant_<&global_var::Integer_MAX_VALUE>);
    b.property("GARBAGECOLLECTOR_TIMEOUT_SEC", &global_var::constant_<&global_var::GARBAGECOLLECTOR_TIMEOUT_SEC>);
    b.property("CREATE_DISABLED", &global_var::constant_<&global_var::CREATE_DISABLED>);
    b.property("CREATE_AT_SELPOINT", &global_var::constant_<&global_var::CREATE_AT_SELPOINT>);
    b.property("CREATE_AT_SELSPRITE", &global_var::constant_<&global_var::CREATE_AT_SELSPRITE>);
    b.property("CREATE_NEAR_SELSPRITE", &global_var::constant_<&global_var::CREATE_NEAR_SELSPRITE>);
    b.property("CREATE_AT_SELMAPCELL", &global_var::constant_<&global_var::CREATE_AT_SELMAPCELL>);
    b.property("INPUT_ACTION_TYPE_CREATE", &global_var::constant_<&global_var::INPUT_ACTION_TYPE_CREATE>);
    b.property("INPUT_ACTION_TYPE_TOUCH", &global_var::constant_<&global_var::INPUT_ACTION_TYPE_TOUCH>);
    b.property("INPUT_ACTION_TYPE_TOUCH2", &global_var::constant_<&global_var::INPUT_ACTION_TYPE_TOUCH2>);
    b.property("INPUT_ACTION_TYPE_NO_USABLE_READY", &global_var::constant_<&global_var::INPUT_ACTION_TYPE_NO_USABLE_READY>);
    b.property("INPUT_ACTION_TYPE_MOVE", &global_var::constant_<&global_var::INPUT_ACTION_TYPE_MOVE>);
    b.property("INPUT_ACTION_TYPE_NO_MOVE_READY", &global_var::constant_<&global_var::INPUT_ACTION_TYPE_NO_MOVE_READY>);
    b.property("INPUT_ACTION_TYPE_ATTACK", &global_var::constant_<&global_var::INPUT_ACTION_TYPE_ATTACK>);
    b.property("INPUT_ACTION_TYPE_NO_ATTACK_READY", &global_var::constant_<&global_var::INPUT_ACTION_TYPE_NO_ATTACK_READY>);
    b.property("INPUT_ACTION_TYPETARGET_SPRITE", &global_var::constant_<&global_var::INPUT_ACTION_TYPETARGET_SPRITE>);
    b.property("INPUT_ACTION_TYPETARGET_OBJECT", &global_var::constant_<&global_var::INPUT_ACTION_TYPETARGET_OBJECT>);
    b.property("INPUT_ACTION_TYPETARGET_MAPCELL", &global_var::constant_<&global_var::INPUT_ACTION_TYPETARGET_MAPCELL>);
    b.property("INPUT_ACTION_TYPETARGET_LOC", &global_var::constant_<&global_var::INPUT_ACTION_TYPETARGET_LOC>);
    b.property("INPUT_ACTION_TYPETARGET_TILE", &global_var::constant_<&global_var::INPUT_ACTION_TYPETARGET_TILE>);
    b.property("INPUT_ACTION_TYPETARGET_UI", &global_var::constant_<&global_var::INPUT_ACTION_TYPETARGET_UI>);
    // UI guards, game in play, editor, developer keys, multiplayer
    b.property("uxModalMode", &global_var::uxModalMode);
    b.property("uxDisableZoom", &global_var::uxDisableZoom);
    b.property("date", &global_var::date);
    b.property("gameSession", &global_var::gameSession);
    b.property("gameSession_initDate", &global_var::gameSession_initDate);
    b.property("gameSession_scenarioName", &global_var::gameSession_scenarioName);
    b.property("gameSession_scenarioFullNameDescr", &global_var::gameSession_scenarioFullNameDescr);
    b.property("editorSelectedObjectType", &global_var::editorSelectedObjectType);
    b.property("editorSelectedObjectClass", &global_var::editorSelectedObjectClass);
    b.property("editorCreateCondition", &global_var::editorCreateCondition);
    b.property("lastKey", &global_var::lastKey);
    b.property("timeLastKey", &global_var::timeLastKey);
    b.property("networkedMultiplayerENet_peer", &global_var::networkedMultiplayerENet_peer);
    // shared memory
    b.property("sharedMemoryDictionary", &global_var::sharedMemoryDictionary);
    b.method("setApplicationTitle", &global_var::setApplicationTitle);
    b.method("getClassFromShareMem", &global_var::getClassFromShareMem);
    b.method("getClassTemplateFromShareMem", &global_var::getClassTemplateFromShareMem);
    b.method("getEngineFromShareMem", &global_var::getEngineFromShareMem);
    b.method("setEngineInShareMem", &global_var::setEngineInShareMem);
    // settings file
    b.property("settings_dict", &global_var::settings_dict);
    // Copies members into settings_dict and writes no file; save_settings calls it first and then
    // writes. A script that changes a bound member therefore needs only save_settings to make the
    // change last.
    b.method("update_settings", &global_var::update_settings);
    b.method("save_settings", &global_var::save_settings);
    b.method("load_settings", &global_var::load_settings);
    b.method("has_setting", &global_var::has_setting);
    b.method("get_setting", &global_var::get_setting);
    b.method("set_setting", &global_var::set_setting);
    // encryption
    b.property("encryption_key_str", &global_var::encryption_key_str);
    b.property("encryption_iv_str", &global_var::encryption_iv_str);
    // The byte forms are what the cipher works with. Assigning encryption_key_str or
    // encryption_iv_str alone changes nothing in encrypt or decrypt, because only
    // load_encryption_settings turns the texts into bytes.
    b.property("encryption_key", &global_var::encryption_key);
    b.property("encryption_iv", &global_var::encryption_iv);
    b.property("encryption_lib", &global_var::encryption_lib);
    b.property("ENCRYPTION_LIB", &global_var::constant_<&global_var::ENCRYPTION_LIB>);
    b.method("encryptBase64", &global_var::encryptBase64);
    b.method("decryptBase64", &global_var::decryptBase64);
    b.method("encrypt", &global_var::encrypt);
    b.method("decrypt", &global_var::decrypt);
    // start-up
    b.enter_tree(&global_var::_enter_tree);
    b.ready(&global_var::_ready);

    // ==== scene stack and scene changes ===========================================
    b.property("current_scene", &global_var::current_scene);
    b.property("sceneStack", &global_var::sceneStack);
    b.property("parameterStack", &global_var::parameterStack);
    b.property("scene_path_to_load", &global_var::scene_path_to_load);
    b.method("goto_scene_fadeIn", &global_var::goto_scene_fadeIn);
    b.method("goto_scene_deferred", &global_var::goto_scene_deferred, {true});
    b.method("goback_scene_deferred", &global_var::goback_scene_deferred, {true});
    b.method("exit", &global_var::exit);
    b.method("free_scene_mem", &global_var::free_scene_mem);
    b.method("find_scene_node", &global_var::find_scene_node);
    b.method("remove_all_children", &global_var::remove_all_children);
    b.method("renameChildrenNodesAsAlliedEnemy", &global_var::renameChildrenNodesAsAlliedEnemy);
    b.method("renameChildrenNodesAsPlayerNames", &global_var::renameChildrenNodesAsPlayerNames);


    // ==== well-known nodes and view control =======================================
    b.property("lib_IoLoadSave", &global_var::lib_IoLoadSave);
    b.property("audioPlayer", &global_var::audioPlayer);
    b.property("backgroundMusic", &global_var::backgroundMusic);
    b.property("resourcePreloader", &global_var::resourcePreloader);
    b.property("email_service_lib", &global_var::email_service_lib);
    b.property("unitNodeContainer", &global_var::unitNodeContainer);
    b.property("unitArmyNodeContainer", &global_var::unitArmyNodeContainer);
    b.property("unitCivilsNodeContainer", &global_var::unitCivilsNodeContainer);
    b.property("unitAnimalsNodeContainer", &global_var::unitAnimalsNodeContainer);
    b.property("bulletsNodeContainer", &global_var::bulletsNodeContainer);
    b.property("objectsNodeContainer", &global_var::objectsNodeContainer);
    b.property("unitsDeadNode", &global_var::unitsDeadNode);
    b.property("map", &global_var::map);
    b.property("mapNavigationPaths", &global_var::mapNavigationPaths);
    b.property("mapEditor", &global_var::mapEditor);
    b.property("mapGeoNode", &global_var::mapGeoNode);
    b.property("mapBackground", &global_var::mapBackground);
    b.property("mapBackColorRect", &global_var::mapBackColorRect);
    b.property("position2D_node", &global_var::position2D_node);
    b.property("mapWalls", &global_var::mapWalls);
    b.property("mapWalls_mapEditor", &global_var::mapWalls_mapEditor);
    b.property("dragDetector", &global_var::dragDetector);
    b.property("swipeDetector", &global_var::swipeDetector);
    b.property("pinchDetector", &global_var::pinchDetector);
    b.property("mapBuildingsNodeContainer", &global_var::mapBuildingsNodeContainer);
    b.property("mapNatureNodeContainer", &global_var::mapNatureNodeContainer);
    b.property("mapGrid", &global_var::mapGrid);
    b.property("mapIndicators", &global_var::mapIndicators);
    b.property("mapRoads", &global_var::mapRoads);
    b.property("playersNodeContainer", &global_var::playersNodeContainer);
    b.property("fpsPlayerUnit", &global_var::fpsPlayerUnit);
    b.property("vrOriginNode", &global_var::vrOriginNode);
    b.property("current_camera", &global_var::current_camera);
    b.property("current_unit_controller", &global_var::current_unit_controller);
    b.property("current_unit_tileMap", &global_var::current_unit_tileMap);
    b.property("current_unit_manifest", &global_var::current_unit_manifest);
    b.property("userInterface", &global_var::userInterface);
    b.property("userInterfaceCanvasLayer", &global_var::userInterfaceCanvasLayer);
    b.property("effectFadeIn", &global_var::effectFadeIn);
    b.property("networkMultiplayer", &global_var::networkMultiplayer);
    b.property("inventory_node", &global_var::inventory_node);
    b.property("screenWeather", &global_var::screenWeather);
    b.property("screenMiniMapGeo", &global_var::screenMiniMapGeo);
    b.property("mainMenu", &global_var::mainMenu);
    b.property("gameStartOption", &global_var::gameStartOption);
    b.property("tutorial_node", &global_var::tutorial_node);
    b.property("panelTextBox", &global_var::panelTextBox);
    b.property("msgBox", &global_var::msgBox);
    b.property("msgBoxInputYesNo", &global_var::msgBoxInputYesNo);
    b.property("screenBottomLabel", &global_var::screenBottomLabel);
    b.property("toolbar", &global_var::toolbar);
    b.property("Scene_UI_Header_Toolbar", &global_var::Scene_UI_Header_Toolbar);
    b.property("counter_Toolbar", &global_var::counter_Toolbar);
    b.property("counter_Toolbar2", &global_var::counter_Toolbar2);
    b.property("counter_Toolbar3", &global_var::counter_Toolbar3);
    b.property("labelDateTime", &global_var::labelDateTime);
    b.property("label_turn", &global_var::label_turn);
    b.property("progress_bar", &global_var::progress_bar);
    b.property("node_progressBar_TextureProgress", &global_var::node_progressBar_TextureProgress);
    b.property("currentPlayerInfo", &global_var::currentPlayerInfo);
    b.property("authenticatedUserNode", &global_var::authenticatedUserNode);
    b.property("reportWindow", &global_var::reportWindow);
    b.property("screenSplash", &global_var::screenSplash);
    b.property("screenGameOver", &global_var::screenGameOver);
    b.property("screenYouWin", &global_var::screenYouWin);
    b.property("JoypadController", &global_var::JoypadController);
    b.property("JoypadButtons", &global_var::JoypadButtons);
    b.property("VR", &global_var::VR);
    b.method("getTreeNode", &global_var::getTreeNode);
    b.method("setTreeNodes", &global_var::setTreeNodes);
    b.method("setCamera", &global_var::setCamera, {Variant()});
    b.method("resetCameraNoAnim", &global_var::resetCameraNoAnim);
    b.method("setController", &global_var::setController);
    b.method("moveController", &global_var::moveController);
    b.method("setUnitManifest", &global_var::setUnitManifest);
    b.method("centerTileMapOnUnit", &global_var::centerTileMapOnUnit, {Variant()});
    b.method("centerRectOnLoc", &global_var::centerRectOnLoc, {Variant()});
    b.method("is_outside_bounds", &global_var::is_outside_bounds);
    b.method("is_outside_component_bounds", &global_var::is_outside_component_bounds);
    b.method("isMyInputEvent", &global_var::isMyInputEvent);
    b.method("isUIInputEvent", &global_var::isUIInputEvent);
    b.method("getUIInputEvent", &global_var::getUIInputEvent);
    b.method("getUINode", &global_var::getUINode);
    b.method("getScreenResolution", &global_var::getScreenResolution);
    b.method("setVRMode", &global_var::setVRMode);


    // ==== UI modes, alerts and label formatting ===================================
    b.method("prepareUIfor_GameMainMenu", &global_var::prepareUIfor_GameMainMenu);
    b.method("prepareUIfor_GameStart", &global_var::prepareUIfor_GameStart);
    b.method("prepareUIfor_GamePause", &global_var::prepareUIfor_GamePause);
    b.method("prepareUIfor_GameEditor", &global_var::prepareUIfor_GameEditor);
    b.method("prepareUIfor_StartGameSetupMode", &global_var::prepareUIfor_StartGameSetupMode);
    b.method("alertWindow", &global_var::alertWindow);
    b.method("alertWindowTxtImage", &global_var::alertWindowTxtImage);
    b.method("alertInputWindow_YesNo", &global_var::alertInputWindow_YesNo);
    b.method("alertScreenBottomLabel", &global_var::alertScreenBottomLabel);
    b.method("printDebug", &global_var::printDebug);
    b.method("format_label_string", &global_var::format_label_string);
    b.method("format_numeric_string", &global_var::format_numeric_string);


    // ==== files, images, sounds and bit masks =====================================
    b.method("file_exist", &global_var::file_exist);
    b.method("file_size", &global_var::file_size);
    b.method("file_delete", &global_var::file_delete);
    b.method("dir_create", &global_var::dir_create);
    b.method("dir_exist", &global_var::dir_exist);
    b.method("dir_contents", &global_var::dir_contents);
    b.method("loadImageFile", &global_var::loadImageFile);
    b.method("crop_texture", &global_var::crop_texture);
    b.method("saveImageFile", &global_var::saveImageFile);
    b.method("takeScreenshot", &global_var::takeScreenshot);
    b.method("splashScreenImage", &global_var::splashScreenImage);
    b.method("splashScreenImage_Http", &global_var::splashScreenImage_Http);
    b.method("splashScreenImage_HttpHandler", &global_var::splashScreenImage_HttpHandler);
    b.method("configureGrfxNode", &global_var::configureGrfxNode);
    b.method("playSound", &global_var::playSound);
    b.method("playSoundFast", &global_var::playSoundFast);
    b.method("playBackgroundMusic", &global_var::playBackgroundMusic);
    b.method("bitmask_bit_istrue", &global_var::bitmask_bit_istrue);
    b.method("bitmask_bit_enable", &global_var::bitmask_bit_enable);
    b.method("bitmask_bit_disable", &global_var::bitmask_bit_disable);
    b.method("bitmask_to_string", &global_var::bitmask_to_string);
    b.method("findDictNodeInDictionary", &global_var::findDictNodeInDictionary);
    b.method("printDictionaryTree", &global_var::printDictionaryTree, {""});

}

global_var::global_var() {
    // update_os_type compares OS_NAME with these texts, so they must match the spelling that
    // mx::OS::get_name gives on such a device.
    OS_MOBILE_ARRAY = Array{"Android", "BlackBerry 10", "iOS"};
    // Base addresses of the author's services; a title's root scene normally sets them.
    TECH_WEBSITE = "https://www.motorix.example/ws/";
    // A local run points every scene at a stand-in of the web service.
    if (const char* local_site = std::getenv("MOTORIX_TECH_WEBSITE"); local_site && *local_site) TECH_WEBSITE = local_site;
    BUSINESS_DATA_WEBSITE = "https://www.motorix.example/bd/";
    // The variable counts only when it is set and not empty: getenv gives null for an unset one,
    // and the second test turns down an empty text, so MOTORIX_BUSINESS_DATA_WEBSITE="" keeps the
    // address above.
    if (const char* local_site = std::getenv("MOTORIX_BUSINESS_DATA_WEBSITE"); local_site && *local_site)
        BUSINESS_DATA_WEBSITE = local_site;
    AUTHOR_WEBSITE = "https://www.motorix.example/";
    // The newest object takes the place of an earlier one. With two alive, get_global_var falls
    // back to the second one when neither is found in the tree.
    last_instance() = this;
}

global_var::~global_var() {
    // The user object is created without a parent, so this object has to free it. If it has been
    // put under a node since, that parent owns it, and freeing it here as well would delete it
    // twice. The validity test covers a user already freed elsewhere.
    if (authenticatedUser && mx::is_instance_valid(authenticatedUser) && !authenticatedUser->get_parent())
        authenticatedUser->free();
    authenticatedUser = nullptr;
}

// Looks in three places, cheapest first: the node found last time, the singleton by name, then the
// last object made. The result can be null when no global_var exists, so callers that may run that
// early have to test it.
global_var* get_global_var() {
    // The one under the root found last time, while it is still there under its name: the
    // actors ask many times a frame.
    static mx::WeakRef<global_var> found;
    static mx::CastById<global_var> found_cast;
    if (global_var* gv = found_cast.of(found)) {
        mx::SceneTree* tree = mx::SceneTree::get_singleton();
        // A live object is not enough: it must still be a direct child of the current root and
        // still carry the name. A node taken out of the tree or renamed fails here and the search
        // by name runs again.
        if (tree && gv->get_parent() && gv->get_parent() == tree->get_root() && gv->get_name() == "global_var") return gv;
    }
    if (auto* gv = dynamic_cast<global_var*>(get_singleton("global_var"))) {
        // Only a node found by name is remembered. The fallback at the end is not, so code that
        // starts without a tree picks up the real singleton as soon as there is one.
        found = gv;
        return gv;
    }
    // Drops the outdated reference, so the next call goes straight to the search by name.
    found = nullptr;
    return last_instance().get();
}

AuthenticatedUser* global_var::get_authenticatedUser() const {
    // Gives null both before start-up has made the user and after the user was freed elsewhere.
    // Use this getter instead of the raw member, which may still hold the old pointer.
    return authenticatedUser && mx::is_instance_valid(authenticatedUser) ? authenticatedUser : nullptr;
}

// ---- start-up --------------------------------------------------------------------------

void global_var::_enter_tree() {
    // Runs once: the object lives for the whole process.
    if (authenticatedUser) return;
    // Read by its bound name, as a Variant, so the type is checked before the size is taken;
    // anything other than a list is reported as size 0.
    Variant stack = get("sceneStack");
    int64_t stack_size = stack.get_type() == Variant::ARRAY ? stack.to_array().size() : 0;
    print_line(get_name() + ": _enter_tree() src/global_var sceneStack size: " + std::to_string(stack_size));

    mx::ProjectSettings& ps = mx::ProjectSettings::get_singleton();
    setApplicationTitle(ps.get_config_name());
    date = std::make_shared<Date>();

    projectResolution = ps.get_window_size();
    mx::Vector2 screen = mx::OS::get_screen_size();
    deviceResolution = screen;

    OS_NAME = mx::OS::get_name();
    OS_DEVICE = mx::OS::get_model_name();
    // The casts cut off the fraction, so a screen of 1920.0 by 1080.0 gives "1920x1080" and not a
    // text full of decimals.
    OS_RESOLUTION = std::to_string(int64_t(screen.x)) + "x" + std::to_string(int64_t(screen.y));
    OS_DPI = mx::OS::get_screen_dpi();
    OS_LOCALE = mx::OS::get_locale();

    // The result is not looked at: without a usable key file start-up goes on, the error has been
    // printed and the key members are empty.
    load_encryption_settings();
    // Needs OS_NAME from above and must come before load_settings, which reads OS_TYPE to choose
    // the default for VIDEO_AUTOZOOM.
    update_os_type();

    // A set pointer is also what stops a second run of this method at its first line. The object
    // is not added to the tree here, which is why the destructor frees it.
    authenticatedUser = new AuthenticatedUser();
    authenticatedUser->set_name("AuthenticatedUser");

    // The device id serves as the user id until load_settings finds a stored USERABSOLUTEID, which
    // then replaces this member.
    USERABSOLUTEID_HW = mx::OS::get_unique_id();
    USERNAMELABEL = "";
    USERLASTDATEACCESS = today_yyyymmdd();

    authenticatedUser->userId = USERABSOLUTEID_HW;
    authenticatedUser->userLogin = "";
    authenticatedUser->userLastDateAccess = USERLASTDATEACCESS;
    authenticatedUser->userGamePlayerImage = "res://assets/images/UI/AuthenticateUser_Char.png";

    // The user is in no tree at this point, so its ready step is started by hand, after the
    // identity fields above have been filled.
    authenticatedUser->run_ready();
    authenticatedUser->get_state();

    // Half of the screen size: 1920 by 1080 gives the point (960, 540).
    screenCenter = screen / 2.0;
    // Comes last because it first copies the members into settings_dict and then lays the stored
    // values over them. Anything assigned after this line would hide what the user had saved.
    load_settings();
}

// Left empty because start-up is complete after _enter_tree; code that needs the settings or the
// user can rely on them from then on.
void global_var::_ready() {}

void global_var::update_os_type() {
    // Without a match OS_TYPE is left alone, not reset, so calling this again after OS_NAME has
    // changed from a mobile system to another one would keep "Mobile".
    if (OS_MOBILE_ARRAY.has(OS_NAME)) OS_TYPE = "Mobile";
}

void global_var::setApplicationTitle(const String& title) {
    APPLICATION_TITLE = title;
    String key = title;
    // One pass for each character to remove, the second working on the result of the first.
    // Example: "My Game - 2" becomes "MyGame-2" and then "MyGame2".
    for (const char* gone : {" ", "-"}) {
        String out;
        for (size_t i = 0; i < key.size();) {
            // Compares a single byte. In UTF-8 the bytes of a character outside ASCII are all 0x80
            // or above, so they cannot match a space or a hyphen, and accented letters pass
            // through whole.
            if (key.compare(i, 1, gone) == 0) {
                ++i;
            } else {
                out += key[i++];
            }
        }
        key = out;
    }
    APPLICATION_TITLE_KEYNAME = key;
}

// ---- shared memory ---------------------------------------------------------------------

namespace {
// Returns the named dictionary inside the shared one and creates it if needed. The callers write
// to the result without storing it back, so they depend on Dictionary being a handle to common
// contents; with a copy the caches would stay empty.
Dictionary inner_cache(Dictionary& shared, const char* key) {
    Variant* v = shared.getptr(key);
    // An entry of another type under this key is treated like a missing one and is replaced by an
    // empty dictionary.
    if (!v || v->get_type() != Variant::DICTIONARY) {
        shared[key] = Dictionary();
        // The pointer has to be fetched again: it was null, or was taken before the assignment
        // changed the dictionary.
        v = shared.getptr(key);
    }
    return v->to_dictionary();
}
}  // namespace

Variant global_var::getClassFromShareMem(const String& classPath) {
    Dictionary cache = inner_cache(sharedMemoryDictionary, "CACHE_CLASSPATH_OBJ");
    // Tests for the key and not for a value, because a path that failed is stored as nil. Such a
    // path is answered from the cache and not looked up a second time.
    if (cache.has(classPath)) return cache[classPath];
    Variant loaded;
    // A resource file wins over a class of the same name. If the file exists but does not load,
    // the result stays nil and the class lookup is not tried.
    if (mx::ResourceLoader::exists(classPath)) {
        if (auto res = mx::ResourceLoader::load(classPath)) loaded = Variant(std::static_pointer_cast<mx::Object>(res));
    } else {
        // A script path: the registered class named by its last component.
        String name = mx::Paths::get_file(mx::Paths::get_basename(classPath));
        // "src/AuthenticatedUser" gives the name AuthenticatedUser. Only a name known to ClassDB
        // gets a ScriptClass, so a mistyped path ends as nil here and not later in new_instance.
        if (!name.empty() && mx::ClassDB::exists(name)) {
            auto script = std::make_shared<ScriptClass>();
            script->class_name = name;
            script->set_path(classPath);
            loaded = Variant(std::static_pointer_cast<mx::Object>(script));
        }
    }
    // Also stores nil for a path that could not be resolved. A class or file that appears later
    // under this path is not seen until the entry is removed from the cache.
    cache[classPath] = loaded;
    return loaded;
}

Variant global_var::getClassTemplateFromShareMem(const String& classPath) {
    Variant cls = getClassFromShareMem(classPath);
    Dictionary cache = inner_cache(sharedMemoryDictionary, "CACHE_CLASSPATH_OBJ");
    // The instance lives in the same dictionary as its class, told apart by the suffix: "a.tscn"
    // holds the scene and "a.tscn_Instance" the node made from it.
    String key = classPath + "_Instance";
    Variant inst = cache.get(key);
    mx::Object* obj = inst.to_object();
    if (!obj) {
        // Only a packed scene can give a template. For a script path the cached object is a
        // ScriptClass, the cast gives null and the caller gets nil.
        auto scene = std::dynamic_pointer_cast<mx::PackedScene>(cls.to_shared_object());
        if (!scene) {
            print_line("getClassTemplateFromShareMem can not load " + classPath);
            return Variant();
        }
        mx::Node* node = scene->instance();
        if (!node) {
            print_line("getClassTemplateFromShareMem can not load " + classPath);
            return Variant();
        }
        // Templates are kept for the life of the process and never enter the tree.
        obj = node;
        // The Variant is made from the plain pointer, and later calls hand out the same node.
        // Callers share it, so they must not free it or put it into a tree; to get a node of their
        // own they need a new instance of the scene.
        inst = Variant(obj);
        cache[key] = inst;
    }
    // Runs on every successful call, for a cached template as well as a new one, so get_state must
    // bear being called repeatedly on the same object. Classes without that method are simply
    // skipped.
    if (obj->has_method("get_state")) obj->call("get_state");
    return inst;
}

Variant global_var::getEngineFromShareMem(const String& key) {
    // Even a plain lookup creates the inner dictionary when it is not there yet, so this getter
    // may change sharedMemoryDictionary.
    Dictionary cache = inner_cache(sharedMemoryDictionary, "CACHE_INITFILEPATH_ENGINE");
    return cache.get(key);
}

void global_var::setEngineInShareMem(const String& key, const Variant& engine) {
    Dictionary cache = inner_cache(sharedMemoryDictionary, "CACHE_INITFILEPATH_ENGINE");
    // An engine already stored under this key is replaced without notice; a caller that wants to
    // keep the first one has to ask getEngineFromShareMem before.
    cache[key] = engine;
}

// ---- settings file ---------------------------------------------------------------------

void global_var::set_setting(const String& category, const String& key, const Variant& value) {
    Variant* section = settings_dict.getptr(category);
    if (!section || section->get_type() != Variant::DICTIONARY) {
        // A missing section is created here, and one that is not a dictionary is discarded, so a
        // write does not fail because of what was there before.
        settings_dict[category] = Dictionary();
        section = settings_dict.getptr(category);
    }
    // The change is made through this local and not stored back into settings_dict, so like
    // inner_cache it depends on Dictionary sharing its contents.
    Dictionary d = section->to_dictionary();
    d[key] = value;
}

bool global_var::has_setting(const String& category, const String& key) const {
    const Variant* section = settings_dict.getptr(category);
    // True as soon as the key exists, even with an empty value. get_setting cannot tell these
    // cases apart, since it gives an empty text for both, so members_from_settings asks here
    // first.
    return section && section->get_type() == Variant::DICTIONARY && section->to_dictionary().has(key);
}

Variant global_var::get_setting(const String& category, const String& key) const {
    const Variant* section = settings_dict.getptr(category);
    if (!section || section->get_type() != Variant::DICTIONARY) return String();
    Variant v = section->to_dictionary().get(key);
    // Nil, an empty list and an empty dictionary all come back as an empty text. Callers that
    // expect a list must check the type before converting, while false and 0 come back unchanged.
    return is_empty_value(v) ? Variant(String()) : v;
}

void global_var::update_settings() {
    // The first call fills the dictionary from the members; later calls write the same keys
    // again. Keys of other sections and scripts stay as they are either way.
    settings_built_ = true;
    // May be null; the authenticatedUser entries below are then written as empty lists and an
    // empty text, which keeps the keys present.
    AuthenticatedUser* user = get_authenticatedUser();
    set_setting("application", "APPLICATION_TITLE", APPLICATION_TITLE);
    set_setting("application", "APPLICATION_PACKAGENAME", APPLICATION_PACKAGENAME);
    set_setting("application", "VERSION", VERSION);
    set_setting("application", "VERSION_NEW_ONSITE", VERSION_NEW_ONSITE);
    set_setting("application", "VERSION_DATAFILE_ONSITE", VERSION_DATAFILE_ONSITE);
    // The section and key texts must be the same as in members_from_settings. A change on one side
    // only would make the stored value be ignored on the next start.
    set_setting("user", "USERABSOLUTEID", USERABSOLUTEID_HW);
    set_setting("user", "USERNAMELABEL", USERNAMELABEL);
    set_setting("user", "USERLASTDATEACCESS", USERLASTDATEACCESS);
    set_setting("user", "USERSCALEFACTOR", USERSCALEFACTOR);
    set_setting("user", "SEND_STATS", SEND_STATS);
    set_setting("user", "USER_GAMES_UserStatListGroupByGameScenario", USER_GAMES_UserStatListGroupByGameScenario);
    set_setting("authenticatedUser", "USER_FRIENDS", user ? user->USER_FRIENDS : Array());
    set_setting("authenticatedUser", "USER_GAMES_COMPLETED", user ? user->USER_GAMES_COMPLETED : Array());
    set_setting("authenticatedUser", "JSON", user ? user->toJsonString() : String());
    set_setting("os", "OS_NAME", OS_NAME);
    set_setting("os", "OS_DEVICE", OS_DEVICE);
    set_setting("os", "OS_RESOLUTION", OS_RESOLUTION);
    // OS_DPI is a Variant; a number is stored as a whole one, so 96.0 goes in as 96, and any other
    // type is stored as it is.
    set_setting("os", "OS_DPI", OS_DPI.is_num() ? Variant(OS_DPI.to_int()) : OS_DPI);
    set_setting("os", "OS_LOCALE", OS_LOCALE);
    set_setting("controller", "CONTROLLER_JOY", CONTROLLER_JOY);
    set_setting("video", "VIDEO_AUTOZOOM", VIDEO_AUTOZOOM);
    set_setting("video", "VIDEO_BLOOD", VIDEO_BLOOD);
    // The key has the prefix VIDEO_ that the member lacks; members_from_settings reads it back
    // under this longer name.
    set_setting("video", "VIDEO_GRFX_USE_EFFECTS", GRFX_USE_EFFECTS);
    set_setting("audio", "AUDIO_BACKGROUND", AUDIO_BACKGROUND);
    set_setting("audio", "AUDIO_EVENTS", AUDIO_EVENTS);
    // Written with these values on every save, whatever the file held.
    set_setting("network", "Net_Proxy", false);
    set_setting("network", "Net_Server", "");
    set_setting("network", "Net_Port", 8080);
    set_setting("network", "Net_Login", "");
    set_setting("network", "Net_Pwd", "");
}

void global_var::save_settings() {
    // The date is renewed in both the member and the user object before update_settings runs,
    // because that call copies the member and also turns the user into the JSON text.
    USERLASTDATEACCESS = today_yyyymmdd();
    if (AuthenticatedUser* user = get_authenticatedUser()) user->userLastDateAccess = USERLASTDATEACCESS;
    // Members win over the dictionary here. A value given with set_setting for one of the keys
    // listed in update_settings is overwritten by its member, so change the member for those; keys
    // outside that list are saved as set.
    update_settings();
    print_line("Saving Configuration file:");
    for (const auto& section : settings_dict) {
        // Something put directly at the top level of settings_dict has no section to go to and is
        // left out of the file.
        if (section.second.get_type() != Variant::DICTIONARY) continue;
        String name = section.first.to_string();
        // Values are laid over what configFile already holds from loading. A key taken out of
        // settings_dict therefore stays in the file if it was loaded from there.
        for (const auto& e : section.second.to_dictionary()) configFile.set_value(name, e.first.to_string(), e.second);
    }
    // The file holds the user's identity and record: readable by the user only.
    mx::Error err = configFile.save(CONFIGFILE_SAVE_PATH, 0600);
    // A failed write is only printed. The members and settings_dict keep the new values, so the
    // running game goes on with them.
    if (err != mx::OK) mx::print_error("save_settings: cannot write " + CONFIGFILE_SAVE_PATH + " (error " + std::to_string(int(err)) + ")");
}

// The counterpart of update_settings: takes values from settings_dict back into the members. It
// only makes sense after load_settings has merged the file, since before that the dictionary
// merely repeats the members.
void global_var::members_from_settings() {
    auto text = [this](const char* section, const char* key, String& member) {
        if (!has_setting(section, key)) return;
        Variant v = get_setting(section, key);
        // An empty value arrives from get_setting as an empty text, passes this test and is copied
        // as well. Empty entries of the file do not get this far, because load_settings leaves
        // them out of the dictionary.
        if (!is_empty_value(v) || v.get_type() == Variant::STRING) member = v.to_string();
    };
    auto flag = [this](const char* section, const char* key, bool& member) {
        if (!has_setting(section, key)) return;
        Variant v = get_setting(section, key);
        // Numbers count as switches too, so 1 turns one on and 0 turns it off. A text such as
        // "yes" is not interpreted: the member keeps its value and a line in the log says so.
        if (v.get_type() == Variant::BOOL || v.is_num()) member = v.to_bool();
        else mx::print_line(String("global_var: the setting ") + section + "/" + key + " is not a switch; it stays " +
                            (member ? "true" : "false"));
    };
    auto list = [this](const char* section, const char* key, Array& member) {
        if (!has_setting(section, key)) return;
        Variant v = get_setting(section, key);
        // A key that exists with something other than a list empties the member; only a missing
        // key leaves it unchanged.
        member = v.get_type() == Variant::ARRAY ? v.to_array() : Array();
    };
    // An id stored in an earlier run replaces the one read from the device in _enter_tree, so the
    // user keeps the same identity in this member from run to run.
    text("user", "USERABSOLUTEID", USERABSOLUTEID_HW);
    text("user", "USERNAMELABEL", USERNAMELABEL);
    text("user", "USERLASTDATEACCESS", USERLASTDATEACCESS);
    text("user", "USERSCALEFACTOR", USERSCALEFACTOR);
    list("user", "USER_GAMES_UserStatListGroupByGameScenario", USER_GAMES_UserStatListGroupByGameScenario);
    flag("user", "SEND_STATS", SEND_STATS);
    flag("controller", "CONTROLLER_JOY", CONTROLLER_JOY);
    flag("video", "VIDEO_AUTOZOOM", VIDEO_AUTOZOOM);
    flag("video", "VIDEO_BLOOD", VIDEO_BLOOD);
    flag("video", "VIDEO_GRFX_USE_EFFECTS", GRFX_USE_EFFECTS);
    flag("audio", "AUDIO_BACKGROUND", AUDIO_BACKGROUND);
    flag("audio", "AUDIO_EVENTS", AUDIO_EVENTS);
    // From the application section only these two are read back. Title, package name and VERSION
    // stay as the running program has them, and the next save puts them over what the file held.
    text("application", "VERSION_NEW_ONSITE", VERSION_NEW_ONSITE);
    text("application", "VERSION_DATAFILE_ONSITE", VERSION_DATAFILE_ONSITE);

    if (AuthenticatedUser* user = get_authenticatedUser()) {
        auto as_list = [](const Variant& v) { return v.get_type() == Variant::ARRAY ? v.to_array() : Array(); };
        // The same list may also stand in the user section. It is read first, so a filled list
        // from the authenticatedUser section below takes its place.
        Variant older = get_setting("user", "USER_GAMES_COMPLETED");
        if (!is_empty_value(older)) user->USER_GAMES_COMPLETED = as_list(older);
        if (settings_dict.has("authenticatedUser")) {
            Variant json = get_setting("authenticatedUser", "JSON");
            // The JSON text is applied before the two separate lists. When those are not empty
            // they have the last word over whatever the JSON set for the same members.
            if (!is_empty_value(json)) user->set_stateJsonString(json.to_string());
            Variant games = get_setting("authenticatedUser", "USER_GAMES_COMPLETED");
            if (!is_empty_value(games)) user->USER_GAMES_COMPLETED = as_list(games);
            Variant friends = get_setting("authenticatedUser", "USER_FRIENDS");
            if (!is_empty_value(friends)) user->USER_FRIENDS = as_list(friends);
        }
        if (user->USER_GAMES_COMPLETED.empty()) user->USER_GAMES_COMPLETED = Array();
        if (user->USER_FRIENDS.empty()) user->USER_FRIENDS = Array();
    }
    if (USER_GAMES_UserStatListGroupByGameScenario.empty()) USER_GAMES_UserStatListGroupByGameScenario = Array();
}

int global_var::load_settings() {
    print_line("load_settings() start");
    // Puts the current members into the dictionary as defaults, so a key that the file lacks still
    // has a value after the merge.
    update_settings();
    if (!mx::FileAccess::file_exists(CONFIGFILE_SAVE_PATH)) {
        print_line("load_settings: File " + CONFIGFILE_SAVE_PATH + " does not exists: Creating default settings file.");
        // The change is made before save_settings so that it reaches both the member and the new
        // file. It happens only when no file exists; later runs take the stored choice.
        if (OS_TYPE != "Mobile") VIDEO_AUTOZOOM = false;
        save_settings();
        // This code also comes back when defaults were written, so it tells the caller that no
        // stored settings were read, not that the settings are unusable.
        return LOAD_ERROR_COULDNT_OPEN;
    }
    mx::Error err = configFile.load(CONFIGFILE_SAVE_PATH);
    if (err != mx::OK) {
        print_line("Error loading the settings. Error code: " + std::to_string(int(err)));
        print_line("Creating default settings file.");
        // The unreadable file is kept for the user, beside the defaults that replace it; an
        // earlier one stays, the next takes the first free number.
        String bad = CONFIGFILE_SAVE_PATH + ".bad";
        // Checks for directories as well as files, since either would be in the way of the new
        // name. With "x.bad" and "x.bad.1" present, n = 1 gives a name that is taken and n = 2
        // ends the loop with "x.bad.2".
        for (int n = 1; mx::FileAccess::file_exists(bad) || mx::DirAccess::dir_exists(bad); ++n)
            bad = CONFIGFILE_SAVE_PATH + ".bad." + std::to_string(n);
        if (mx::DirAccess::rename(CONFIGFILE_SAVE_PATH, bad) == mx::OK) {
            print_line("The unreadable settings file is kept as " + bad);
            String os_bad = mx::Paths::globalize(bad);
            // chmod is a system call and needs a real path, hence the conversion above. The file
            // that was set aside may hold the same identity data as the normal one and gets the
            // same owner-only mode that save_settings uses.
            if (!os_bad.empty()) ::chmod(os_bad.c_str(), 0600);
        }
        // Must follow the rename: this writes the defaults to CONFIGFILE_SAVE_PATH, the place
        // where the unreadable file was a moment ago.
        save_settings();
        return LOAD_ERROR_COULDNT_OPEN;
    }
    for (const String& section : configFile.get_sections()) {
        // Filled values replace the defaults and empty ones are passed over, so a blank entry
        // cannot wipe a default. A stored false is not empty and does get through. Sections
        // unknown to this class are taken in too and are written again on the next save.
        for (const auto& [key, v] : configFile.get_section_entries(section))
            if (!is_empty_value(v)) set_setting(section, key, v);
    }
    // Only now do the members change; up to this point the file's values exist in settings_dict
    // alone.
    members_from_settings();
    return LOAD_SUCCESS;
}

// ---- encryption ------------------------------------------------------------------------

bool global_var::load_encryption_settings(const String& path) {
    // A local ConfigFile, separate from configFile, so the key and the iv do not end up in the
    // settings file when that is saved.
    mx::ConfigFile cf;
    String key, iv;
    // If the file cannot be read both texts stay empty and fail the length test below, so a
    // missing file and an incomplete one are handled in the same way.
    if (cf.load(path) == mx::OK) {
        key = cf.get_value("encryption", "key", "").to_string();
        iv = cf.get_value("encryption", "iv", "").to_string();
    }
    // Never print the values themselves.
    if (key.size() != 32 || iv.size() != 16) {
        mx::print_error("Encryption settings: " + path + " lacks a 32-character key or a 16-character iv; the cipher is off.");
        // All four members are cleared together, so a failed reload does not leave an earlier key
        // in use or a key without its iv.
        encryption_key_str.clear();
        encryption_iv_str.clear();
        encryption_key.clear();
        encryption_iv.clear();
        return false;
    }
    encryption_key_str = key;
    encryption_iv_str = iv;
    // One byte per character, so the lengths checked above are byte counts: 32 bytes make a
    // 256-bit AES key, and 16 bytes are one AES block, the size CBC needs for its iv.
    encryption_key = text_bytes(key);
    encryption_iv = text_bytes(iv);
    return true;
}

Lib_aes* global_var::get_encryption_lib() {
    // Created on first use and then kept, so the cipher functions share one object. The returned
    // pointer is owned by encryption_lib and must not be deleted by the caller.
    if (!encryption_lib) encryption_lib = std::make_shared<Lib_aes>();
    return encryption_lib.get();
}

String global_var::encrypt(const String& text) {
    Lib_aes* lib = get_encryption_lib();
    // CBC works on whole blocks of 16 bytes, so the text is padded before it is encrypted; decrypt
    // has to undo the two steps in the opposite order.
    PackedByteArray cipher = lib->encrypt_cbc(lib->pad(text_bytes(text), 16), encryption_key, encryption_iv);
    // One character per cipher byte: 16 cipher bytes give 16 characters, which take between 16 and
    // 32 bytes in the String. Compare or cut such a text by characters, not by its size().
    return bytes_as_latin1_text(cipher);
}

String global_var::decrypt(const String& text) {
    Lib_aes* lib = get_encryption_lib();
    PackedByteArray cipher;
    // A character above U+00FF or a broken sequence cannot come from encrypt, so such input gives
    // an empty text before the cipher is reached.
    if (!latin1_text_as_bytes(text, cipher)) return "";
    PackedByteArray plain = lib->unpad(lib->decrypt_cbc(cipher, encryption_key, encryption_iv), 16);
    // The result ends at the first zero byte. A text that contained U+0000 when it was encrypted
    // therefore comes back shortened.
    return bytes_text_until_zero(plain);
}

String global_var::encryptBase64(const String& text) {
    Lib_aes* lib = get_encryption_lib();
    PackedByteArray cipher = lib->encrypt_cbc(lib->pad(text_bytes(text), 16), encryption_key, encryption_iv);
    // No cipher bytes means there is nothing to encode, and the caller gets an empty text as the
    // sign of it.
    if (cipher.empty()) return "";
    // Base64 turns every 3 bytes into 4 ASCII characters, so 16 cipher bytes give 24. This form
    // suits places that take only plain characters, and it has to be read with decryptBase64, not
    // with decrypt.
    return Lib_aes::base64_encode(cipher);
}

String global_var::decryptBase64(const String& text) {
    Lib_aes* lib = get_encryption_lib();
    bool ok = false;
    // The flag is needed because an empty array alone would not show whether the input was empty
    // or malformed.
    PackedByteArray cipher = Lib_aes::base64_decode(text, &ok);
    if (!ok) return "";
    // From here on the path is the same as in decrypt; the two differ only in how the text is
    // turned into cipher bytes.
    PackedByteArray plain = lib->unpad(lib->decrypt_cbc(cipher, encryption_key, encryption_iv), 16);
    return bytes_text_until_zero(plain);
}
