// The shared user scenarios.
#include "src/AppGames/Bellatrox/UI_Screen_ListBattlesUserCustomized.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/io/DirAccess.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/SceneTree.h"
#include "scenes/UI/AppMessages/AppMessage_Write.h"
#include "scenes/UI/List/List.h"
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

// Lists the scenarios users share through a web service, keeps downloaded ones as files in the
// per-user directory, and starts or edits them. Selecting a row loads its file, if there is one,
// into shared memory and sets the buttons; New game and Edit then work on that loaded battle.
// Download, like, unlike and delete go out through send, and the answer comes to
// getData_HttpHandler, where its tag decides between storing a scenario and refreshing the list.
// File names hold the title's keyname and the record id, so both the lookup of one file and the
// directory listing depend on the keyname in global_var.
MX_REGISTER_CLASS(UI_Screen_ListBattlesUserCustomized)

using Screen = UI_Screen_ListBattlesUserCustomized;

void UI_Screen_ListBattlesUserCustomized::_bind(mx::ClassBinder<UI_Screen_ListBattlesUserCustomized>& b) {
    b.ready(&Screen::initScene);
    b.property("battle_scene_default", &Screen::battle_scene_default);
    b.property("battle_scene", &Screen::battle_scene);
    b.property("title_keyname", &Screen::title_keyname);
    b.property("node_list", &Screen::node_list);
    b.method("initScene", &Screen::initScene);
    b.method("_on_ListContainer_Panel__on_ItemList_items_loaded", &Screen::_on_ListContainer_Panel__on_ItemList_items_loaded);
    b.method("_on_ListContainer_Panel__on_ItemList_item_selected", &Screen::_on_ListContainer_Panel__on_ItemList_item_selected);
    b.method("updateListIcons", &Screen::updateListIcons);
    b.method("_on_NewGame_Button_button_up", &Screen::_on_NewGame_Button_button_up);
    b.method("_on_Download_Button_button_up", &Screen::_on_Download_Button_button_up);
    b.method("_on_Like_Button_button_up", &Screen::_on_Like_Button_button_up);
    b.method("_on_Disike_Button_button_up", &Screen::_on_Disike_Button_button_up);
    b.method("_on_Delete_Button_button_up", &Screen::_on_Delete_Button_button_up);
    b.method("_on_Msg_Button_button_up", &Screen::_on_Msg_Button_button_up);
    b.method("_on_ShowMine_Button_button_up", &Screen::_on_ShowMine_Button_button_up);
    b.method("_on_ShowAll_Button_button_up", &Screen::_on_ShowAll_Button_button_up);
    b.method("_on_Edit_Button_button_up", &Screen::_on_Edit_Button_button_up);
    b.method("_on_InputMsgBox_YesNo__on_InputSelected", &Screen::_on_InputMsgBox_YesNo__on_InputSelected);
    b.method("_on_Back_Button_button_up", &Screen::_on_Back_Button_button_up);
    b.method("getData_HttpHandler", &Screen::getData_HttpHandler);
}

namespace {

const String WHO = "UI_Screen_ListBattlesUserCustomized: ";

// An empty text, a sign, a blank or more than 18 digits fails. Ids pass this test before they go
// into a file name or a request.
bool all_digits(const String& s) {
    return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A missing cell and a nil one both give "", so callers need one test for "no value".
String cell(const Array& row, int col) {
    const Variant v = row.get(col, String());
    return v.is_nil() ? String() : mx::str(v);
}

// Accepts a null g and answers false. Content has to be a dictionary, but may be an empty one.
bool has_battle(global_var* g) {
    const Variant meta = g ? g->sharedMemoryDictionary.get("GAME_METADATA") : Variant();
    return meta.is_dictionary() && meta.to_dictionary().get("Content").is_dictionary();
}

Variant texture_of_holder(Node* list, const char* holder) {
    Node* n = list ? list->get_node(holder) : nullptr;
    return n ? n->get("texture") : Variant();
}

String caller_id() {
    global_var* g = get_global_var();
    return g ? g->USERABSOLUTEID_HW : String();
}

// Goes with the like, unlike and delete requests next to caller_id; a download is asked for
// without it.
String installation_secret() {
    global_var* g = get_global_var();
    return g && g->authenticatedUser ? g->authenticatedUser->getSharedScenarioSecret() : String();
}

}  // namespace

String Screen::downloaded_file(const String& record_id) {
    global_var* g = get_global_var();
    if (!g || !all_digits(record_id)) return String();
    return USER_DIR + "customMap_" + g->APPLICATION_TITLE_KEYNAME + "_" + record_id + ".xml";
}

// Returns "" for a usable scenario, otherwise the reason, worded to follow "is refused: " in the
// log. The text is read to its end, so an error after the first element is found too.
String Screen::scenario_text_problem(const String& text) {
    // A plain text search made before parsing, so the parser is never given such a text. It also
    // refuses one that merely quotes these words in a comment.
    if (text.find("<!DOCTYPE") != String::npos || text.find("<!ENTITY") != String::npos)
        return "it holds a document type or entity declaration";
    mx::XMLParser parser;
    if (parser.open_buffer(text) != mx::OK) return "it cannot be read as XML";
    String root;
    for (;;) {
        const mx::Error err = parser.read();
        // The end of the file is reported as an error code as well, so it must be tested before
        // the general failure.
        if (err == mx::XMLParser::ERR_FILE_EOF) break;
        if (err != mx::OK) return "it is not XML (line " + std::to_string(parser.get_current_line()) + ")";
        if (root.empty() && parser.get_node_type() == mx::XMLParser::NODE_ELEMENT) root = parser.get_node_name();
    }
    // The root stays empty when no element was found, and such a text is refused here.
    return root == "Content" ? String() : String("it is not a scenario");
}

void Screen::bind_nodes() {
    Node* root = get_tree() ? get_tree()->get_root() : nullptr;
    auto at = [root](const String& rel) { return Variant(root ? root->get_node(UI_PATH + rel) : nullptr); };
    const String buttons = "Bottom/ButtonToolbar/Buttons/";
    node_list = at("Middle/ListContainer_Panel");
    node_newGame = at(buttons + "NewGame_Button");
    node_download = at(buttons + "Download_Button");
    node_like = at(buttons + "Like_Button");
    node_dislike = at(buttons + "Disike_Button");
    node_msg = at(buttons + "Msg_Button");
    node_showMine = at(buttons + "ShowMine_Button");
    node_showAll = at(buttons + "ShowAll_Button");
    node_edit = at(buttons + "Edit_Button");
    node_delete = at(buttons + "Delete_Button");
    nodesBound = true;
}

Node* Screen::button(const Variant& v) const { return dynamic_cast<Node*>(v.to_object()); }
void Screen::show_button(const Variant& v, bool on) { ui_kit::set_visible(button(v), on); }

void Screen::initScene() {
    if (!nodesBound) bind_nodes();
    battle_scene = battle_scene_default;
    if (global_var* g = get_global_var()) {
        // Undoes what open_editor set when the user comes to this screen anew.
        g->editorMode = false;
        if (!title_keyname.empty()) g->APPLICATION_TITLE_KEYNAME = title_keyname;
    }
}

// A row too short to reach COL_MY_LIKE comes back as an empty array, as does no selection. The
// button handlers can therefore test row.empty() alone.
Array Screen::selected_row() const {
    List* list = dynamic_cast<List*>(node_list.to_object());
    const int i = list ? list->getSelectedItemIndex() : -1;
    if (!list || i < 0 || i >= list->ItemListValues.size()) return Array();
    const Variant v = list->ItemListValues[i];
    return v.is_array() && v.to_array().size() > COL_MY_LIKE ? v.to_array() : Array();
}

void Screen::_on_ListContainer_Panel__on_ItemList_items_loaded() { updateListIcons(); }

// The record ids of the title's downloaded files in the per-user directory, from one listing.
std::unordered_set<String> Screen::downloaded_ids() {
    std::unordered_set<String> ids;
    global_var* g = get_global_var();
    std::vector<mx::DirAccess::Entry> entries;
    // When the directory cannot be listed the set is empty, and every row counts as not
    // downloaded.
    if (!g || !mx::DirAccess::list(USER_DIR, entries)) return ids;
    const String prefix = "customMap_" + g->APPLICATION_TITLE_KEYNAME + "_";
    for (const auto& e : entries) {
        const String& n = e.name;
        // The length is tested first: it ensures at least one character of id between prefix and
        // ".xml", and keeps the unsigned subtractions from wrapping around.
        if (e.is_dir || n.size() <= prefix.size() + 4 || n.compare(0, prefix.size(), prefix) != 0 ||
            n.compare(n.size() - 4, 4, ".xml") != 0)
            continue;
        // For "customMap_BellatroxVetera_42.xml" the prefix has 26 of the 32 characters, so 32 -
        // 26 - 4 = 2 are taken: "42".
        const String id = n.substr(prefix.size(), n.size() - prefix.size() - 4);
        // Also drops files of a title whose keyname continues this one: with the keyname "A",
        // "customMap_A_B_7.xml" gives "B_7", which is no number.
        if (all_digits(id)) ids.insert(id);
    }
    return ids;
}

// Rebuilds each row's label and icon from its cells, never from the old label, so it can run again
// after any change without adding the same words twice.
void Screen::updateListIcons() {
    if (!nodesBound) bind_nodes();
    List* list = dynamic_cast<List*>(node_list.to_object());
    if (!list || !get_global_var()) return;
    const int selected = list->getSelectedItemIndex();
    const Variant iconEmpty = texture_of_holder(list, "IconEmpty");
    const Variant iconDownload = texture_of_holder(list, "IconDownload");
    const Variant iconLike = texture_of_holder(list, "IconLike");
    const std::unordered_set<String> downloaded = downloaded_ids();
    const Variant unknown = String("Unknown");
    String label;
    for (int i = 0; i < list->ItemListValues.size(); ++i) {
        const Variant& value = list->ItemListValues[i];
        if (!value.is_array()) continue;
        Array row = value.to_array();
        // The cells are indexed without a bounds check below, so a short row must be left out
        // here.
        if (row.size() <= COL_MY_LIKE) continue;
        const std::vector<Variant>& c = row.items();
        auto text = [&c](int col) -> String { return c[size_t(col)].is_string() ? c[size_t(col)].to_string() : mx::str(c[size_t(col)]); };
        // The replacement is stored with the row by setRow, and is then what the message window
        // gets as the author's id.
        if (text(COL_AUTHOR_ID).empty()) row.set(COL_AUTHOR_ID, unknown);
        const String author = text(COL_AUTHOR_NAME);
        // Version 2 of "Alpha" by Ann with 3 likes reads "Alpha v.2 by Ann", the date in brackets,
        // then " tot likes 3". The likes are left out when the author's name is empty.
        label = text(COL_NAME);
        label += " v.";
        label += text(COL_VERSION);
        label += " by ";
        label += author;
        label += " (";
        label += text(COL_DATE);
        label += ")";
        if (!author.empty()) label += " tot likes " + text(COL_LIKES);
        // The cell holds the id of the user's own like, not a flag: filled means liked, and the
        // unlike request sends it.
        const bool liked = !text(COL_MY_LIKE).empty();
        if (liked) label += " (I like it)";
        const bool isDownloaded = downloaded.count(text(COL_ID)) > 0;
        // Not being downloaded comes first: a liked scenario without its file still gets the empty
        // icon.
        const Variant& icon = !isDownloaded ? iconEmpty : liked ? iconLike : iconDownload;
        // The selected row's state can change while it stays selected, for instance by a download,
        // so its buttons are adjusted here too. A row that is not downloaded leaves them alone.
        if (i == selected && isDownloaded) {
            show_button(node_newGame, true);
            if (!liked) show_button(node_like, true);
            else {
                show_button(node_like, false);
                show_button(node_download, false);
            }
        }
        list->setRow(i, label, row, icon);
    }
}

void Screen::_on_ListContainer_Panel__on_ItemList_item_selected(int index) {
    global_var* g = get_global_var();
    List* list = dynamic_cast<List*>(node_list.to_object());
    if (!g || !list) return;
    // Set before the index is tested, so it holds on this screen even when nothing is selected.
    g->GAME_SAVE_USER_CUTOMIZED = true;
    if (index < 0 || index >= list->ItemListValues.size()) return;
    battle_scene = battle_scene_default;
    // Hidden first; only the branch for a downloaded scenario shows it again.
    show_button(node_msg, false);
    const Variant v = list->ItemListValues[index];
    const Array row = v.is_array() ? v.to_array() : Array();
    // Four cells are enough to go on; cell gives "" for a later one that is missing.
    if (row.size() <= 3) return;
    const String file = downloaded_file(cell(row, COL_ID));
    // Nothing is loaded for a row without its file, and New game is hidden, so the battle of an
    // earlier row cannot be started from this one.
    if (!file.empty() && g->file_exist(file)) {
        if (auto* io = dynamic_cast<Lib_io_load_save*>(g->lib_IoLoadSave.get()))
            io->load_game_xmlWargame(file, cell(row, COL_NAME));
        show_button(node_newGame, true);
        show_button(node_msg, true);
        const bool liked = !cell(row, COL_MY_LIKE).empty();
        // Like and unlike exclude each other, and both need the downloaded file.
        show_button(node_like, !liked);
        show_button(node_dislike, liked);
        show_button(node_download, false);
    } else {
        show_button(node_newGame, false);
        show_button(node_like, false);
        show_button(node_dislike, false);
        show_button(node_download, true);
    }
    // Compared with this user's id, so the button appears on the user's own records.
    show_button(node_delete, cell(row, COL_OWNER) == caller_id());
}

void Screen::_on_NewGame_Button_button_up() {
    global_var* g = get_global_var();
    if (!g || !has_battle(g)) return;
    const String name = g->gameSession_scenarioName;
    // The complete file name is tested, as the scenario's name comes from the loaded file: "Alpha"
    // gives "save_Alpha.json".
    if (!Lib_io_load_save::is_scenario_file_name("save_" + name + ".json")) {
        print_line(WHO + "the scenario's name \"" + name + "\" cannot name a save file.");
        return;
    }
    g->editorMode = false;
    g->GAME_SAVE_PATH = USER_DIR + "save_" + name + ".json";
    g->goto_scene_fadeIn(battle_scene);
}

// Returns false when nothing was sent, and callers change their buttons only on true. The args
// come back with the answer: the first is the tag, an optional second the file to delete.
bool Screen::send(const String& operation, const Array& values, const Array& args) {
    global_var* g = get_global_var();
    if (!g || !g->NETWORK_ACTIVE) return false;
    Lib_network_DataLayer* net = web_reply::data_layer();
    if (!net) return false;
    net->getOperation(operation, values, this, "getData_HttpHandler", args);
    return true;
}

void Screen::_on_Download_Button_button_up() {
    const Array row = selected_row();
    const String id = cell(row, COL_ID);
    if (row.empty()) return;
    if (!all_digits(id)) {
        print_line(WHO + "the row's record id \"" + id + "\" is not a number; nothing downloaded.");
        return;
    }
    // Hidden while the download is under way; the selection made again after the answer shows it
    // once the file is there.
    if (send("SHARED_SCENARIO_GET", Array{id}, Array{"GET_DATA"})) show_button(node_newGame, false);
}

// The buttons change as soon as the request is sent. The new like's id arrives with the list that
// is loaded again after the answer.
void Screen::_on_Like_Button_button_up() {
    const Array row = selected_row();
    if (row.empty() || !all_digits(cell(row, COL_ID))) return;
    if (!send("SHARED_SCENARIO_LIKE", Array{cell(row, COL_ID), caller_id(), installation_secret()}, Array{"UPDATE"}))
        return;
    show_button(node_like, false);
    show_button(node_dislike, true);
}

void Screen::_on_Disike_Button_button_up() {
    const Array row = selected_row();
    // Sends the id of the like, not of the scenario. While that cell is empty, as before the list
    // has been loaded again after a like, nothing is sent.
    if (row.empty() || !all_digits(cell(row, COL_MY_LIKE))) return;
    if (!send("SHARED_SCENARIO_UNLIKE", Array{cell(row, COL_MY_LIKE), caller_id(), installation_secret()},
              Array{"UPDATE"}))
        return;
    show_button(node_like, true);
    show_button(node_dislike, false);
}

void Screen::_on_Delete_Button_button_up() {
    const Array row = selected_row();
    if (row.empty() || !all_digits(cell(row, COL_ID))) return;
    // The local file goes only once the service has removed the record.
    const String file = downloaded_file(cell(row, COL_ID));
    // The file's path travels in the args and is read again in getData_HttpHandler, so a change of
    // selection in between cannot lead to another file.
    if (!send("SHARED_SCENARIO_DELETE", Array{cell(row, COL_ID), cell(row, COL_MY_LIKE), caller_id(), installation_secret()},
              Array{"UPDATE", file}))
        return;
    for (const Variant& b : {node_like, node_dislike, node_delete, node_newGame, node_download}) show_button(b, false);
}

void Screen::_on_Msg_Button_button_up() {
    const Array row = selected_row();
    global_var* g = get_global_var();
    Node* layer = g ? g->userInterfaceCanvasLayer.get() : nullptr;
    auto* writer = layer ? dynamic_cast<AppMessage_Write*>(layer->get_node("AppMessage_Write")) : nullptr;
    // Without a full row or the message window in the canvas layer the click does nothing.
    if (row.empty() || !writer) return;
    writer->show(row[COL_AUTHOR_ID], cell(row, COL_AUTHOR_NAME));
}

void Screen::reload_list() {
    if (List* list = dynamic_cast<List*>(node_list.to_object())) list->reload();
}

void Screen::_on_ShowMine_Button_button_up() {
    // The parameter must be set before the reload, which uses it to ask for the user's own
    // records.
    if (List* list = dynamic_cast<List*>(node_list.to_object())) list->urlDataParam = LIST_MINE;
    reload_list();
    updateListIcons();
    // Each of the two buttons hides itself and shows the other, so the visible one names the view
    // that can be switched to.
    show_button(node_showMine, false);
    show_button(node_showAll, true);
}

void Screen::_on_ShowAll_Button_button_up() {
    if (List* list = dynamic_cast<List*>(node_list.to_object())) list->urlDataParam = LIST_ALL;
    reload_list();
    updateListIcons();
    show_button(node_showMine, true);
    show_button(node_showAll, false);
}

// Does not test global_var or the battle; both callers have done so. The mode is set before the
// editor's interface is prepared and the scene opens.
void Screen::open_editor() {
    global_var* g = get_global_var();
    g->editorMode = true;
    g->prepareUIfor_GameEditor();
    g->goto_scene_fadeIn(battle_scene);
}

// An existing draft is not opened directly: the question is shown and this returns, and
// _on_InputMsgBox_YesNo__on_InputSelected goes on from there. Without a draft the loaded scenario
// opens at once.
void Screen::_on_Edit_Button_button_up() {
    global_var* g = get_global_var();
    if (!g || !has_battle(g)) return;
    const String draft = "editor_" + g->gameSession_scenarioName + ".xml";
    if (!Lib_io_load_save::is_scenario_file_name(draft)) {
        print_line(WHO + "the scenario's name \"" + g->gameSession_scenarioName + "\" cannot name an editor file.");
        return;
    }
    if (g->file_exist(USER_DIR + draft)) {
        Node* root = get_tree() ? get_tree()->get_root() : nullptr;
        Node* box = root ? root->get_node("Scene/UserInterface/UserInterfaceCanvasLayer/InputMsgBox_YesNo") : nullptr;
        if (box) {
            ui_kit::call_if(box, "setText", Array{DRAFT_QUESTION});
            ui_kit::set_visible(box, true);
        }
        return;
    }
    open_editor();
}

void Screen::_on_InputMsgBox_YesNo__on_InputSelected(int index) {
    global_var* g = get_global_var();
    if (!g || !has_battle(g)) return;
    // Yes: the saved draft is edited; No: the selected scenario as it was downloaded.
    if (index == 1)
        if (auto* io = dynamic_cast<Lib_io_load_save*>(g->lib_IoLoadSave.get()))
            io->load_game_xmlWargame(USER_DIR + "editor_" + g->gameSession_scenarioName + ".xml",
                                     g->gameSession_scenarioName);
    // Tested again because loading the draft may have changed what shared memory holds.
    if (!has_battle(g)) return;
    open_editor();
}

void Screen::_on_Back_Button_button_up() {
    if (global_var* g = get_global_var()) g->goback_scene_deferred(false);
}

// Writes the first row of the answer to its file. The name comes from the id in the answer, not
// from the selected row, so the user may select another row while waiting.
void Screen::store_download(const Variant& body) {
    const Variant table = web_reply::table_of(body);
    if (!table.is_array() || table.to_array().empty()) return;
    const Array row = table.to_array()[0].to_array();
    const String id = cell(row, 0);
    const String file = downloaded_file(id);
    if (file.empty()) {
        print_line(WHO + "the reply's record id \"" + id + "\" is not a number; nothing written.");
        return;
    }
    // The escapes are undone before the check, so that the text checked is exactly the text
    // written.
    const String text = Lib_network_DataLayer::restoreStringSpecialChars(cell(row, 4));
    const String problem = scenario_text_problem(text);
    // Refusing before the write leaves an earlier download of the same record as it was.
    if (!problem.empty()) {
        print_line(WHO + "the download of record " + id + " is refused: " + problem + "; nothing written.");
        return;
    }
    textParser()->writeToTextFile(file, text);
}

// Takes the answers to all four requests. The test for a missing connection at the end is outside
// the branches, so it runs after a failed answer too.
void Screen::getData_HttpHandler(const Variant& parameters) {
    web_reply::Reply r;
    if (web_reply::take(parameters, WHO + "getData_HttpHandler", nullptr, r)) {
        if (r.tag == "GET_DATA") {
            // The order matters: the file must exist before the directory is listed for the icons,
            // and the selection made again then loads it and shows New game.
            store_download(r.body);
            updateListIcons();
            if (List* list = dynamic_cast<List*>(node_list.to_object()))
                _on_ListContainer_Panel__on_ItemList_item_selected(list->getSelectedItemIndex());
        } else if (r.tag == "UPDATE") {
            if (web_reply::executed(r.body)) {
                // Only a delete request carries a second argument; after a like or an unlike this
                // is "" and no file is touched.
                const String file = mx::str(r.args.get(1, String()));
                global_var* g = get_global_var();
                if (g && !file.empty() && g->file_exist(file)) g->file_delete(file);
                // Brings the new likes and like ids, or the list without the deleted record.
                reload_list();
                updateListIcons();
            } else {
                // The service did not carry out the change, so the local file stays.
                web_reply::alert("Network save error:\n" + web_reply::text_of_body(r.body));
            }
        }
    }
    global_var* g = get_global_var();
    if (g && g->NETWORK_REQUIRED && !g->NETWORK_ACTIVE && g->toolbar.get())
        g->alertWindow("The game requires an internet connection");
}
