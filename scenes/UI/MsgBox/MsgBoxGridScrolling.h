// `MsgBoxGridScrolling`: the scrolling box with a selectable grid ("Grid", with its own
// "Label" and "DragDetector") in place of the text; the grid loads its rows from
// `dataFile` when the box is shown, and a pick is raised again by the box.
#pragma once

#include "scenes/UI/MsgBox/MsgBoxTextScrolling.h"

class MsgBoxGridScrolling : public MsgBoxTextScrolling {
    MX_CLASS(MsgBoxGridScrolling, MsgBoxTextScrolling)
public:
    mx::String label = "";
    mx::String label_grid = "";
    mx::String dataFile = "";
    bool row_field_checkbox = true;
    bool row_field_image = true;
    bool row_field_text1 = true;
    bool row_field_text2 = true;
    bool row_field_text3 = false;
    bool row_field_text4 = false;

    void init();
    void show();
    mx::Variant getSelectedObject() const;
    mx::Variant getSelectedObjectTexture() const;
    void _on_Grid__on_ItemGrid_item_selected(int index, const mx::Variant& rowObj);

private:
    void _ready();
    bool inited_ = false;
};
