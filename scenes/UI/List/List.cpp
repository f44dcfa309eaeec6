// The list widget: its data sources, fills, selection and drag scrolling.
#include "scenes/UI/List/List.h"

#include "engine/core/Json.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Texture.h"
#include "engine/ui/ItemList.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace {

// Gives null for a value that holds no texture.
mx::Ref<mx::Texture> texture_of(const Variant& v) { return std::dynamic_pointer_cast<mx::Texture>(v.to_shared_object()); }

// A failed load gives nil, which the rest of the class treats as having no icon.
Variant load_texture(const String& path) {
    mx::Ref<mx::Texture> t = mx::ResourceLoader::load_as<mx::Texture>(path);
    return t ? Variant(std::static_pointer_cast<mx::Object>(t)) : Variant();
}

}  // namespace

// Registers a list kept in three parallel arrays, labels, values and icons, where one index means
// one row; the ItemList child shows the labels and icons. reload picks a data source, and the
// sources end in setData or setDataDict, which refill the child, choose the default row and then
// raise _on_ItemList_items_loaded. Network sources answer later through getData_HttpHandler.
MX_REGISTER_CLASS(List)
void List::_bind(mx::ClassBinder<List>& b) {
    b.property("ItemListLabels", &List::ItemListLabels);
    b.property("ItemListValues", &List::ItemListValues);
    b.property("ItemListIcons", &List::ItemListIcons);
    b.property("selectedItemIndex", &List::selectedItemIndex);
    b.property("label", &List::getLabel, &List::setLabel);
    b.property("columns", &List::getColumns, &List::setColumns);
    b.property("sqlDataFile", &List::sqlDataFile);
    b.property("urlPageExportDataFile", &List::urlPageExportDataFile);
    b.property("urlDataParam", &List::urlDataParam);
    b.property("dataJsonFile", &List::dataJsonFile);
    b.property("dataCsvFile", &List::dataCsvFile);
    b.property("cacheNetworkDataOnDataFile", &List::cacheNetworkDataOnDataFile);
    b.property("nodeTexture", &List::nodeTexture);
    b.property("selectedTexture", &List::selectedTexture);
    b.property("selectDefaultFirstItem", &List::selectDefaultFirstItem);
    b.method("reload", &List::reload);
    b.method("setData", &List::setData);
    b.method("setDataAndIcons", &List::setDataAndIcons);
    b.method("setDataDict", &List::setDataDict);
    b.method("setData2ColLabelValueTable", &List::setData2ColLabelValueTable);
    b.method("addData", &List::addData);
    b.method("setRow", &List::setRow);
    b.method("setSelectedItemIndex", &List::setSelectedItemIndex);
    b.method("getSelectedItemIndex", &List::getSelectedItemIndex);
    b.method("setLabel", &List::setLabel);
    b.method("getLabel", &List::getLabel);
    b.method("setColumns", &List::setColumns);
    b.method("getColumns", &List::getColumns);
    b.method("getData_HttpHandler", &List::getData_HttpHandler);
    b.method("_on_ItemList_item_selected", &List::_on_ItemList_item_selected);
    b.signal("_on_ItemList_items_loaded");
    b.signal("_on_ItemList_item_selected", {"index"});
    b.ready(&List::_ready);
    b.process(&List::_process);
}

// The values are a duplicate, so changing a label later does not change the value beside it. These
// samples show when no data source is set.
List::List() {
    ItemListLabels = Array{"We shall go this way", "We shall go that way", "which way shall we go?", "I think we're lost"};
    ItemListValues = ItemListLabels.duplicate();
}

mx::ItemList* List::itemList() const { return dynamic_cast<mx::ItemList*>(get_node("ItemList")); }

mx::Node* List::drag_detector() const { return get_node("DragDetector"); }

void List::_ready() {
    if (mx::ItemList* il = itemList()) {
        il->clear();
        // Applies a column count that was set before the child could be reached.
        if (columns_wanted_ > 0) il->set_max_columns(columns_wanted_);
    }
    // The textures must be loaded before reload, because the fills copy node_texture_ into the
    // icons.
    if (!nodeTexture.empty()) node_texture_ = load_texture(nodeTexture);
    if (!selectedTexture.empty()) selected_texture_ = load_texture(selectedTexture);
    reload();
}

void List::_process(double) {
    mx::Node* dd = drag_detector();
    mx::ItemList* il = itemList();
    // The detector is used through method and property names only, so a node lacking
    // getLastDragDistance is passed over.
    if (!dd || !il || !dd->has_method("getLastDragDistance")) return;
    if (dd->get("disabled").to_bool() || !dd->get("isDragging").to_bool()) return;
    mx::Vector2 d = dd->call("getLastDragDistance").to_vector2();
    // The content follows the pointer: dragging down by 10 lowers the scroll value by 10.
    il->set_v_scroll_value(il->get_v_scroll_value() - d.y);
}

// ---- sources ----------------------------------------------------------------------------

void List::reload() {
    global_var* g = get_global_var();
    // The first source that applies wins: SQL file, export page, JSON file, CSV file, then the
    // arrays already held. The first two need an active network, so without one the list falls
    // through to the local files.
    const bool online = g && g->NETWORK_ACTIVE;
    if (online && !sqlDataFile.empty()) {
        // The old rows are dropped before the request, so the arrays stay empty until the reply
        // arrives. The tag GET_DATA travels with the request and is checked by the handler.
        ItemListLabels = Array();
        ItemListValues = Array();
        ItemListIcons = Array();
        if (Lib_network_DataLayer* net = web_reply::data_layer())
            net->getData(sqlDataFile, this, "getData_HttpHandler", Array{"GET_DATA"});
        return;
    }
    if (online && !urlPageExportDataFile.empty()) {
        ItemListLabels = Array();
        ItemListValues = Array();
        ItemListIcons = Array();
        web_reply::post_page(this, urlPageExportDataFile, urlDataParam, "getData_HttpHandler", Variant("GET_DATA"));
        return;
    }
    if (!dataJsonFile.empty()) {
        setDataDict(jsonParser()->json_2_dictionary(dataJsonFile));
        return;
    }
    if (!dataCsvFile.empty()) {
        Variant rows = textParser()->fillFromCSVFileToArray(dataCsvFile, ",");
        if (!rows.is_array()) {
            ItemListLabels = Array();
            return;
        }
        Array labels, values;
        for (const Variant& r : rows.as_array_ref()) {
            // The first cell is the label and the value is the whole row: a line "7,Tank" gives
            // the label "7" and a value holding both cells.
            labels.push_back(r.to_array().get(0, ""));
            values.push_back(r);
        }
        setData(labels, values);
        return;
    }
    // With no source set, the current arrays are shown again, with their icons reset to the
    // default.
    setData(ItemListLabels, ItemListValues);
}

void List::getData_HttpHandler(const Variant& parameters) {
    web_reply::Reply r;
    // Replies that take rejects or that carry another tag change nothing in the list.
    if (web_reply::take(parameters, "getData_HttpHandler", nullptr, r) && r.tag == "GET_DATA") {
        Variant table = web_reply::table_of(r.body);
        if (table.is_array()) {
            Array labels, values;
            for (const Variant& row : table.as_array_ref()) {
                labels.push_back(row.to_array().get(0, ""));
                values.push_back(row);
            }
            setData(labels, values);
            // Written only after a usable table has arrived, so a failed request leaves the files
            // alone. They are the same files reload reads when the network is off, which lets the
            // list show the last rows fetched.
            if (cacheNetworkDataOnDataFile) cache_rows(table.to_array());
        }
    }
    global_var* g = get_global_var();
    // Runs after every reply, good or bad, and warns only when the game needs a network, has none,
    // and the toolbar exists.
    if (g && g->NETWORK_REQUIRED && !g->NETWORK_ACTIVE && g->toolbar.get())
        g->alertWindow("The game requires an internet connection");
}

// Writes whichever of the two local files is configured, or both.
void List::cache_rows(const Array& rows) {
    if (!dataJsonFile.empty())
        textParser()->writeToTextFile(dataJsonFile, mx::JSON::print(jsonParser()->array_2_dictionary(rows, 1)));
    // Cells holding a comma, a line break or a leading quote are quoted, so the file reads
    // back as the rows that were written.
    if (!dataCsvFile.empty()) textParser()->writeToFormattedFile(rows, "\n", ",", dataCsvFile);
}

// ---- fills ------------------------------------------------------------------------------

Variant List::icon_or_default(const Variant& icon) const { return icon.is_nil() ? node_texture_ : icon; }

void List::fill_items() {
    mx::ItemList* il = itemList();
    if (!il) return;
    il->clear();
    for (int i = 0; i < ItemListLabels.size(); ++i) {
        // The icon array may be shorter than the labels; rows past its end get no icon.
        Variant icon = ItemListIcons.get(i, Variant());
        il->add_item(mx::str(ItemListLabels[i]), texture_of(icon));
    }
}

// Sets the index directly and raises no selection signal from here. An empty list is left without
// a default.
void List::default_selection() {
    if (ItemListLabels.empty() || !selectDefaultFirstItem) return;
    selectedItemIndex = 0;
    if (mx::ItemList* il = itemList(); il && il->get_item_count() > 0) il->select(0, true);
}

void List::setData(const Array& labels, const Array& values) {
    Array icons;
    // Each row gets the default icon, so the three arrays line up.
    for (int i = 0; i < labels.size(); ++i) icons.push_back(node_texture_);
    setDataAndIcons(labels, values, icons);
}

void List::setDataAndIcons(const Array& labels, const Array& values, const Array& icons) {
    ItemListLabels = labels;
    ItemListValues = values;
    ItemListIcons = icons;
    // The signal comes last, so a listener finds the rows and the default selection in place.
    fill_items();
    default_selection();
    emit_signal("_on_ItemList_items_loaded");
}

// Keys become labels and their values the row values. Anything but a dictionary empties the list,
// and the loaded signal is still raised.
void List::setDataDict(const Variant& dictionary) {
    ItemListLabels.clear();
    ItemListValues.clear();
    ItemListIcons.clear();
    if (dictionary.is_dictionary()) {
        Dictionary d = dictionary.to_dictionary();
        for (const Variant& k : d.keys()) {
            ItemListLabels.push_back(k);
            ItemListValues.push_back(d[k]);
            ItemListIcons.push_back(node_texture_);
        }
    }
    fill_items();
    default_selection();
    emit_signal("_on_ItemList_items_loaded");
}

// Takes the label from the first cell and the value from the second: ["Red", 3] shows "Red" with
// the value 3, and ["Red"] alone gets a nil value. Unlike setDataDict, it raises no loaded signal.
void List::setData2ColLabelValueTable(const Variant& table) {
    ItemListLabels.clear();
    ItemListValues.clear();
    ItemListIcons.clear();
    if (table.is_array()) {
        for (const Variant& row : table.as_array_ref()) {
            Array r = row.to_array();
            ItemListLabels.push_back(r.get(0, ""));
            ItemListValues.push_back(r.get(1, Variant()));
            ItemListIcons.push_back(node_texture_);
        }
    }
    fill_items();
    default_selection();
}

// Appends to the arrays and the child in step, leaving the selection as it is and raising no
// signal. Labels without a matching value get nil.
void List::addData(const Array& labels, const Array& values) {
    mx::ItemList* il = itemList();
    for (int i = 0; i < labels.size(); ++i) {
        ItemListLabels.push_back(labels[i]);
        ItemListValues.push_back(values.get(i, Variant()));
        ItemListIcons.push_back(node_texture_);
        if (il) il->add_item(mx::str(labels[i]), texture_of(node_texture_));
    }
}

// Changes one existing row; an index outside the labels is ignored. Icons may be fewer than
// labels, so they are padded with the default first: with 3 labels and 1 icon, setting row 2 adds
// two icons and then replaces the last.
void List::setRow(int index, const Variant& label, const Variant& value, const Variant& icon) {
    if (index < 0 || index >= ItemListLabels.size()) return;
    Variant ic = icon_or_default(icon);
    ItemListLabels.set(index, label);
    ItemListValues.set(index, value);
    while (ItemListIcons.size() <= index) ItemListIcons.push_back(node_texture_);
    ItemListIcons.set(index, ic);
    // The arrays can hold rows the child does not show yet, so its own count is checked too.
    if (mx::ItemList* il = itemList(); il && index < il->get_item_count()) {
        il->set_item_text(index, mx::str(label));
        il->set_item_icon(index, texture_of(ic));
    }
}

// ---- selection and settings -------------------------------------------------------------

void List::_on_ItemList_item_selected(int index) {
    mx::Node* dd = drag_detector();
    // While a drag is running, the touched item is not taken as a choice: neither the index nor
    // the signal changes.
    if (dd && !dd->get("disabled").to_bool() && dd->get("isDragging").to_bool()) return;
    selectedItemIndex = index;
    emit_signal("_on_ItemList_item_selected", index);
}

// Goes through the click handler, so a call from code raises the same signal and is likewise
// ignored during a drag.
void List::setSelectedItemIndex(int index) { _on_ItemList_item_selected(index); }

void List::setLabel(const String& text) {
    if (text.empty()) return;
    web_reply::set_text(get_node("Label"), text);
}

String List::getLabel() const { return get_node("Label") ? web_reply::get_text(get_node("Label")) : String(); }

void List::setColumns(int n) {
    // Remembered as well as applied, because the child may not be there yet; _ready then sets it
    // if it is above 0.
    columns_wanted_ = n;
    if (mx::ItemList* il = itemList()) il->set_max_columns(n);
}

int List::getColumns() const {
    mx::ItemList* il = itemList();
    // Reports one column while there is no child to ask.
    return il ? il->get_max_columns() : 1;
}
