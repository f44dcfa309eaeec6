// The scenario editor's toolbar.
#include "src/AppGames/Bellatrox/UI_Toolbar_Editor.h"

#include "engine/core/InputEvent.h"
#include "scenes/UI/Grid/Grid.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;

// Connects the scenario editor's palettes and text boxes with the battle kept in shared memory,
// and saves or publishes the result. A palette choice is remembered here and in global_var, and
// the map's selected unit is released. The name and description travel both ways between their
// boxes and the Content dictionary under GAME_METADATA. Back and Share both copy the boxes to
// shared memory first and then call save_scenario, which takes the file name from there. Share
// goes on to send the saved file's text, and the answer arrives later in getData_HttpHandler.
MX_REGISTER_CLASS(UI_Toolbar_Editor)

const char* const UI_Toolbar_Editor::PALETTES[4] = {"SelectionObj_Infantry", "SelectionObj_Cavalry",
                                                    "SelectionObj_FireUnits", "SelectionObj_TileMap"};

void UI_Toolbar_Editor::_bind(mx::ClassBinder<UI_Toolbar_Editor>& b) {
    b.ready(&UI_Toolbar_Editor::_ready);
    b.property("selectedDefaultIcon", &UI_Toolbar_Editor::selectedDefaultIcon);
    b.property("dataFile_infantry", &UI_Toolbar_Editor::dataFile_infantry);
    b.property("dataFile_cavalry", &UI_Toolbar_Editor::dataFile_cavalry);
    b.property("dataFile_fireUnits", &UI_Toolbar_Editor::dataFile_fireUnits);
    b.property("dataFile_tileMap", &UI_Toolbar_Editor::dataFile_tileMap);
    b.property("selectedIcon_TextureRect", &UI_Toolbar_Editor::selectedIcon_TextureRect);
    b.property("lastSelectedRow", &UI_Toolbar_Editor::lastSelectedRow);
    b.property("lastSelectedObjectType", &UI_Toolbar_Editor::lastSelectedObjectType);
    b.property("lastSavedFile", &UI_Toolbar_Editor::lastSavedFile);
    b.method("_on_SelectionObj_TileMap__on_ItemGrid_item_selected",
             &UI_Toolbar_Editor::_on_SelectionObj_TileMap__on_ItemGrid_item_selected);
    b.method("_on_SelectionObj_Infantry__on_ItemGrid_item_selected",
             &UI_Toolbar_Editor::_on_SelectionObj_Infantry__on_ItemGrid_item_selected);
    b.method("_on_SelectionObj_Cavalry__on_ItemGrid_item_selected",
             &UI_Toolbar_Editor::_on_SelectionObj_Cavalry__on_ItemGrid_item_selected);
    b.method("_on_SelectionObj_FireUnits__on_ItemGrid_item_selected",
             &UI_Toolbar_Editor::_on_SelectionObj_FireUnits__on_ItemGrid_item_selected);
    // Handlers are bound under string names; "getData_HttpHandler" below must match the name
    // passed to getOperation when sharing.
    b.method("_on_SelectionObj", &UI_Toolbar_Editor::_on_SelectionObj);
    b.method("getSelectedObject", &UI_Toolbar_Editor::getSelectedObject);
    b.method("_on_Selected_TextureRect_gui_input", &UI_Toolbar_Editor::_on_Selected_TextureRect_gui_input);
    b.method("updateSharedMemFromScenarioEditorNode", &UI_Toolbar_Editor::updateSharedMemFromScenarioEditorNode);
    b.method("updateScenarioEditorNodeFromSharedMem", &UI_Toolbar_Editor::updateScenarioEditorNodeFromSharedMem);
    b.method("_on_Back_Button_button_up", &UI_Toolbar_Editor::_on_Back_Button_button_up);
    b.method("_on_Share_Button_button_up", &UI_Toolbar_Editor::_on_Share_Button_button_up);
    b.method("getData_HttpHandler", &UI_Toolbar_Editor::getData_HttpHandler);
}

namespace {

const String WHO = "UI_Toolbar_Editor: ";

// The battle dictionary's content, or nil when shared memory holds no battle.
Variant battle_content(global_var* g) {
    // Both levels are checked for being dictionaries, so a caller that gets a non-nil value may
    // convert it without further tests.
    const Variant meta = g ? g->sharedMemoryDictionary.get("GAME_METADATA") : Variant();
    if (!meta.is_dictionary()) return Variant();
    const Variant content = meta.to_dictionary().get("Content");
    return content.is_dictionary() ? content : Variant();
}

// Call this only after battle_content gave a non-nil value, since the metadata is converted here
// unchecked. Each level is stored again from the inside out, so the change arrives whether or not
// the conversions hand back copies.
void put_content(global_var* g, const Dictionary& content) {
    Dictionary meta = g->sharedMemoryDictionary["GAME_METADATA"].to_dictionary();
    meta["Content"] = content;
    g->sharedMemoryDictionary["GAME_METADATA"] = meta;
}

}  // namespace

Node* UI_Toolbar_Editor::name_box() const { return get_node("SelectionObj_TileMap/ScenarioEditor/InputBox_ScenarioName"); }

Node* UI_Toolbar_Editor::description_box() const {
    return get_node("SelectionObj_TileMap/ScenarioEditor/InputTextBox_ScenarioDescription");
}

void UI_Toolbar_Editor::_ready() {
    selectedIcon_TextureRect = Variant(get_node("VBoxContainer/Selected_TextureRect"));
    global_var* g = get_global_var();
    // The order must match PALETTES, because one index picks both the file and the grid: index 1
    // pairs dataFile_cavalry with SelectionObj_Cavalry.
    const String files[4] = {dataFile_infantry, dataFile_cavalry, dataFile_fireUnits, dataFile_tileMap};
    for (int i = 0; i < 4; ++i) {
        // Without global_var the path is used as written, with its labels not filled in.
        const String path = g ? mx::str(g->format_label_string(files[i])) : files[i];
        if (auto* grid = get_node_as<Grid>(PALETTES[i])) grid->dataFile = path;
    }
    updateScenarioEditorNodeFromSharedMem();
}

// The four palettes share one handler; it tells them apart by the chosen row's node name, not by
// the palette that sent the signal.
void UI_Toolbar_Editor::_on_SelectionObj_TileMap__on_ItemGrid_item_selected(int index, const Variant& rowObj) {
    _on_SelectionObj(index, rowObj);
}
void UI_Toolbar_Editor::_on_SelectionObj_Infantry__on_ItemGrid_item_selected(int index, const Variant& rowObj) {
    _on_SelectionObj(index, rowObj);
}
void UI_Toolbar_Editor::_on_SelectionObj_Cavalry__on_ItemGrid_item_selected(int index, const Variant& rowObj) {
    _on_SelectionObj(index, rowObj);
}
void UI_Toolbar_Editor::_on_SelectionObj_FireUnits__on_ItemGrid_item_selected(int index, const Variant& rowObj) {
    _on_SelectionObj(index, rowObj);
}

void UI_Toolbar_Editor::_on_SelectionObj(int, const Variant& rowObj) {
    // A row that is not a node is ignored before anything is stored, so the previous selection
    // stays valid.
    auto* row = dynamic_cast<Node*>(rowObj.to_object());
    if (!row) return;
    lastSelectedRow = rowObj;
    // The row node's name serves as the object type, so renaming rows changes what the editor is
    // told to place.
    lastSelectedObjectType = row->get_name();
    if (Node* image = row->get_node("BoxContainer/TextureRect"))
        if (auto* icon = dynamic_cast<Node*>(selectedIcon_TextureRect.to_object())) icon->set("texture", image->get("texture"));
    global_var* g = get_global_var();
    if (!g) return;
    g->editorSelectedObjectType = lastSelectedObjectType;
    // The next touch on a free cell paints or places instead of moving the selected unit.
    if (Node* map = g->map.get())
        if (Node* unit = dynamic_cast<Node*>(map->get("userSelectedUnit").to_object())) {
            ui_kit::call_if(unit, "_deselectUnit");
            map->set("userSelectedUnit", Variant());
        }
}

// A left release on the picture of the selected object removes the unit selected on the map; with
// no unit selected it does nothing.
void UI_Toolbar_Editor::_on_Selected_TextureRect_gui_input(const mx::InputEventRef& event) {
    if (!ui_kit::is_left_release(event)) return;
    global_var* g = get_global_var();
    Node* map = g ? g->map.get() : nullptr;
    Node* unit = map ? dynamic_cast<Node*>(map->get("userSelectedUnit").to_object()) : nullptr;
    if (!unit) return;
    ui_kit::call_if(unit, "die");
    ui_kit::call_if(unit, "mem_free");
    // Cleared last, so that the map does not go on referring to a unit that has just been freed.
    map->set("userSelectedUnit", Variant());
}

void UI_Toolbar_Editor::updateSharedMemFromScenarioEditorNode() {
    global_var* g = get_global_var();
    const Variant cv = battle_content(g);
    // With no battle in shared memory the function stops before touching the scenario name, so the
    // earlier name stays in global_var.
    if (cv.is_nil()) return;
    Dictionary content = cv.to_dictionary();
    const String name = web_reply::get_text(name_box());
    // The name is kept in two places: save_scenario builds the file name from this one, while the
    // copy in Content belongs to the battle data.
    g->gameSession_scenarioName = name;
    content["name"] = name;
    // Only the description is escaped here; updateScenarioEditorNodeFromSharedMem reverses it when
    // the box is filled again. Changing one side alone would show escapes to the user or store raw
    // text.
    content["mapDescription_obj"] = Lib_network_DataLayer::cleanStringSpecialChars(web_reply::get_text(description_box()));
    put_content(g, content);
}

void UI_Toolbar_Editor::updateScenarioEditorNodeFromSharedMem() {
    // The boxes are emptied before the battle is looked up, so without a battle, or with a key
    // missing, they end up empty rather than showing an earlier scenario's text.
    Node* name = name_box();
    Node* description = description_box();
    // The boxes' setters keep their text for an empty value: their editors are emptied directly.
    if (Node* line = name ? name->get_node("LineEdit") : nullptr) line->set("text", String());
    if (Node* edit = description ? description->get_node("VBoxContainer/TextEdit") : nullptr) edit->set("text", String());
    const Variant cv = battle_content(get_global_var());
    if (cv.is_nil()) return;
    const Dictionary content = cv.to_dictionary();
    if (content.has("name")) web_reply::set_text(name, mx::str(content["name"]));
    // Shown as the user typed it: the stored text keeps the web-service escapes.
    if (content.has("mapDescription_obj"))
        web_reply::set_text(description, Lib_network_DataLayer::restoreStringSpecialChars(mx::str(content["mapDescription_obj"])));
}

String UI_Toolbar_Editor::save_scenario() {
    // Reset before the first check, so after a failed save lastSavedFile is empty and cannot point
    // to an older file. The return value follows the same rule: a path on success, empty on each
    // failure.
    lastSavedFile = String();
    global_var* g = get_global_var();
    auto* io = g ? dynamic_cast<Lib_io_load_save*>(g->lib_IoLoadSave.get()) : nullptr;
    if (!io || battle_content(g).is_nil()) return String();
    // Read from global_var, not from the box, so updateSharedMemFromScenarioEditorNode has to run
    // first for a freshly typed name to count.
    const String name = g->gameSession_scenarioName;
    const String file = "editor_" + name + ".xml";
    // The name is typed by the user and becomes part of a path, so the whole file name is checked
    // before writing. For example, "Hill" is tested as "editor_Hill.xml".
    if (!Lib_io_load_save::is_scenario_file_name(file)) {
        print_line(WHO + "the scenario's name \"" + name + "\" cannot name an editor file; nothing written.");
        return String();
    }
    if (!io->save_game_xmlWargame(USER_DIR + file, name, g->sharedMemoryDictionary, g->map.get())) return String();
    lastSavedFile = USER_DIR + file;
    return lastSavedFile;
}

void UI_Toolbar_Editor::_on_Back_Button_button_up() {
    updateSharedMemFromScenarioEditorNode();
    // The result is not looked at: the editor is left even when nothing could be written.
    save_scenario();
    if (global_var* g = get_global_var()) g->goback_scene_deferred(false);
}

void UI_Toolbar_Editor::_on_Share_Button_button_up() {
    updateSharedMemFromScenarioEditorNode();
    const String file = save_scenario();
    global_var* g = get_global_var();
    // The network is checked only after saving, so sharing while offline still leaves the scenario
    // on disk.
    if (file.empty() || !g || !g->NETWORK_ACTIVE) return;
    Lib_network_DataLayer* net = web_reply::data_layer();
    if (!net) return;
    // The text is read back from the file just written, so what is published is the saved
    // scenario, escaped as a whole for the web service.
    const String escaped = Lib_network_DataLayer::cleanStringSpecialChars(mx::str(textParser()->fillFromFileToString(file)));
    AuthenticatedUser* user = g->authenticatedUser;
    // The values are positional, so their order must stay as the operation expects. "UPDATE" is
    // handed along with the request and is the tag the handler looks for in the reply.
    net->getOperation("SHARED_SCENARIO_PUBLISH",
                      Array{g->gameSession_scenarioName, escaped, g->APPLICATION_TITLE, g->VERSION,
                            g->OS_DEVICE + " " + g->OS_RESOLUTION, g->USERABSOLUTEID_HW,
                            user ? user->getSharedScenarioSecret() : String()},
                      this, "getData_HttpHandler", Array{"UPDATE"});
}

void UI_Toolbar_Editor::getData_HttpHandler(const Variant& parameters) {
    web_reply::Reply r;
    // A reply that cannot be taken, or that carries another tag, raises neither the success nor
    // the error message.
    if (web_reply::take(parameters, WHO + "getData_HttpHandler", nullptr, r) && r.tag == "UPDATE") {
        // Getting a reply is not yet success: the body must also report that the operation was
        // executed, otherwise its text is appended to the error message.
        if (web_reply::executed(r.body)) web_reply::alert(SHARED_TEXT);
        else web_reply::alert(SAVE_ERROR_TEXT + web_reply::text_of_body(r.body));
    }
    global_var* g = get_global_var();
    // This runs whatever became of the reply above, so a failed request can still lead to the
    // offline notice. It needs a title that requires the network, an inactive network and a live
    // toolbar.
    if (g && g->NETWORK_REQUIRED && !g->NETWORK_ACTIVE && g->toolbar.get()) g->alertWindow(OFFLINE_TEXT);
}
