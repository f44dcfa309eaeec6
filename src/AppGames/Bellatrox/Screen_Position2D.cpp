// The war pointer-input layer; see Screen_Position2D.h.
#include "src/AppGames/Bellatrox/Screen_Position2D.h"

#include <cmath>

#include "engine/core/Print.h"
#include "engine/core/Clock.h"
#include "engine/scene/PackedScene.h"
#include "engine/tilemap/TileSet.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Map_support.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/ui/Screen_Position2D_support.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using namespace pointer_support;
using G = global_var;

// Turns a pointer touch on the battle map into a game action, with one handler for each mode:
// play, editor, setup and buying. A handler passes its guards, takes a Touch from takeTouch,
// stores the touched cell on the map, then acts on the unit under the pointer and the one selected
// before the touch. In buy mode the handler picks a creator by what was chosen for purchase.
// Selection lives in the map, and mode flags and the camera in global_var, so the handlers work on
// shared state and the order of their steps matters.
MX_REGISTER_CLASS(Bellatrox_Screen_Position2D)

void Bellatrox_Screen_Position2D::_bind(mx::ClassBinder<Bellatrox_Screen_Position2D>& b) {
#define M(name) b.method(#name, &Bellatrox_Screen_Position2D::name)
    M(isMyNetworkTurn); M(turnUnit); M(isInsideSetupArea);
#undef M
    // The bound function is static, so the lambda drops the instance it is handed. A call without
    // an argument matches no table row and is answered with S.
    b.method_v("turnedDirection", [](Bellatrox_Screen_Position2D&, const mx::Array& a) {
        return Variant(turnedDirection(a.empty() ? String() : a[0].to_string()));
    });
    // Without an argument the zoom counts as 1, for which the answer is 2.
    b.method_v("autoZoomOutTarget", [](Bellatrox_Screen_Position2D&, const mx::Array& a) {
        return Variant(autoZoomOutTarget(a.empty() ? 1.0 : a[0].to_real()));
    });
}

namespace {

// The scene path of a chosen class: a path, or a loaded scene's own path.
String class_path_of(const Variant& cls) {
    if (cls.is_string()) return cls.to_string();
    // Taking the scene's own path lets typeKeyOf compare it with the path strings of the type
    // table. Anything else ends as an empty string, which callers treat as no class.
    if (auto scene = std::dynamic_pointer_cast<mx::PackedScene>(cls.to_shared_object())) return scene->get_scene_path();
    return String();
}

// Puts the unit on the centre of the cell.
void place_at(Node* unit, Vector2 centre) {
    // The unit's own setter is preferred, so whatever it does besides storing the point is not
    // skipped.
    if (unit->has_method("setPosition")) unit->call("setPosition", centre);
    else unit->set("position", centre);
}

// Appended to a type key in the map's build calls, so two builds of one type get different texts
// unless they fall in the same millisecond.
String now_ms() { return std::to_string(mx::Clock::ticks_msec()); }

// The compass name of a unit's facing.
String facing_of(Node* unit) {
    if (has_method_of(unit, "getDirectionStr")) return unit->call("getDirectionStr").to_string();
    return String();
}

// The y axis grows downwards, so N is (0, -1). Whatever is not N, E or S falls through to (-1, 0);
// turnedDirection answers with N, E, S or O, so here the last line stands for O.
Vector2 axis_vector(const String& dir) {
    if (dir == "N") return {0, -1};
    if (dir == "E") return {1, 0};
    if (dir == "S") return {0, 1};
    return {-1, 0};
}

}  // namespace

// ---- small parts ------------------------------------------------------------------------------

WarMap* Bellatrox_Screen_Position2D::warMap() const { return dynamic_cast<WarMap*>(map.get()); }

Node* Bellatrox_Screen_Position2D::camera() const {
    global_var* gv = get_global_var();
    return gv ? gv->current_camera.get() : nullptr;
}

// The x part speaks for both axes, as zoomCamera sets both alike. Without a camera the zoom counts
// as 1.
double Bellatrox_Screen_Position2D::zoom() const {
    Node* cam = camera();
    return cam ? prop(cam, "zoom").to_vector2().x : 1.0;
}

// A camera can opt out through ignoreGlobalSettings. zoomCamera does not ask this itself, so its
// callers test it first.
bool Bellatrox_Screen_Position2D::autoZoomApplies() const {
    global_var* gv = get_global_var();
    Node* cam = camera();
    return gv && gv->VIDEO_AUTOZOOM && cam && !flag(cam, "ignoreGlobalSettings");
}

void Bellatrox_Screen_Position2D::zoomCamera(double z) {
    if (Node* cam = camera()) call_if_has(cam, "zoomTo", Vector2(z, z));
}

// The zoom a selection is given: 1, or the present zoom when it is at most 1 or auto-zoom is off.
double Bellatrox_Screen_Position2D::selectionZoom() const {
    global_var* gv = get_global_var();
    const double z = zoom();
    // With auto-zoom on, 0.5 stays 0.5 and 2 becomes 1; with it off, 2 stays 2.
    if (z <= 1 || (gv && !gv->VIDEO_AUTOZOOM)) return z;
    return 1;
}

double Bellatrox_Screen_Position2D::autoZoomOutTarget(double z) {
    // The lengths of (z, z) and (1, 1) closer than 0.2: within 0.1414 of 1.
    const double target = std::fabs(std::sqrt(2.0) * z - std::sqrt(2.0)) < 0.2 ? 2 : 1;
    // At z = 1 the difference is 0, so the target is 2 and 2 is returned. At 0.5 it is about 0.71,
    // so the target is 1 and 1 is returned. At 2 the target is again 1, which is not above z, so
    // the answer is 0.
    return z < target ? target : 0;
}

String Bellatrox_Screen_Position2D::turnedDirection(const String& facing) {
    // A diagonal skips the nearest axis, so NE goes to S and not to E. Every result is an axis,
    // and further turns then go round N, E, S, O.
    static const char* table[][2] = {{"N", "E"}, {"E", "S"}, {"S", "O"}, {"O", "N"},
                                     {"NE", "S"}, {"SE", "O"}, {"SO", "N"}, {"NO", "E"}};
    for (auto& row : table)
        if (facing == row[0]) return row[1];
    // Catches a facing outside the table, such as the one facing_of gives for a unit without
    // getDirectionStr.
    return "S";
}

void Bellatrox_Screen_Position2D::turnUnit(Node* unit) {
    if (!unit) return;
    // The direction is set first, since the sprite update after it would otherwise run on the old
    // facing.
    call_if_has(unit, "setDirectionVector", axis_vector(turnedDirection(facing_of(unit))));
    call_if_has(unit, "_updateAnimatedSprite");
}

bool Bellatrox_Screen_Position2D::isMyNetworkTurn() const {
    global_var* gv = get_global_var();
    Node* net = gv ? gv->networkMultiplayer.get() : nullptr;
    // Every gap counts as my turn, so local play is not held up. Only a multiplayer node in a
    // network game can answer false.
    if (!gv || !gv->netGameMode || !net || !net->has_method("isMyNetworkTurn")) return true;
    return net->call("isMyNetworkTurn").to_bool();
}

// What ref holds depends on the action: the cell record for a touched map cell, the unit for a
// touch, move or attack, and a category text for a creation. A listener has to look at the type
// before using it.
void Bellatrox_Screen_Position2D::raise(const String& type, const String& targetType, const Variant& ref) {
    emit_signal("_on_Input_Action", type, targetType, ref);
}

void Bellatrox_Screen_Position2D::showManifest(Node* unit) {
    global_var* gv = get_global_var();
    Node* panel = gv ? gv->current_unit_manifest.get() : nullptr;
    // A panel that is already open is left alone, so its text stays that of the unit it was opened
    // for.
    if (!panel || is_node_visible(panel) || !unit) return;
    if (Node* label = panel->get_node("Label"); label && label->has_property("text"))
        label->set("text", call_if_has(unit, "toStringManifest").to_string());
    set_node_visible(panel, true);
}

Bellatrox_Screen_Position2D::Touch Bellatrox_Screen_Position2D::takeTouch() {
    Touch t;
    WarMap* m = warMap();
    if (!m) return t;
    // In the map's own coordinates, which are the world's: the battle scenes scale the world.
    t.point = m->to_local(get_global_position());
    const Vector2 cell = m->world_to_map(t.point);
    // x is the column and y the row, while isValidMapCell and getLoc take the row first; swapping
    // them would pick the mirrored cell.
    t.col = int64_t(cell.x);
    t.row = int64_t(cell.y);
    t.inside = m->isValidMapCell(t.row, t.col);
    // Asked for a point off the map too, so it is inside, not cell, that tells whether the map was
    // hit.
    t.cell = m->getLoc(t.row, t.col);
    // Units are looked up only on valid cells, so a Touch with a unit also has inside set.
    if (t.inside)
        if (global_var* gv = get_global_var()) t.unit = first_in_cell(*m, gv->unitArmyNodeContainer.get(), cell, true);
    return t;
}

bool Bellatrox_Screen_Position2D::isInsideSetupArea(Node* cell) const {
    WarMap* m = warMap();
    if (!m || !cell) return false;
    Node* model = m->mapTacticalModelNode.get();
    // Without a tactical model there are no bounds to keep, and the cell is accepted.
    if (!model) return true;
    const int64_t row = prop(cell, "row").to_int(), col = prop(cell, "col").to_int();  // whole numbers
    Node* allied = node_of(prop(model, "alliedArmyNode"));
    // Index 1 is the lower bound and index 2 the upper. With {5, 3, 8}, rows 3 to 8 pass while 2
    // and 9 fail. An array of fewer than three entries puts no limit on its axis.
    const mx::Array rows = prop(allied, "Row_avg_min_max").to_array();
    const mx::Array cols = prop(allied, "Col_avg_min_max").to_array();
    if (rows.size() >= 3 && (row < rows[1].to_int() || row > rows[2].to_int())) return false;
    if (cols.size() >= 3 && (col < cols[1].to_int() || col > cols[2].to_int())) return false;
    Node* enemy = node_of(prop(model, "enemyArmyNode"));
    Node* enemyOwner = node_of(prop(enemy, "ownerPlayer"));
    // A distance of 5 is refused and 6 passes. An enemy side without a home sets no such limit.
    if (Node* home = node_of(prop(enemyOwner, "kingHome")); home && m->getDistanceMap(cell, home) <= 5) return false;
    return true;
}

// ---- 1. play ----------------------------------------------------------------------------------

void Bellatrox_Screen_Position2D::handleInGameInputEvent(const mx::InputEventRef&) {
    global_var* gv = get_global_var();
    WarMap* m = warMap();
    if (!gv || !m || gv->GAME_PAUSE || gv->GAME_END) return;
    // Pause and game end are silent, but a touch out of turn gets a notice. This comes before the
    // disabled test, so the notice appears even while the layer is disabled.
    if (!isMyNetworkTurn()) {
        gv->alertWindow(MSG_NETWORK_WAIT);
        return;
    }
    if (disabled) return;
    Touch t = takeTouch();
    // The selection as it was before this touch; the branches below compare against it even after
    // they have changed the selection.
    Node* selected = m->userSelectedUnit.get();
    Node* building = nullptr;
    // A building is looked for only when no unit was hit and no unit or object is selected, so
    // sending a selected unit to a building's cell remains a move order.
    if (!t.unit && !selected && !m->userSelectedObject.get()) {
        building = selectMapCellBuilding(t.point);
        if (building && !flag(building, "selectable")) building = nullptr;
        if (building) {
            // The touch is shifted to the building's own cell, which may differ from the one under
            // the pointer. Only point and cell move; row, col and inside keep the pointer's
            // values.
            t.point = map_support::node_position(building);
            const Vector2 bc = m->world_to_map(t.point);
            t.cell = m->getLoc(int64_t(bc.y), int64_t(bc.x));
        }
    }
    // Stored before the signal, so a listener that reads the map's selected cell finds this one.
    m->setUserSelectedLoc(t.cell);
    raise(G::INPUT_ACTION_TYPE_TOUCH, G::INPUT_ACTION_TYPETARGET_MAPCELL, Variant(t.cell));
    Node* player = node_of(prop(gameSession.get(), "currentPlayer"));
    bool ended = false;
    // ended becomes true when the touch was used up by dropping a selected unit, and then the
    // position and building step is left out. A touch off the map takes neither branch but still
    // reaches that step.
    if (!t.unit && t.inside) ended = inGameEmptyCell(t, selected, player);
    else if (t.unit) inGameUnit(t, selected, player);
    if (!t.unit && !ended) {
        if (selectMapPos) m->setUserSelectedPos(t.point);
        if (building) {
            // With no map cell selected, the rest is cleared and the building is selected.
            // Otherwise the touch only clears the selection, whichever building was hit.
            if (!m->userSelectedMapCell.get()) {
                deselectAllUserSelected();
                call_if_has(building, "_selectMapCell", Vector2(1, 1));
                emit_signal("_on_SelectMapCell", Variant(building));
            } else {
                deselectAllUserSelected();
            }
        }
    }
    m->update();
}

// Returns true when the touch ended in a deselection: an own unit that cannot reach the cell, or a
// unit of a computer side. A move order returns false, so the caller may still record the touched
// position.
bool Bellatrox_Screen_Position2D::inGameEmptyCell(const Touch& t, Node* selected, Node* player) {
    global_var* gv = get_global_var();
    // The fallback of true makes a player that cannot answer getCpu count as a computer player, so
    // it gives no orders from here.
    const bool human = player && !flag_call(player, "getCpu", true);
    if (selected && human && owner_of(selected) == player && flag_call(selected, "isAliveUnit", true)) {
        // In real time the unit is freed from its present task and reach is not asked. In the turn
        // game an unreachable cell gives no move but drops the selection.
        if (gv->realtimeMode) {
            call_if_has(selected, "freeFromBusyStatus");
        } else if (!call_if_has(selected, "canReachLoc", Variant(t.cell)).to_bool()) {
            call_if_has(selected, "_deselectUnit");
            return true;
        }
        if (Node* reach = gv->current_unit_tileMap.get()) set_node_visible(reach, false);
        call_if_has(selected, "setTargetLoc", Variant(t.cell));
        raise(G::INPUT_ACTION_TYPE_MOVE, G::INPUT_ACTION_TYPETARGET_SPRITE, Variant(selected));
        // The others are freed and their follow offsets zeroed, while the unit they follow is set
        // in inGameUnit and not here. The selected unit is skipped, or it would lose the order it
        // has just been given.
        if (allOwnedUnitsFollowSel)
            for (const Variant& v : prop(player, "unitsAtCommand").to_array()) {
                Node* other = node_of(v);
                if (!other || other == selected) continue;
                call_if_has(other, "freeFromBusyStatus");
                other->set("fkUnitToFollowRowOffset", 0);
                other->set("fkUnitToFollowColOffset", 0);
            }
    }
    // The player cannot order a computer side's unit, so an empty cell just drops it and brings
    // the zoom back to 1.
    if (Node* owner = selected ? owner_of(selected) : nullptr; owner && flag_call(owner, "getCpu")) {
        call_if_has(selected, "_deselectUnit");
        if (autoZoomApplies()) zoomCamera(1);
        return true;
    }
    // Zooming out needs an empty selection, so it does not disturb a move order. A target of 0
    // leaves the camera alone.
    if (!selected && autoZoomApplies())
        if (const double target = autoZoomOutTarget(zoom()); target > 0) zoomCamera(target);
    return false;
}

// Takes three cases in order: an attack by the selected unit, the selection of another unit, and a
// second touch on the selected one. The first two return early, so everything from TOUCH2 on may
// rely on the touched unit being the selected one.
void Bellatrox_Screen_Position2D::inGameUnit(const Touch& t, Node* selected, Node* player) {
    global_var* gv = get_global_var();
    Node* u = t.unit;
    raise(G::INPUT_ACTION_TYPE_TOUCH, G::INPUT_ACTION_TYPETARGET_SPRITE, Variant(u));
    const bool human = player && !flag_call(player, "getCpu", true);
    // All these must hold for an attack. When one fails, for instance because the touched unit is
    // friendly, the touch falls through and selects that unit instead.
    if (selected && selected != u && human && owner_of(selected) == player && player->has_method("isEnemyOf") &&
        player->call("isEnemyOf", Variant(owner_of(u))).to_bool()) {
        // In real time the enemy's cell also becomes the destination, set before the attack
        // target. In the turn game only the target is set.
        if (gv->realtimeMode) {
            call_if_has(selected, "freeFromBusyStatus");
            call_if_has(selected, "setTargetLoc", call_if_has(u, "getLoc"));
        }
        call_if_has(selected, "setUnitToAttack", Variant(u));
        raise(G::INPUT_ACTION_TYPE_ATTACK, G::INPUT_ACTION_TYPETARGET_SPRITE, Variant(u));
        // A firing unit gets the wider view of zoom 1, any other the closer 0.5.
        if (autoZoomApplies()) zoomCamera(flag_call(selected, "isFiringUnit") ? 1 : 0.5);
        return;
    }
    if (u != selected) {
        call_if_has(u, "_selectUnit", Vector2(selectionZoom(), selectionZoom()));
        gv->playSound(String("on_click"));
        if (owner_of(u) == player && human && gv->realtimeMode && allOwnedUnitsFollowSel) {
            call_if_has(u, "freeFromBusyStatus");
            // The touched unit becomes the leader, so its own leader is cleared first; otherwise
            // it could still follow a unit that is about to follow it.
            u->set("fkUnitToFollow", Variant());
            for (const Variant& v : prop(player, "unitsAtCommand").to_array()) {
                Node* other = node_of(v);
                if (!other || other == u) continue;
                call_if_has(other, "freeFromBusyStatus");
                other->set("fkUnitToFollow", Variant(u));
                other->set("fkUnitToFollowRowOffset", 0);
                other->set("fkUnitToFollowColOffset", 0);
            }
        }
        return;
    }
    raise(G::INPUT_ACTION_TYPE_TOUCH2, G::INPUT_ACTION_TYPETARGET_SPRITE, Variant(u));
    // In real time a second touch only drops the selection; turning and the manifest belong to the
    // turn game.
    if (gv->realtimeMode) {
        call_if_has(u, "_deselectUnit");
        return;
    }
    if (owner_of(u) == player && human) {
        // Both conditions guard the turn alone; the manifest and the zoom below follow whether or
        // not the unit turned.
        if (!flag(u, "disableChangeDir") && flag_call(u, "isUsableInThisTurn")) turnUnit(u);
        // The zoom is read before the next line changes it. With auto-zoom on and zoom 1, this
        // touch only zooms in to 0.5, and a later touch at that zoom opens the manifest. Swapping
        // the two lines could change which touch opens it.
        if (!gv->VIDEO_AUTOZOOM || zoom() < 1) showManifest(u);
        if (autoZoomApplies()) zoomCamera(0.5);
    } else {
        // For a unit the player does not command there is no turning, and the manifest opens
        // without waiting for the zoom.
        if (autoZoomApplies()) zoomCamera(0.5);
        showManifest(u);
    }
}

// ---- 2. editor --------------------------------------------------------------------------------

void Bellatrox_Screen_Position2D::handleEditorInputEvent(const mx::InputEventRef&) {
    global_var* gv = get_global_var();
    WarMap* m = warMap();
    // Pause, game end and network turn are not asked here, unlike in play.
    if (!gv || !m || disabled) return;
    Touch t = takeTouch();
    m->setUserSelectedLoc(t.cell);
    Node* selected = m->userSelectedUnit.get();
    if (!t.unit && t.inside) {
        // A selected unit is moved to any valid empty cell, with no test of reach or owner.
        // Painting needs an empty selection.
        if (selected) {
            // map_to_world gives the cell's corner, so half a cell is added: corner (64, 32) with
            // cells of 32 by 32 gives (80, 48).
            place_at(selected, m->map_to_world(Vector2(double(t.col), double(t.row))) + m->get_cell_size() / 2.0);
        } else {
            editorPaint(t);
        }
    } else if (t.unit) {
        if (t.unit != selected) {
            call_if_has(t.unit, "_selectUnit", Vector2(selectionZoom(), selectionZoom()));
            if (Node* layer = gv->userInterfaceCanvasLayer.get())
                if (Node* bar = layer->get_node("ToolbarEditor"); bar && bar->has_property("selectedIcon_TextureRect")) {
                    // Selecting a unit on the map puts the toolbar's picture back to its default
                    // icon.
                    Node* icon = node_of(prop(bar, "selectedIcon_TextureRect"));
                    if (icon && icon->has_property("texture")) icon->set("texture", prop(bar, "selectedDefaultIcon"));
                }
            gv->playSound(String("on_click"));
        } else {
            turnUnit(t.unit);
        }
    }
    m->update();
}

// The picked type key decides what is placed. A key without a path in the type table is painted as
// a map cell, while a mapped one goes by the type of its scene; a type other than MapCell, Sprite
// or Unit places nothing.
void Bellatrox_Screen_Position2D::editorPaint(const Touch& t) {
    global_var* gv = get_global_var();
    WarMap* m = warMap();
    const String T = gv->editorSelectedObjectType;
    if (T.empty()) return;
    const Variant path = m->class_mapping_dict.has(Variant(T)) ? m->class_mapping_dict[Variant(T)] : Variant();
    String kind = "MapCell";
    if (path.is_string()) {
        // Instanced only to read its type. It never joins the tree, so it has to be freed here by
        // hand.
        Node* probe = map_support::instance_class(gv->getClassFromShareMem(path.to_string()));
        kind = type_of(probe);
        if (probe) probe->free();
    }
    if (kind == "MapCell") {
        m->buildMapSingleCell(T + now_ms(), T, 0, t.row, t.col, Variant());
        int tile = -1;
        if (path.is_string())
            if (auto ts = m->get_tileset()) tile = ts->find_tile_by_name(T);
        // set_cell takes the column first, while buildMapSingleCell above takes the row first. The
        // tile stays -1 unless the key has a path and the map has a tile set.
        m->set_cell(int(t.col), int(t.row), tile);
        // Must follow set_cell, because the tiles around are worked out from the one now in place.
        m->update_bitmask_area(Vector2(double(t.col), double(t.row)));
        mx::Dictionary shared = gv->sharedMemoryDictionary;
        Node* background = gv->mapBackground.get();
        if (shared.has("GAME_METADATA") && background && !prop(background, "texture").is_nil()) {
            mx::Dictionary content = shared["GAME_METADATA"].to_dictionary()["Content"].to_dictionary();
            content.erase("backGroundImage");
            content.erase("mapDescription_obj");
        }
        if (Node* box = gv->mapBuildingsNodeContainer.get())
            for (int i = box->get_child_count() - 1; i >= 0; --i) {
                Node* b = box->get_child(i);
                if (type_of(b) == "MapCell" && prop(b, "row").to_int() == t.row && prop(b, "col").to_int() == t.col) {
                    // Taken out at once, so the container no longer lists the replaced building,
                    // while its deletion waits for queue_free.
                    box->remove_child(b);
                    b->queue_free();
                }
            }
    } else if (kind == "Sprite" || kind == "Unit") {
        // The placed unit keeps its type key as its category and belongs to the side the key
        // ends with ("Soldier_ROMAN": ROMAN), so the scenario the editor writes builds it again.
        Node* owner = nullptr;
        // For "Soldier_ROMAN" and a side named ROMAN the tail is "_ROMAN", 6 of 13 characters, so
        // the comparison starts at 7. Without a match the owner stays null; if two sides fit, the
        // later one wins.
        if (Node* sides = gv->playersNodeContainer.get())
            for (Node* p : sides->get_children()) {
                const String tail = "_" + p->get_name();
                if (T.size() > tail.size() && T.compare(T.size() - tail.size(), tail.size(), tail) == 0) owner = p;
            }
        if (Node* u = m->buildMapSingleUnit(T + now_ms(), T, owner, t.row, t.col, String("S")))
            if (u->has_property("categoryDesc")) u->set("categoryDesc", T);
    }
}

// ---- 3. order-of-battle setup -------------------------------------------------------------------

void Bellatrox_Screen_Position2D::handleStartGameSetupModeInputEvent(const mx::InputEventRef&) {
    global_var* gv = get_global_var();
    WarMap* m = warMap();
    if (!gv || !m || disabled) return;
    Touch t = takeTouch();
    m->setUserSelectedLoc(t.cell);
    Node* player = node_of(prop(gameSession.get(), "currentPlayer"));
    if (t.unit && owner_of(t.unit) != player) return;
    // The touched cell is tested, whether it is a destination or holds an own unit, so a unit
    // standing outside the area cannot be selected here. A missing cell record is refused too.
    if (!isInsideSetupArea(t.cell)) return;
    Node* selected = m->userSelectedUnit.get();
    if (!t.unit && t.inside && selected) {
        const Vector2 centre = m->map_to_world(Vector2(double(t.col), double(t.row))) + m->get_cell_size() / 2.0;
        place_at(selected, centre);
        // Told after the unit has been put in place; the editor's move leaves this call out.
        call_if_has(selected, "handleChangeLoc", centre);
    } else if (t.unit) {
        if (t.unit != selected) {
            call_if_has(t.unit, "_selectUnit", Vector2(selectionZoom(), selectionZoom()));
            gv->playSound(String("on_click"));
        } else {
            turnUnit(t.unit);
        }
    }
    m->update();
}

// ---- 4. buy mode --------------------------------------------------------------------------------

void Bellatrox_Screen_Position2D::handleInGameSpriteCreateModeInputEvent(const mx::InputEventRef&) {
    global_var* gv = get_global_var();
    WarMap* m = warMap();
    if (!gv || !m || disabled) return;
    Touch t = takeTouch();
    m->setUserSelectedLoc(t.cell);
    // These returns skip the reset at the end, so buy mode stays on and the player can touch
    // another cell.
    if (!t.inside || m->userSelectedUnit.get() || gv->editorSelectedObjectType.empty()) return;
    const Variant cls = gv->editorSelectedObjectClass;
    const String path = class_path_of(cls);
    // The template is read for type, needs and cost; the creators build a separate node for the
    // map.
    Node* tmpl = path.empty() ? nullptr : node_of(gv->getClassTemplateFromShareMem(path));
    const String type = type_of(tmpl);
    if (tmpl && (type == "Object" || type == "Bullet")) {
        Node* item = createObjectIn(cls, tmpl, t.point);
        // The purchase is already paid and reported at this point. Firing gets the exact touched
        // point, though the item was placed at the cell's centre, and the unit there may be null.
        if (item && type_of(item) == "Bullet")
            call_if_has(item, "fireTopDown", Variant(prop(gameSession.get(), "currentPlayer")), Variant(t.unit), t.point);
    } else if (tmpl && (type == "Sprite" || type == "Unit")) {
        // The cell must hold no unit, have a record, and accept the template. The alert otherwise
        // lists the types named by placeNeeds.
        if (!t.unit && t.cell && t.cell->isNeededByUnitType(tmpl)) {
            if (!createSpriteIn(cls, tmpl, t.point)) gv->alertWindow("The request " + type + " creation has failed.");
        } else {
            gv->alertWindow("The dest cell must be free and of following types: " +
                            m->cellTypeMaskToString(prop(tmpl, "placeNeeds").to_int()));
        }
    } else if (tmpl && gv->editorSelectedObjectType == "MapCell") {
        createMapCellIn(cls, tmpl, t.point);
    }
    // Reached after success and refusal alike: one touch uses up the pick and leaves buy mode, so
    // a refused purchase has to be picked again.
    call_if_has(gv->counter_Toolbar.get(), "setSelectedNone");
    gv->editorSelectedObjectType = "";
    gv->editorSelectedObjectClass = Variant();
    gv->inGameSpriteCreateMode = false;
    m->update();
}

// ---- 5. creators ----------------------------------------------------------------------------------

// The type key of a bought unit: its category description when the type table knows it, else
// the first key whose scene is the bought scene (a unit scene may name its category otherwise).
String Bellatrox_Screen_Position2D::typeKeyOf(const String& category, const Variant& objClass) const {
    WarMap* m = warMap();
    if (!m || m->class_mapping_dict.has(Variant(category))) return category;
    const String path = class_path_of(objClass);
    // If several keys share the scene, the first in the table's order wins. An empty path matches
    // nothing, and the category then goes back unchanged.
    for (const Variant& k : m->class_mapping_dict.keys())
        if (!path.empty() && m->class_mapping_dict[k].is_string() && m->class_mapping_dict[k].to_string() == path)
            return k.to_string();
    return category;
}

// Builds the unit first, then starts its animation, charges the player and reports the creation. A
// failed build returns null before payCost, so nothing is charged or raised.
Node* Bellatrox_Screen_Position2D::createSpriteIn(const Variant& objClass, Node* objClassTemplate, Vector2 destPosition) {
    WarMap* m = warMap();
    if (!m || !objClassTemplate) return nullptr;
    const String D = category_of(objClassTemplate);
    const Vector2 cell = m->world_to_map(destPosition);
    // A unit scene that names no owner is the buyer's.
    Node* buyer = prop(objClassTemplate, "ownerPlayerName").to_string().empty()
                      ? node_of(prop(gameSession.get(), "currentPlayer"))
                      : nullptr;
    // y is the row and x the column, and the row goes first. The buyer passed is null when the
    // scene names its own owner.
    Node* unit = m->buildMapSingleUnit(D + now_ms(), typeKeyOf(D, objClass), buyer, int64_t(cell.y), int64_t(cell.x),
                                       String("S"));
    if (!unit) return nullptr;
    call_if_has(unit, "initGameScenario", prop(gameSession.get(), "historyStartDate"));
    if (Node* ap = node_of(prop(unit, "node_animationPlayer2"));
        ap && call_if_has(ap, "has_animation", String("Main")).to_bool()) {
        // Rewound before playing, so the animation starts at its beginning.
        ap->call("seek", 0.0);
        ap->call("play", String("Main"));
    }
    // Paid before updateUI, so the refreshed display can show what is left.
    call_if_has(node_of(prop(gameSession.get(), "currentPlayer")), "payCost", Variant(objClassTemplate));
    call_if_has(gameSession.get(), "updateUI");
    raise(G::INPUT_ACTION_TYPE_CREATE, G::INPUT_ACTION_TYPETARGET_SPRITE, Variant(D));
    return unit;
}

// The item is put on the map at the touched cell: a bomb among the projectiles (its firing
// aims it), a plain item in the objects container; an item that cannot be placed is not
// charged.
Node* Bellatrox_Screen_Position2D::createObjectIn(const Variant& objClass, Node* objClassTemplate, Vector2 destPosition) {
    global_var* gv = get_global_var();
    WarMap* m = warMap();
    if (!gv || !m || !objClassTemplate) return nullptr;
    const bool bullet = type_of(objClassTemplate) == "Bullet";
    Node* box = bullet ? gv->bulletsNodeContainer.get() : gv->objectsNodeContainer.get();
    // Tested before the item is instanced, so this return leaves no node behind to free.
    if (!box) {
        mx::print_line("Bellatrox_Screen_Position2D:createObjectIn no container for " + category_of(objClassTemplate) +
                       "; nothing created");
        return nullptr;
    }
    Node* item = map_support::instance_class(objClass);
    if (!item) return nullptr;
    const Vector2 cell = m->world_to_map(destPosition);
    const Vector2 at = m->map_to_world(cell) + m->get_cell_size() / 2.0;
    // Set before add_child, so the item enters the tree already in place.
    item->set("position", at);
    box->add_child(item);
    // Charged only once the item is in its container; the failing returns all lie above.
    call_if_has(node_of(prop(gameSession.get(), "currentPlayer")), "payCost", Variant(objClassTemplate));
    call_if_has(gameSession.get(), "updateUI");
    raise(G::INPUT_ACTION_TYPE_CREATE, G::INPUT_ACTION_TYPETARGET_SPRITE, Variant(category_of(objClassTemplate)));
    return item;
}

// The record made for the building is taken back when the player refuses it.
Node* Bellatrox_Screen_Position2D::createMapCellIn(const Variant& objClass, Node* objClassTemplate, Vector2 destPosition) {
    WarMap* m = warMap();
    if (!m || !objClassTemplate) return nullptr;
    const Vector2 cell = m->world_to_map(destPosition);
    const int64_t row = int64_t(cell.y), col = int64_t(cell.x);
    Node* player = node_of(prop(gameSession.get(), "currentPlayer"));
    // Remembered before the build replaces it, so that a refusal can put it back.
    MapCell* before = m->getStoredLoc(row, col);
    MapCell* record = m->buildMapSingleCell(objClassTemplate->get_name(), category_of(objClassTemplate),
                                            prop(objClassTemplate, "category").to_int(), row, col,
                                            player ? Variant(player->get_name()) : Variant());
    // The general layer creates the building itself; a null result is taken as the refusal.
    Node* made = Screen_Position2D::createMapCellIn(objClass, objClassTemplate, destPosition);
    // If the build handed back the record that was already there, it must not be removed. The
    // validity test keeps the array indices below in range.
    if (!made && record && record != before && m->isValidMapCell(row, col)) {
        m->removeNamedMapCell(record);
        // before may be null, which leaves the cell without a record, as it was.
        m->mapCellArray[size_t(row)][size_t(col)] = before;
    }
    return made;
}
