// `Scene`: the root node of every scene. It hands the title's exported settings to
// `global_var`, binds the scene's well-known nodes on every entry into the tree, starts the
// title's UI mode when ready, raises the three scene events, keeps the little state the
// scene stack asks of it, and polls the developer keys every frame.
#pragma once

#include "engine/canvas/Node2D.h"

class Scene : public mx::Node2D {
    MX_CLASS(Scene, mx::Node2D)
public:
    // ---- exported settings (each scene file may override them) ------------------------
    mx::String APPLICATION_TITLE = "";
    mx::String APPLICATION_PACKAGENAME = "";
    mx::String VERSION = "";
    bool NETWORK_REQUIRED = false;
    bool PCK_ASSETFILE_REQUIRED = false;
    bool EMULATE_MOBILE = false;
    mx::String TECH_WEBSITE = "";
    mx::String TECH_WEBSITE_PCK_ASSETS_SITE = "";
    mx::String APPLICATION_WEBDEFINITION_ID = "";
    mx::String TECH_IMAGEBROADCAST_URL = "";
    mx::String BUSINESS_DATA_WEBSITE = "";
    bool resolutionSet = true;
    bool resolutionMaxMode = false;
    bool VR_Mode = false;

    // ---- fields -------------------------------------------------------------------------
    // One dictionary for the life of the node; get_state refreshes and returns it.
    mx::Dictionary data_dict;
    bool inited = false;       // the first ready step has finished
    int64_t timeLastCheck = 0;  // last download-progress poll, system ms
    bool node_tree_locked = false;

    // Developer-key repeat guard period.
    static constexpr int64_t KEY_REPEAT_MS = 1000;

    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& data);
    void setScreenResolution();
    mx::Vector2 getScreenResolution() const;

    // Handlers that scene files wire to the root.
    void _on_FadeIn_fade_finished();
    void _on_FadeIn_fade_finished_GoBackAndFree();
    void _on_Back_Button_button_up();
    void _on_PinchDetector_pinch_emitted(double distance) {}
    void _on_Camera2D_cameraMoveTo_completed() {}

    // The asset-pack check run on every entry of a scene that hands over its settings.
    void loadAssetFile();

    // The developer keys, polled first thing in every frame.
    void _handle_ui_controller();

    // ==== asset packs and the multiplayer relay (hnet, in src/Scene_net.cpp) ============
    // The answer of the yes/no box about the pack download.
    void _on_InputMsgBox_YesNo__on_InputSelected(int index);
    // Downloads the pack from an https address only.
    void downloadPckAssetsFile_Http(const mx::String& url);
    void downloadPckAssetsFile_HttpHandler(const mx::Variant& parameters);
    // Wired from the multiplayer node's events.
    void _on_NetworkMultiplayer_notify_player_connected(const mx::Variant& playerId, const mx::String& playerName);
    void _on_NetworkMultiplayer_notify_player_disconnected(const mx::Variant& playerId, const mx::String& playerName);
    void _on_NetworkMultiplayer_notify_node_changes(const mx::Variant& networkMasterId, const mx::String& node_path_name,
                                                    const mx::Dictionary& info);
    void _on_NetworkMultiplayer_notify_node_exec_method(const mx::Variant& networkMasterId,
                                                        const mx::String& node_path_name,
                                                        const mx::String& methodName, const mx::Variant& methodArgs);
    static void _bind_net(mx::ClassBinder<Scene>& b);
    // The asset pack's file name: the title without blanks, "_", the version, ".pck".
    static mx::String pack_file_name(const mx::String& title, const mx::String& version);
    // A version taken from outside (a reply, a settings file) is used only when it is
    // digits with at most one dot between them ("1", "1.20").
    static bool is_decimal_version(const mx::String& v);
    // Such a version read as a decimal number; anything else reads as 0.
    static double version_number(const mx::String& v);
    // A scene path inside the project's resources ("scenes/Units/Archer"), never a user or
    // OS path, a path that climbs out, or a bare class name: what a peer may have made.
    static bool is_project_scene(const mx::String& path);

private:
    void _enter_tree();
    void _ready();
    void _process(double delta);
    void _exit_tree();
    void print_state_line(const char* step, bool with_pause) const;
    void hand_over_title_settings();
    // Accepts the key unless it is the last accepted one and the period has not passed.
    bool key_guard(int key);
    void function_key(int index);
};
