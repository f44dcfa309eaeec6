// `UI_Toolbar_Editor`: the scenario editor's toolbar ("ToolbarEditor" on the battle scene's
// user-interface layer, shown in editor mode). Four palettes (infantry, cavalry, fire units,
// terrain) choose the type the war pointer layer paints or places; the selection icon shows
// the choice and, tapped, deletes the unit selected on the map. The scenario's name and
// description are kept in the battle dictionary; Back writes "editor_<name>.xml" in the
// per-user directory and leaves, Share writes it too and publishes it to the web service.
#pragma once

#include "engine/ui/Control.h"

class UI_Toolbar_Editor : public mx::Control {
    MX_CLASS(UI_Toolbar_Editor, mx::Control)
public:
    inline static const mx::String USER_DIR = "user://";
    inline static const mx::String SHARED_TEXT = "The game map has been shared succesfully! Thank you";
    inline static const mx::String SAVE_ERROR_TEXT = "Network save error:\n";
    inline static const mx::String OFFLINE_TEXT = "The game requires an internet connection";

    // ---- settings -----------------------------------------------------------------------
    mx::Variant selectedDefaultIcon;
    mx::String dataFile_infantry = "assets/data/APPLICATION_TITLE_KEYNAME/EditorPalette_Infantry.json";
    mx::String dataFile_cavalry = "assets/data/APPLICATION_TITLE_KEYNAME/EditorPalette_Cavalry.json";
    mx::String dataFile_fireUnits = "assets/data/APPLICATION_TITLE_KEYNAME/EditorPalette_FireUnits.json";
    mx::String dataFile_tileMap = "assets/data/APPLICATION_TITLE_KEYNAME/EditorPalette_TileMap.json";

    // ---- state --------------------------------------------------------------------------
    mx::Variant selectedIcon_TextureRect;
    mx::Variant lastSelectedRow;
    mx::String lastSelectedObjectType;
    // The file the last Back or Share wrote ("" when none was written).
    mx::String lastSavedFile;

    void _on_SelectionObj_TileMap__on_ItemGrid_item_selected(int index, const mx::Variant& rowObj);
    void _on_SelectionObj_Infantry__on_ItemGrid_item_selected(int index, const mx::Variant& rowObj);
    void _on_SelectionObj_Cavalry__on_ItemGrid_item_selected(int index, const mx::Variant& rowObj);
    void _on_SelectionObj_FireUnits__on_ItemGrid_item_selected(int index, const mx::Variant& rowObj);
    void _on_SelectionObj(int index, const mx::Variant& rowObj);
    mx::Variant getSelectedObject() const { return lastSelectedRow; }
    void _on_Selected_TextureRect_gui_input(const mx::InputEventRef& event);
    void updateSharedMemFromScenarioEditorNode();
    void updateScenarioEditorNodeFromSharedMem();
    void _on_Back_Button_button_up();
    void _on_Share_Button_button_up();
    void getData_HttpHandler(const mx::Variant& parameters);

    // The palette grids, by their node names.
    static const char* const PALETTES[4];

private:
    void _ready();
    // Writes the battle dictionary's scenario to "editor_" + name + ".xml"; the path, or ""
    // (with one line) when nothing was written.
    mx::String save_scenario();
    mx::Node* name_box() const;
    mx::Node* description_box() const;
};
