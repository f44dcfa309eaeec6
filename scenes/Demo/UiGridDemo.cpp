// The UI kit demo: fills the widgets, reports their events and drives the marker.
#include "scenes/Demo/UiGridDemo.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "scenes/UI/Grid/Grid.h"
#include "scenes/UI/TouchScreen/joypad_controller/JoypadController.h"
#include "scenes/UI/TouchScreen/pinch_detector/PinchDetector.h"
#include "scenes/UI/TreeView/TreeView.h"
#include "src/global_var.h"

using mx::String;
using mx::Variant;
using mx::Vector2;

// Fills a screen of widgets with sample data and turns their events into one line of status text.
// Setup loads the grid, tree and toolbar and makes a first selection in each; after that the event
// handlers all report through setStatus. Each frame moves and tints the marker from the joypad or
// the input actions, then reports the pinch distance while a pinch is under way. Widgets are
// looked up by node name at each use, and the setup and frame code skips one that is absent.
MX_REGISTER_CLASS(UiGridDemo)
void UiGridDemo::_bind(mx::ClassBinder<UiGridDemo>& b) {
    b.property("status", &UiGridDemo::status);
    b.method("setStatus", &UiGridDemo::setStatus);
    b.method("_on_Grid__on_ItemGrid_item_selected", &UiGridDemo::_on_Grid__on_ItemGrid_item_selected);
    b.method("_on_TreeView__on_ItemList_item_selected", &UiGridDemo::_on_TreeView__on_ItemList_item_selected);
    b.method("_on_TreeView__on_ItemList_item_doubleClick", &UiGridDemo::_on_TreeView__on_ItemList_item_doubleClick);
    b.method("_on_Counter_Toolbar__on_Click", &UiGridDemo::_on_Counter_Toolbar__on_Click);
    b.method("_on_Inventory__on_click", &UiGridDemo::_on_Inventory__on_click);
    b.method("_on_SwipeDetector_swipe_emitted", &UiGridDemo::_on_SwipeDetector_swipe_emitted);
    b.method("_on_SwipeDetector_swipe_canceled", &UiGridDemo::_on_SwipeDetector_swipe_canceled);
    b.ready(&UiGridDemo::_ready);
    b.process(&UiGridDemo::_process);
}

// Rows are keyed by name, so names must be unique or a later row would replace an earlier one. The
// kind repeats every five rows just as the number goes up, which keeps all 40 apart.
mx::Dictionary UiGridDemo::gridRows() {
    static const char* kinds[] = {"Infantry", "Cavalry", "Archers", "Pikemen", "Catapult"};
    static const char* pictures[] = {"images/ui/grid_infantry.png", "images/ui/icon_life.png",
                                     "images/ui/icon_wood.png", "images/ui/icon_mineral.png",
                                     "images/ui/icon_production.png"};
    mx::Dictionary rows;
    for (int i = 0; i < ROWS; ++i) {
        String name = String(kinds[i % 5]) + " " + std::to_string(i / 5 + 1);
        // Row 7 becomes "Archers 2", unchecked since 7 % 3 is 1, with strength 40 + 259 % 60 = 59.
        // Strengths stay between 40 and 99.
        rows[Variant(name)] = mx::Array{Variant(i % 3 == 0), Variant(pictures[i % 5]), Variant(name),
                                        Variant("strength " + std::to_string(40 + (i * 37) % 60))};
    }
    return rows;
}

void UiGridDemo::_ready() {
    // The demo plays at once: the inventory ignores clicks while the game is paused.
    if (global_var* gv = get_global_var()) gv->GAME_PAUSE = false;
    if (auto* grid = get_node_as<Grid>("Grid")) {
        grid->setDataDict(gridRows());
        // The rows must be loaded first, as the selection refers to one of them by index.
        grid->setSelectedItemIndex(1);
    }
    if (auto* tree = get_node_as<TreeView>("TreeView")) tree->selectKeys(mx::Array{Variant(12)});
    if (auto* bar = get_node_as<Counter_Toolbar>("Counter_Toolbar")) {
        const Variant values[] = {Variant(120), Variant("+35"), Variant(80), Variant(64), Variant(12), Variant(4)};
        // Toolbar slots count from 1 while the array counts from 0. The array holds six values, so
        // it must grow if SLOTS does.
        for (int i = 0; i < Counter_Toolbar::SLOTS; ++i) bar->setCounterValue(i + 1, values[i]);
        bar->setSelectedIndex(bar->getSlot(3));
    }
    // Written last, so the hint replaces any status text that the selections above may have
    // caused.
    setStatus("Drag the grid, pick rows and counters, swipe, or move the stick (arrow keys too)");
}

void UiGridDemo::setStatus(const String& text) {
    // The text is kept in the property even when there is no Status label to show it.
    status = text;
    if (auto* l = get_node_as<mx::Label>("Status")) l->set_text(text);
}

void UiGridDemo::_on_Grid__on_ItemGrid_item_selected(int index, mx::Node* row) {
    setStatus("Grid: picked row " + std::to_string(index) + (row ? " " + row->get_name() : String()));
}

void UiGridDemo::_on_TreeView__on_ItemList_item_selected(const Variant& index) {
    setStatus("Tree: picked " + index.to_string());
}

void UiGridDemo::_on_TreeView__on_ItemList_item_doubleClick(const Variant& index) {
    setStatus("Tree: double pick " + index.to_string());
}

void UiGridDemo::_on_Counter_Toolbar__on_Click(mx::Node* counter) {
    auto* bar = get_node_as<Counter_Toolbar>("Counter_Toolbar");
    // A null counter leaves the current selection alone and is reported as "none".
    if (bar && counter) bar->setSelectedIndex(counter);
    setStatus("Toolbar: " + (counter ? counter->get_name() : String("none")));
}

void UiGridDemo::_on_Inventory__on_click(mx::Node* item) {
    setStatus("Inventory: " + (item ? item->get_name() : String("empty slot")));
}

void UiGridDemo::_on_SwipeDetector_swipe_emitted(Vector2 direction) {
    setStatus("Swipe " + Variant(direction).to_string());
}

void UiGridDemo::_on_SwipeDetector_swipe_canceled(Vector2) { setStatus("Swipe too slow"); }

void UiGridDemo::_process(double delta) {
    moveMarker(delta);
    auto* pinch = get_node_as<PinchDetector>("PinchDetector");
    // Repeated each frame during a pinch, so the distance replaces whatever another event has just
    // written.
    if (pinch && pinch->isPinching) setStatus("Pinch " + Variant(pinch->getLastPichDistance()).to_string());
}

// The stick (or the arrow keys) moves the marker within the arena; X, Y and A tint it.
void UiGridDemo::moveMarker(double delta) {
    auto* arena = get_node_as<mx::Control>("Arena");
    auto* marker = get_node_as<mx::ColorRect>("Arena/Marker");
    if (!arena || !marker) return;
    mx::Input* in = mx::Input::get_singleton();
    Vector2 step;
    auto* stick = get_node_as<JoypadController>("JoypadController");
    // The stick takes precedence: the arrow actions are read only while its intensity is zero.
    if (stick && stick->getIntensity() > 0) {
        step = stick->getVect() * stick->getIntensity();
    } else {
        // Opposite directions held together cancel out to 0 on that axis.
        step.x = (in->is_action_pressed("ui_right") ? 1 : 0) - (in->is_action_pressed("ui_left") ? 1 : 0);
        step.y = (in->is_action_pressed("ui_down") ? 1 : 0) - (in->is_action_pressed("ui_up") ? 1 : 0);
    }
    // The marker's position is its top-left corner, so its range is the arena's size less its own.
    // The arena must be at least as large as the marker, because std::clamp needs an upper bound
    // no lower than 0.
    Vector2 room = arena->get_size() - marker->get_size();
    // Scaling by delta makes the speed independent of the frame rate: at full intensity a frame of
    // 0.05 seconds moves the marker 8 pixels.
    Vector2 p = marker->get_position() + step * (MARKER_SPEED * delta);
    marker->set_position(Vector2(std::clamp<double>(p.x, 0, room.x), std::clamp<double>(p.y, 0, room.y)));
    // White is the tint with no button held; with several held, the first match in the order below
    // wins.
    mx::Color tint(1, 1, 1, 1);
    if (in->is_action_pressed("ui_fight")) tint = mx::Color(0.9, 0.2, 0.2, 1);
    else if (in->is_action_pressed("ui_select")) tint = mx::Color(0.95, 0.8, 0.1, 1);
    else if (in->is_action_pressed("ui_fight2")) tint = mx::Color(0.2, 0.8, 0.3, 1);
    marker->set_frame_color(tint);
}
