// `UI_Buttons_GameStartOption`: the start panel "GameStartOptions" of a battle scene. Its
// buttons choose how the battle is played: every side by the computer (demo), every side by
// humans at this device (hot seat), one side by the user and the others by the computer, or
// one side per device over the local network (the first side hosts, the others join); it
// also saves and loads the battle and leaves it. Each touch raises the input action
// ("TOUCH", "UI", "Button_" + name); each choice that starts the battle raises
// `_on_GameStart_Chosen(mode, playerName)` (mode "DEMO", "HOTSEAT", "PLAYER", "NETWORK",
// "LOAD").
#pragma once

#include "engine/ui/Control.h"

class Bellatrox_UI_Buttons_GameStartOption : public mx::Control {
    // The battle panel holds the script name; the generic game-start options are registered
    // as "UI_Buttons_GameStartOptionGeneric".
    MX_CLASS_NAMED(Bellatrox_UI_Buttons_GameStartOption, mx::Control, "UI_Buttons_GameStartOption")
public:
    // The mark a save written here carries, so that a load can tell its battle.
    inline static const mx::String MARK_SCENARIO = "GameStartOptions_scenarioName";
    inline static const mx::String MARK_TITLE = "GameStartOptions_titleKeyname";

    void _on_Button_DemoMode_button_up();
    void _on_Button_HotSeatMode_button_down();
    void _on_Button_Player1_button_up() { _on_Button_Player_button_up(0); }
    void _on_Button_Player2_button_up() { _on_Button_Player_button_up(1); }
    void _on_Button_Player3_button_up() { _on_Button_Player_button_up(2); }
    void _on_Button_Player_button_up(int index);
    void _on_Button_Save_button_up();
    void _on_Button_Load_button_up();
    void _on_Button_NetworkMode_button_down();
    void _on_Button_Exit_button_up();

    // Shown by the battle starter once the battle is built: the game paused and modal, one
    // button per side, Load only outside tutorial mode and with a save file.
    void showPanel();
    // The names of the buttons of the row that are shown, in row order.
    mx::Array visibleButtons() const;
    // True when the save file at GAME_SAVE_PATH can be loaded into this battle; otherwise
    // `why` holds the one line that says why not.
    bool saveFileFits(mx::Dictionary& entries, mx::String& why) const;

    // The persistent mark: the scenario and the title of the battle.
    mx::Dictionary get_state();
    void set_state(const mx::Dictionary&) {}

private:
    void _ready();
    mx::Node* row() const;
    mx::Node* player(int index) const;
    void touch(const mx::String& name);
    void log_start();
    // The session initialised unless it already is.
    void init_session(bool always);
    bool save_name_ok(const char* what);
};
