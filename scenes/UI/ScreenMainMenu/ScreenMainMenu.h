// `ScreenMainMenu`: the title's main menu. Its buttons go to scenes or show nodes as the
// scene sets them; it routes the account screens' events to the panel each asks for; when
// its scene has loaded it checks the version on the web service, fetches the daily image,
// sends the usage record and shows the last played battles.
#pragma once

#include "engine/ui/Control.h"

class ScreenMainMenu : public mx::Control {
    MX_CLASS(ScreenMainMenu, mx::Control)
public:
    mx::String sceneToLoad_NewGame, sceneToLoad_LeaderBoard, sceneToLoad_About, sceneToLoad_Settings;
    mx::String nodeToShow_NewGame, nodeToShow_ContinueGame, nodeToShow_LeaderBoard, nodeToShow_About,
        nodeToShow_Settings;
    bool onButtonclick_NewGame_hide = false, onButtonclick_ContinueGame_hide = false,
         onButtonclick_LeaderBoard_hide = false, onButtonclick_About_hide = false, onButtonclick_Settings_hide = false;

    void welcomeApplication();
    void welcomeApplication_HttpHandler(const mx::Variant& parameters);

    void _on_NewGame_Button_button_up();
    void _on_ContinueGame_Button_button_up();
    void _on_LeaderBoard_Button_button_up();
    void _on_About_Button_button_up();
    void _on_Setting_Button_button_up();
    void _on_Music_Button_button_up();
    void _on_Exit_Button_button_up();
    void _on_SplashScreen_gui_input(const mx::InputEventRef& event);
    void _on_Scene__on_Scene_Loaded() { welcomeApplication(); }
    void _on_Scene__on_Scene_Show();

    // Account routing.
    void _on_AuthenticatedUser__on_Click();
    void _on_AuthenticatedUser__on_FriendRequest_Click() { show_panel("AuthenticatedUser/AuthenticatedUserFriends"); }
    void _on_AuthenticatedUser__on_MessageArrived_Click() { show_panel("AppMessages"); }
    void _on_AuthenticatedUserFriends__on_Search() { show_panel("AuthenticatedUser/AuthenticatedUserSearchFriends"); }
    void _on_AuthenticatedUserFriends__on_Update() { show_panel("AuthenticatedUser/AuthenticatedUserFriendsView"); }
    void _on_AuthenticatedUserFriends__on_NewMsgButton(const mx::Variant& id, const mx::String& name) { write_to(id, name); }
    void _on_AppMessages__on_NewMsgButton(const mx::Variant& id, const mx::String& name) { write_to(id, name); }
    void _on_AuthenticatedUserFriendsView__on_NewMsgButton(const mx::Variant& id, const mx::String& name) {
        write_to(id, name);
    }
    void _on_AuthenticatedUserFriendsView__on_FriendsManage() { show_panel("AuthenticatedUser/AuthenticatedUserFriends"); }
    void _on_AuthenticatedUserSettings__on_FriendsManage() { show_panel("AuthenticatedUser/AuthenticatedUserFriends"); }
    void _on_AuthenticatedUserSearchFriends__on_Update() { show_panel("AuthenticatedUser/AuthenticatedUserFriends"); }
    void _on_AuthenticatedUserFriendsView__on_CustomizeUser() { show_panel("AuthenticatedUser/AuthenticatedUserSettings"); }
    void _on_AuthenticatedUserFriendsView__on_MessageInboxView() { show_panel("AppMessages"); }
    void _on_AuthenticatedUserSettings__on_MessageInboxView() { show_panel("AppMessages"); }
    void _on_AuthenticatedUserFriendsView__on_Update() { refresh_account(); }
    void _on_AuthenticatedUserSettings__on_Update() { refresh_account(); }

    // Background music on when it is not playing, else off (AUDIO_BACKGROUND follows).
    static void toggleBackgroundMusic();

    // The text of the last ended games from a reply table of the points page.
    static mx::String lastEndedGamesText(const mx::Array& table, const mx::String& login);

private:
    void _ready();
    void _enter_tree();
    mx::Node* from_root(const mx::String& path) const;
    mx::Node* ui_node(const mx::String& path) const;
    void show_panel(const mx::String& path);
    void write_to(const mx::Variant& id, const mx::String& name);
    void refresh_account();
    // The three-setting rule of the scene, node and hide switch of one button.
    void button_action(const mx::String& scene, const mx::String& node, bool hide);
    void check_network_required();

    mx::WeakRef<mx::Node> msgBoxTextScrolling_, iconEffects_, titleLabel_;
};
