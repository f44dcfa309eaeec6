// `global_var`: members, start-up, shared memory, settings file and cipher. The groups
// for scenes, views, UI, files, sounds and the web service follow in their own sections.
#include "src/global_var.h"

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

using mx::Array;
using mx::Dictionary;
using mx::PackedByteArray;
using mx::String;
using mx::Variant;

namespace {

using mx::print_line;

// The last global_var made, for code that runs without a tree (tools, tests).
mx::WeakRef<global_var>& last_instance() {
    static mx::WeakRef<global_var> ref;
    return ref;
}

// Texts carried as one byte per character: the UTF-8 bytes as they are.
PackedByteArray text_bytes(const String& s) { return PackedByteArray(s.begin(), s.end()); }

// Bytes up to the first zero byte, as a text.
String bytes_text_until_zero(const PackedByteArray& b) {
    size_t end = 0;
    while (end < b.size() && b[end] != 0) ++end;
    return String(b.begin(), b.begin() + long(end));
}

// The raw forms carry each cipher byte as the character of that code (U+0000 to U+00FF,
// UTF-8 coded), so byte 0 is the character U+0000 and the text is valid UTF-8.
String bytes_as_latin1_text(const PackedByteArray& b) {
    String s;
    s.reserve(b.size() * 2);
    for (uint8_t c : b) {
        if (c < 0x80) {
            s += char(c);
        } else {
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        }
    }
    return s;
}

// The inverse; false on a character above U+00FF or a broken sequence.
bool latin1_text_as_bytes(const String& s, PackedByteArray& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        uint8_t c = uint8_t(s[i]);
        if (c < 0x80) {
            out.push_back(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < s.size() && (uint8_t(s[i + 1]) & 0xC0) == 0x80) {
            out.push_back(uint8_t((c & 0x03) << 6 | (uint8_t(s[i + 1]) & 0x3F)));
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool is_empty_value(const Variant& v) {
    switch (v.get_type()) {
        case Variant::NIL: return true;
        case Variant::STRING: return v.as_string_ref().empty();
        case Variant::ARRAY: return v.to_array().empty();
        case Variant::DICTIONARY: return v.to_dictionary().empty();
        default: return false;
    }
}

String today_yyyymmdd() { return Date().getDateYYYYMMDD(); }

}  // namespace

// A script class by path ("src/AuthenticatedUser"): what getClassFromShareMem holds for a
// path that names a registered class rather than a resource file. `new` makes an instance.
class ScriptClass : public mx::Resource {
    MX_CLASS(ScriptClass, mx::Resource)
public:
    String class_name;
    // A node belongs to the caller (it goes into a tree or is freed); any other object is
    // held by the returned value, like a resource.
    Variant new_instance() const {
        mx::Object* o = mx::ClassDB::instantiate(class_name);
        if (!o || dynamic_cast<mx::Node*>(o)) return Variant(o);
        return Variant(std::shared_ptr<mx::Object>(o));
    }
};
MX_REGISTER_CLASS(ScriptClass)
void ScriptClass::_bind(mx::ClassBinder<ScriptClass>& b) {
    b.property("class_name", &ScriptClass::class_name);
    b.method("new", &ScriptClass::new_instance);
}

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
    b.property("USERABSOLUTEID_HW", &global_var::USERABSOLUTEID_HW);
    b.property("USERNAMELABEL", &global_var::USERNAMELABEL);
    b.property("USERLASTDATEACCESS", &global_var::USERLASTDATEACCESS);
    b.property("USERSCALEFACTOR", &global_var::USERSCALEFACTOR);
    b.property("USER_GAMES_UserStatListGroupByGameScenario", &global_var::USER_GAMES_UserStatListGroupByGameScenario);
    // device facts
    b.property("OS_NAME", &global_var::OS_NAME);
    b.property("OS_TYPE", &global_var::OS_TYPE);
    b.property("OS_MOBILE_ARRAY", &global_var::OS_MOBILE_ARRAY);
    b.property("OS_DEVICE", &global_var::OS_DEVICE);
    b.property("OS_RESOLUTION", &global_var::OS_RESOLUTION);
    b.property("OS_DPI", &global_var::OS_DPI);
    b.property("OS_LOCALE", &global_var::OS_LOCALE);
    b.property("projectResolution", &global_var::projectResolution);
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
    b.method("update_settings", &global_var::update_settings);
    b.method("save_settings", &global_var::save_settings);
    b.method("load_settings", &global_var::load_settings);
    b.method("has_setting", &global_var::has_setting);
    b.method("get_setting", &global_var::get_setting);
    b.method("set_setting", &global_var::set_setting);
    // encryption
    b.property("encryption_key_str", &global_var::encryption_key_str);
    b.property("encryption_iv_str", &global_var::encryption_iv_str);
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

    // ==== scene stack and scene changes (happ) ===========================================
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


    // ==== well-known nodes and view control (happ) =======================================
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


    // ==== UI modes, alerts and label formatting (happ) ===================================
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


    // ==== files, images, sounds and bit masks (happ) =====================================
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


    // ==== sound queue (happ) =============================================================

    // ==== HTTP request queue and web-service data layer (hnet) ===========================
}

global_var::global_var() {
    OS_MOBILE_ARRAY = Array{"Android", "BlackBerry 10", "iOS"};
    // Base addresses of the author's services; a title's root scene normally sets them.
    TECH_WEBSITE = "https://www.motorix.example/ws/";
    BUSINESS_DATA_WEBSITE = "https://www.motorix.example/bd/";
    AUTHOR_WEBSITE = "https://www.motorix.example/";
    last_instance() = this;
}

global_var::~global_var() {
    if (authenticatedUser && mx::is_instance_valid(authenticatedUser) && !authenticatedUser->get_parent())
        authenticatedUser->free();
    authenticatedUser = nullptr;
}

global_var* get_global_var() {
    if (auto* gv = dynamic_cast<global_var*>(get_singleton("global_var"))) return gv;
    return last_instance().get();
}

AuthenticatedUser* global_var::get_authenticatedUser() const {
    return authenticatedUser && mx::is_instance_valid(authenticatedUser) ? authenticatedUser : nullptr;
}

// ---- start-up --------------------------------------------------------------------------

void global_var::_enter_tree() {
    // Runs once: the object lives for the whole process.
    if (authenticatedUser) return;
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
    OS_RESOLUTION = std::to_string(int64_t(screen.x)) + "x" + std::to_string(int64_t(screen.y));
    OS_DPI = mx::OS::get_screen_dpi();
    OS_LOCALE = mx::OS::get_locale();

    load_encryption_settings();
    update_os_type();

    authenticatedUser = new AuthenticatedUser();
    authenticatedUser->set_name("AuthenticatedUser");

    USERABSOLUTEID_HW = mx::OS::get_unique_id();
    USERNAMELABEL = "";
    USERLASTDATEACCESS = today_yyyymmdd();

    authenticatedUser->userId = USERABSOLUTEID_HW;
    authenticatedUser->userLogin = "";
    authenticatedUser->userLastDateAccess = USERLASTDATEACCESS;
    authenticatedUser->userGamePlayerImage = "res://assets/images/UI/AuthenticateUser_Char.png";

    authenticatedUser->run_ready();
    authenticatedUser->get_state();

    screenCenter = screen / 2.0;
    load_settings();
}

void global_var::_ready() {}

void global_var::update_os_type() {
    if (OS_MOBILE_ARRAY.has(OS_NAME)) OS_TYPE = "Mobile";
}

void global_var::setApplicationTitle(const String& title) {
    APPLICATION_TITLE = title;
    String key = title;
    for (const char* gone : {" ", "-"}) {
        String out;
        for (size_t i = 0; i < key.size();) {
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
Dictionary inner_cache(Dictionary& shared, const char* key) {
    Variant* v = shared.getptr(key);
    if (!v || v->get_type() != Variant::DICTIONARY) {
        shared[key] = Dictionary();
        v = shared.getptr(key);
    }
    return v->to_dictionary();
}
}  // namespace

Variant global_var::getClassFromShareMem(const String& classPath) {
    Dictionary cache = inner_cache(sharedMemoryDictionary, "CACHE_CLASSPATH_OBJ");
    if (cache.has(classPath)) return cache[classPath];
    Variant loaded;
    if (mx::ResourceLoader::exists(classPath)) {
        if (auto res = mx::ResourceLoader::load(classPath)) loaded = Variant(std::static_pointer_cast<mx::Object>(res));
    } else {
        // A script path: the registered class named by its last component.
        String name = mx::Paths::get_file(mx::Paths::get_basename(classPath));
        if (!name.empty() && mx::ClassDB::exists(name)) {
            auto script = std::make_shared<ScriptClass>();
            script->class_name = name;
            script->set_path(classPath);
            loaded = Variant(std::static_pointer_cast<mx::Object>(script));
        }
    }
    cache[classPath] = loaded;
    return loaded;
}

Variant global_var::getClassTemplateFromShareMem(const String& classPath) {
    Variant cls = getClassFromShareMem(classPath);
    Dictionary cache = inner_cache(sharedMemoryDictionary, "CACHE_CLASSPATH_OBJ");
    String key = classPath + "_Instance";
    Variant inst = cache.get(key);
    mx::Object* obj = inst.to_object();
    if (!obj) {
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
        inst = Variant(obj);
        cache[key] = inst;
    }
    if (obj->has_method("get_state")) obj->call("get_state");
    return inst;
}

Variant global_var::getEngineFromShareMem(const String& key) {
    Dictionary cache = inner_cache(sharedMemoryDictionary, "CACHE_INITFILEPATH_ENGINE");
    return cache.get(key);
}

void global_var::setEngineInShareMem(const String& key, const Variant& engine) {
    Dictionary cache = inner_cache(sharedMemoryDictionary, "CACHE_INITFILEPATH_ENGINE");
    cache[key] = engine;
}

// ---- settings file ---------------------------------------------------------------------

void global_var::set_setting(const String& category, const String& key, const Variant& value) {
    Variant* section = settings_dict.getptr(category);
    if (!section || section->get_type() != Variant::DICTIONARY) {
        settings_dict[category] = Dictionary();
        section = settings_dict.getptr(category);
    }
    Dictionary d = section->to_dictionary();
    d[key] = value;
}

bool global_var::has_setting(const String& category, const String& key) const {
    const Variant* section = settings_dict.getptr(category);
    return section && section->get_type() == Variant::DICTIONARY && section->to_dictionary().has(key);
}

Variant global_var::get_setting(const String& category, const String& key) const {
    const Variant* section = settings_dict.getptr(category);
    if (!section || section->get_type() != Variant::DICTIONARY) return String();
    Variant v = section->to_dictionary().get(key);
    return is_empty_value(v) ? Variant(String()) : v;
}

void global_var::update_settings() {
    // The first call fills the dictionary from the members; later calls write the same keys
    // again. Keys of other sections and scripts stay as they are either way.
    settings_built_ = true;
    AuthenticatedUser* user = get_authenticatedUser();
    set_setting("application", "APPLICATION_TITLE", APPLICATION_TITLE);
    set_setting("application", "APPLICATION_PACKAGENAME", APPLICATION_PACKAGENAME);
    set_setting("application", "VERSION", VERSION);
    set_setting("application", "VERSION_NEW_ONSITE", VERSION_NEW_ONSITE);
    set_setting("application", "VERSION_DATAFILE_ONSITE", VERSION_DATAFILE_ONSITE);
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
    set_setting("os", "OS_DPI", OS_DPI.is_num() ? Variant(OS_DPI.to_int()) : OS_DPI);
    set_setting("os", "OS_LOCALE", OS_LOCALE);
    set_setting("controller", "CONTROLLER_JOY", CONTROLLER_JOY);
    set_setting("video", "VIDEO_AUTOZOOM", VIDEO_AUTOZOOM);
    set_setting("video", "VIDEO_BLOOD", VIDEO_BLOOD);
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
    USERLASTDATEACCESS = today_yyyymmdd();
    if (AuthenticatedUser* user = get_authenticatedUser()) user->userLastDateAccess = USERLASTDATEACCESS;
    update_settings();
    print_line("Saving Configuration file:");
    for (const auto& section : settings_dict) {
        if (section.second.get_type() != Variant::DICTIONARY) continue;
        String name = section.first.to_string();
        for (const auto& e : section.second.to_dictionary()) configFile.set_value(name, e.first.to_string(), e.second);
    }
    // The file holds the user's identity and record: readable by the user only.
    mx::Error err = configFile.save(CONFIGFILE_SAVE_PATH, 0600);
    if (err != mx::OK) mx::print_error("save_settings: cannot write " + CONFIGFILE_SAVE_PATH + " (error " + std::to_string(int(err)) + ")");
}

void global_var::members_from_settings() {
    auto text = [this](const char* section, const char* key, String& member) {
        if (!has_setting(section, key)) return;
        Variant v = get_setting(section, key);
        if (!is_empty_value(v) || v.get_type() == Variant::STRING) member = v.to_string();
    };
    auto flag = [this](const char* section, const char* key, bool& member) {
        if (!has_setting(section, key)) return;
        Variant v = get_setting(section, key);
        if (v.get_type() == Variant::BOOL || v.is_num()) member = v.to_bool();
    };
    auto list = [this](const char* section, const char* key, Array& member) {
        if (!has_setting(section, key)) return;
        Variant v = get_setting(section, key);
        member = v.get_type() == Variant::ARRAY ? v.to_array() : Array();
    };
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
    text("application", "VERSION_NEW_ONSITE", VERSION_NEW_ONSITE);
    text("application", "VERSION_DATAFILE_ONSITE", VERSION_DATAFILE_ONSITE);

    if (AuthenticatedUser* user = get_authenticatedUser()) {
        auto as_list = [](const Variant& v) { return v.get_type() == Variant::ARRAY ? v.to_array() : Array(); };
        Variant older = get_setting("user", "USER_GAMES_COMPLETED");
        if (!is_empty_value(older)) user->USER_GAMES_COMPLETED = as_list(older);
        if (settings_dict.has("authenticatedUser")) {
            Variant json = get_setting("authenticatedUser", "JSON");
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
    update_settings();
    if (!mx::FileAccess::file_exists(CONFIGFILE_SAVE_PATH)) {
        print_line("load_settings: File " + CONFIGFILE_SAVE_PATH + " does not exists: Creating default settings file.");
        if (OS_TYPE != "Mobile") VIDEO_AUTOZOOM = false;
        save_settings();
        return LOAD_ERROR_COULDNT_OPEN;
    }
    mx::Error err = configFile.load(CONFIGFILE_SAVE_PATH);
    if (err != mx::OK) {
        print_line("Error loading the settings. Error code: " + std::to_string(int(err)));
        print_line("Creating default settings file.");
        // The unreadable file is kept for the user, beside the defaults that replace it; an
        // earlier one stays, the next takes the first free number.
        String bad = CONFIGFILE_SAVE_PATH + ".bad";
        for (int n = 1; mx::FileAccess::file_exists(bad) || mx::DirAccess::dir_exists(bad); ++n)
            bad = CONFIGFILE_SAVE_PATH + ".bad." + std::to_string(n);
        if (mx::DirAccess::rename(CONFIGFILE_SAVE_PATH, bad) == mx::OK) {
            print_line("The unreadable settings file is kept as " + bad);
            String os_bad = mx::Paths::globalize(bad);
            if (!os_bad.empty()) ::chmod(os_bad.c_str(), 0600);
        }
        save_settings();
        return LOAD_ERROR_COULDNT_OPEN;
    }
    for (const String& section : configFile.get_sections()) {
        for (const auto& [key, v] : configFile.get_section_entries(section))
            if (!is_empty_value(v)) set_setting(section, key, v);
    }
    members_from_settings();
    return LOAD_SUCCESS;
}

// ---- encryption ------------------------------------------------------------------------

bool global_var::load_encryption_settings(const String& path) {
    mx::ConfigFile cf;
    String key, iv;
    if (cf.load(path) == mx::OK) {
        key = cf.get_value("encryption", "key", "").to_string();
        iv = cf.get_value("encryption", "iv", "").to_string();
    }
    // Never print the values themselves.
    if (key.size() != 32 || iv.size() != 16) {
        mx::print_error("Encryption settings: " + path + " lacks a 32-character key or a 16-character iv; the cipher is off.");
        encryption_key_str.clear();
        encryption_iv_str.clear();
        encryption_key.clear();
        encryption_iv.clear();
        return false;
    }
    encryption_key_str = key;
    encryption_iv_str = iv;
    encryption_key = text_bytes(key);
    encryption_iv = text_bytes(iv);
    return true;
}

Lib_aes* global_var::get_encryption_lib() {
    if (!encryption_lib) encryption_lib = std::make_shared<Lib_aes>();
    return encryption_lib.get();
}

String global_var::encrypt(const String& text) {
    Lib_aes* lib = get_encryption_lib();
    PackedByteArray cipher = lib->encrypt_cbc(lib->pad(text_bytes(text), 16), encryption_key, encryption_iv);
    return bytes_as_latin1_text(cipher);
}

String global_var::decrypt(const String& text) {
    Lib_aes* lib = get_encryption_lib();
    PackedByteArray cipher;
    if (!latin1_text_as_bytes(text, cipher)) return "";
    PackedByteArray plain = lib->unpad(lib->decrypt_cbc(cipher, encryption_key, encryption_iv), 16);
    return bytes_text_until_zero(plain);
}

String global_var::encryptBase64(const String& text) {
    Lib_aes* lib = get_encryption_lib();
    PackedByteArray cipher = lib->encrypt_cbc(lib->pad(text_bytes(text), 16), encryption_key, encryption_iv);
    if (cipher.empty()) return "";
    return Lib_aes::base64_encode(cipher);
}

String global_var::decryptBase64(const String& text) {
    Lib_aes* lib = get_encryption_lib();
    bool ok = false;
    PackedByteArray cipher = Lib_aes::base64_decode(text, &ok);
    if (!ok) return "";
    PackedByteArray plain = lib->unpad(lib->decrypt_cbc(cipher, encryption_key, encryption_iv), 16);
    return bytes_text_until_zero(plain);
}


namespace {

// Visibility by name, so plain canvas items, controls and canvas layers all answer.
void set_node_visible(mx::Node* n, bool on) {
    if (n && n->has_property("visible")) n->set("visible", on);
}
bool is_node_visible(const mx::Node* n) {
    return n && n->has_property("visible") && n->get("visible").to_bool();
}
mx::Node* tree_root_of(const global_var* g) {
    return g->get_tree() ? g->get_tree()->get_root() : nullptr;
}
// The scene being left: the one kept as current while it is still under the root, else
// the tree's; never global_var itself.
mx::Node* scene_to_leave(global_var* g, mx::SceneTree* tree) {
    mx::Node* cur = g->current_scene.get();
    if (!cur || cur->get_parent() != tree->get_root()) cur = tree->get_current_scene();
    return cur == g ? nullptr : cur;
}
// Frees a scene taken off the tree at the end of the frame, unless it is gone by then.
void free_scene_later(global_var* g, mx::SceneTree* tree, mx::Node* scene) {
    mx::WeakRef<mx::Node> gone(scene);
    tree->push_deferred_fn(0, [g, gone] {
        if (mx::Node* n = gone.get()) g->free_scene_mem(n);
    });
}

}  // namespace

global_var::SceneStackKeeper::~SceneStackKeeper() {
    for (int i = 0; i < owner->sceneStack.size(); ++i)
        if (auto* n = dynamic_cast<mx::Node*>(owner->sceneStack[i].to_object())) n->free();
    owner->sceneStack = Array();
    for (auto& [scene, node] : owner->parkedNodes_)
        if (mx::is_instance_valid(node) && !node->get_parent()) node->free();
    owner->parkedNodes_.clear();
}

void global_var::goto_scene_fadeIn(const String& path) {
    GAME_PAUSE = true;
    if (mx::Node* fade = effectFadeIn.get()) {
        scene_path_to_load = path;
        set_node_visible(fade, true);
        fade->call("fade_in");
        return;
    }
    goto_scene_deferred(path, false);
}

void global_var::goto_scene_deferred(const Variant& path, bool freeActual) {
    GAME_PAUSE = true;
    mx::SceneTree* tree = get_tree();
    if (!tree) {
        print_line("global_var:goto_scene_deferred() global_var is not in the tree");
        return;
    }
    // The target is made before the current scene is left, so a path that does not load
    // keeps the current scene.
    mx::Ref<mx::PackedScene> packed;
    String label = path.is_string() ? path.to_string() : String("<loaded scene>");
    if (path.is_string()) {
        if (mx::ResourceLoader::exists(label)) packed = mx::ResourceLoader::load_as<mx::PackedScene>(label);
    } else {
        packed = std::dynamic_pointer_cast<mx::PackedScene>(path.to_shared_object());
    }
    mx::Node* next = packed ? packed->instance() : nullptr;
    if (!next) {
        print_line("global_var:goto_scene_deferred() can not load scene " + label);
        return;
    }
    mx::Node* root = tree->get_root();
    if (mx::Node* cur = scene_to_leave(this, tree)) {
        if (freeActual) {
            root->remove_child(cur);
            free_scene_later(this, tree, cur);
        } else {
            sceneStack.push_back(Variant(static_cast<const mx::Object*>(cur)));
            Variant state = cur->has_method("get_state") ? cur->call("get_state") : Variant(Dictionary());
            parameterStack.push_back(state);
            root->remove_child(cur);
        }
    }
    current_scene = next;
    root->add_child(next);
    tree->set_current_scene(next);
}

void global_var::goback_scene_deferred(bool freeActual) {
    GAME_PAUSE = true;
    mx::SceneTree* tree = get_tree();
    if (sceneStack.size() == 0 || !tree) {
        exit();
        return;
    }
    auto* prev = dynamic_cast<mx::Node*>(sceneStack[sceneStack.size() - 1].to_object());
    sceneStack.remove(sceneStack.size() - 1);
    Variant params;
    if (parameterStack.size() > 0) {
        params = parameterStack[parameterStack.size() - 1];
        parameterStack.remove(parameterStack.size() - 1);
    }
    mx::Node* root = tree->get_root();
    if (mx::Node* cur = scene_to_leave(this, tree)) {
        root->remove_child(cur);
        // The scene left is freed at the end of the frame also without `freeActual`:
        // nothing holds it once it is off the tree and off the stack.
        (void)freeActual;
        free_scene_later(this, tree, cur);
    }
    if (!prev) {
        print_line("global_var:goback_scene_deferred() the scene on the stack is gone");
        exit();
        return;
    }
    current_scene = prev;
    root->add_child(prev);
    tree->set_current_scene(prev);
    setTreeNodes();
    if (prev->has_method("set_state")) prev->call("set_state", params.is_dictionary() ? params : Variant(Dictionary()));
    if (prev->has_method("setScreenResolution")) prev->call("setScreenResolution");
    if (prev->has_signal("_on_Scene_Show")) prev->emit_signal("_on_Scene_Show");
}

void global_var::exit() {
    print_line("global_var:exit()");
    save_settings();
    if (mx::SceneTree* tree = get_tree()) tree->quit(0);
}

void global_var::free_scene_mem(mx::Node* scene) {
    if (!scene || !mx::is_instance_valid(scene)) return;
    for (auto it = parkedNodes_.begin(); it != parkedNodes_.end();) {
        if (it->first.get() == scene || !it->first.get()) {
            if (mx::is_instance_valid(it->second) && !it->second->get_parent()) it->second->free();
            it = parkedNodes_.erase(it);
        } else {
            ++it;
        }
    }
    if (mx::Node* p = scene->get_parent()) p->remove_child(scene);
    scene->free();
}

mx::Node* global_var::find_scene_node(const String& nodeName) const {
    mx::Node* root = tree_root_of(this);
    mx::Node* scene = root ? root->get_node("Scene") : nullptr;
    if (!scene) return nullptr;
    // Owned or not: nodes added at run time count too.
    return scene->find_node(nodeName, true, false);
}

void global_var::remove_all_children(mx::Node* node) {
    if (!node) return;
    std::vector<mx::Node*> kids = node->get_children();
    for (mx::Node* c : kids) {
        node->remove_child(c);
        c->queue_free();
    }
}

void global_var::renameChildrenNodesAsAlliedEnemy(mx::Node* parentNode, const String& prefixName, bool isVisible) {
    if (!parentNode) return;
    const char* names[] = {"ALLIED", "ENEMY"};
    for (int i = 0; i < 2; ++i) {
        mx::Node* c = parentNode->get_node(prefixName + std::to_string(i));
        if (!c) continue;
        c->set_name(names[i]);
        set_node_visible(c, isVisible);
    }
}

void global_var::renameChildrenNodesAsPlayerNames(mx::Node* parentNode, const String& prefixName, bool isVisible) {
    if (!parentNode) return;
    const char* names[] = {"ALLIED", "ENEMY"};
    for (int i = 0; i < 2; ++i) {
        mx::Node* c = parentNode->get_node(names[i]);
        if (!c) continue;
        c->set_name(prefixName + std::to_string(i));
        set_node_visible(c, false);
    }
    mx::Node* session = gameSession.get();
    Variant players = session && (session->has_property("players") || session->has_meta("players"))
                          ? session->get("players")
                          : Variant();
    if (!players.is_array()) return;
    Array list = players.to_array();
    for (int p = 0; p < list.size(); ++p) {
        mx::Node* player = dynamic_cast<mx::Node*>(list[p].to_object());
        if (!player) continue;
        String playerName = player->has_method("getName") ? player->call("getName").to_string() : player->get_name();
        for (int i = 0; i < parentNode->get_child_count(); ++i) {
            mx::Node* c = parentNode->get_child(i);
            if (c->get_name() != prefixName + std::to_string(i)) continue;
            c->set_name(playerName);
            set_node_visible(c, isVisible);
            break;
        }
    }
}
// ==== scene stack and scene changes (happ) ===============================================


namespace {

const char* const CONTROLLER_NAMES[] = {"UnitController", "UnitController1", "UnitController2", "UnitController3",
                                        "UnitController4"};

mx::Node* find_controller(mx::Node* holder) {
    if (!holder) return nullptr;
    for (const char* n : CONTROLLER_NAMES)
        if (mx::Node* c = holder->get_node(n)) return c;
    return nullptr;
}

void set_if_property(mx::Node* n, const char* name, const Variant& v) {
    if (n && n->has_property(name)) n->set(name, v);
}

// Controls and 2D nodes both answer these by name.
mx::Vector2 node_size(mx::Node* n) {
    return n && n->has_method("get_size") ? n->call("get_size").to_vector2() : mx::Vector2();
}
void set_node_position(mx::Node* n, mx::Vector2 p) {
    if (n && n->has_method("set_position")) n->call("set_position", p);
}
mx::Rect2 node_global_rect(mx::Node* n) {
    if (!n) return mx::Rect2();
    if (n->has_method("get_global_rect")) return n->call("get_global_rect").to_rect2();
    mx::Vector2 pos = n->has_method("get_global_position") ? n->call("get_global_position").to_vector2() : mx::Vector2();
    return mx::Rect2(pos, node_size(n));
}
bool rect_holds(mx::Rect2 r, mx::Vector2 p) {
    return p.x >= r.position.x && p.y >= r.position.y && p.x < r.position.x + r.size.x &&
           p.y < r.position.y + r.size.y;
}
void make_camera_current(mx::Node* cam, bool on) {
    if (!cam) return;
    const char* m = on ? "make_current" : "clear_current";
    if (cam->has_method(m)) cam->call(m);
}

}  // namespace

mx::Node* global_var::getTreeNode(mx::Node* root, const String& pathNode) const {
    return root ? root->get_node(pathNode) : nullptr;
}

void global_var::setTreeNodes() {
    mx::Node* root = tree_root_of(this);
    auto at = [&](const char* path) { return getTreeNode(root, path); };
    mx::Node* last = root && root->get_child_count() > 0 ? root->get_child(root->get_child_count() - 1) : nullptr;
    current_scene = last == this ? nullptr : last;

    lib_IoLoadSave = at("Scene/Lib/Lib_IoLoadSave");
    audioPlayer = at("Scene/AudioStreamPlayer");
    backgroundMusic = at("Scene/BackgroundMusic");
    resourcePreloader = at("Scene/ResourcePreloader");
    email_service_lib = at("Scene/EmailService");
    gameSession = at("Scene/World/GameSession");
    mx::Node* holder = at("Scene/World/SelectedUnitControls");
    unitNodeContainer = holder;
    mx::Node* world = at("Scene/World");
    unitArmyNodeContainer = getTreeNode(world, "Units");
    unitCivilsNodeContainer = getTreeNode(world, "UnitsCivils");
    unitAnimalsNodeContainer = getTreeNode(world, "UnitsAnimals");
    bulletsNodeContainer = getTreeNode(world, "Bullets");
    objectsNodeContainer = getTreeNode(world, "Objects");
    unitsDeadNode = getTreeNode(world, "UnitsDead");
    mx::Node* tileMap = at("Scene/World/Map/TileMap");
    map = tileMap;
    mapNavigationPaths = getTreeNode(tileMap, "NavigationPaths");
    mapEditor = getTreeNode(tileMap, "TileMap_Editor");
    mapGeoNode = at("Scene/World/Map/TileMap_Geo");
    mapBackground = at("Scene/World/Map/Background");
    mapBackColorRect = at("Scene/World/Map/BackColorRect");
    mx::Node* pointer = at("Scene/World/Position2D");
    position2D_node = pointer;
    mx::Node* walls = at("Scene/World/Map/TileMap_Wall");
    mapWalls = walls;
    mapWalls_mapEditor = getTreeNode(walls, "TileMap_Editor");
    mx::Node* drag = getTreeNode(pointer, "DragDetector");
    dragDetector = drag ? drag : at("Scene/World/Map/TileMap_Geo/DragDetector");
    swipeDetector = getTreeNode(pointer, "SwipeDetector");
    pinchDetector = getTreeNode(pointer, "PinchDetector");
    mapBuildingsNodeContainer = at("Scene/World/Map/TileMap/MapBuildings");
    mapNatureNodeContainer = at("Scene/World/Map/TileMap/MapNature");
    mapGrid = at("Scene/World/Map/TileMap_Grid");
    mapIndicators = at("Scene/World/Map/TileMap_Indicators");
    mapRoads = at("Scene/World/Map/TileMap/TileMap_Roads");
    playersNodeContainer = at("Scene/World/Players");
    mx::Node* fps = at("Scene/FpsPlayerUnit");
    fpsPlayerUnit = fps ? fps : at("Scene/World/Units/FpsPlayerUnit");
    mx::Node* rig = at("Scene/VROrigin");
    vrOriginNode = rig ? rig : at("Scene/World/VROrigin");
    mx::Node* cam = getTreeNode(holder, "Camera2D");
    if (!cam) cam = at("Scene/World/Camera2D");
    if (!cam) cam = at("Scene/World/Camera/Gimbal/Camera");
    current_camera = cam;
    current_unit_controller = getTreeNode(holder, "UnitController");
    current_unit_tileMap = at("Scene/World/Map/TileMap_Unit");
    current_unit_manifest = at("Scene/UserInterface/UserInterfaceCanvasLayer/Unit_Manifest");
    userInterface = at("Scene/UserInterface");
    mx::Node* ui = at("Scene/UserInterface/UserInterfaceCanvasLayer");
    userInterfaceCanvasLayer = ui;
    mx::Node* fade = at("Scene/FadeIn");
    effectFadeIn = fade ? fade : getTreeNode(ui, "FadeIn");

    // The nodes of the user-interface layer; all empty without the layer.
    auto on_ui = [&](const char* path) { return getTreeNode(ui, path); };
    networkMultiplayer = on_ui("NetworkMultiplayer");
    inventory_node = on_ui("Inventory");
    screenWeather = on_ui("Weather");
    screenMiniMapGeo = on_ui("MiniMapGeo");
    mainMenu = on_ui("ScreenMainMenu");
    gameStartOption = on_ui("GameStartOptions");
    tutorial_node = on_ui("Tutorial");
    panelTextBox = on_ui("Panel_Debug/VBoxContainer/RichTextLabel");
    msgBox = on_ui("MsgBox");
    msgBoxInputYesNo = on_ui("InputMsgBox_YesNo");
    screenBottomLabel = on_ui("MsgInterface_Label");
    mx::Node* deviceToolbar = nullptr;
    mx::Node* bar = on_ui("HSeparator/Toolbar");
    if (!bar) {
        deviceToolbar = on_ui(OS_TYPE == "Desktop" ? "ToolbarDesktop" : "ToolbarMobile");
        bar = deviceToolbar;
    }
    toolbar = bar;
    mx::Node* header = on_ui("Infobar");
    Scene_UI_Header_Toolbar = header ? header : on_ui("Scene_UI_Header_Toolbar");
    counter_Toolbar = on_ui("Counter_Toolbar");
    counter_Toolbar2 = on_ui("Counter_Toolbar2");
    counter_Toolbar3 = on_ui("Counter_Toolbar3");
    mx::Node* dateLabel = on_ui("LabelDateTime");
    labelDateTime = dateLabel ? dateLabel : getTreeNode(deviceToolbar, "LabelDateTime");
    label_turn = getTreeNode(deviceToolbar, "Label_Turn");
    mx::Node* progress = on_ui("Bar");
    progress_bar = progress;
    node_progressBar_TextureProgress = getTreeNode(progress, "TextureProgress");
    currentPlayerInfo = on_ui("CurrentPlayerInfo");
    authenticatedUserNode = on_ui("AuthenticatedUser");
    reportWindow = on_ui("ReportWindow");
    screenSplash = on_ui("SplashScreen");
    screenGameOver = on_ui("GameOver");
    screenYouWin = on_ui("YouWin");
    JoypadController = on_ui("JoypadController");
    JoypadButtons = on_ui("JoypadButtons");

    editorSelectedObjectType = "";
    editorSelectedObjectClass = Variant();

    // Nodes added to the containers at run time belong to the world.
    for (mx::WeakRef<mx::Node>* c : {&unitArmyNodeContainer, &unitCivilsNodeContainer, &unitAnimalsNodeContainer,
                                     &bulletsNodeContainer, &objectsNodeContainer, &unitsDeadNode})
        if (mx::Node* n = c->get()) n->set_owner(world);

    if (mx::Node* f = effectFadeIn.get()) set_node_position(f, mx::Vector2());
}

void global_var::setCamera(mx::Node* unit, const Variant& zoomToSet) {
    mx::Node* cam = current_camera.get();
    if (!cam) return;
    if (!unit) {
        if (cam->has_method("reset")) cam->call("reset");
        return;
    }
    if (cam->has_method("attachToSprite")) cam->call("attachToSprite", unit, zoomToSet);
}

void global_var::resetCameraNoAnim() {
    mx::Node* cam = current_camera.get();
    if (cam && cam->has_method("resetNoAnim")) cam->call("resetNoAnim");
}

void global_var::setController(mx::Node* unit) {
    mx::Node* holder = unitNodeContainer.get();
    mx::Node* ctrl = nullptr;
    if (unit) {
        ctrl = find_controller(unit);
        if (!ctrl) ctrl = find_controller(holder);
        current_unit_controller = ctrl;
    } else {
        ctrl = current_unit_controller.get();
        // Without the holder the controller would be left with no parent: it stays put.
        if (!holder) return;
    }
    if (!ctrl) return;
    if (mx::Node* p = ctrl->get_parent()) p->remove_child(ctrl);
    if (!unit) {
        holder->add_child(ctrl);
        set_if_property(ctrl, "spriteToControl", Variant());
        return;
    }
    unit->add_child(ctrl);
    set_if_property(ctrl, "spriteToControl", Variant(static_cast<const mx::Object*>(unit)));
    if (ctrl->has_method("choosePlayerSpriteToLimitMovements")) ctrl->call("choosePlayerSpriteToLimitMovements");
    if (ctrl->has_property("setCamera") && ctrl->get("setCamera").to_bool()) {
        print_line("global_var.setController:set camera from controller to " + unit->get_name());
        setCamera(unit, Variant());
    }
}

void global_var::moveController(mx::Node* unit, mx::Node* unitDest) {
    mx::Node* ctrl = nullptr;
    if (unit && unitDest) {
        ctrl = find_controller(unit);
        current_unit_controller = ctrl;
    } else {
        ctrl = current_unit_controller.get();
    }
    if (!ctrl) return;
    mx::Node* from = ctrl->get_parent();
    if (from) from->remove_child(ctrl);
    if (!unitDest) {
        // Left detached, as asked; freed with the scene.
        parkedNodes_.emplace_back(current_scene, ctrl);
        return;
    }
    unitDest->add_child(ctrl);
    set_if_property(ctrl, "spriteToControl", Variant(static_cast<const mx::Object*>(unitDest)));
    if (ctrl->has_property("setCamera") && ctrl->get("setCamera").to_bool()) {
        print_line("global_var.setController:set camera from controller to " + unitDest->get_name());
        mx::Node* cam = current_camera.get();
        setCamera(unitDest, cam && cam->has_property("zoom") ? cam->get("zoom") : Variant());
    }
}

void global_var::setUnitManifest(mx::Node* unit) {
    mx::Node* panel = current_unit_manifest.get();
    if (!panel) return;
    mx::Vector2 base = panel->has_property("default_rect_position") ? panel->get("default_rect_position").to_vector2()
                                                                     : mx::Vector2();
    if (!unit) {
        set_node_position(panel, base);
        return;
    }
    if (VIDEO_AUTOZOOM) {
        mx::Node* m = map.get();
        mx::Vector2 cell = m && m->has_property("cell_size") ? m->get("cell_size").to_vector2() : mx::Vector2();
        set_node_position(panel, base + mx::Vector2(cell.x, -cell.y));
    } else {
        mx::Vector2 screen = getScreenResolution();
        set_node_position(panel, mx::Vector2(screen.x - node_size(panel).x, screen.y / 2));
    }
}

void global_var::centerTileMapOnUnit(mx::Node* unit, mx::Node* tileMap) {
    if (!tileMap) return;
    if (!unit) {
        set_node_position(tileMap, mx::Vector2());
        return;
    }
    mx::Vector2 center;
    if (unit->has_method("getPositionCenter"))
        center = unit->call("getPositionCenter").to_vector2();
    else if (unit->has_method("get_position"))
        center = unit->call("get_position").to_vector2();
    int64_t quadrant = tileMap->has_property("cell_quadrant_size") ? tileMap->get("cell_quadrant_size").to_int() : 16;
    mx::Vector2 cell = tileMap->has_property("cell_size") ? tileMap->get("cell_size").to_vector2() : mx::Vector2(64, 64);
    double half = double(quadrant / 2);
    set_node_position(tileMap, center - mx::Vector2(half * cell.x, half * cell.y) - cell / 2.0);
}

void global_var::centerRectOnLoc(mx::Node* obj, mx::Vector2 centerVecPx, mx::Node*) {
    if (!obj) return;
    set_node_position(obj, centerVecPx - node_size(obj) / 2.0);
}

bool global_var::is_outside_bounds(mx::Vector2 pos, mx::Vector2 size, mx::Vector2 point) const {
    return point.x < pos.x || point.y < pos.y || point.x >= pos.x + size.x || point.y >= pos.y + size.y;
}

bool global_var::is_outside_component_bounds(mx::Node* component, mx::Vector2 point) const {
    mx::Rect2 r = node_global_rect(component);
    return is_outside_bounds(r.position, r.size, point);
}

bool global_var::isMyInputEvent(mx::Vector2 screenPxPosition, mx::Node* node) const {
    if (!node) return false;
    if (node == position2D_node.get() && is_node_visible(node)) return true;
    if (!is_node_visible(node) || !rect_holds(node_global_rect(node), screenPxPosition)) return false;
    mx::Node* parent = node->get_parent();
    return parent && (parent == userInterfaceCanvasLayer.get() || is_node_visible(parent));
}

bool global_var::isUIInputEvent(mx::Vector2 screenPxPosition) const {
    if (!get_tree()) return false;
    for (mx::Node* n : get_tree()->get_nodes_in_group("UI")) {
        if (!is_node_visible(n) || !rect_holds(node_global_rect(n), screenPxPosition)) continue;
        mx::Node* parent = n->get_parent();
        if (parent && (parent == userInterfaceCanvasLayer.get() || is_node_visible(parent))) return true;
    }
    return false;
}

mx::Node* global_var::getUIInputEvent(mx::Vector2 screenPxPosition) const {
    if (!get_tree()) return nullptr;
    for (mx::Node* n : get_tree()->get_nodes_in_group("UI"))
        if (is_node_visible(n) && rect_holds(node_global_rect(n), screenPxPosition)) return n;
    return nullptr;
}

mx::Node* global_var::getUINode(const String& name) const {
    if (!get_tree()) return nullptr;
    for (mx::Node* n : get_tree()->get_nodes_in_group("UI"))
        if (n->get_name() == name) return n;
    return nullptr;
}

mx::Vector2 global_var::getScreenResolution() const {
    mx::Node* scene = current_scene.get();
    if (scene && scene->has_method("getScreenResolution")) return scene->call("getScreenResolution").to_vector2();
    return projectResolution;
}

void global_var::setVRMode(bool value) {
    print_line(String("setVRMode: ") + (value ? "True" : "False"));
    if (!value) {
        VR = Variant();
    } else if (OS_TYPE == "Mobile") {
        if (VR.is_nil()) {
            auto iface = mx::VRServer::find_interface("Native Mobile");
            if (iface && iface->initialize()) {
                VR = Variant(std::static_pointer_cast<mx::Object>(iface));
                print_line("GlobalVar:Mobile VR inited");
            }
        }
    } else {
        auto iface = mx::VRServer::find_interface("OpenVR");
        if (iface && iface->initialize()) {
            VR = Variant(std::static_pointer_cast<mx::Object>(iface));
            // Vertical sync off and 90 frames a second belong to the VR runtime's window.
            print_line("GlobalVar:Open VR inited");
        }
    }
    mx::Node* rig = vrOriginNode.get();
    mx::Node* fps = fpsPlayerUnit.get();
    auto park = [this](mx::Node* n) {
        if (mx::Node* p = n->get_parent()) {
            p->remove_child(n);
            parkedNodes_.emplace_back(current_scene, n);
        }
    };
    if (!VR.is_nil()) {
        if (fps) {
            make_camera_current(fps->get_node("Head/Camera"), false);
            park(fps);
        }
        if (rig) {
            mx::Node* cam = rig->get_node("Player_Camera");
            make_camera_current(cam, true);
            if (cam) current_camera = cam;
        }
    } else {
        if (rig) {
            make_camera_current(rig->get_node("Player_Camera"), false);
            park(rig);
        }
        if (fps) {
            mx::Node* cam = fps->get_node("Head/Camera");
            make_camera_current(cam, true);
            if (cam) current_camera = cam;
            mx::Input::get_singleton()->set_mouse_mode(mx::Input::MOUSE_MODE_CAPTURED);
        }
    }
}
// ==== well-known nodes and view control (happ) ===========================================


namespace {

void set_text_of(mx::Node* n, const String& text) {
    if (!n) return;
    if (n->has_property("text"))
        n->set("text", text);
    else if (n->has_method("setText"))
        n->call("setText", text);
}
String text_of(mx::Node* n) {
    if (n && n->has_property("text")) return n->get("text").to_string();
    if (n && n->has_method("getText")) return n->call("getText").to_string();
    return "";
}
// The label of a message box: its `node_label` when it keeps one, else its child "Label".
mx::Node* box_label(mx::Node* box) {
    if (!box) return nullptr;
    if (box->has_property("node_label"))
        if (auto* l = dynamic_cast<mx::Node*>(box->get("node_label").to_object())) return l;
    return box->get_node("Label");
}
// The joystick and the joypad buttons shown in game mode unless disabled.
void show_unless_disabled(mx::Node* n) {
    if (!n) return;
    bool disabled = n->has_property("disabled") && n->get("disabled").to_bool();
    set_node_visible(n, !disabled);
}
void enable_pinch(mx::Node* n) {
    if (n && n->has_property("enabled")) n->set("enabled", true);
}
void hide_start_options(mx::Node* options) {
    if (!options) return;
    set_node_visible(options, false);
    set_node_visible(options->get_node("NetworkBestScore"), false);
}
void hide_joypad(global_var* g) {
    set_node_visible(g->JoypadController.get(), false);
    set_node_visible(g->JoypadButtons.get(), false);
}
// The map editor and the start-of-game setup: paused, zoom and pinch free, no autozoom,
// the start options hidden.
void enter_map_mode(global_var* g) {
    g->uxModalMode = false;
    g->uxDisableZoom = false;
    g->GAME_PAUSE = true;
    g->VIDEO_AUTOZOOM = false;
    enable_pinch(g->pinchDetector.get());
    hide_start_options(g->gameStartOption.get());
}

}  // namespace

void global_var::prepareUIfor_GameMainMenu() {
    print_line("--> prepareUIfor_GameMainMenu()");
    mx::Node* menu = mainMenu.get();
    mx::Node* options = gameStartOption.get();
    set_node_visible(menu, true);
    set_node_visible(options, !menu);
    if (options) set_node_visible(options->get_node("NetworkBestScore"), !menu);
    if (CONTROLLER_JOY) hide_joypad(this);
}

void global_var::prepareUIfor_GameStart() {
    print_line("--> prepareUIfor_GameStart()");
    uxModalMode = false;
    uxDisableZoom = false;
    if (mx::Node* menu = mainMenu.get()) {
        set_node_visible(menu, false);
        set_node_visible(menu->get_node("UserInterfaceCanvasLayer/Toolbar/Buttons/NewGame_Button"), false);
        set_node_visible(menu->get_node("UserInterfaceCanvasLayer/Toolbar/Buttons/ContinueGame_Button"), true);
    }
    hide_start_options(gameStartOption.get());
    set_node_visible(toolbar.get(), true);
    set_node_visible(inventory_node.get(), true);
    set_node_visible(counter_Toolbar.get(), true);
    set_node_visible(current_unit_tileMap.get(), false);
    set_node_visible(reportWindow.get(), false);
    if (CONTROLLER_JOY) {
        show_unless_disabled(JoypadController.get());
        show_unless_disabled(JoypadButtons.get());
    } else {
        hide_joypad(this);
    }
    // The session clears GAME_PAUSE when the game starts.
    if (mx::Node* session = gameSession.get())
        if (session->has_method("execGameStart")) session->call("execGameStart");
}

void global_var::prepareUIfor_GamePause() {
    print_line("--> prepareUIfor_GamePause()");
    uxModalMode = false;
    uxDisableZoom = true;
    GAME_PAUSE = true;
    // Without a main menu only the guards, the pause and the joypad change.
    if (mx::Node* menu = mainMenu.get()) {
        set_node_visible(menu, true);
        hide_start_options(gameStartOption.get());
        set_node_visible(toolbar.get(), false);
        set_node_visible(inventory_node.get(), false);
        set_node_visible(counter_Toolbar.get(), false);
        set_node_visible(current_unit_tileMap.get(), false);
        set_node_visible(reportWindow.get(), false);
    }
    if (CONTROLLER_JOY) hide_joypad(this);
}

void global_var::prepareUIfor_GameEditor() {
    print_line("--> prepareUIfor_GameEditor()");
    enter_map_mode(this);
    set_node_visible(toolbar.get(), false);
    set_node_visible(getTreeNode(userInterfaceCanvasLayer.get(), "ToolbarEditor"), true);
    set_node_visible(inventory_node.get(), false);
    set_node_visible(counter_Toolbar.get(), false);
    set_node_visible(current_unit_tileMap.get(), false);
    set_node_visible(reportWindow.get(), false);
    set_node_visible(mapIndicators.get(), true);
    set_node_visible(unitsDeadNode.get(), false);
    set_node_visible(screenWeather.get(), false);
    hide_joypad(this);
}

void global_var::prepareUIfor_StartGameSetupMode() {
    print_line("--> prepareUIfor_StartGameSetupMode()");
    enter_map_mode(this);
    set_node_visible(toolbar.get(), false);
    set_node_visible(counter_Toolbar.get(), false);
    set_node_visible(current_unit_tileMap.get(), true);
    set_node_visible(reportWindow.get(), false);
    set_node_visible(mapIndicators.get(), true);
    set_node_visible(unitsDeadNode.get(), false);
}

void global_var::alertWindow(const String& message) {
    print_line("alertWindow:" + message);
    mx::Node* box = msgBox.get();
    if (!box) return;
    set_text_of(box_label(box), message);
    set_node_visible(box, true);
}

void global_var::alertWindowTxtImage(const String& message, const Variant& texture) {
    print_line("alertWindowTxtImage:" + message);
    mx::Node* box = msgBox.get();
    if (!box) return;
    set_text_of(box_label(box), message);
    mx::Node* image = nullptr;
    if (box->has_property("node_smallimage")) image = dynamic_cast<mx::Node*>(box->get("node_smallimage").to_object());
    if (!image) image = box->get_node("TextureRect");
    if (image && image->has_property("texture")) image->set("texture", texture);
    set_node_visible(box, true);
}

void global_var::alertInputWindow_YesNo(const String& message) {
    print_line("alertInputWindow_YesNo:" + message);
    mx::Node* box = msgBoxInputYesNo.get();
    if (!box) return;
    set_text_of(box->get_node("Label"), message);
    set_node_visible(box, true);
}

void global_var::alertScreenBottomLabel(const String& message) { set_text_of(screenBottomLabel.get(), message); }

void global_var::printDebug(const String& text) {
    if (!DEBUG) return;
    print_line(text);
    if (mx::Node* panel = panelTextBox.get()) set_text_of(panel, text_of(panel) + "\n" + text);
}

Variant global_var::format_label_string(const Variant& value) {
    if (!value.is_string()) return value;
    String s = value.to_string();
    if (s.empty()) return value;
    auto replace_all = [](String& t, const String& from, const String& to) {
        for (size_t pos = t.find(from); pos != String::npos; pos = t.find(from, pos + to.size()))
            t.replace(pos, from.size(), to);
    };
    // The keyname first: "APPLICATION_TITLE" is the start of "APPLICATION_TITLE_KEYNAME".
    replace_all(s, "APPLICATION_TITLE_KEYNAME", APPLICATION_TITLE_KEYNAME);
    replace_all(s, "APPLICATION_TITLE", APPLICATION_TITLE);
    replace_all(s, "USERABSOLUTEID", USERABSOLUTEID_HW);
    if (s.rfind("OBJ_SCENE", 0) != 0) return s;
    size_t at = s.find("OBJ_PATH=");
    String path = at == String::npos ? String() : s.substr(at + 9);
    // Labels can come from data files: only a scene inside the project's resources is
    // instanced, never a user file or a path outside the resources.
    String norm = mx::Paths::normalize(path);
    Variant tmpl;
    if (!path.empty() && !mx::Paths::is_user_path(path) && mx::Paths::is_res_path(norm))
        tmpl = getClassTemplateFromShareMem(path);
    mx::Object* obj = tmpl.to_object();
    if (!obj) {
        print_line("global.var:format_label_string:getClassTemplateFromShareMem failed OBJ_PATH=" + path);
        return s;
    }
    const char* method = s.find(".toStringManifest()") != String::npos ? "toStringManifest"
                         : s.find(".getTexture()") != String::npos     ? "getTexture"
                                                                       : "toString";
    if (obj->has_method(method)) return obj->call(method);
    return String(method) == "toString" ? Variant(obj->to_string()) : Variant();
}

String global_var::format_numeric_string(const Variant& value) const {
    String text = value.to_string();
    if (value.is_num() && value.to_real() > 0) return "+" + text;
    return text;
}
// ==== UI modes, alerts and label formatting (happ) =======================================


bool global_var::file_exist(const String& filePath) const {
    if (filePath.empty()) return false;
    return mx::ResourceLoader::exists(filePath) || mx::FileAccess::file_exists(filePath);
}

int global_var::file_size(const String& filePath) const {
    if (!mx::FileAccess::file_exists(filePath)) return 0;
    auto f = mx::FileAccess::open(filePath, mx::FileAccess::READ);
    if (!f) {
        print_line("Global_var: Error check file_size:" + filePath);
        return 0;
    }
    int64_t bytes = mx::FileAccess::get_file_size(filePath);
    return bytes > 0 ? int(bytes / 1000000) : 0;
}

void global_var::file_delete(const String& filePath) {
    if (mx::DirAccess::remove(filePath) != mx::OK)
        print_line("Lib_io_load_save:file_delete:Error while deleting file " + filePath);
}

void global_var::dir_create(const String& dirPath) {
    if (mx::DirAccess::make_dir_recursive(dirPath) != mx::OK)
        print_line("Lib_io_load_save:dir_create:Error while creating dir " + dirPath);
}

bool global_var::dir_exist(const String& dirPath) const { return mx::DirAccess::dir_exists(dirPath); }

Array global_var::dir_contents(const String& path) const {
    Array out;
    std::vector<mx::DirAccess::Entry> entries;
    if (!mx::DirAccess::list(path, entries)) {
        print_line("An error occurred when trying to access the path.");
        return out;
    }
    for (const auto& e : entries) {
        if (e.name == ".git" || e.name == ".import") continue;
        if (e.is_dir) {
            Array sub = dir_contents(path + e.name + "/");
            for (int i = 0; i < sub.size(); ++i) out.push_back(sub[i]);
        } else {
            out.push_back(path + e.name);
        }
    }
    return out;
}

Variant global_var::loadImageFile(const String& imgFile) const {
    if (mx::ResourceLoader::exists(imgFile))
        if (auto tex = std::dynamic_pointer_cast<mx::Texture>(mx::ResourceLoader::load(imgFile)))
            return Variant(std::static_pointer_cast<mx::Object>(tex));
    if (!mx::FileAccess::file_exists(imgFile)) return Variant();
    mx::Ref<mx::Image> img = mx::Image::load_from_file(imgFile);
    if (!img) return Variant();
    return Variant(std::static_pointer_cast<mx::Object>(mx::ImageTexture::from_image(img)));
}

Variant global_var::crop_texture(const Variant& texture, mx::Rect2 region) const {
    auto tex = std::dynamic_pointer_cast<mx::Texture>(texture.to_shared_object());
    if (!tex) return Variant();
    return Variant(std::static_pointer_cast<mx::Object>(mx::AtlasTexture::make(tex, region)));
}

void global_var::saveImageFile(const Variant& imageTexture, const String& savePath) const {
    auto tex = std::dynamic_pointer_cast<mx::Texture>(imageTexture.to_shared_object());
    mx::Ref<mx::Image> src = tex ? tex->get_data() : nullptr;
    if (!src || src->is_empty()) {
        print_line("global_var:saveImageFile() no image to save to " + savePath);
        return;
    }
    // A copy, so the texture's own pixels keep their format.
    mx::Ref<mx::Image> img = src->get_rect(mx::Rect2(mx::Vector2(), src->get_size()));
    img->convert(mx::Image::FORMAT_RGBA8);
    img->save_png(savePath);
}

void global_var::takeScreenshot() {
    print_line("Screenshot");
    mx::Ref<mx::Image> img = mx::Viewport::get_singleton()->get_texture_data();
    if (!img) {
        print_line("global_var:takeScreenshot() nothing has been drawn yet");
        return;
    }
    img->convert(mx::Image::FORMAT_RGB8);
    // The read-back comes bottom row first.
    img->flip_y();
    img->save_png("user://screenshot.png");
}

void global_var::splashScreenImage(const String& imgFile) {
    if (!mx::FileAccess::file_exists(imgFile) && !mx::ResourceLoader::exists(imgFile)) {
        print_line("splashScreenImage: File not exist: " + imgFile);
        return;
    }
    mx::Node* splash = screenSplash.get();
    if (!splash) return;
    Variant tex = loadImageFile(imgFile);
    if (tex.is_nil()) return;
    if (splash->has_property("texture")) splash->set("texture", tex);
    mx::Vector2 size = node_size(splash);
    set_node_position(splash, (projectResolution - size) / 8.0);
    set_node_position(splash->get_node("TextureButton"), mx::Vector2(size.x, 0));
    set_node_visible(splash, true);
}

void global_var::splashScreenImage_Http(const String& imgFileUrl) {
    mx::Node* layer = get_singleton("network_DataLayer");
    if (!layer || !layer->has_method("download")) {
        print_line("global_var:splashScreenImage_Http() no network_DataLayer");
        return;
    }
    layer->call("download", imgFileUrl, TEMP_IMAGE_DOWNLOAD_FILE, this, "splashScreenImage_HttpHandler",
                Array{TEMP_IMAGE_DOWNLOAD_FILE});
}

void global_var::splashScreenImage_HttpHandler(const Array& args) {
    if (args.size() == 0) return;
    Dictionary request = args[args.size() - 1].to_dictionary();
    mx::Node* layer = get_singleton("network_DataLayer");
    Variant success = layer && layer->has_property("RESULT_SUCCESS") ? layer->get("RESULT_SUCCESS") : Variant(0);
    if (request.get("result_code") != success) return;
    splashScreenImage(args[0].to_string());
    USERLASTDATEACCESS = today_yyyymmdd();
}

mx::Node* global_var::configureGrfxNode(mx::Node* node) const {
    if (!node) return nullptr;
    mx::Node* frames = node->get_node("AnimatedSprite");
    mx::Node* sheet = node->get_node("AnimatedSpriteSheet");
    bool usable = frames && frames->has_property("frames") && !frames->get("frames").is_nil();
    if (usable) {
        set_node_visible(frames, true);
        set_node_visible(sheet, false);
        return frames;
    }
    set_node_visible(sheet, true);
    set_node_visible(frames, false);
    return sheet;
}

void global_var::playSound(const Variant& sound) {
    mx::Node* player = audioPlayer.get();
    if (!player || !AUDIO_EVENTS || sound.is_nil()) return;
    player->call("execute", sound, Variant(), this, Variant(), Variant());
}

void global_var::playSoundFast(const Variant& sound) {
    mx::Node* player = audioPlayer.get();
    if (!player || !AUDIO_EVENTS || sound.is_nil()) return;
    player->call("executeFast", sound, Variant(), this, Variant(), Variant());
}

void global_var::playBackgroundMusic() {
    mx::Node* music = backgroundMusic.get();
    if (!music || !AUDIO_BACKGROUND) return;
    // A player without a stream has nothing to start.
    if (music->has_property("stream") && music->get("stream").is_nil()) return;
    if (music->has_method("play")) music->call("play", 0.0);
}

bool global_var::bitmask_bit_istrue(int64_t mask, int index) const {
    return index >= 0 && index < 63 && ((mask >> index) & 1) != 0;
}

int64_t global_var::bitmask_bit_enable(int64_t mask, int index) const {
    return index >= 0 && index < 63 ? mask | (int64_t(1) << index) : mask;
}

int64_t global_var::bitmask_bit_disable(int64_t mask, int index) const {
    return index >= 0 && index < 63 ? mask & ~(int64_t(1) << index) : mask;
}

String global_var::bitmask_to_string(int64_t mask, int size) const {
    String out;
    for (int i = size - 1; i >= 0; --i) out += bitmask_bit_istrue(mask, i) ? '1' : '0';
    return out;
}

namespace {

String upper(String s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

Variant find_dict_node(const Dictionary& d, const String& needle) {
    Array keys = d.keys();
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i].is_string() && keys[i].to_string() == "<json>") continue;
        Variant v = d[keys[i]];
        if (!v.is_dictionary()) continue;
        Dictionary node = v.to_dictionary();
        if (upper(node.get("Label", "").to_string()).find(needle) != String::npos) return v;
        Variant below = find_dict_node(node, needle);
        if (!below.is_nil()) return below;
    }
    return Variant();
}

}  // namespace

Variant global_var::findDictNodeInDictionary(const Dictionary& dictionary, const String& strValue) {
    sharedMemoryDictionary["userDataModelSelectedObject"] = Variant();
    return find_dict_node(dictionary, upper(strValue));
}

void global_var::printDictionaryTree(const Dictionary& dictionary, const String& tabStr) const {
    if (dictionary.size() == 0) {
        print_line("The dictionary is null!");
        return;
    }
    Array keys = dictionary.keys();
    for (int i = 0; i < keys.size(); ++i) {
        String key = keys[i].to_string();
        Variant v = dictionary[keys[i]];
        String type = std::to_string(int(v.get_type()));
        if (v.is_dictionary()) {
            Dictionary sub = v.to_dictionary();
            print_line(tabStr + key + " type (Dict):" + type + " size=" + std::to_string(sub.size()));
            if (sub.size() > 0) printDictionaryTree(sub, tabStr + "  ");
        } else if (key == "txtContent") {
            print_line(tabStr + key + "=" + "blah blah" + " type:" + type);
        } else {
            print_line(tabStr + key + "=" + v.to_string() + " type:" + type);
        }
    }
}
// ==== files, images, sounds and bit masks (happ) =========================================

// ==== sound queue (happ) =================================================================

// ==== HTTP request queue and web-service data layer (hnet) ===============================
