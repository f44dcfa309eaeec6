// The battle list.
#include "src/AppGames/Bellatrox/UI_Screen_ListBattles.h"

#include <algorithm>

#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/SceneTree.h"
#include "scenes/UI/List/List.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::print_line;
using namespace ui_kit;

// Fills the list widget with a title's battles and the user's own, and loads the selected one into
// shared memory under "GAME_METADATA". A row holds the scenario name, its file, a cell this code
// does not read, and the battle scene. The items-loaded handler completes the rows, the selection
// handler loads a battle, and New game, Edit and Delete then work from what was loaded, not from
// the row. That is why a refused row or a change of edition erases the battle: New game and Edit
// stop when there is none. Title scenarios are found through the keyname in global_var, so it must
// be set before a load.
MX_REGISTER_CLASS(UI_Screen_ListBattles)
void UI_Screen_ListBattles::_bind(mx::ClassBinder<UI_Screen_ListBattles>& b) {
    b.ready(&UI_Screen_ListBattles::initScene);
    b.property("battle_scene_default", &UI_Screen_ListBattles::battle_scene_default);
    b.property("battle_scene", &UI_Screen_ListBattles::battle_scene);
    b.property("title_keyname", &UI_Screen_ListBattles::title_keyname);
    b.property("showCount", &UI_Screen_ListBattles::showCount);
    b.property("node_list", &UI_Screen_ListBattles::node_list);
    b.property("node_poster", &UI_Screen_ListBattles::node_poster);
    b.property("node_textBox", &UI_Screen_ListBattles::node_textBox);
    b.method("initScene", &UI_Screen_ListBattles::initScene);
    b.method("_on_ListContainer_Panel__on_ItemList_items_loaded",
             &UI_Screen_ListBattles::_on_ListContainer_Panel__on_ItemList_items_loaded);
    b.method("_on_ListContainer_Panel__on_ItemList_item_selected",
             &UI_Screen_ListBattles::_on_ListContainer_Panel__on_ItemList_item_selected);
    b.method("_on_NewGame_Button_button_up", &UI_Screen_ListBattles::_on_NewGame_Button_button_up);
    b.method("_on_Edit_Button_button_up", &UI_Screen_ListBattles::_on_Edit_Button_button_up);
    b.method("_on_Delete_Button_button_up", &UI_Screen_ListBattles::_on_Delete_Button_button_up);
    b.method("_on_Back_Button_button_up", &UI_Screen_ListBattles::_on_Back_Button_button_up);
    b.method("_on_Scene__on_Scene_Loaded", &UI_Screen_ListBattles::_on_Scene__on_Scene_Loaded);
    b.method("_on_Scene__on_Scene_Show", &UI_Screen_ListBattles::_on_Scene__on_Scene_Show);
    b.method("_on_Scene__on_Scene_Exit", &UI_Screen_ListBattles::_on_Scene__on_Scene_Exit);
    b.method("chooseEdition", &UI_Screen_ListBattles::chooseEdition);
    b.method("_on_Edition_Button_button_up", &UI_Screen_ListBattles::_on_Edition_Button_button_up);
}

namespace {

const String WHO = "UI_Screen_ListBattles: ";

// rfind with position 0 compares at the start alone: "editor_a.xml" has the prefix "editor_",
// "my_editor_a.xml" has not.
bool starts_with(const String& s, const String& prefix) { return s.rfind(prefix, 0) == 0; }

// A text of blanks alone must leave early, as substr cannot start at npos. For "  Alpha " a is 2
// and the last letter is at 6, so 6 - 2 + 1 = 5 characters are kept.
String trimmed(const String& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == String::npos) return String();
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// A missing list or holder gives nil, which the icon step takes as "leave the row as it is".
Variant texture_of_holder(mx::Node* list, const char* holder) {
    mx::Node* n = list ? list->get_node(holder) : nullptr;
    return n ? n->get("texture") : Variant();
}

// The battle dictionary's content, or an empty one when shared memory holds no battle.
Dictionary battle_content(global_var* g) {
    const Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
    if (!meta.is_dictionary()) return Dictionary();
    const Variant content = meta.to_dictionary().get("Content");
    return content.is_dictionary() ? content.to_dictionary() : Dictionary();
}

// A title row: a value listing at least the scenario name and its file, both texts.
bool whole_row(const Variant& value) {
    if (!value.is_array()) return false;
    const Array row = value.to_array();
    // Two cells are enough: the selection handler reads the scene from cell 3 with a default, so a
    // shorter row opens the default scene.
    return row.size() >= 2 && row[0].is_string() && row[1].is_string() && !mx::str(row[0]).empty() &&
           !mx::str(row[1]).empty();
}

void set_shown(const Variant& node, bool visible) {
    ui_kit::set_visible(dynamic_cast<mx::Node*>(node.to_object()), visible);
}

}  // namespace

// Reading stops at the first element, and what comes before it, such as a comment, is passed over.
// The rest of the file is not checked, so a listed file can still fail to load; the selection
// handler tests for that.
bool UI_Screen_ListBattles::is_scenario_xml(const String& path) {
    mx::XMLParser parser;
    if (parser.open(path) != mx::OK) return false;
    while (parser.read() == mx::OK)
        if (parser.get_node_type() == mx::XMLParser::NODE_ELEMENT) return parser.get_node_name() == "Content";
    return false;
}

// "Alpha (12)" is cut at index 6 to "Alpha " and trimmed to "Alpha". Without a "(" find gives npos
// and substr keeps the whole text.
String UI_Screen_ListBattles::scenario_of_result(const String& entry) {
    return trimmed(entry.substr(0, entry.find('(')));
}

// The paths start at the tree's root, not at this control. initScene, the items-loaded handler and
// chooseEdition each call this when nodesBound is still false, so whichever runs first does the
// lookup.
void UI_Screen_ListBattles::bind_nodes() {
    mx::Node* root = get_tree() ? get_tree()->get_root() : nullptr;
    auto at = [root](const String& rel) { return Variant(root ? root->get_node(UI_PATH + rel) : nullptr); };
    node_list = at("Middle/ListContainer_Panel");
    node_poster = at("Middle/Poster");
    node_textBox = at("Middle/TextBoxPlus");
    node_newGame = at("Bottom/ButtonToolbar/Buttons/NewGame_Button");
    node_edit = at("Bottom/ButtonToolbar/Buttons/Edit_Button");
    node_delete = at("Bottom/ButtonToolbar/Buttons/Delete_Button");
    nodesBound = true;
}

void UI_Screen_ListBattles::initScene() {
    if (!nodesBound) bind_nodes();
    // A scene is set before any row is selected; each selection then replaces it.
    battle_scene = battle_scene_default;
    if (global_var* g = gv()) {
        g->editorMode = false;
        // With an empty title_keyname the keyname already in global_var stays in force.
        if (!title_keyname.empty()) g->APPLICATION_TITLE_KEYNAME = title_keyname;
    }
}

void UI_Screen_ListBattles::_on_ListContainer_Panel__on_ItemList_items_loaded() {
    if (!nodesBound) bind_nodes();
    global_var* g = gv();
    List* list = dynamic_cast<List*>(node_list.to_object());
    if (!g || !list) return;
    // The title's rows lacking their scenario name or file are left out; the list fills
    // itself again with the others, and this step runs on those.
    Array keptLabels, keptValues, keptIcons;
    for (int i = 0; i < list->ItemListLabels.size(); ++i) {
        if (whole_row(list->ItemListValues.get(i, Variant()))) {
            keptLabels.push_back(list->ItemListLabels[i]);
            keptValues.push_back(list->ItemListValues[i]);
            // The default keeps the three arrays the same length when there are fewer icons than
            // labels.
            keptIcons.push_back(list->ItemListIcons.get(i, Variant()));
        } else {
            print_line(WHO + "the row \"" + mx::str(list->ItemListLabels[i]) +
                       "\" lacks its scenario name or file; skipped");
        }
    }
    // Equal sizes end the repetition: of 10 rows with one bad, 9 are handed back and this run
    // stops; the next run keeps 9 of 9 and goes on. Without the return the user's files would be
    // added in both runs.
    if (keptLabels.size() != list->ItemListLabels.size()) {
        list->setDataAndIcons(keptLabels, keptValues, keptIcons);
        return;
    }
    // 1.1 the user's own scenarios after the title's
    Array labels, values;
    for (const Variant& f : g->dir_contents(USER_DIR)) {
        const String inside = mx::str(f).substr(USER_DIR.size());
        // Other files, such as the "save_" files named by New game, are passed over without a
        // message; an "editor_" file that fails the next tests gets one.
        if (!starts_with(inside, "editor_")) continue;
        // "editor_" and ".xml" take 7 + 4 = 11 characters, so more than 11 means that a name
        // stands between them; "editor_.xml" fails.
        const bool xmlName = inside.size() > 11 && inside.compare(inside.size() - 4, 4, ".xml") == 0;
        // The file is opened last, after its name has passed both tests.
        if (!xmlName || !Lib_io_load_save::is_scenario_file_name(inside) || !is_scenario_xml(USER_DIR + inside)) {
            print_line(WHO + "the file " + inside + " is no scenario XML; not listed");
            continue;
        }
        // "editor_Alpha.xml" has 16 characters: 16 - 11 = 5 are taken from index 7, giving
        // "Alpha".
        const String name = inside.substr(7, inside.size() - 11);
        labels.push_back("Custom: " + name);
        // Same cell order as the title's rows, so the selection handler needs no special case. The
        // scene is the default at the time of filling.
        values.push_back(Array{name, inside, "", battle_scene_default});
    }
    // Added before the icons are worked out, so the user's rows take part in that pass too.
    list->addData(labels, values);
    // 1.2 won battles, then 1.3 best results
    const Variant battleIcon = texture_of_holder(list, "IconBattle");
    const Variant fameIcon = texture_of_holder(list, "IconHallOfFame");
    AuthenticatedUser* user = g->authenticatedUser;
    // Without a user there are no won battles, and the best results below are skipped as well.
    const Array completed = user ? user->USER_GAMES_COMPLETED : Array();
    const String userId = user ? mx::str(user->userId) : String();
    for (int i = 0; i < list->ItemListLabels.size(); ++i) {
        const String name = mx::str(list->ItemListValues.get(i, Variant()).to_array().get(0, ""));
        Variant icon;
        for (const Variant& c : completed)
            if (scenario_of_result(mx::str(c)) == name) icon = battleIcon;
        if (user)
            for (const Variant& row : g->USER_GAMES_UserStatListGroupByGameScenario) {
                // Cell 0 holds the scenario entry and cell 2 the user id; both must match. As this
                // runs after the won battles, the best-result icon replaces the battle icon when a
                // scenario has earned both.
                const Array r = row.to_array();
                if (scenario_of_result(mx::str(r.get(0, ""))) == name && mx::str(r.get(2, "")) == userId)
                    icon = fameIcon;
            }
        if (!icon.is_nil()) list->setRow(i, list->ItemListLabels[i], list->ItemListValues[i], icon);
    }
}

// Loads the row's scenario and sets the buttons to suit. An index outside the list changes
// nothing, which lets the show handler pass 0 even for an empty list.
void UI_Screen_ListBattles::_on_ListContainer_Panel__on_ItemList_item_selected(int index) {
    global_var* g = gv();
    List* list = dynamic_cast<List*>(node_list.to_object());
    if (!g || !list || index < 0 || index >= list->ItemListValues.size()) return;
    const Array row = list->ItemListValues[index].to_array();
    const String label = mx::str(list->ItemListLabels.get(index, ""));
    // 2.2
    const String scene = mx::str(row.get(3, ""));
    battle_scene = scene.empty() ? battle_scene_default : scene;
    // 2.3
    const String file = mx::str(row.get(1, ""));
    // No battle can start from a row whose file cannot be read.
    auto refuse = [&](const String& line) {
        print_line(WHO + line);
        g->sharedMemoryDictionary.erase("GAME_METADATA");
        set_shown(node_newGame, false);
        set_shown(node_edit, false);
    };
    // Tested before the path is built, so a refused name is never looked up on disk.
    if (!Lib_io_load_save::is_scenario_file_name(file)) {
        refuse("the row \"" + label + "\" names no scenario file: \"" + file + "\"");
        return;
    }
    const bool custom = starts_with(file, "editor_");
    const String path = custom ? USER_DIR + file : "assets/data/" + g->APPLICATION_TITLE_KEYNAME + "/" + file;
    // The Edit handler reads this flag to tell whether the user's draft is already the loaded
    // battle.
    g->GAME_SAVE_USER_CUTOMIZED = custom;
    set_shown(node_delete, custom);
    if (!g->file_exist(path)) {
        refuse("the scenario file " + path + " of the row \"" + label + "\" is missing");
        return;
    }
    // 2.4
    auto* io = dynamic_cast<Lib_io_load_save*>(g->lib_IoLoadSave.get());
    if (!io) return;
    io->load_game_xmlWargame(path, label);
    // 2.5
    const Variant meta = g->sharedMemoryDictionary.get("GAME_METADATA");
    if (!meta.is_dictionary() || battle_content(g).empty()) {
        refuse("the scenario file " + path + " of the row \"" + label + "\" cannot be read");
        return;
    }
    const Dictionary content = battle_content(g);
    if (content.has("mapDescription_obj")) {
        // An editor's description is kept with the web-service escapes: shown as typed.
        const Variant text = Lib_network_DataLayer::restoreStringSpecialChars(mx::str(content["mapDescription_obj"]));
        call_if(node_textBox.to_object(), "setText", Array{text});
        // showCount is still 0 during the first showing, because the show handler raises it after
        // calling this.
        if (showCount == 0) show_text_after_idle_frame(text);
    }
    // Set even when the battle has no picture, so that the previous battle's poster does not stay.
    if (auto* poster = dynamic_cast<mx::Node*>(node_poster.to_object()))
        poster->set("texture", content.get("backGroundImage_obj"));
    set_shown(node_newGame, true);
    set_shown(node_edit, true);
}

// The text is taken by value: the caller has returned by the time the coroutine goes on, and a
// reference to its local would dangle.
mx::Task UI_Screen_ListBattles::show_text_after_idle_frame(Variant text) {
    co_await mx::next_idle_frame();
    call_if(node_textBox.to_object(), "setText", Array{text});
}

void UI_Screen_ListBattles::_on_NewGame_Button_button_up() {
    global_var* g = gv();
    if (!g || battle_content(g).empty()) return;
    if (!Lib_io_load_save::is_scenario_file_name(g->gameSession_scenarioName)) {
        print_line(WHO + "the scenario's name \"" + g->gameSession_scenarioName + "\" cannot name a save file.");
        return;
    }
    // An earlier Edit may have left the mode on.
    g->editorMode = false;
    g->GAME_SAVE_PATH = USER_DIR + "save_" + g->gameSession_scenarioName + ".json";
    g->goto_scene_fadeIn(battle_scene);
}

String UI_Screen_ListBattles::editor_file() const {
    global_var* g = gv();
    if (!g) return String();
    const String file = "editor_" + g->gameSession_scenarioName + ".xml";
    // An empty name is tested by itself, since the prefix and suffix would still make the file
    // name "editor_.xml". Both callers stop on "".
    if (g->gameSession_scenarioName.empty() || !Lib_io_load_save::is_scenario_file_name(file)) {
        print_line(WHO + "the scenario's name \"" + g->gameSession_scenarioName + "\" cannot name an editor file.");
        return String();
    }
    return USER_DIR + file;
}

// Three cases: without a draft the loaded battle is opened, less its description; with a draft and
// a title's row selected, the draft is loaded in its place; with the user's own row selected, the
// draft is the loaded battle already.
void UI_Screen_ListBattles::_on_Edit_Button_button_up() {
    global_var* g = gv();
    if (!g || battle_content(g).empty()) return;
    const String file = editor_file();
    if (file.empty()) return;
    g->editorMode = true;
    if (!g->file_exist(file)) {
        Dictionary meta = g->sharedMemoryDictionary["GAME_METADATA"].to_dictionary();
        Dictionary content = meta["Content"].to_dictionary();
        content.erase("mapDescription_obj");
        // The changed Content is put back into meta and meta into shared memory, so the change
        // arrives there even if to_dictionary gives copies.
        meta["Content"] = content;
        g->sharedMemoryDictionary["GAME_METADATA"] = meta;
    } else if (!g->GAME_SAVE_USER_CUTOMIZED) {
        // The selected row may have named a scene of its own; a draft opens in the default one, as
        // the "Custom:" rows do.
        battle_scene = battle_scene_default;
        if (auto* io = dynamic_cast<Lib_io_load_save*>(g->lib_IoLoadSave.get()))
            io->load_game_xmlWargame(file, g->gameSession_scenarioName);
        g->GAME_SAVE_USER_CUTOMIZED = true;
    }
    g->prepareUIfor_GameEditor();
    g->goto_scene_fadeIn(battle_scene);
}

// The file is found from the loaded scenario's name, not from the selected row.
void UI_Screen_ListBattles::_on_Delete_Button_button_up() {
    global_var* g = gv();
    if (!g) return;
    // Only the user's own file, in the per-user directory, is ever deleted.
    const String file = editor_file();
    if (file.empty() || !mx::FileAccess::file_exists(file)) return;
    g->file_delete(file);
    // Success is judged by looking for the file again. When it is still there, the list and the
    // buttons stay as they were.
    if (mx::FileAccess::file_exists(file)) {
        g->alertWindow("The scenario " + g->gameSession_scenarioName + " could not be deleted.");
        return;
    }
    for (const Variant& n : {node_delete, node_newGame, node_edit}) set_shown(n, false);
    if (List* list = dynamic_cast<List*>(node_list.to_object())) list->reload();
}

void UI_Screen_ListBattles::_on_Back_Button_button_up() {
    if (global_var* g = gv()) g->goback_scene_deferred(false);
}

void UI_Screen_ListBattles::_on_Scene__on_Scene_Loaded() { print_line(WHO + "loaded"); }

// The keyname is restored first, as both the reload and the selection depend on it. The first
// showing does not reload; later ones do, since a battle or the editor may have changed results
// and files.
void UI_Screen_ListBattles::_on_Scene__on_Scene_Show() {
    print_line(WHO + "shown");
    // The list's edition stays the title's, whatever a battle set meanwhile.
    if (global_var* g = gv(); g && !title_keyname.empty()) g->APPLICATION_TITLE_KEYNAME = title_keyname;
    List* list = dynamic_cast<List*>(node_list.to_object());
    if (list && showCount > 0) list->reload();
    // A negative index, when nothing is selected, becomes the first row. Loading again also puts
    // the list's battle back into shared memory after another scene used it.
    if (list) _on_ListContainer_Panel__on_ItemList_item_selected(std::max(0, list->getSelectedItemIndex()));
    // Raised last, because the selection handler tests for 0.
    ++showCount;
}

void UI_Screen_ListBattles::_on_Scene__on_Scene_Exit() {}

void UI_Screen_ListBattles::chooseEdition(const String& keyname) {
    if (!nodesBound) bind_nodes();
    global_var* g = gv();
    List* list = dynamic_cast<List*>(node_list.to_object());
    if (!g || !list) return;
    // The keyname becomes part of two paths below, so it must pass the same test as a file name.
    if (!Lib_io_load_save::is_scenario_file_name(keyname)) {
        print_line(WHO + "\"" + keyname + "\" names no edition");
        return;
    }
    // Kept here as well as in global_var, because the show handler writes this copy back on each
    // return to the list.
    title_keyname = keyname;
    g->APPLICATION_TITLE_KEYNAME = keyname;
    // The edition's own battle scene, when it has one, opens its battles by default.
    const String scene = "scenes/AppGames/" + keyname + "/Scene_Level_Battle_Template";
    // Set before the reload, since the user's rows take their scene from it. An edition without
    // its own scene keeps the default that was in force.
    if (mx::ResourceLoader::exists(scene)) battle_scene_default = scene;
    const String data = "assets/data/" + keyname + "/ListBattles.json";
    if (!g->file_exist(data)) print_line(WHO + "the edition " + keyname + " has no list of battles " + data);
    mx::Node* root = get_tree() ? get_tree()->get_root() : nullptr;
    if (mx::Node* title = root ? root->get_node(UI_PATH + "Title") : nullptr; title && title->has_property("text")) {
        // "Bellatrox" has 9 letters, so "BellatroxVetera" is shown as "Battles: Vetera"; another
        // keyname is shown whole.
        const String bare = starts_with(keyname, "Bellatrox") ? keyname.substr(9) : keyname;
        title->set("text", "Battles: " + bare);
    }
    // No battle of the previous edition stays ready to start.
    g->sharedMemoryDictionary.erase("GAME_METADATA");
    for (const Variant& n : {node_delete, node_newGame, node_edit}) set_shown(n, false);
    list->dataJsonFile = data;
    list->reload();
    if (!list->ItemListLabels.empty()) list->setSelectedItemIndex(0);
}

void UI_Screen_ListBattles::_on_Edition_Button_button_up(const String& keyname) { chooseEdition(keyname); }
