// The pointer-input layer: input steps, gesture guards, dispatch by run mode and the in-game
// touch. Creation lives in Screen_Position2D_create.cpp.
#include "src/ui/Screen_Position2D.h"

#include "engine/core/Print.h"
#include "engine/input/InputEvents.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Map_support.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/ui/Screen_Position2D_support.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using namespace pointer_support;

// Turns left-button and motion events into selections, orders, drags and zooms on the map. A press
// moves this node to the world point under the pointer and may pick a draggable node; motion goes
// to the pinch or drag branch; a release either ends on the UI or goes through the gesture guards
// to one handler per run mode. The handlers read this node's global position, not the event, so
// the position must be set before dispatch. The selection itself lives in the Map, while
// dragSelectedNode lasts from press to release.
MX_REGISTER_CLASS(Screen_Position2D)

void Screen_Position2D::_bind(mx::ClassBinder<Screen_Position2D>& b) {
// The member name is also turned into the string, so scripts and scenes see the C++ spelling;
// renaming a member renames the bound property.
#define P(name) b.property(#name, &Screen_Position2D::name)
    P(disabled); P(DEBUG); P(clickOnMapRectOnly); P(selectSprites); P(selectObjects); P(selectMapPos);
    P(selectMapBuilding); P(selectOnlyMainPlayerSprite); P(selectUsingSpritePosDistance); P(selectUsingSpriteRect);
    P(selectAndDragSprites); P(selectAndDragObjects); P(unselectIfAlreadySel); P(allOwnedUnitsFollowSel);
    P(map); P(gameSession); P(screenPos); P(half_screen); P(dragSelectedNode);
#undef P
#define M(name) b.method(#name, &Screen_Position2D::name)
    M(handleInputMotionEvent); M(handleInputEvent); M(selectSprite); M(selectObject); M(selectMapCellBuilding);
    M(getSelectedInMap); M(getSelectedPosInMap); M(handleInGameInputEvent); M(handleEditorInputEvent);
    M(handleStartGameSetupModeInputEvent); M(handleInGameSpriteCreateModeInputEvent); M(createSpriteIn);
    M(createObjectIn); M(createMapCellIn); M(checkCreateClassIn); M(deselectAllUserSelected); M(_on_ChangeLoc);
    M(spriteIsDead); M(_on_DragDetector_drag_emitted); M(screen_to_world);
#undef M
    // The emit_signal calls use these same strings, so a rename has to be made in both places.
    for (const char* s : {"_on_Input_Action", "_on_SelectSprite", "_on_SelectObject", "_on_SelectMapCell",
                          "_on_DeselectSprite", "_on_DeselectObject", "_on_DeselectMapCell", "_on_CreateSprite",
                          "_on_CreateObject", "_on_CreateMapCell", "_on_UserSelectedSpriteChangeLoc"})
        b.signal(s);
    b.ready(&Screen_Position2D::_ready);
    b.input(&Screen_Position2D::_input);
}

// ---- ready ------------------------------------------------------------------------------------

void Screen_Position2D::_ready() {
    // Without the global object the method stops here and map and gameSession stay unset;
    // mapNode() is then null, and the finders answer null.
    global_var* gv = get_global_var();
    if (!gv) return;
    map = gv->map.get();
    gameSession = gv->gameSession.get();
    node_pointer = get_node("Pointer");
    node_info = get_node("Info");
    node_label = get_node("Info/Label");
    // Half the vertical resolution, e.g. 540 for a height of 1080. giveMoveOrder compares world
    // distances with it to decide whether an order is far.
    half_screen = gv->getScreenResolution().y / 2;
    if (Node* ui = gv->userInterfaceCanvasLayer.get())
        if (Node* rect = ui->get_node("Debug_ColorRect")) {
            // The starting size is kept because a release over a UI control stretches this
            // rectangle to the control, and the next debug release has to restore it.
            node_debugColorRect = rect;
            debugColorRect_size = size_of(rect);
        }
    if (gameSession.get()) ui_kit::join_dead_listeners(this);
    // The debug nodes start hidden unless DEBUG is already on; updateDebugLabel makes the pointer,
    // info and label nodes visible again when it writes.
    if (node_pointer.get() && !DEBUG)
        for (Node* n : {node_pointer.get(), node_info.get(), node_label.get(), node_debugColorRect.get()})
            if (n) set_node_visible(n, false);
}

// ---- steps A to C: what reaches the layer -----------------------------------------------------

Vector2 Screen_Position2D::screen_to_world(Vector2 screenPoint) const {
    // The canvas transform leads from world to screen, so its inverse is needed. With a zoom of 2
    // and an offset of (100, 0), screen point (300, 200) becomes world point (100, 100).
    return get_canvas_transform().affine_inverse().xform(screenPoint);
}

// Echoes and buttons other than the left one are dropped, so one click yields one press and one
// release. Motion is passed on whether or not a button is held.
void Screen_Position2D::_input(const mx::InputEventRef& event) {
    if (disabled || !event) return;
    if (auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get())) {
        if (mb->button_index != mx::BUTTON_LEFT || mb->is_echo()) return;
        if (mb->pressed) onLeftPress(mb->position);
        else onLeftRelease(event, mb->position);
    } else if (auto* mm = dynamic_cast<const mx::InputEventMouseMotion*>(event.get())) {
        onMotion(event, mm->position);
    }
}

// Picks the node that a following drag will move. Sprites are tried before objects, and each kind
// only if its selectAndDrag setting is on; with no pick, a drag moves the camera instead.
void Screen_Position2D::onLeftPress(Vector2 screenPoint) {
    dragSelectedNode.reset();
    set_global_position(screen_to_world(screenPoint));
    const Vector2 p = get_global_position();
    Node* pick = nullptr;
    if (selectAndDragSprites) {
        pick = selectSprite(p);
        // Clearing a sprite that can't be dragged lets the object search below still run for the
        // same point.
        if (pick && !flag(pick, "draggable")) pick = nullptr;
    }
    if (selectAndDragObjects && !pick) {
        pick = selectObject(p);
        if (pick && !flag(pick, "draggable")) pick = nullptr;
    }
    // Lifts the picked node one step in drawing order while it is held. onLeftRelease takes the
    // same step back, so the two changes must stay paired.
    if (auto* ci = dynamic_cast<mx::CanvasItem*>(pick)) ci->set_z_index(ci->get_z_index() + 1);
    dragSelectedNode = pick;
    if (DEBUG) {
        mx::print_line("Drag sel looking for a node just clicked");
        if (pick) mx::print_line(String(has_method_of(pick, "_selectUnit") ? "Drag sel Sprite " : "Drag sel Object ") + pick->get_name());
        updateDebugLabel("[*] ");
    }
}

// Ends the hold first, then decides whether the release belongs to the UI or to the world.
// Position and screenPos are both refreshed here because the UI test works in screen coordinates
// and the mode handlers in world coordinates.
void Screen_Position2D::onLeftRelease(const mx::InputEventRef& event, Vector2 screenPoint) {
    set_global_position(screen_to_world(screenPoint));
    screenPos = screenPoint;
    // The reference may be empty by now, for instance after spriteIsDead cleared it; then there is
    // no z index to restore.
    if (Node* d = dragSelectedNode.get()) {
        if (auto* ci = dynamic_cast<mx::CanvasItem*>(d)) ci->set_z_index(ci->get_z_index() - 1);
    }
    dragSelectedNode.reset();
    global_var* gv = get_global_var();
    if (DEBUG) {
        mx::print_line("Screen_Position2D: release world=" + mx::str(Variant(get_global_position())) +
                       " screen=" + mx::str(Variant(screenPos)));
        if (Node* r = node_debugColorRect.get()) place_rect(r, screenPos, debugColorRect_size);
        updateDebugLabel(" ");
    }
    // A release over the UI is announced with the control's name, or an empty string if no control
    // is returned, and goes no further. Without the return below, a button click would also select
    // or order something on the map behind it.
    if (gv && gv->isUIInputEvent(screenPos)) {
        Node* control = gv->getUIInputEvent(screenPos);
        input_action(global_var::INPUT_ACTION_TYPE_TOUCH, global_var::INPUT_ACTION_TYPETARGET_UI,
                     control ? Variant(control->get_name()) : Variant(String()));
        if (DEBUG && control)
            if (Node* r = node_debugColorRect.get()) {
                // A control that has no get_global_rect gives an empty rectangle instead of a
                // failed call.
                mx::Rect2 cr = control->has_method("get_global_rect") ? control->call("get_global_rect").to_rect2() : mx::Rect2();
                place_rect(r, cr.position, cr.size);
            }
        return;
    }
    handleInputEvent(event);
}

// Stores the screen point but leaves this node where the last press or release put it, so the cell
// in the debug label doesn't follow the motion. Over the UI neither zoom nor drag is handled.
void Screen_Position2D::onMotion(const mx::InputEventRef& event, Vector2 screenPoint) {
    screenPos = screenPoint;
    global_var* gv = get_global_var();
    if (gv && gv->isUIInputEvent(screenPos)) return;
    handleInputMotionEvent(event);
    if (DEBUG) updateDebugLabel("[-] ");
}

// The cell under the layer, the mark of the event, the modal guard and the drag state.
void Screen_Position2D::updateDebugLabel(const String& mark) {
    Node* label = node_label.get();
    global_var* gv = get_global_var();
    if (!label || !gv) return;
    Map* m = mapNode();
    // Without a map the cell part is left empty and the rest of the label is still built.
    String text = m ? mx::str(Variant(m->world_to_map(get_global_position()))) : String();
    text += mark;
    if (gv->uxModalMode) text += "UX ";
    const bool motion = mark == "[-] ";
    if (Node* drag = gv->dragDetector.get()) {
        if (flag(drag, "isDragging")) text += motion ? "Dragging " : "Dragging";
        if (flag(drag, "isDraggingJustFinished")) text += motion ? "DraggingJustFinished " : "DraggingJustFinished";
    }
    if (label->has_property("text")) label->set("text", text);
    for (Node* n : {node_pointer.get(), node_info.get(), label}) set_node_visible(n, true);
}

// ---- step D: pinch zoom and drag ------------------------------------------------------------

void Screen_Position2D::handleInputMotionEvent(const mx::InputEventRef&) {
    global_var* gv = get_global_var();
    if (!gv) return;
    Node* cam = gv->current_camera.get();
    Node* pinch = gv->pinchDetector.get();
    // Pinch is tested before drag and returns even when it has just finished or modal mode blocks
    // the zoom, so the same motion can't also pan the camera or move a node.
    if (pinch && !flag(pinch, "disabled") && (flag(pinch, "isPinching") || flag(pinch, "isPinchingJustFinished"))) {
        // A device without a known screen height gives no step.
        if (flag(pinch, "isPinching") && !gv->uxModalMode && cam && gv->screenCenter.y > 0) {
            // The vertical pinch distance is taken as a percentage of screenCenter.y: 5.4 with a
            // centre of 540 gives a step of 1, so a zoom of (1, 1) becomes (2, 2). The height test
            // above also keeps this division from having a zero divisor.
            const double step = pinch->call("getLastPichDistance").to_vector2().y * 100 / gv->screenCenter.y;
            cam->call("zoomTo", prop(cam, "zoom").to_vector2() + Vector2(step, step));
        }
        return;
    }
    Node* drag = gv->dragDetector.get();
    if (drag && !flag(drag, "disabled") && (flag(drag, "isDragging") || flag(drag, "isDraggingJustFinished"))) {
        // A drag that has just finished, or one made in modal mode, is swallowed without moving
        // anything.
        if (!flag(drag, "isDragging") || gv->uxModalMode) return;
        Node* pick = dragSelectedNode.get();
        // The draggable flag is read again on every motion, so a node that loses it during the
        // hold stops moving and the drag pans the camera.
        if (pick && flag(pick, "draggable")) {
            call_if_has(pick, "freeFromBusyStatus");
            call_if_has(pick, "freezeForMs", 3000);
            // Only the latest increment is added, since this runs for each motion: a node at (100,
            // 50) with a distance of (4, -2) goes to (104, 48). A setPosition method is preferred
            // to writing the property.
            const Vector2 moved = map_support::node_position(pick) + drag->call("getLastDragDistance").to_vector2();
            if (pick->has_method("setPosition")) pick->call("setPosition", moved);
            else pick->set("position", moved);
        } else if (cam) {
            // The camera goes against the drag so that the ground follows the pointer: from (500,
            // 300), a drag of (10, 0) takes it to (490, 300).
            cam->call("moveToNoAnim", prop(cam, "position").to_vector2() - drag->call("getLastDragDistance").to_vector2());
        }
    }
}

// ---- step E: the click dispatcher -------------------------------------------------------------

bool Screen_Position2D::gestureInProgress() const {
    // True while a drag, pinch or joypad drag is running or has just finished. The finished state
    // has to count, because the release that ends a gesture would otherwise be handled as a click.
    // Missing or disabled detectors count as idle. The global object is used unchecked, so callers
    // must test it first, as handleInputEvent does.
    global_var* gv = get_global_var();
    auto busy = [](Node* d, const char* on, const char* finished) {
        return d && !flag(d, "disabled") && (flag(d, on) || flag(d, finished));
    };
    if (busy(gv->dragDetector.get(), "isDragging", "isDraggingJustFinished")) return true;
    if (busy(gv->pinchDetector.get(), "isPinching", "isPinchingJustFinished")) return true;
    Node* stick = node_of(prop(gv->JoypadController.get(), "dragDetectorNode"));
    return busy(stick, "isDragging", "isDraggingJustFinished");
}

// Passes a release to exactly one mode handler after the modal, disabled and gesture guards.
void Screen_Position2D::handleInputEvent(const mx::InputEventRef& event) {
    global_var* gv = get_global_var();
    if (!gv || gv->uxModalMode || disabled) return;
    if (gestureInProgress()) return;
    // This comes after the guards, so the end of a drag leaves an open manifest visible. The click
    // that hides it still goes on to the mode handler.
    if (Node* manifest = gv->current_unit_manifest.get(); manifest && is_node_visible(manifest))
        set_node_visible(manifest, false);
    // The order sets the priority if several mode flags are on: editor, then game setup, then
    // sprite creation, with normal play as the fallback.
    if (gv->editorMode) handleEditorInputEvent(event);
    else if (gv->startGameSetupMode) handleStartGameSetupModeInputEvent(event);
    else if (gv->inGameSpriteCreateMode) handleInGameSpriteCreateModeInputEvent(event);
    else handleInGameInputEvent(event);
}

// Clicks in editor and setup mode have no effect in this class; both handlers are virtual, so a
// derived layer can give them behaviour.
void Screen_Position2D::handleEditorInputEvent(const mx::InputEventRef&) {}
void Screen_Position2D::handleStartGameSetupModeInputEvent(const mx::InputEventRef&) {}

// ---- finders ------------------------------------------------------------------------------------

Map* Screen_Position2D::mapNode() const { return dynamic_cast<Map*>(map.get()); }

// Looked up in the session on each call, so a change of current player counts from the next touch.
Node* Screen_Position2D::currentPlayer() const { return node_of(prop(gameSession.get(), "currentPlayer")); }

// Three ways to search, in order of priority: by distance, by shape bounds, or by the map cell
// under the point. Only exactly -1 switches the distance search off; 0 still selects it.
Node* Screen_Position2D::selectSprite(Vector2 p) {
    Map* m = mapNode();
    if (!m) return nullptr;
    Node* found = nullptr;
    if (selectUsingSpritePosDistance != -1) found = m->get_unit_fromMapDistancePoint(p, selectUsingSpritePosDistance);
    else if (selectUsingSpriteRect) found = m->get_unit_fromShapeBounds(p);
    else if (global_var* gv = get_global_var())
        found = first_in_cell(*m, gv->unitArmyNodeContainer.get(), m->world_to_map(p), true);
    m->update();
    return found;
}

Node* Screen_Position2D::selectObject(Vector2 p) {
    Map* m = mapNode();
    if (!m) return nullptr;
    if (selectUsingSpritePosDistance != -1) return m->get_object_fromMapDistancePoint(p, selectUsingSpritePosDistance);
    if (selectUsingSpriteRect) return m->get_object_fromShapeBounds(p);
    global_var* gv = get_global_var();
    return gv ? first_in_cell(*m, gv->objectsNodeContainer.get(), m->world_to_map(p), false) : nullptr;
}

// Follows the same priority as the other finders, but the cell search asks the map directly and
// needs no container from the global object.
Node* Screen_Position2D::selectMapCellBuilding(Vector2 p) {
    Map* m = mapNode();
    if (!m) return nullptr;
    if (selectUsingSpritePosDistance != -1)
        return m->get_mapCellBuilding_fromMapDistancePoint(p, selectUsingSpritePosDistance);
    if (selectUsingSpriteRect) return m->get_mapCellBuilding_fromShapeBounds(p);
    return m->get_mapCellBuilding_fromMapCoord(m->world_to_map(p));
}

// If several selections exist, the unit wins over the building and the building over the object.
// Nil means nothing is selected or there is no map.
Variant Screen_Position2D::getSelectedInMap() const {
    Map* m = mapNode();
    if (!m) return Variant();
    for (Node* n : {m->userSelectedUnit.get(), m->userSelectedMapCell.get(), m->userSelectedObject.get()})
        if (n) return Variant(n);
    return Variant();
}

Variant Screen_Position2D::getSelectedPosInMap() const {
    Map* m = mapNode();
    Node* sel = node_of(getSelectedInMap());
    if (!m || !sel) return Variant();
    // Converting to a cell and back drops the offset inside the cell, and half a cell is then
    // added. If map_to_world gives the cell's corner, a node at (100, 70) with cells of 64 yields
    // (96, 96).
    return m->map_to_world(m->world_to_map(map_support::node_position(sel))) + m->get_cell_size() / 2.0;
}

// At most one candidate is set, because each search runs only if the earlier ones found nothing.
// Nodes that aren't selectable are discarded, which lets the next search run.
Screen_Position2D::Candidates Screen_Position2D::findCandidates(Vector2 point) {
    Candidates c;
    c.point = point;
    Map* m = mapNode();
    Node* selUnit = m ? m->userSelectedUnit.get() : nullptr;
    Node* selObject = m ? m->userSelectedObject.get() : nullptr;
    if (selectSprites) {
        c.sprite = selectSprite(point);
        if (c.sprite && !flag(c.sprite, "selectable")) c.sprite = nullptr;
        // In this mode a touch on the already selected unit counts as a touch on the ground, so it
        // can lead to a move order instead of a deselection.
        if (c.sprite && selectOnlyMainPlayerSprite && c.sprite == selUnit) c.sprite = nullptr;
    }
    // While a unit is selected, objects and buildings are not looked for; a click on one is
    // treated as ground and can send the unit there.
    if (selectObjects && !c.sprite && !selUnit) {
        c.object = selectObject(point);
        if (c.object && !flag(c.object, "selectable")) c.object = nullptr;
        if (c.object) c.point = map_support::node_position(c.object);
    }
    if (selectMapBuilding && !c.sprite && !c.object && !selUnit && !selObject) {
        c.building = selectMapCellBuilding(point);
        if (c.building && !flag(c.building, "selectable")) c.building = nullptr;
        if (c.building) c.point = map_support::node_position(c.building);
    }
    return c;
}

// ---- step F: the in-game touch ----------------------------------------------------------------

void Screen_Position2D::input_action(const String& type, const String& targetType, const Variant& targetRef) {
    emit_signal("_on_Input_Action", type, targetType, targetRef);
}

// Announces what was touched, then tries a move order for empty ground, and last updates the
// selection. Nothing happens while the game is paused or over.
void Screen_Position2D::handleInGameInputEvent(const mx::InputEventRef&) {
    global_var* gv = get_global_var();
    Map* m = mapNode();
    if (!gv || !m || gv->GAME_PAUSE || gv->GAME_END) return;
    const Vector2 cell = m->world_to_map(get_global_position());
    // The map takes the row first, so y is passed before x.
    const bool validCell = m->isValidMapCell(int64_t(cell.y), int64_t(cell.x));
    Candidates c = findCandidates(get_global_position());
    const bool nothing = !c.sprite && !c.object && !c.building;

    // One announcement of what lies under the pointer.
    using G = global_var;
    if (c.sprite) input_action(G::INPUT_ACTION_TYPE_TOUCH, G::INPUT_ACTION_TYPETARGET_SPRITE, Variant(c.sprite));
    else if (c.object) input_action(G::INPUT_ACTION_TYPE_TOUCH, G::INPUT_ACTION_TYPETARGET_OBJECT, Variant(c.object));
    else if (c.building) input_action(G::INPUT_ACTION_TYPE_TOUCH, G::INPUT_ACTION_TYPETARGET_MAPCELL, Variant(c.building));
    else if (!m->getCellTileName_fromMapCoord(cell).is_nil())
        input_action(G::INPUT_ACTION_TYPE_TOUCH, G::INPUT_ACTION_TYPETARGET_TILE, Variant(cell));
    if (nothing)
        mx::print_line("Screen_Position2D_Demo: InputEventMouseButton on world coords:" + mx::str(Variant(c.point)) +
                       " map cell=" + mx::str(Variant(cell)) + "  map.isValidMapCell()=" + mx::str(Variant(validCell)));

    // This condition limits only the order; touchGroundOrBuilding still runs for a point outside
    // the map. With clickOnMapRectOnly off, orders may go there too.
    if (nothing && (!clickOnMapRectOnly || validCell)) {
        Node* selected = m->userSelectedUnit.get();
        giveMoveOrder(selected, c.point);
        // Touching empty ground while a computer player's unit is selected only drops that
        // selection; the return also skips storing the touched position.
        if (Node* owner = selected ? owner_of(selected) : nullptr; owner && flag_call(owner, "getCpu")) {
            deselectAllUserSelected();
            return;
        }
    }
    if (c.sprite) touchSprite(c.sprite, m->userSelectedUnit.get());
    else if (c.object) touchObject(c.object);
    else touchGroundOrBuilding(c.building, c.point);
    m->update();
}

// The order is given only if the current player is human and owns the unit, and the unit is alive
// and controllable. A unit without isAliveUnit counts as alive. A null selection is accepted and
// ignored.
void Screen_Position2D::giveMoveOrder(Node* selected, Vector2 point) {
    Node* player = currentPlayer();
    if (!selected || !player || flag_call(player, "getCpu") || owner_of(selected) != player) return;
    if (!flag_call(selected, "isAliveUnit", true) || !flag(selected, "controllable")) return;
    Map* m = mapNode();
    call_if_has(selected, "freeFromBusyStatus");
    const Vector2 at = map_support::node_position(selected);
    // A far order re-centres the camera on the actor, zoomed out.
    const bool far = m && m->getDistanceWorld(at, point) >= half_screen;
    call_if_has(selected, "_selectUnit", far ? Variant(Vector2(2, 2)) : Variant());
    call_if_has(selected, "setTargetPos", point);
    input_action(global_var::INPUT_ACTION_TYPE_MOVE, global_var::INPUT_ACTION_TYPETARGET_SPRITE, Variant(selected));
    if (!allOwnedUnitsFollowSel) return;
    // The others gather where the selected unit stands, not at the clicked point: if it is at
    // (100, 100) and sent to (500, 100), they are sent to (100, 100).
    const Vector2 gather = map_support::node_position(selected);
    for (const Variant& v : prop(player, "unitsAtCommand").to_array()) {
        Node* other = node_of(v);
        // The selected unit must be skipped, or its new target would be replaced by its own
        // position.
        if (!other || other == selected) continue;
        call_if_has(other, "freeFromBusyStatus");
        call_if_has(other, "setTargetPos", gather);
    }
}

// Attack is tried before selection: the current human player must own a controllable selected unit
// and regard the touched sprite's owner as an enemy. If one condition fails, the touch is handled
// as a selection or a repeated touch.
void Screen_Position2D::touchSprite(Node* touched, Node* selected) {
    using G = global_var;
    Node* player = currentPlayer();
    if (selected && selected != touched && player && !flag_call(player, "getCpu") && owner_of(selected) == player &&
        flag(selected, "controllable") && player->has_method("isEnemyOf") &&
        player->call("isEnemyOf", Variant(owner_of(touched))).to_bool()) {
        if (flag(selected, "isFiringSprite")) call_if_has(selected, "actionFireToSprite", Variant(touched));
        else call_if_has(selected, "setSpriteToAttack", Variant(touched));
        input_action(G::INPUT_ACTION_TYPE_ATTACK, G::INPUT_ACTION_TYPETARGET_SPRITE, Variant(touched));
        return;
    }
    if (touched != selected) {
        // Normally the selection moves to the touched sprite, with the old one deselected first so
        // its signal precedes the new one. With selectOnlyMainPlayerSprite the selection stays and
        // the selected unit walks to the touched sprite.
        if (!selectOnlyMainPlayerSprite) {
            deselectAllUserSelected();
            call_if_has(touched, "_selectUnit", Vector2(1, 1));
            emit_signal("_on_SelectSprite", Variant(touched));
        } else if (selected && flag(selected, "controllable")) {
            call_if_has(selected, "freeFromBusyStatus");
            call_if_has(selected, "setTargetPos", map_support::node_position(touched));
        }
        if (global_var* gv = get_global_var()) gv->playSound(String("on_click"));
        return;
    }
    // A touch on the sprite that is already selected is reported as TOUCH2, and with
    // unselectIfAlreadySel it also switches the selection off.
    input_action(G::INPUT_ACTION_TYPE_TOUCH2, G::INPUT_ACTION_TYPETARGET_SPRITE, Variant(touched));
    if (unselectIfAlreadySel) deselectAllUserSelected();
}

// Uses the map without a null test, relying on handleInGameInputEvent having checked it. A new
// object replaces the whole selection, units and buildings included.
void Screen_Position2D::touchObject(Node* touched) {
    using G = global_var;
    Map* m = mapNode();
    if (touched != m->userSelectedObject.get()) {
        deselectAllUserSelected();
        call_if_has(touched, "_selectObject", Vector2(1, 1));
        // handleInGameInputEvent has already announced a TOUCH for this object, so listeners
        // receive two for a newly selected one.
        input_action(G::INPUT_ACTION_TYPE_TOUCH, G::INPUT_ACTION_TYPETARGET_OBJECT, Variant(touched));
        emit_signal("_on_SelectObject", Variant(touched));
        return;
    }
    input_action(G::INPUT_ACTION_TYPE_TOUCH2, G::INPUT_ACTION_TYPETARGET_OBJECT, Variant(touched));
    if (unselectIfAlreadySel) deselectAllUserSelected();
}

void Screen_Position2D::touchGroundOrBuilding(Node* building, Vector2 point) {
    using G = global_var;
    Map* m = mapNode();
    // Stored before the building test so that empty ground sets the position as well. For a
    // building, the point is the building's own position, set by findCandidates.
    if (selectMapPos) m->setUserSelectedPos(point);
    if (!building) return;
    if (building != m->userSelectedMapCell.get()) {
        deselectAllUserSelected();
        call_if_has(building, "_selectMapCell", Vector2(1, 1));
        input_action(G::INPUT_ACTION_TYPE_TOUCH, G::INPUT_ACTION_TYPETARGET_MAPCELL, Variant(building));
        emit_signal("_on_SelectMapCell", Variant(building));
        return;
    }
    input_action(G::INPUT_ACTION_TYPE_TOUCH2, G::INPUT_ACTION_TYPETARGET_MAPCELL, Variant(building));
    if (unselectIfAlreadySel) deselectAllUserSelected();
}

// ---- selection and listeners ------------------------------------------------------------------

void Screen_Position2D::deselectAllUserSelected() {
    Map* m = mapNode();
    if (!m) return;
    // The signals carry the nodes the map still holds, so they must be sent before the map clears
    // its selection below. Kinds with no selection send nothing.
    if (Node* u = m->userSelectedUnit.get()) emit_signal("_on_DeselectSprite", Variant(u));
    if (Node* o = m->userSelectedObject.get()) emit_signal("_on_DeselectObject", Variant(o));
    if (Node* c = m->userSelectedMapCell.get()) emit_signal("_on_DeselectMapCell", Variant(c));
    m->deselectAllUserSelected();
}

// Movement of any sprite may arrive here, but it is passed on only for the unit currently selected
// in the map.
void Screen_Position2D::_on_ChangeLoc(Node* sprite, const Variant& pos_last, const Variant& newPos) {
    Map* m = mapNode();
    if (sprite && m && sprite == m->userSelectedUnit.get())
        emit_signal("_on_UserSelectedSpriteChangeLoc", Variant(sprite), pos_last, newPos);
}

void Screen_Position2D::spriteIsDead(Node* sprite) {
    // The null test is also needed because an empty dragSelectedNode would equal a null sprite,
    // and the name is read just below.
    if (!sprite || sprite != dragSelectedNode.get()) return;
    mx::print_line("Screen_Position2D:spriteIsDead():" + sprite->get_name() + " dragSelectedNode cleaning");
    // Once cleared, later motion can no longer move the dead sprite, and the release leaves its z
    // index alone.
    dragSelectedNode.reset();
}

// Does nothing itself, but it is bound by name in _bind, so removing it means removing that entry
// too.
void Screen_Position2D::_on_DragDetector_drag_emitted() {}
