// `List`: the scrolling list of selectable items (label, value and icon per row). When ready
// it fills itself from the first configured source: a data-interface request, an export
// page, a JSON file, a CSV file, or its built-in rows; screens also fill it directly. It
// raises `_on_ItemList_items_loaded` after a fill and `_on_ItemList_item_selected` on a pick,
// and scrolls by the drag detector below it.
#pragma once

#include "engine/ui/Control.h"

namespace mx {
class ItemList;
}

class List : public mx::Control {
    MX_CLASS(List, mx::Control)
public:
    List();

    // Rows, aligned by index; screens read them by the index a selection gives.
    mx::Array ItemListLabels;
    mx::Array ItemListValues;
    mx::Array ItemListIcons;
    int selectedItemIndex = -1;

    // ---- exported settings --------------------------------------------------------------
    mx::String sqlDataFile;            // the request text itself
    mx::String urlPageExportDataFile;  // page path after the web-service address, no leading "/"
    mx::String urlDataParam;           // form data posted to that page
    mx::String dataJsonFile;
    mx::String dataCsvFile;
    bool cacheNetworkDataOnDataFile = false;
    mx::String nodeTexture;
    mx::String selectedTexture;
    bool selectDefaultFirstItem = true;

    void reload();
    void setData(const mx::Array& labels, const mx::Array& values);
    void setDataAndIcons(const mx::Array& labels, const mx::Array& values, const mx::Array& icons);
    void setDataDict(const mx::Variant& dictionary);
    void setData2ColLabelValueTable(const mx::Variant& labels_values_table);
    void addData(const mx::Array& labels, const mx::Array& values);
    void setRow(int index, const mx::Variant& label, const mx::Variant& value, const mx::Variant& icon);
    void setSelectedItemIndex(int index);
    int getSelectedItemIndex() const { return selectedItemIndex; }
    void setLabel(const mx::String& text);
    mx::String getLabel() const;
    void setColumns(int n);
    int getColumns() const;

    void getData_HttpHandler(const mx::Variant& parameters);
    void _on_ItemList_item_selected(int index);

    mx::ItemList* itemList() const;

private:
    void _ready();
    void _process(double delta);
    void fill_items();
    void default_selection();
    void cache_rows(const mx::Array& rows);
    mx::Node* drag_detector() const;
    mx::Variant icon_or_default(const mx::Variant& icon) const;

    mx::Variant node_texture_;
    mx::Variant selected_texture_;
    int columns_wanted_ = 0;
};
