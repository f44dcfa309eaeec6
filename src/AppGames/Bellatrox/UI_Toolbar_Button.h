// `UI_Toolbar_Button`: the toolbar of a battle scene ("ToolbarDesktop" or "ToolbarMobile" on
// the user-interface layer). Play ends the human side's turn, the map-view button cycles the
// normal, App-6A and tactical views at zoom 2 (else zooms to 2), the camera button switches
// auto-zoom, Settings opens the war-game settings screen and Menu goes back.
#pragma once

#include "engine/ui/Control.h"

class UI_Toolbar_Button : public mx::Control {
    MX_CLASS(UI_Toolbar_Button, mx::Control)
public:
    mx::String sceneToLoad_Settings = "src/AppGames/Bellatrox/UI_Settings";
    mx::WeakRef<mx::Node> gameSession, iconDisabled;

    void _on_Button_Play_button_up();
    void _on_Button_MapView_button_up();
    void _on_Button_Camera_button_up();
    void _on_Button_Settings_button_up();
    void _on_Button_Menu_button_up();
    void _on_LabelDateTime__on_Click() {}
    // Sets one of the three map views: "normal", "App6A" or "tactical".
    void setMapView(const mx::String& view);

protected:
    void _ready();
    void _process(double delta);

private:
    void raise(const mx::String& ref);
};
