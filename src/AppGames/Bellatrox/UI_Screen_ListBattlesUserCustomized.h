// `UI_Screen_ListBattlesUserCustomized`: the scenarios users shared from the scenario editor,
// for the current title, listed from the web service. A row can be downloaded (stored as
// "customMap_<keyname>_<ID>.xml" in the per-user directory), played, liked or its like
// taken back, edited, its author written to, and the user's own deleted; Show mine and Show
// all switch the list between the user's scenarios and everyone's.
#pragma once

#include <unordered_set>

#include "engine/ui/Control.h"

class UI_Screen_ListBattlesUserCustomized : public mx::Control {
    MX_CLASS(UI_Screen_ListBattlesUserCustomized, mx::Control)
public:
    inline static const mx::String UI_PATH = "Scene/UserInterface/UserInterfaceCanvasLayer/HSeparator/";
    inline static const mx::String USER_DIR = "user://";
    inline static const mx::String DRAFT_QUESTION =
        "Do you want continue editing the saved draft scenario (Yes) or begin to edit a new scenario (No)?";
    // The list's request: everyone's scenarios of the title, or the caller's own.
    inline static const mx::String LIST_ALL = "OP=EXPORT DATA&UID=USERABSOLUTEID&APPLICATION=APPLICATION_TITLE&OWNER=";
    inline static const mx::String LIST_MINE =
        "OP=EXPORT DATA&UID=USERABSOLUTEID&APPLICATION=APPLICATION_TITLE&OWNER=USERABSOLUTEID";

    // Columns of a list row.
    static constexpr int COL_ID = 0, COL_OWNER = 1, COL_VERSION = 3, COL_NAME = 5, COL_DATE = 6, COL_AUTHOR_ID = 7,
                         COL_AUTHOR_NAME = 8, COL_LIKES = 9, COL_MY_LIKE = 10;

    mx::String battle_scene_default = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Template";
    mx::String battle_scene;
    // The keyname of the title whose scenarios these are; set into global_var when not empty.
    mx::String title_keyname;
    bool nodesBound = false;

    mx::Variant node_list, node_newGame, node_download, node_like, node_dislike, node_msg, node_showMine,
        node_showAll, node_edit, node_delete;

    void initScene();
    void _on_ListContainer_Panel__on_ItemList_items_loaded();
    void _on_ListContainer_Panel__on_ItemList_item_selected(int index);
    void updateListIcons();
    void _on_NewGame_Button_button_up();
    void _on_Download_Button_button_up();
    void _on_Like_Button_button_up();
    void _on_Disike_Button_button_up();
    void _on_Delete_Button_button_up();
    void _on_Msg_Button_button_up();
    void _on_ShowMine_Button_button_up();
    void _on_ShowAll_Button_button_up();
    void _on_Edit_Button_button_up();
    void _on_InputMsgBox_YesNo__on_InputSelected(int index);
    void _on_Back_Button_button_up();
    void getData_HttpHandler(const mx::Variant& parameters);

    // The downloaded file of a record id: "user://customMap_<keyname>_<id>.xml", or "" when
    // the id is not all digits.
    static mx::String downloaded_file(const mx::String& record_id);
    // Why a downloaded text is not a scenario to store, or "" when it is one: a document type
    // or entity declaration, text that does not parse, or a root other than "Content".
    static mx::String scenario_text_problem(const mx::String& text);
    // The record ids of the title's downloaded files, from one listing of the per-user directory.
    static std::unordered_set<mx::String> downloaded_ids();

private:
    void bind_nodes();
    // The selected row (at least 11 columns), or an empty array.
    mx::Array selected_row() const;
    mx::Node* button(const mx::Variant& v) const;
    void show_button(const mx::Variant& v, bool on);
    void reload_list();
    void open_editor();
    bool send(const mx::String& operation, const mx::Array& values, const mx::Array& args);
    void store_download(const mx::Variant& body);
};
