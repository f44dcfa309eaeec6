// The symptom and solution screens' shared part: the tree view, the toggle, the details
// and the reply handler.
#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenProblemRows.h"

#include "engine/core/Json.h"
#include "engine/core/Print.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Tree.h"
#include "scenes/UI/TreeView/TreeView.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/Applications/AI_ExpertSystem/ProblemStore.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
namespace ps = problem_store;

// Joins a list from the web to one problem of the store. A subclass requests its list in
// refreshFromNetwork, getData_Handler unpacks the reply and hands it to the subclass's listReply,
// and usableRows, groupedList and showList are the steps from table to marked tree. Toggling a row
// edits the problem's own array in place, then marks the rows again and tells the subclass through
// rowAdded or rowRemoved.
MX_REGISTER_CLASS(Scene_UI_ScreenProblemRows)
void Scene_UI_ScreenProblemRows::_bind(mx::ClassBinder<Scene_UI_ScreenProblemRows>& b) {
    b.property("problem", &Scene_UI_ScreenProblemRows::problem);
    b.method("refreshFromNetwork", &Scene_UI_ScreenProblemRows::refreshFromNetwork);
    b.method("getData_Handler", &Scene_UI_ScreenProblemRows::getData_Handler);
    b.method("_on_Scene__on_Scene_Loaded", &Scene_UI_ScreenProblemRows::_on_Scene__on_Scene_Loaded);
    b.method("_on_AddTreeItem_button_up", &Scene_UI_ScreenProblemRows::_on_AddTreeItem_button_up);
    b.method("_on_ShowDetailsButton_button_up", &Scene_UI_ScreenProblemRows::_on_ShowDetailsButton_button_up);
    b.method("_on_Tree_Panel__on_ItemList_item_doubleClick",
             &Scene_UI_ScreenProblemRows::_on_Tree_Panel__on_ItemList_item_doubleClick);
    b.method("_on_RefreshButton_button_up", &Scene_UI_ScreenProblemRows::_on_RefreshButton_button_up);
    b.method("_on_Back_Button_button_up", &Scene_UI_ScreenProblemRows::_on_Back_Button_button_up);
    b.ready(&Scene_UI_ScreenProblemRows::_ready);
}

void Scene_UI_ScreenProblemRows::_ready() {
    mx::Node* root = get_tree() ? get_tree()->get_root() : nullptr;
    tree_ = root ? dynamic_cast<TreeView*>(
                       root->get_node("Scene/UserInterface/UserInterfaceCanvasLayer/HSeparator/Middle/Tree_Panel"))
                 : nullptr;
    title_ = get_node("UserInterfaceCanvasLayer/HSeparator/Title");
    // The problem is taken from the shared selection once, here, so it must be selected before
    // this screen opens. A selected folder, which has no "Type", leaves it nil.
    problem = ps::is_problem(ps::selected()) ? ps::selected() : Variant();
}

Array Scene_UI_ScreenProblemRows::problemList() const {
    if (!ps::is_problem(problem)) return Array();
    Dictionary p = problem.to_dictionary();
    // A missing or malformed list is replaced inside the problem itself, so that the array
    // returned is the stored one and a caller's changes reach the store. Without a problem the
    // caller gets a loose empty array.
    if (p[listKey()].get_type() != Variant::ARRAY) p[listKey()] = Array();
    return p[listKey()].to_array();
}

void Scene_UI_ScreenProblemRows::markRows() {
    if (TreeView* tv = tree_.get()) tv->selectKeys(problemList());
}

void Scene_UI_ScreenProblemRows::showList(const Dictionary& grouped) {
    TreeView* tv = tree_.get();
    if (!tv) return;
    tv->setDataDictionary(grouped, nullptr);
    // Marking comes after the data is set, since it looks for the problem's ids among the rows now
    // shown.
    markRows();
}

Array Scene_UI_ScreenProblemRows::usableRows(const Variant& table, const String& who) {
    if (!table.is_array()) return Array();
    bool all = true;
    for (const Variant& row : table.as_array_ref()) all = all && row.is_array() && row.as_array_ref().size() >= 3;
    // A table with only usable rows is returned as it is; otherwise a new array is filled. Of rows
    // with 3, 2 and 4 values, the first and third remain and the second is printed.
    if (all) return table.to_array();
    Array rows;
    for (const Variant& row : table.as_array_ref()) {
        if (row.is_array() && row.as_array_ref().size() >= 3) {
            rows.push_back(row);
            continue;
        }
        mx::print_line(who + ": a reply row with fewer than three values skipped: " + mx::str(row));
    }
    return rows;
}

Dictionary Scene_UI_ScreenProblemRows::groupedList(const Array& rows) {
    Dictionary grouped = jsonParser()->array_2_dictionary(rows, 1);
    grouped[Lib_io_jsonParser::JSON_HEADER_SECTION] = Lib_io_jsonParser::JSON_HEADER_DICTIONARY();
    return grouped;
}

// ---- toggle and details -----------------------------------------------------------------

void Scene_UI_ScreenProblemRows::_on_AddTreeItem_button_up() {
    TreeView* tv = tree_.get();
    mx::TreeItem* item = tv ? tv->selectedItem.get() : nullptr;
    if (!item || !ps::is_problem(problem)) return;
    Variant row = item->get_metadata(0);
    // Only an item that carries a row array can be toggled; a group, which carries a dictionary,
    // is ignored.
    if (!row.is_array() || row.as_array_ref().empty()) return;
    // Ids are kept as text, so a numeric 7 from a reply matches the "7" in the list.
    const String id = mx::str(row.as_array_ref()[0]);
    Array list = problemList();
    if (list.has(id)) {
        // The array is the problem's own, so nothing has to be stored back: toggling "7" turns
        // ["4", "7"] into ["4"], and toggling it again appends it at the end.
        list.erase(id);
        markRows();
        rowRemoved(id);
    } else {
        list.push_back(id);
        markRows();
        rowAdded(id);
    }
}

void Scene_UI_ScreenProblemRows::showDetails() {
    TreeView* tv = tree_.get();
    mx::TreeItem* item = tv ? tv->selectedItem.get() : nullptr;
    global_var* g = get_global_var();
    if (!item || !g) return;
    Variant datum = item->get_metadata(0);
    String text = detailsTitle();
    // A row shows all its values, one to a line, while a group shows only the keys of what it
    // holds.
    if (datum.is_array())
        for (const Variant& v : datum.as_array_ref()) text += mx::str(v) + "\n";
    else if (datum.is_dictionary())
        for (const auto& [k, v] : datum.to_dictionary()) text += mx::str(k) + "\n";
    mx::Node* t = title_.get();
    g->alertWindowTxtImage(text, t && t->has_property("texture") ? t->get("texture") : Variant());
}

void Scene_UI_ScreenProblemRows::_on_Back_Button_button_up() {
    if (global_var* g = get_global_var()) g->goback_scene_deferred(false);
}

// ---- replies ----------------------------------------------------------------------------

void Scene_UI_ScreenProblemRows::getData_Handler(const Variant& parameters) {
    web_reply::Reply r;
    // Replies with another tag are dropped here without a word, so a subclass must send its list
    // request with DATA_TO_DICTIONARY first and the file name second.
    if (!web_reply::take(parameters, "getData_Handler", nullptr, r) || r.tag != "DATA_TO_DICTIONARY") return;
    listReply(r.id, web_reply::table_of(r.body), web_reply::text_of_body(r.body), mx::str(r.args.get(1, "")));
}
