// `UI_Screen_ListBattles`: the battle list of a Bellatrox title. The title's scenarios come
// from the list widget's data file, the user's own from "editor_*.xml" files of the per-user
// data directory; won battles and best results get icons. The selected scenario is loaded
// into the battle dictionary to show its description and poster; New game and Edit open the
// battle scene on top of the list, Delete removes a user-made scenario. The edition buttons
// switch the list to another Bellatrox title's battles.
#pragma once

#include "engine/core/Task.h"
#include "engine/ui/Control.h"

class UI_Screen_ListBattles : public mx::Control {
    MX_CLASS(UI_Screen_ListBattles, mx::Control)
public:
    inline static const mx::String UI_PATH = "Scene/UserInterface/UserInterfaceCanvasLayer/HSeparator/";
    inline static const mx::String USER_DIR = "user://";

    mx::String battle_scene_default = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Template";
    mx::String battle_scene;
    // The keyname of the title whose list this is; set into global_var when not empty.
    mx::String title_keyname;
    int showCount = 0;
    bool nodesBound = false;

    mx::Variant node_list, node_poster, node_textBox, node_newGame, node_edit, node_delete;

    void initScene();
    void _on_ListContainer_Panel__on_ItemList_items_loaded();
    void _on_ListContainer_Panel__on_ItemList_item_selected(int index);
    void _on_NewGame_Button_button_up();
    void _on_Edit_Button_button_up();
    void _on_Delete_Button_button_up();
    void _on_Back_Button_button_up();
    void _on_Scene__on_Scene_Loaded();
    void _on_Scene__on_Scene_Show();
    void _on_Scene__on_Scene_Exit();

    // Shows the battles of the edition `keyname` (its "assets/data/" + keyname +
    // "/ListBattles.json"), the title keyname of global_var set to it first; the edition's
    // "scenes/AppGames/" + keyname + "/Scene_Level_Battle_Template" becomes the default battle
    // scene when it exists.
    void chooseEdition(const mx::String& keyname);
    void _on_Edition_Button_button_up(const mx::String& keyname);

    // True when the file's first element is a scenario's "Content".
    static bool is_scenario_xml(const mx::String& path);
    // The text of a result entry up to its first "(", trimmed of blanks.
    static mx::String scenario_of_result(const mx::String& entry);

private:
    void bind_nodes();
    // The per-user editor file of the battle dictionary's scenario, "" (with one line) when
    // its name cannot name a file.
    mx::String editor_file() const;
    // The description box fills itself once after its first idle frame: on the first showing
    // the description is given again after it.
    mx::Task show_text_after_idle_frame(mx::Variant text);
};
