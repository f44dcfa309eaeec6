// `Grid`: a scrolling table of rows of up to six fields (a check box, an image, four
// texts) built from a list of lists or a JSON file of named rows. It scrolls by dragging
// (its own drag detector), marks the picked row and raises `_on_ItemGrid_item_selected`.
#pragma once

#include <vector>

#include "engine/core/Task.h"
#include "engine/ui/Control.h"

class Grid : public mx::Control {
    MX_CLASS(Grid, mx::Control)
public:
    // ---- settings ---------------------------------------------------------------------
    bool setDataAtStartup = false;
    mx::String dataFile = "";
    bool row_field_checkbox = true;
    bool row_field_image = true;
    bool row_field_text1 = true;
    bool row_field_text2 = true;
    bool row_field_text3 = false;
    bool row_field_text4 = false;
    bool row_selection_enabled = false;

    // ---- fields -------------------------------------------------------------------------
    mx::Array ItemListValues;
    int selectedItemIndex = -1;
    mx::WeakRef<mx::Node> lastSelectedRow;
    bool inited = false;

    Grid();

    // A fill builds its first FILL_AT_ONCE rows at once and the rest over the following
    // frames, at most FILL_SLICE_MS of building a frame; anything that reads or adds rows
    // through the grid (getRowCount, add_item, the selection, getItemIndex) first builds
    // what is left.
    static constexpr int FILL_AT_ONCE = 32;
    static constexpr double FILL_SLICE_MS = 4.0;
    void set_data(const mx::Array& rows);
    void setDataDict(const mx::Variant& dictionary);
    void setDataFile(const mx::String& path);
    mx::String getDataFile() const { return dataFile; }
    // Builds one row; a row whose values end right after the check field is dropped.
    void add_item(const mx::String& name, const mx::Array& values);
    void setSelectedItemIndex(int index);
    int getSelectedItemIndex() const { return selectedItemIndex; }
    int getItemIndex(const mx::Variant& value, int column);
    mx::Node* getGridRow_Image(mx::Node* row) const;
    void init();
    void setLabel(const mx::String& text);
    mx::String getLabel() const;
    void _on_GridElem_Template_gui_input(const mx::InputEventRef& event, int position, mx::Node* row);

    // The row container and the number of rows in it.
    mx::Control* getListContainer() const;
    int getRowCount();
    // Rows of the current fill not built yet; finishFill builds them now.
    int getPendingRowCount() const { return int(pending_.size() - pending_next_); }
    void finishFill();
    static mx::Array sampleRows();

private:
    mx::Task startUp();
    void _ready();
    void _process(double delta);
    void removeAllRows();
    void buildRow(const mx::String& name, const mx::Array& values);
    // Builds pending rows until none is left or, past `at_least` rows, `budget_ms` is spent.
    void buildPending(size_t at_least, double budget_ms);
    struct PendingRow {
        mx::String name;
        mx::Array values;
    };
    std::vector<PendingRow> pending_;
    size_t pending_next_ = 0;
    mx::Node* dragDetector() const;
    bool dragBlocksPick() const;
};
