// `AppAuthenticatedUser_Settings`: the panel where the local user picks a user name and an
// avatar; a change is saved in the settings file and uploaded to the user's record.
#pragma once

#include "engine/core/Task.h"
#include "engine/ui/Control.h"

class AppAuthenticatedUser_Settings : public mx::Control {
    MX_CLASS(AppAuthenticatedUser_Settings, mx::Control)
public:
    mx::String aspectDataFile;  // JSON file of the avatars, read by the grid

    void show();
    // A panel made visible by other means (a menu's node to show) fills itself too, so
    // that Close never takes an empty name box for a change.
    void _on_AuthenticatedUserSettings_visibility_changed();
    void local_HttpHandler(const mx::Variant& parameters);
    void _on_GridContainer_Panel__on_ItemGrid_item_selected(int index, const mx::Variant& rowObj);
    void _on_Exit_Button_button_up();
    void _on_FriendsManage_Button_button_up() { emit_signal("_on_FriendsManage"); }
    void _on_MessageInbox_Button_button_up() { emit_signal("_on_MessageInboxView"); }

private:
    void _ready();
    mx::Task give_grid_its_file();
    mx::Node* grid() const { return get_node("UserInterface/GridContainer_Panel"); }
    mx::Node* name_box() const { return get_node("UserInterface/NameInputBox"); }
    // Column 0 of the selected grid row, or nil without a selection.
    mx::Variant selected_image() const;
    void fill();
};
