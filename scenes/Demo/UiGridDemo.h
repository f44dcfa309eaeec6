// `UiGridDemo`: a screen of the UI kit's widgets answering the mouse, the keyboard and
// touch: a grid of units, a tree, the six-counter toolbar, an inventory bar, the on-screen
// joypad moving a marker, and the swipe and pinch detectors; a status line tells each event.
#pragma once

#include "engine/ui/Control.h"

class UiGridDemo : public mx::Control {
    MX_CLASS(UiGridDemo, mx::Control)
public:
    static constexpr int ROWS = 40;
    // Pixels a second the marker moves at full intensity.
    static constexpr double MARKER_SPEED = 160;

    mx::String status = "";

    void setStatus(const mx::String& text);
    void _on_Grid__on_ItemGrid_item_selected(int index, mx::Node* row);
    void _on_TreeView__on_ItemList_item_selected(const mx::Variant& index);
    void _on_TreeView__on_ItemList_item_doubleClick(const mx::Variant& index);
    void _on_Counter_Toolbar__on_Click(mx::Node* counter);
    void _on_Inventory__on_click(mx::Node* item);
    void _on_SwipeDetector_swipe_emitted(mx::Vector2 direction);
    void _on_SwipeDetector_swipe_canceled(mx::Vector2 start);

    // The rows the grid shows: a check, a picture, a name and a strength.
    static mx::Dictionary gridRows();

private:
    void _ready();
    void _process(double delta);
    void moveMarker(double delta);
};
