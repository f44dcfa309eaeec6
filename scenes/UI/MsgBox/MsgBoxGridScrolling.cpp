// The scrolling grid box.
#include "scenes/UI/MsgBox/MsgBoxGridScrolling.h"

#include "scenes/UI/UiWidgetSupport.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Wraps a grid in the scrolling box. `init()` hands the column switches and titles to the grid,
// `show()` gives it the data file before the box appears, and the grid's picks are passed on as
// the box's own signal. The selection is not stored here but asked from the grid each time.
MX_REGISTER_CLASS(MsgBoxGridScrolling)
void MsgBoxGridScrolling::_bind(mx::ClassBinder<MsgBoxGridScrolling>& b) {
    b.ready(&MsgBoxGridScrolling::_ready);
    b.property("label", &MsgBoxGridScrolling::label);
    b.property("label_grid", &MsgBoxGridScrolling::label_grid);
    b.property("dataFile", &MsgBoxGridScrolling::dataFile);
    b.property("row_field_checkbox", &MsgBoxGridScrolling::row_field_checkbox);
    b.property("row_field_image", &MsgBoxGridScrolling::row_field_image);
    b.property("row_field_text1", &MsgBoxGridScrolling::row_field_text1);
    b.property("row_field_text2", &MsgBoxGridScrolling::row_field_text2);
    b.property("row_field_text3", &MsgBoxGridScrolling::row_field_text3);
    b.property("row_field_text4", &MsgBoxGridScrolling::row_field_text4);
    b.method("init", &MsgBoxGridScrolling::init);
    b.method("show", &MsgBoxGridScrolling::show);
    b.method("getSelectedObject", &MsgBoxGridScrolling::getSelectedObject);
    b.method("getSelectedObjectTexture", &MsgBoxGridScrolling::getSelectedObjectTexture);
    b.method("_on_Grid__on_ItemGrid_item_selected", &MsgBoxGridScrolling::_on_Grid__on_ItemGrid_item_selected);
    b.signal("_on_ItemGrid_item_selected", {"index", "rowObj"});
}

void MsgBoxGridScrolling::_ready() { init(); }

// The grid builds its rows with these fields; it reads them after its first frame.
void MsgBoxGridScrolling::init() {
    // Set so that `show()` does not repeat this work. Switches or titles changed afterwards reach
    // the children only through another `init()`, while `dataFile` is read at each `show()`.
    inited_ = true;
    mx::Node* grid = get_node("Grid");
    if (grid) {
        grid->set("row_field_checkbox", row_field_checkbox);
        grid->set("row_field_image", row_field_image);
        grid->set("row_field_text1", row_field_text1);
        grid->set("row_field_text2", row_field_text2);
        grid->set("row_field_text3", row_field_text3);
        grid->set("row_field_text4", row_field_text4);
    }
    setLabel(label);  // an empty text leaves the scene's title
    // An empty grid title is not passed on, so the grid keeps the one it has.
    if (grid && !label_grid.empty()) call_if(grid, "setLabel", {label_grid});
}

void MsgBoxGridScrolling::show() {
    // Covers a box shown before its ready step has run.
    if (!inited_) init();
    mx::Node* grid = get_node("Grid");
    // The file is set only if it differs from the grid's current one, so reopening the box on the
    // same file does not set it again.
    if (grid && !dataFile.empty() && call_if(grid, "getDataFile").to_string() != dataFile)
        call_if(grid, "setDataFile", {dataFile});
    MsgBoxTextScrolling::show();
    // The detector may have been disabled while the box was closed; each opening turns dragging
    // back on.
    if (mx::Node* drag = get_node("Grid/DragDetector"); drag && drag->has_property("disabled"))
        drag->set("disabled", false);
}

Variant MsgBoxGridScrolling::getSelectedObject() const {
    Variant row = prop(get_node("Grid"), "lastSelectedRow");
    // Anything that is not an object becomes nil, so callers need to test only for nil.
    return row.to_object() ? row : Variant();
}

Variant MsgBoxGridScrolling::getSelectedObjectTexture() const {
    Variant row = getSelectedObject();
    // Without a selected row there is no image to ask for; a row whose image has no texture object
    // also gives nil.
    if (!row.to_object()) return Variant();
    Variant image = call_if(get_node("Grid"), "getGridRow_Image", {row});
    Variant tex = prop(image, "texture");
    return tex.to_object() ? tex : Variant();
}

void MsgBoxGridScrolling::_on_Grid__on_ItemGrid_item_selected(int index, const Variant& rowObj) {
    emit_signal("_on_ItemGrid_item_selected", index, rowObj);
}
