// `Screen_UI_AIExpertSystem_MainMenu`: Cogitarium's entry screen. It loads the problem store
// when ready, greets the user once the scene has loaded (version check, daily image, usage
// statistics), leads to the problem, About and settings screens, switches the music, and
// ends the application writing the store; the store is also written when the program ends
// any other way while the menu exists.
#pragma once

#include "engine/ui/Control.h"

class Screen_UI_AIExpertSystem_MainMenu : public mx::Control {
    MX_CLASS(Screen_UI_AIExpertSystem_MainMenu, mx::Control)
public:
    mx::String sceneToLoad_Problems = "";
    mx::String sceneToLoad_About = "";
    mx::String sceneToLoad_Settings = "";
    mx::String userDataModelFileName = "user://problems.json";

    void welcomeApplication();
    void welcomeApplication_HttpHandler(const mx::Variant& parameters);

    void _on_Scene__on_Scene_Loaded();
    void _on_NewGame_Button_button_up() { go(sceneToLoad_Problems); }
    void _on_About_Button_button_up() { go(sceneToLoad_About); }
    void _on_Setting_Button_button_up() { go(sceneToLoad_Settings); }
    void _on_Music_Button_button_up();
    void _on_Exit_Button_button_up();
    void _on_InputMsgBox_YesNo__on_InputSelected(int index);

    // Writes the store to userDataModelFileName; false (one line) when it cannot.
    bool writeStore();

protected:
    void _predelete() override;

private:
    void _ready();
    void go(const mx::String& scene);
    void check_network_required();
    bool greeted_ = false;
    mx::Dictionary store_;  // the store loaded here, shared with global_var's memory
};
