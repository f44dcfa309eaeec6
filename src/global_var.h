// `global_var`: the one application-wide state object. It holds the run modes, the user's
// settings and identity, the device facts, the title settings, the shared memory with its
// caches, the settings file and the cipher, then the scene stack, the well-known nodes and
// view, the UI modes and alerts, and the file, image and sound helpers. The code of each
// area is in its own global_var_*.cpp file. Every member is public and reachable by name
// from scripts.
#pragma once

#include "engine/core/Object.h"
#include "engine/io/ConfigFile.h"
#include "engine/scene/Node.h"

#include <utility>
#include <vector>

class AuthenticatedUser;
class Date;
class Lib_aes;

class global_var : public mx::Node {
    MX_CLASS(global_var, mx::Node)
public:
    global_var();
    ~global_var() override;

    // ---- run modes and debug switches -------------------------------------------------
    bool realtimeMode = true;
    bool netGameMode = false;
    bool tutorialMode = false;
    bool editorMode = false;
    bool startGameSetupMode = false;
    bool inGameSpriteCreateMode = false;
    bool GAME_PAUSE = true;
    bool GAME_END = false;

    bool DEBUG = false;
    bool debugActionMode = false;
    bool debugLookAroundMode = false;
    bool debugAttackDefendMode = false;
    bool debugMoveMode = false;
    bool debugMapMode = false;
    bool debugPlayerDecisionMode = false;
    bool debugNetworkMode = false;
    bool debugNetworkMultiplayer = false;

    // ---- user settings (kept in the settings file) -------------------------------------
    bool SEND_STATS = true;
    bool VIDEO_AUTOZOOM = true;
    bool VIDEO_BLOOD = true;
    bool GRFX_USE_EFFECTS = true;  // stored as "VIDEO_GRFX_USE_EFFECTS"
    bool AUDIO_BACKGROUND = true;
    bool AUDIO_EVENTS = true;
    bool CONTROLLER_JOY = false;

    // ---- user identity ------------------------------------------------------------------
    // The local user record; made at start-up, owned here, never in the scene tree.
    AuthenticatedUser* authenticatedUser = nullptr;
    mx::String USERABSOLUTEID_HW = "";
    mx::String USERNAMELABEL = "";
    mx::String USERLASTDATEACCESS = "";
    mx::String USERSCALEFACTOR = "";
    mx::Array USER_GAMES_UserStatListGroupByGameScenario;

    // ---- device facts -------------------------------------------------------------------
    mx::String OS_NAME = "";
    mx::String OS_TYPE = "Desktop";
    mx::Array OS_MOBILE_ARRAY;  // "Android", "BlackBerry 10", "iOS"
    mx::String OS_DEVICE = "";
    mx::String OS_RESOLUTION = "";
    mx::Variant OS_DPI;     // a whole number once known
    mx::Variant OS_LOCALE;  // a text once known
    mx::Vector2 projectResolution;
    mx::Vector2 deviceResolution;
    mx::Vector2 screenCenter;

    // ---- title settings -----------------------------------------------------------------
    mx::String APPLICATION_TITLE = "Motorix Application";
    mx::String APPLICATION_TITLE_KEYNAME = "";
    mx::String APPLICATION_PACKAGENAME = "Package Name";
    mx::String VERSION = "1.0";
    mx::String VERSION_NEW_ONSITE = "";
    mx::String VERSION_DATAFILE_ONSITE = "";
    mx::String APPLICATION_WEBDEFINITION_ID = "13";
    bool NETWORK_ACTIVE = true;
    bool NETWORK_REQUIRED = false;
    // Base addresses; the defaults come from the application data file (see .cpp).
    mx::String TECH_WEBSITE;
    mx::String BUSINESS_DATA_WEBSITE;
    mx::String TECH_WEBSITE_PCK_ASSETS_SITE = "";
    mx::String TECH_IMAGEBROADCAST_URL = "";
    mx::String AUTHOR_WEBSITE;

    // ---- files and the asset pack -------------------------------------------------------
    mx::String TEMP_DOWNLOAD_FILE = "user://http_download";
    mx::String TEMP_IMAGE_DOWNLOAD_FILE = "user://downloaded.png";
    inline static const mx::String CONFIGFILE_SAVE_PATH = "user://config.cfg";
    mx::String GAME_SAVE_PATH = "user://save.json";
    bool GAME_SAVE_USER_CUTOMIZED = false;
    bool PCK_ASSETFILE_REQUIRED = false;
    mx::String PCK_ASSETS_FILE = "";
    bool PCK_ASSETS_FILE_LOADED = false;
    bool PCK_ASSETS_FILE_NETWORK_DOWNLOADING = false;

    // ---- constants ----------------------------------------------------------------------
    static constexpr int LOAD_SUCCESS = 0;
    static constexpr int LOAD_ERROR_COULDNT_OPEN = 1;
    static constexpr int Integer_MAX_VALUE = 64000;
    static constexpr int GARBAGECOLLECTOR_TIMEOUT_SEC = 10;

    static constexpr int CREATE_DISABLED = 0;
    static constexpr int CREATE_AT_SELPOINT = 1;
    static constexpr int CREATE_AT_SELSPRITE = 2;
    static constexpr int CREATE_NEAR_SELSPRITE = 3;
    static constexpr int CREATE_AT_SELMAPCELL = 4;

    inline static const mx::String INPUT_ACTION_TYPE_CREATE = "CREATE";
    inline static const mx::String INPUT_ACTION_TYPE_TOUCH = "TOUCH";
    inline static const mx::String INPUT_ACTION_TYPE_TOUCH2 = "TOUCH2";
    inline static const mx::String INPUT_ACTION_TYPE_NO_USABLE_READY = "NO_USABLE_READY";
    inline static const mx::String INPUT_ACTION_TYPE_MOVE = "MOVE";
    inline static const mx::String INPUT_ACTION_TYPE_NO_MOVE_READY = "NO_MOVE_READY";
    inline static const mx::String INPUT_ACTION_TYPE_ATTACK = "ATTACK";
    inline static const mx::String INPUT_ACTION_TYPE_NO_ATTACK_READY = "NO_ATTACK_READY";
    inline static const mx::String INPUT_ACTION_TYPETARGET_SPRITE = "SPRITE";
    inline static const mx::String INPUT_ACTION_TYPETARGET_OBJECT = "OBJECT";
    inline static const mx::String INPUT_ACTION_TYPETARGET_MAPCELL = "MAPCELL";
    inline static const mx::String INPUT_ACTION_TYPETARGET_LOC = "LOC";
    inline static const mx::String INPUT_ACTION_TYPETARGET_TILE = "TILE";
    inline static const mx::String INPUT_ACTION_TYPETARGET_UI = "UI";

    // ---- UI guards ----------------------------------------------------------------------
    bool uxModalMode = false;
    bool uxDisableZoom = false;

    // ---- game in play -------------------------------------------------------------------
    mx::Ref<Date> date;
    mx::WeakRef<mx::Node> gameSession;
    mx::String gameSession_initDate = "20180101";
    mx::String gameSession_scenarioName = "";
    mx::String gameSession_scenarioFullNameDescr = "";

    // ---- editor and in-game creation ----------------------------------------------------
    mx::String editorSelectedObjectType = "";
    mx::Variant editorSelectedObjectClass;  // the loaded scene of the object to place
    int editorCreateCondition = CREATE_DISABLED;

    // ---- developer-key memory -----------------------------------------------------------
    mx::Variant lastKey;  // none at start
    int64_t timeLastKey = 0;

    // ---- multiplayer --------------------------------------------------------------------
    // The local-network peer while a network game runs; the multiplayer node sets it.
    mx::Variant networkedMultiplayerENet_peer;

    // ---- shared memory ------------------------------------------------------------------
    // One dictionary for the whole process, kept across scene changes.
    mx::Dictionary sharedMemoryDictionary;

    void setApplicationTitle(const mx::String& title);
    // The script or scene at the path, loaded once and then taken from the cache; a failed
    // load is cached as empty.
    mx::Variant getClassFromShareMem(const mx::String& classPath);
    // A template instance of the scene at the path, made once; its get_state runs on every
    // call. Templates live outside the tree and are never freed.
    mx::Variant getClassTemplateFromShareMem(const mx::String& classPath);
    mx::Variant getEngineFromShareMem(const mx::String& key);
    void setEngineInShareMem(const mx::String& key, const mx::Variant& engine);

    // ---- settings file ------------------------------------------------------------------
    // Section name -> dictionary of key -> value; mirrors the settings file.
    mx::Dictionary settings_dict;
    mx::ConfigFile configFile;

    void update_settings();
    void save_settings();
    int load_settings();
    bool has_setting(const mx::String& category, const mx::String& key) const;
    mx::Variant get_setting(const mx::String& category, const mx::String& key) const;
    void set_setting(const mx::String& category, const mx::String& key, const mx::Variant& value);

    // ---- encryption ---------------------------------------------------------------------
    // The key and IV texts are settings: their defaults come from ENCRYPTION_SETTINGS_FILE,
    // never from the source. They are never printed.
    mx::String encryption_key_str;
    mx::String encryption_iv_str;
    mx::PackedByteArray encryption_key;
    mx::PackedByteArray encryption_iv;
    mx::Ref<Lib_aes> encryption_lib;  // made on the first cipher call
    inline static const mx::String ENCRYPTION_LIB = "src/lib/Lib_aes";
    inline static const mx::String ENCRYPTION_SETTINGS_FILE = "res://assets/data/encryption.cfg";

    mx::String encryptBase64(const mx::String& text);
    mx::String decryptBase64(const mx::String& text);
    // Raw forms: one character per cipher byte (see .cpp for how byte 0 is carried).
    mx::String encrypt(const mx::String& text);
    mx::String decrypt(const mx::String& text);
    // Reads the key and IV texts from the encryption settings file and turns them into bytes.
    bool load_encryption_settings(const mx::String& path = ENCRYPTION_SETTINGS_FILE);
    Lib_aes* get_encryption_lib();

    // ---- start-up -----------------------------------------------------------------------
    void _enter_tree();
    void _ready();

    // ==== scene stack and scene changes ============================================
    // The current scene's root: the last child of the tree root.
    mx::WeakRef<mx::Node> current_scene;
    // Suspended scene roots, the most recent last: detached, owned here until popped.
    mx::Array sceneStack;
    // Entry i: what scene i's root returned from get_state when it was pushed.
    mx::Array parameterStack;
    mx::String scene_path_to_load = "";

    void goto_scene_fadeIn(const mx::String& path);
    // `path`: a scene path in the resources or an already loaded scene. A path that does
    // not load keeps the current scene and prints the path.
    void goto_scene_deferred(const mx::Variant& path, bool freeActual);
    // With an empty stack: saves the settings and quits.
    void goback_scene_deferred(bool freeActual);
    void exit();
    void free_scene_mem(mx::Node* scene);
    mx::Node* find_scene_node(const mx::String& nodeName) const;
    void remove_all_children(mx::Node* node);
    void renameChildrenNodesAsAlliedEnemy(mx::Node* parentNode, const mx::String& prefixName, bool isVisible);
    void renameChildrenNodesAsPlayerNames(mx::Node* parentNode, const mx::String& prefixName, bool isVisible);

    // Nodes taken off the scene and left detached (the VR rig or first-person player the VR
    // switch removes, a controller moved to no actor), with their scene: freed with it.
    std::vector<std::pair<mx::WeakRef<mx::Node>, mx::Node*>> parkedNodes_;
    // Frees the scenes the stack still holds, and nodes the VR switch detached, when
    // global_var goes. Declared after what it walks, so it runs while they still exist.
    struct SceneStackKeeper {
        global_var* owner;
        ~SceneStackKeeper();
    } sceneStackKeeper_{this};


    // ==== well-known nodes and view control ========================================
    // References into the current scene, rebound by setTreeNodes on every scene change;
    // a node the scene lacks leaves its reference empty.
    mx::WeakRef<mx::Node> lib_IoLoadSave, audioPlayer, backgroundMusic, resourcePreloader, email_service_lib;
    mx::WeakRef<mx::Node> unitNodeContainer, unitArmyNodeContainer, unitCivilsNodeContainer,
        unitAnimalsNodeContainer, bulletsNodeContainer, objectsNodeContainer, unitsDeadNode;
    mx::WeakRef<mx::Node> map, mapNavigationPaths, mapEditor, mapGeoNode, mapBackground, mapBackColorRect;
    mx::WeakRef<mx::Node> position2D_node, mapWalls, mapWalls_mapEditor, dragDetector, swipeDetector, pinchDetector;
    mx::WeakRef<mx::Node> mapBuildingsNodeContainer, mapNatureNodeContainer, mapGrid, mapIndicators, mapRoads;
    mx::WeakRef<mx::Node> playersNodeContainer, fpsPlayerUnit, vrOriginNode;
    mx::WeakRef<mx::Node> current_camera, current_unit_controller, current_unit_tileMap, current_unit_manifest;
    mx::WeakRef<mx::Node> userInterface, userInterfaceCanvasLayer, effectFadeIn, networkMultiplayer, inventory_node;
    mx::WeakRef<mx::Node> screenWeather, screenMiniMapGeo, mainMenu, gameStartOption, tutorial_node, panelTextBox;
    mx::WeakRef<mx::Node> msgBox, msgBoxInputYesNo, screenBottomLabel, toolbar, Scene_UI_Header_Toolbar;
    mx::WeakRef<mx::Node> counter_Toolbar, counter_Toolbar2, counter_Toolbar3, labelDateTime, label_turn;
    mx::WeakRef<mx::Node> progress_bar, node_progressBar_TextureProgress, currentPlayerInfo, authenticatedUserNode;
    mx::WeakRef<mx::Node> reportWindow, screenSplash, screenGameOver, screenYouWin, JoypadController, JoypadButtons;
    // The active VR interface, or nil.
    mx::Variant VR;

    // The node at the relative path below `root`, or nullptr; prints nothing.
    mx::Node* getTreeNode(mx::Node* root, const mx::String& pathNode) const;
    void setTreeNodes();
    void setCamera(mx::Node* unit, const mx::Variant& zoomToSet);
    void resetCameraNoAnim();
    void setController(mx::Node* unit);
    void moveController(mx::Node* unit, mx::Node* unitDest);
    void setUnitManifest(mx::Node* unit);
    void centerTileMapOnUnit(mx::Node* unit, mx::Node* tileMap);
    void centerRectOnLoc(mx::Node* obj, mx::Vector2 centerVecPx, mx::Node* tileMap);
    // The rectangle holds its left and top edges, not its right and bottom ones.
    bool is_outside_bounds(mx::Vector2 componentPos, mx::Vector2 componentSize, mx::Vector2 point) const;
    bool is_outside_component_bounds(mx::Node* component, mx::Vector2 point) const;
    bool isMyInputEvent(mx::Vector2 screenPxPosition, mx::Node* node) const;
    bool isUIInputEvent(mx::Vector2 screenPxPosition) const;
    mx::Node* getUIInputEvent(mx::Vector2 screenPxPosition) const;
    mx::Node* getUINode(const mx::String& name) const;
    mx::Vector2 getScreenResolution() const;
    void setVRMode(bool value);


    // ==== UI modes, alerts and label formatting ====================================
    void prepareUIfor_GameMainMenu();
    void prepareUIfor_GameStart();
    void prepareUIfor_GamePause();
    void prepareUIfor_GameEditor();
    void prepareUIfor_StartGameSetupMode();
    void alertWindow(const mx::String& message);
    void alertWindowTxtImage(const mx::String& message, const mx::Variant& texture);
    void alertInputWindow_YesNo(const mx::String& message);
    void alertScreenBottomLabel(const mx::String& message);
    void printDebug(const mx::String& text);
    // Fills the title, keyname and user-id placeholders; an "OBJ_SCENE" label becomes the
    // description of the scene template it names (only scenes inside the resources).
    mx::Variant format_label_string(const mx::Variant& value);
    mx::String format_numeric_string(const mx::Variant& value) const;


    // ==== files, images, sounds and bit masks ======================================
    bool file_exist(const mx::String& filePath) const;
    int file_size(const mx::String& filePath) const;  // whole megabytes (10^6 bytes), rounded down
    void file_delete(const mx::String& filePath);
    void dir_create(const mx::String& dirPath);
    bool dir_exist(const mx::String& dirPath) const;
    mx::Array dir_contents(const mx::String& path) const;
    mx::Variant loadImageFile(const mx::String& imgFile) const;
    mx::Variant crop_texture(const mx::Variant& texture, mx::Rect2 region) const;
    void saveImageFile(const mx::Variant& imageTexture, const mx::String& savePath) const;
    void takeScreenshot();
    void splashScreenImage(const mx::String& imgFile);
    void splashScreenImage_Http(const mx::String& imgFileUrl);
    void splashScreenImage_HttpHandler(const mx::Array& args);
    mx::Node* configureGrfxNode(mx::Node* node) const;
    void playSound(const mx::Variant& sound);
    void playSoundFast(const mx::Variant& sound);
    void playBackgroundMusic();
    bool bitmask_bit_istrue(int64_t mask, int index) const;
    int64_t bitmask_bit_enable(int64_t mask, int index) const;
    int64_t bitmask_bit_disable(int64_t mask, int index) const;
    mx::String bitmask_to_string(int64_t mask, int size) const;
    mx::Variant findDictNodeInDictionary(const mx::Dictionary& dictionary, const mx::String& strValue);
    void printDictionaryTree(const mx::Dictionary& dictionary, const mx::String& tabStr) const;


    // OS_TYPE from OS_NAME and OS_MOBILE_ARRAY (start-up step; tests call it too).
    void update_os_type();

private:
    // Constants are read by name through this getter.
    template <const auto* P>
    auto constant_() const { return *P; }
    AuthenticatedUser* get_authenticatedUser() const;
    void members_from_settings();
    bool settings_built_ = false;
};

// The running tree's `global_var`, or nullptr.
global_var* get_global_var();
