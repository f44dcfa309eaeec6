// The problem tree: building it from the store, adding, renaming, finding and deleting
// nodes, and opening the symptom and solution screens.
#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenProblems.h"

#include "engine/core/Json.h"
#include "engine/core/Print.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Tree.h"
#include "scenes/UI/MsgBox/InputMsgBox.h"
#include "scenes/UI/TreeView/TreeView.h"
#include "src/Applications/AI_ExpertSystem/ProblemStore.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_java.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::TreeItem;
using mx::Variant;
namespace ps = problem_store;

// Shows the problem store as a tree and edits it. Each folder or problem item carries its store
// dictionary, so adding, renaming and deleting change the shared dictionaries directly; adding and
// deleting then rebuild the whole tree. The selection lives in shared memory, where it survives a
// rebuild and tells the symptom and solution screens which problem to work on. Renaming, finding
// and deleting take two steps: a button notes what is pending and the input or answer handler
// finishes it.
MX_REGISTER_CLASS(Scene_UI_ScreenProblems)
void Scene_UI_ScreenProblems::_bind(mx::ClassBinder<Scene_UI_ScreenProblems>& b) {
    b.property("newProblemModelFileName", &Scene_UI_ScreenProblems::newProblemModelFileName);
    b.property("nodeProblemTexture", &Scene_UI_ScreenProblems::nodeProblemTexture);
    b.property("nodeSymptomTexture", &Scene_UI_ScreenProblems::nodeSymptomTexture);
    b.property("nodeSolutionTexture", &Scene_UI_ScreenProblems::nodeSolutionTexture);
    b.property("indexCounter", &Scene_UI_ScreenProblems::indexCounter);
    b.method("refreshProblems", &Scene_UI_ScreenProblems::refreshProblems);
    b.method("showSymptomsScreen", &Scene_UI_ScreenProblems::showSymptomsScreen);
    b.method("showSolutionsScreen", &Scene_UI_ScreenProblems::showSolutionsScreen);
    b.method("_on_Scene__on_Scene_Loaded", &Scene_UI_ScreenProblems::_on_Scene__on_Scene_Loaded);
    b.method("_on_Scene__on_Scene_Show", &Scene_UI_ScreenProblems::_on_Scene__on_Scene_Show);
    b.method("_on_Tree_Panel__on_ItemList_item_selected", &Scene_UI_ScreenProblems::_on_Tree_Panel__on_ItemList_item_selected);
    b.method("_on_Tree_Panel__on_ItemList_item_doubleClick",
             &Scene_UI_ScreenProblems::_on_Tree_Panel__on_ItemList_item_doubleClick);
    b.method("_on_AddFolderButton_button_up", &Scene_UI_ScreenProblems::_on_AddFolderButton_button_up);
    b.method("_on_AddProblemButton_button_up", &Scene_UI_ScreenProblems::_on_AddProblemButton_button_up);
    b.method("_on_RenameButton_button_up", &Scene_UI_ScreenProblems::_on_RenameButton_button_up);
    b.method("_on_DeleteButton_button_up", &Scene_UI_ScreenProblems::_on_DeleteButton_button_up);
    b.method("_on_FindButton_button_up", &Scene_UI_ScreenProblems::_on_FindButton_button_up);
    b.method("_on_InputMsgBox_YesNo__on_InputSelected", &Scene_UI_ScreenProblems::_on_InputMsgBox_YesNo__on_InputSelected);
    b.method("_on_InputBoxContainer_Panel__on_text_entered",
             &Scene_UI_ScreenProblems::_on_InputBoxContainer_Panel__on_text_entered);
    b.method("_on_Back_Button_button_up", &Scene_UI_ScreenProblems::_on_Back_Button_button_up);
    b.ready(&Scene_UI_ScreenProblems::_ready);
}

namespace {

const char* kTreePath = "Scene/UserInterface/UserInterfaceCanvasLayer/HSeparator/Middle/Tree_Panel";
const char* kInputPath = "Scene/UserInterface/UserInterfaceCanvasLayer/HSeparator/Bottom/InputBoxContainer_Panel";

// An empty path gives null, and the tree build then leaves the icon out.
mx::Ref<mx::Texture> icon(const String& path) {
    return path.empty() ? nullptr : mx::ResourceLoader::load_as<mx::Texture>(path);
}

// Gives "Symptoms(3)" for three entries and counts anything but an array as 0. The selection
// handler recognises these rows by how their text begins, so the name must stay in front.
String count_text(const String& name, const Variant& list) {
    return name + "(" + std::to_string(list.get_type() == Variant::ARRAY ? list.to_array().size() : 0) + ")";
}

bool starts_with(const String& s, const char* p) { return s.rfind(p, 0) == 0; }

// True when a problem anywhere in the level or below it holds the key.
bool problem_holds_key(const Dictionary& level, const String& key) {
    for (const auto& [k, v] : level) {
        if (v.get_type() != Variant::DICTIONARY) continue;
        Dictionary node = v.to_dictionary();
        // Keys are compared as text, so a stored number 5 and a stored "5" both match "5".
        if (ps::is_problem(node) && ps::key_text(node.get("Key", Variant())) == key) return true;
        if (problem_holds_key(node, key)) return true;
    }
    return false;
}

}  // namespace

void Scene_UI_ScreenProblems::_ready() {
    mx::Node* root = get_tree() ? get_tree()->get_root() : nullptr;
    tree_ = root ? dynamic_cast<TreeView*>(root->get_node(kTreePath)) : nullptr;
    input_ = root ? root->get_node(kInputPath) : nullptr;
    title_ = get_node("UserInterfaceCanvasLayer/HSeparator/Title");
    // The screen starts with nothing selected, whatever an earlier one left in shared memory.
    ps::set_selected(Variant());
    problemTex_ = icon(nodeProblemTexture);
    symptomTex_ = icon(nodeSymptomTexture);
    solutionTex_ = icon(nodeSolutionTexture);
    // The count starts at zero and is raised by the walk over the store, so it means little before
    // the first rebuild.
    indexCounter = 0;
    hide_input();
}

void Scene_UI_ScreenProblems::_on_Scene__on_Scene_Loaded() { mx::print_line("Scene_UI_ScreenProblems:_on_Scene_Loaded"); }

// The tree is built each time the scene is shown, which brings the counts up to date after rows
// were toggled on the symptom or solution screen.
void Scene_UI_ScreenProblems::_on_Scene__on_Scene_Show() { rebuild(); }

void Scene_UI_ScreenProblems::rebuild() {
    TreeView* tv = tree_.get();
    if (!tv) return;
    tv->clear();
    refreshProblems(ps::store(), tv->rootItem.get());
}

// ---- the tree build ---------------------------------------------------------------------

void Scene_UI_ScreenProblems::refreshProblems(const Dictionary& dictionary, TreeItem* parent) {
    Variant sel = ps::selected();
    // The key is read before the walk, because selecting an item during the walk writes the shared
    // selection. "-1" stands for no selection.
    const Variant selectedKey = ps::is_node(sel) ? sel.to_dictionary().get("Key", "-1") : Variant("-1");
    walk(dictionary, parent, selectedKey);
    // Read again, since the walk may have put another dictionary there.
    sel = ps::selected();
    if (ps::is_node(sel) && tree_.get()) tree_.get()->selectKeys(Array{sel.to_dictionary().get("Key", Variant())});
}

// Goes through one level and calls itself for each nested dictionary, with the new item as parent.
// Dictionaries become items, arrays become counted rows and plain values become "key=value" rows.
void Scene_UI_ScreenProblems::walk(const Dictionary& level, TreeItem* parent, const Variant& selectedKey) {
    TreeView* tv = tree_.get();
    if (!tv) return;
    for (const auto& [k, value] : level) {
        const String key = mx::str(k);
        if (key == Lib_io_jsonParser::JSON_HEADER_SECTION) continue;
        if (value.get_type() == Variant::DICTIONARY) {
            Dictionary node = value.to_dictionary();
            // Only a whole-number key moves the counter, and by one step.
            const int64_t n = ps::whole_number(node.get("Key", Variant()));
            // Keys 0, 1 and 2 met in that order lift the counter from 0 to 3, but a lone key 7
            // lifts it only to 1. The counter is therefore a proposal, not a free number, and
            // addNode checks it against the keys in use.
            if (n >= 0 && n >= indexCounter) ++indexCounter;
            const String label = mx::str(node.get("Label", ""));
            TreeItem* item = tv->addFolderToParent(label, node, parent);
            if (!item) continue;
            if (ps::is_problem(node)) {
                if (problemTex_) item->set_icon(0, problemTex_);
                Variant symptoms = node.get("Symptoms", Array());
                Variant solutions = node.get("Solutions", Array());
                // The row carries the array, not the problem, so the selection handler gets the
                // problem from the parent item.
                if (TreeItem* s = tv->addChildToParent(count_text("Symptoms", symptoms), symptoms, item); s && symptomTex_)
                    s->set_icon(0, symptomTex_);
                if (TreeItem* s = tv->addChildToParent(count_text("Solutions", solutions), solutions, item);
                    s && solutionTex_)
                    s->set_icon(0, solutionTex_);
            }
            walk(node, item, selectedKey);
            // Selected only after its children are built, so the handler finds the item complete
            // when it expands a problem. The test for "Key" keeps a node without one from being
            // compared.
            if (node.has("Key") && node["Key"] == selectedKey) select_item(item);
            continue;
        }
        if (value.get_type() == Variant::ARRAY) {
            // These two lists were already added as counted rows when the problem's own item was
            // made; without the skip they would show twice.
            if (starts_with(key, "Symptoms") || starts_with(key, "Solutions")) continue;
            tv->addChildToParent(count_text(key, value), value, parent);
            continue;
        }
        // These fields are left out of the tree; any other plain value, such as "Description",
        // gets a row.
        if (key == "Key" || key == "Type" || key == "ID" || key == "Label" || key == "DB") continue;
        tv->addChildToParent(key + "=" + mx::str(value), value, parent);
    }
}

void Scene_UI_ScreenProblems::select_item(TreeItem* item) {
    // Selecting from code raises no pick: the handling runs here.
    item->select(0);
    // The tree view's own note of the selected item is set by hand too, because selected_tree_item
    // falls back on it.
    if (TreeView* tv = tree_.get()) tv->selectedItem = item;
    _on_Tree_Panel__on_ItemList_item_selected(Variant(int64_t(-1)));
}

TreeItem* Scene_UI_ScreenProblems::selected_tree_item() const {
    TreeView* tv = tree_.get();
    if (!tv) return nullptr;
    mx::Tree* t = tv->treeNode.get();
    TreeItem* item = t ? t->get_selected() : nullptr;
    // The tree's live selection comes first; the item the tree view remembers serves when there is
    // none.
    return item ? item : tv->selectedItem.get();
}

// ---- selection --------------------------------------------------------------------------

void Scene_UI_ScreenProblems::_on_Tree_Panel__on_ItemList_item_selected(const Variant&) {
    // What happens depends on the item's datum: a node becomes the shared selection, a symptom or
    // solution row of a problem opens its screen, and any other row shows the details of the node
    // already selected.
    TreeItem* item = selected_tree_item();
    if (!item) return;
    global_var* g = get_global_var();
    Variant datum = item->get_metadata(0);
    const String text = item->get_text(0);
    // Tested before the text, so a folder labelled "Symptoms of flu" is selected like any other
    // and opens no screen.
    if (ps::is_node(datum)) {
        ps::set_selected(datum);
        if (ps::is_problem(datum)) item->set_collapsed(false);
        if (g && g->DEBUG) mx::print_line("Scene_UI_ScreenProblems: selected Obj: " + mx::JSON::print(datum));
        return;
    }
    TreeItem* parent = item->get_parent();
    const bool symptoms = starts_with(text, "Symptoms"), solutions = starts_with(text, "Solutions");
    if ((symptoms || solutions) && parent && ps::is_problem(parent->get_metadata(0))) {
        // The problem must be selected before the scene changes, because the next screen reads the
        // shared selection when it becomes ready.
        ps::set_selected(parent->get_metadata(0));
        if (symptoms) showSymptomsScreen();
        else showSolutionsScreen();
        return;
    }
    Variant sel = ps::selected();
    if (!ps::is_node(sel) || !g) return;
    Dictionary node = sel.to_dictionary();
    Variant picture = title_.get() && title_.get()->has_property("texture") ? title_.get()->get("texture") : Variant();
    // The label and description are those of the selected node, which need not be the parent of
    // the row that was picked.
    g->alertWindowTxtImage("Problem:\n" + mx::str(node.get("Label", "")) + "\n\n" + mx::str(node.get("Description", "")),
                           picture);
}

void Scene_UI_ScreenProblems::showSymptomsScreen() {
    if (global_var* g = get_global_var()) g->goto_scene_fadeIn(SCENE_SYMPTOMS);
}

void Scene_UI_ScreenProblems::showSolutionsScreen() {
    if (global_var* g = get_global_var()) g->goto_scene_fadeIn(SCENE_SOLUTIONS);
}

// ---- add, rename, find, delete ----------------------------------------------------------

void Scene_UI_ScreenProblems::addNode(bool problem) {
    global_var* g = get_global_var();
    if (!g) return;
    const String number = std::to_string(indexCounter);
    const String label = String(problem ? "Problem " : "Folder ") + number;
    Variant sel = ps::selected();
    // The new node goes into the selected node, or to the top of the store when nothing is
    // selected. Either way it is the shared dictionary, so the insertion below needs no writing
    // back.
    Dictionary parent = ps::is_node(sel) ? sel.to_dictionary() : ps::store();
    // A key the parent holds, or for a problem a key another problem holds (both would
    // share a cache file and a label on the web service): refused, and the next click
    // offers the next number.
    if (parent.has(number) || (problem && problem_holds_key(ps::store(), number))) {
        g->alertWindow("Please type a not already existing name.");
        ++indexCounter;
        return;
    }
    Dictionary node;
    if (problem) {
        Variant t = jsonParser()->json_2_dictionary(newProblemModelFileName);
        // The "Type" that makes a node a problem can only come from the template, as the lines
        // below set just the key and the label.
        if (t.get_type() == Variant::DICTIONARY) node = t.to_dictionary();
    }
    // Set after the template is taken over, so that they replace any key and label it brings.
    node["Key"] = number;
    node["Label"] = label;
    ++indexCounter;
    parent[number] = node;
    // Selecting the new node before the rebuild lets the walk find its key and select the new
    // item.
    ps::set_selected(node);
    rebuild();
}

void Scene_UI_ScreenProblems::show_input() {
    mx::Node* in = input_.get();
    if (!in) return;
    in->call("setText", "");
    in->set("visible", true);
    in->call("setFocus");
}

void Scene_UI_ScreenProblems::hide_input() {
    if (mx::Node* in = input_.get()) in->set("visible", false);
}

void Scene_UI_ScreenProblems::_on_RenameButton_button_up() {
    TreeItem* item = selected_tree_item();
    if (!item || !ps::is_node(item->get_metadata(0))) return;
    // The item is held until the text arrives; the input box itself does not know what its text is
    // for.
    pendingRename_ = item;
    show_input();
}

void Scene_UI_ScreenProblems::_on_FindButton_button_up() {
    pendingFind_ = true;
    show_input();
}

void Scene_UI_ScreenProblems::_on_InputBoxContainer_Panel__on_text_entered(const String& new_text) {
    global_var* g = get_global_var();
    if (TreeItem* item = pendingRename_.get()) {
        Dictionary node = item->get_metadata(0).to_dictionary();
        // The dictionary is the store's own, so the label changes there too. Only the text shown
        // is updated and the tree is not rebuilt; the node's key stays as it was.
        node["Label"] = new_text;
        item->set_text(0, new_text);
    } else if (pendingFind_ && g) {
        // The old selection is dropped before the search, so a search without a result leaves
        // nothing selected.
        ps::set_selected(Variant());
        Variant found = g->findDictNodeInDictionary(ps::store(), new_text);
        if (ps::is_node(found)) {
            ps::set_selected(found);
            if (tree_.get()) tree_.get()->selectKeys(Array{found.to_dictionary().get("Key", Variant())});
        } else {
            g->alertWindow("Can not found " + new_text);
        }
    }
    // Both notes are cleared whatever the outcome, so that a later text is not applied to an old
    // request.
    pendingRename_.reset();
    pendingFind_ = false;
    hide_input();
}

void Scene_UI_ScreenProblems::_on_DeleteButton_button_up() {
    TreeItem* item = selected_tree_item();
    global_var* g = get_global_var();
    if (!item || !g || !ps::is_node(item->get_metadata(0))) return;
    // Nothing is deleted yet; the item waits for the answer to the question.
    pendingDelete_ = item;
    g->alertInputWindow_YesNo("Do you want to delete " + item->get_text(0) + "?");
}

void Scene_UI_ScreenProblems::_on_InputMsgBox_YesNo__on_InputSelected(int index) {
    TreeItem* item = pendingDelete_.get();
    // Cleared before the answer is looked at, so a "no" also forgets the item.
    pendingDelete_.reset();
    if (!item || index != InputMsgBox::INPUT_YES) return;
    Dictionary node = item->get_metadata(0).to_dictionary();
    TreeItem* parentItem = item->get_parent();
    Variant parentDatum = parentItem ? parentItem->get_metadata(0) : Variant();
    // An item at the top has a parent without a node as its datum, and its dictionary is then
    // found in the store itself.
    Dictionary parent = ps::is_node(parentDatum) ? parentDatum.to_dictionary() : ps::store();
    // The node goes under the key it is stored at.
    for (const auto& [k, v] : parent) {
        // The entry is found by identity, not by equal content or by its "Key" field, so a twin
        // with the same fields is left alone and a node stored under a different name is still
        // found.
        if (v.get_type() == Variant::DICTIONARY && v.to_dictionary().same_as(node)) {
            parent.erase(k);
            // The loop has to stop here, because the erase changed the dictionary it was going
            // through.
            break;
        }
    }
    // Without this the shared selection would keep the deleted node, and the next node added would
    // go into it instead of the store.
    ps::set_selected(Variant());
    rebuild();
}

void Scene_UI_ScreenProblems::_on_Back_Button_button_up() {
    if (global_var* g = get_global_var()) g->goback_scene_deferred(false);
}
