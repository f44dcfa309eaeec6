// The tree view: building folders and leaves from a dictionary, marking keys, picks.
#include "scenes/UI/TreeView/TreeView.h"

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/io/ResourceLoader.h"
#include "engine/ui/Label.h"
#include "engine/ui/Tree.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"

using mx::Array;
using mx::String;
using mx::TreeItem;
using mx::Variant;

// Fills a child Tree from nested dictionaries and reports what the user picks in it. Each inner
// dictionary becomes a folder and is walked recursively; other members become leaves, and the
// source value travels along as the item's metadata. Marking and picking later work from that
// metadata alone, so its shape (dictionary with "Key", or array with the id first) matters as much
// as the label. nodeArray lists the folders and leaves made since the last clear(), without the
// hidden root.
MX_REGISTER_CLASS(TreeView)
void TreeView::_bind(mx::ClassBinder<TreeView>& b) {
    b.property("dataFile", &TreeView::dataFile);
    b.property("label", &TreeView::getLabel, &TreeView::setLabel);
    b.property("treeCollapsedDefault", &TreeView::treeCollapsedDefault);
    b.property("nodeTexture", &TreeView::nodeTexture);
    b.property("nodeTextureObj", &TreeView::get_nodeTextureObj);
    b.property("nodeSelectedTextureObj", &TreeView::get_nodeSelectedTextureObj);
    b.property("nodeSelectedTexture", &TreeView::nodeSelectedTexture);
    b.property("folderTexture", &TreeView::folderTexture);
    b.property("jsonVersion", &TreeView::jsonVersion);
    b.property("jsonFormat", &TreeView::jsonFormat);
    b.property("treeNode", &TreeView::treeNode);
    b.property("rootItem", &TreeView::rootItem);
    b.property("nodeArray", &TreeView::nodeArray);
    b.property("selectedItem", &TreeView::selectedItem);
    b.property("selectedItemIndex", &TreeView::selectedItemIndex);
    b.property("selectedItemValue", &TreeView::selectedItemValue);
    b.method("setDataDictionary", &TreeView::setDataDictionary);
    b.method("addChildToParent", &TreeView::addChildToParent);
    b.method("addFolderToParent", &TreeView::addFolderToParent);
    b.method("clear", &TreeView::clear);
    b.method("selectKeys", &TreeView::selectKeys);
    b.method("setLabel", &TreeView::setLabel);
    b.method("getLabel", &TreeView::getLabel);
    b.method("_on_Tree_item_selected", &TreeView::_on_Tree_item_selected);
    b.method("_on_Tree_item_activated", &TreeView::_on_Tree_item_activated);
    b.signal("_on_ItemList_item_selected", {"index"});
    b.signal("_on_ItemList_item_doubleClick", {"index"});
    b.ready(&TreeView::_ready);
}

namespace {
mx::Ref<mx::Texture> load_icon(const String& path) {
    // An empty path gives a null icon, which the two add methods take as "set no icon".
    return path.empty() ? nullptr : mx::ResourceLoader::load_as<mx::Texture>(path);
}
}  // namespace

mx::Tree* TreeView::tree() const {
    // Falls back to a lookup by name, so the public methods also find the tree when treeNode is
    // not set, as before _ready().
    if (mx::Tree* t = treeNode.get()) return t;
    return get_node_as<mx::Tree>("Tree");
}

void TreeView::_ready() {
    treeNode = get_node_as<mx::Tree>("Tree");
    // The icons must be loaded before the data is read, since items get their icon at the moment
    // they are created.
    nodeTex_ = load_icon(nodeTexture);
    nodeSelectedTex_ = load_icon(nodeSelectedTexture);
    folderTex_ = load_icon(folderTexture);
    clear();
    if (!dataFile.empty()) setDataDictionary(jsonParser()->json_2_dictionary(dataFile), rootItem.get());
    mx::print_line((ui_kit::log_prefix(this) + "TreeView:") + "_ready() items=" + std::to_string(nodeArray.size()));
}

void TreeView::clear() {
    mx::Tree* t = tree();
    // The list and the selection refer to items of the old tree, so both are dropped before the
    // tree is emptied. jsonVersion and jsonFormat stay as they are.
    nodeArray = Array();
    selectedItem.reset();
    if (!t) return;
    t->clear();
    // The root is only a holder: with it hidden, the first level of the dictionary appears as the
    // top of the tree.
    t->set_hide_root(true);
    rootItem = t->create_item();
}

void TreeView::setDataDictionary(const Variant& dictionary, TreeItem* parent) {
    // No parent, or the root itself, means a full rebuild; any other parent gets the entries added
    // beneath it, which is how the recursion fills a folder. The clearing comes before the type
    // check, so a value that is no dictionary leaves an empty tree.
    if (!parent || parent == rootItem.get()) {
        clear();
        // clear() has just made a new root, so the pointer passed in must not be used any more.
        parent = rootItem.get();
    }
    if (!parent || dictionary.get_type() != Variant::DICTIONARY) return;
    mx::Dictionary dict = dictionary.to_dictionary();
    const String& header = Lib_io_jsonParser::JSON_HEADER_SECTION;
    // The header is read ahead of the loop because the label of each array leaf depends on
    // jsonFormat, wherever the header stands in the dictionary. A dictionary without a header
    // keeps the format read earlier, so nested folders follow the outer one.
    if (dict.has(header) && dict[header].get_type() == Variant::DICTIONARY) {
        mx::Dictionary h = dict[header].to_dictionary();
        jsonVersion = h.get("version", "").to_string();
        jsonFormat = h.get("format_child", "").to_string();
        mx::print_line("TreeView:Importing json v=" + jsonVersion + " f=" + jsonFormat);
    }
    for (const auto& [key, value] : dict) {
        String name = key.to_string();
        if (name == header) continue;
        if (value.get_type() == Variant::DICTIONARY) {
            TreeItem* folder = addFolderToParent(name, value, parent);
            setDataDictionary(value, folder);
            continue;
        }
        if (name == "Key") continue;  // the id of the dictionary holding it
        String label;
        if (value.get_type() == Variant::ARRAY) {
            Array list = value.to_array();
            // In "ID_LABEL" format a member "a" with [7, "Roma"] is shown as "Roma"; in other
            // formats, or with fewer than two elements, it is shown as "a". The whole array goes
            // into the metadata, so the id 7 is still there for selectKeys() and takePick().
            label = jsonFormat == FORMAT_ID_LABEL && list.size() > 1 ? list[1].to_string() : name;
        } else {
            // A plain value has no label of its own: member "speed" with 3 reads "speed=3".
            label = name + "=" + value.to_string();
        }
        addChildToParent(label, value, parent);
    }
}

TreeItem* TreeView::addChildToParent(const String& label, const Variant& datum, TreeItem* parent) {
    mx::Tree* t = tree();
    if (!t) return nullptr;
    // A null parent puts the item directly under the hidden root.
    TreeItem* item = t->create_item(parent ? parent : rootItem.get());
    if (!item) return nullptr;
    item->set_text(0, label);
    item->set_metadata(0, datum);
    if (nodeTex_) item->set_icon(0, nodeTex_);
    nodeArray.push_back(Variant(item));
    return item;
}

TreeItem* TreeView::addFolderToParent(const String& label, const Variant& dictionary, TreeItem* parent) {
    mx::Tree* t = tree();
    if (!t) return nullptr;
    TreeItem* item = t->create_item(parent ? parent : rootItem.get());
    if (!item) return nullptr;
    item->set_collapsed(treeCollapsedDefault);
    item->set_text(0, label);
    item->set_metadata(0, dictionary);
    if (folderTex_) item->set_icon(0, folderTex_);
    nodeArray.push_back(Variant(item));
    return item;
}

void TreeView::selectKeys(const Array& keys) {
    for (int i = 0; i < nodeArray.size(); ++i) {
        auto* item = dynamic_cast<TreeItem*>(nodeArray[i].to_object());
        if (!item) continue;
        Variant datum = item->get_metadata(0);
        // The id stays nil for plain values, empty arrays and dictionaries without "Key"; such
        // items are never marked, even if the key list holds a nil.
        Variant id;
        if (datum.get_type() == Variant::DICTIONARY && datum.to_dictionary().has("Key")) id = datum.to_dictionary()["Key"];
        else if (datum.get_type() == Variant::ARRAY && datum.to_array().size() > 0) id = datum.to_array()[0];
        bool marked = !id.is_nil() && keys.has(id);
        item->set_icon(0, marked ? nodeSelectedTex_ : nodeTex_);
        // Opens the marked item and its direct parent. Items that are not marked keep their
        // folding, so repeated calls do not close anything.
        if (marked) {
            item->set_collapsed(false);
            if (TreeItem* p = item->get_parent()) p->set_collapsed(false);
        }
    }
}

void TreeView::takePick(bool toggleFolder) {
    mx::Tree* t = tree();
    TreeItem* item = t ? t->get_selected() : nullptr;
    // With nothing selected this becomes null, which stops the callers from emitting; the index
    // and value of the previous pick remain.
    selectedItem = item;
    if (!item) return;
    Variant datum = item->get_metadata(0);
    if (datum.get_type() == Variant::ARRAY && jsonFormat == FORMAT_ID_LABEL && datum.to_array().size() > 0) {
        Variant first = datum.to_array()[0];
        // An id given as text is read by its leading digits: "12" gives 12, and "abc" gives 0.
        // selectedItemValue keeps the id in its original type.
        selectedItemIndex = Variant(first.is_num() ? first.to_int() : int64_t(std::atoll(first.to_string().c_str())));
        selectedItemValue = first;
    } else {
        // Index -1 stands for a pick that has no id, such as a folder; listeners then have to read
        // selectedItemValue, which holds the full metadata.
        selectedItemIndex = Variant(int64_t(-1));
        selectedItemValue = datum;
    }
    if (toggleFolder && datum.get_type() == Variant::DICTIONARY) item->set_collapsed(!item->is_collapsed());
}

void TreeView::_on_Tree_item_selected() {
    // The pick is stored before the signal goes out, because the signal carries only the index and
    // listeners may read the other fields. Selecting a folder also folds or unfolds it, while
    // activating one leaves its folding alone.
    takePick(true);
    if (selectedItem.get()) emit_signal("_on_ItemList_item_selected", selectedItemIndex);
}

void TreeView::_on_Tree_item_activated() {
    takePick(false);
    if (selectedItem.get()) emit_signal("_on_ItemList_item_doubleClick", selectedItemIndex);
}

void TreeView::setLabel(const String& text) {
    // An empty text is ignored, so the label cannot be blanked through this method.
    if (text.empty()) return;
    if (auto* l = get_node_as<mx::Label>("Label")) l->set_text(text);
}

String TreeView::getLabel() const {
    auto* l = get_node_as<mx::Label>("Label");
    return l ? l->get_text() : String();
}

mx::Variant TreeView::get_nodeTextureObj() const {
    // Gives nil when no icon was loaded, not a Variant around a null pointer.
    return nodeTex_ ? mx::Variant(std::static_pointer_cast<mx::Object>(nodeTex_)) : mx::Variant();
}

mx::Variant TreeView::get_nodeSelectedTextureObj() const {
    return nodeSelectedTex_ ? mx::Variant(std::static_pointer_cast<mx::Object>(nodeSelectedTex_)) : mx::Variant();
}
