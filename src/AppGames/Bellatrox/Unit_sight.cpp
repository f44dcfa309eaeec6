// The unit's sight (the four handlers of its sight circle, what comes into and goes out of
// sight with the friend and enemy counts and the preferred cell), its selection with the
// dead-units container, damage and death, the damage display with its markers, and its
// state dictionary (the unit's keys after the actor's, references restored by name).
#include <cmath>

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/Shape2D.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

namespace {

Node* node_of(const Variant& v) { return dynamic_cast<Node*>(v.to_object()); }

// The unit's keys in the order get_state writes them.
struct UnitKeys {
    // The keys are built once as variants, so get_state(), which runs every frame, makes no new
    // key texts.
    const Variant moveDistancePoints{"moveDistancePoints"}, attackAttempts{"attackAttempts"},
        experience{"experience"};
    // The order must match the flag arrays in get_state() and set_state(), which pair field and
    // key by index alone.
    const Variant flags[16] = {Variant("lifeDayLastTick_hasMoved"),
                               Variant("lifeDayLastTick_hasAttacked"),
                               Variant("lifeDayLastTick_hasAttacked_Animation"),
                               Variant("lifeDayLastTick_hasAttacked_Fired"),
                               Variant("lifeDayLastTick_hasAttacked_SoundEffect"),
                               Variant("lifeDayLastTick_hasAttacked_DamageEffect"),
                               Variant("lifeDayLastTick_hasAttacked_BloodEffect"),
                               Variant("lifeDayLastTick_hasBeenDamaged"),
                               Variant("lifeDayLastTick_hasBeenDamagedPoints"),
                               Variant("lifeDayLastTick_hasInflictedDamagedPoints"),
                               Variant("lifeDayLastTick_hasChangedObjBag"),
                               Variant("lifeDayLastTick_hasSuffered"),
                               Variant("lifeDayLastTick_hasBeenHealed"),
                               Variant("lifeDayLastTick_isPanic"),
                               Variant("lifeDayLastTick_hasBeenFlankAttacked"),
                               Variant("lifeDayLastTick_hasDied")};
    // Same order as the refs arrays in get_state() and set_state(); a swap here would store one
    // unit's name under another key.
    const Variant refs[4] = {Variant("fkUnitToFollow"), Variant("fkUnitToAttack"), Variant("lastAttackedUnit"),
                             Variant("lastAttackedByUnit")};
    const Variant attackRangeQ{"attackRangeQ"}, lookAroundDistance{"lookAroundDistance"};
    // Keys the actor writes only at times (a carried bag, a death).
    const Variant objectBagStates{"objectBagStates"}, lifeDays{"lifeDays"}, filename{"filename"}, type{"type"};
};
const UnitKeys UK;

// These two positions hold whole numbers among the truth values. The loops handle them apart, so
// the false and nullptr entries at 8 and 9 of the arrays are never used.
constexpr int FLAG_DAMAGED_POINTS = 8, FLAG_INFLICTED_POINTS = 9;

}  // namespace

void Unit::bind_sight(mx::ClassBinder<Unit>& b) {
#define M(n) b.method(#n, &Unit::n)
    M(_on_VisibilityLongRange_Area2D_body_entered); M(_on_VisibilityLongRange_Area2D_body_exited);
    M(_on_VisibilityLongRange_Area2D_area_entered); M(_on_VisibilityLongRange_Area2D_area_exited);
    M(actionLookAround_In); M(actionLookAround_Out); M(_is_colliding); M(_selectUnit); M(_deselectUnit);
    M(setDamage); M(setLifePoints); M(die); M(spriteIsDead); M(_updateAnimatedSpriteDamage); M(get_state);
    M(set_state); M(resetSightArea);
#undef M
}

// ---- the sight circle ----------------------------------------------------------------------

// A dead unit (a corpse keeps its circle until it is freed) sees nothing.

void Unit::_on_VisibilityLongRange_Area2D_body_entered(Node* body) {
    // Nodes without a kind are ignored by all four handlers. As a dead unit ignores exits as well,
    // its lists are no longer changed by what leaves the circle.
    if (isAliveUnit() && !ActorCore::kind_of(body).empty()) actionLookAround_In(body);
}
void Unit::_on_VisibilityLongRange_Area2D_body_exited(Node* body) {
    if (isAliveUnit() && !ActorCore::kind_of(body).empty()) actionLookAround_Out(body);
}
void Unit::_on_VisibilityLongRange_Area2D_area_entered(Node* area) {
    if (isAliveUnit() && !ActorCore::kind_of(area).empty()) actionLookAround_In(area);
}
void Unit::_on_VisibilityLongRange_Area2D_area_exited(Node* area) {
    if (isAliveUnit() && !ActorCore::kind_of(area).empty()) actionLookAround_Out(area);
}

// Rebuilds the circle for the present lookAroundDistance. The shape is switched off while the
// counts are cleared and the radius changes, then switched on again, and whatever overlaps is
// passed through actionLookAround_In() to fill the lists from the start.
void Unit::resetSightArea() {
    Node* area = get_node("VisibilityLongRange_Area2D");
    if (!area) return;
    node_lookAroundArea = area;
    auto* shape = dynamic_cast<mx::CollisionShape2D*>(area->get_node("CollisionShape2D"));
    set_node_visible(area, false);
    if (shape) shape->set_disabled(true);
    aroundUnits.clear();
    aroundNamedCells.clear();
    // Must be cleared together with aroundUnits and the two counters, since a remembered relation
    // is only right for a unit that was counted.
    sightCounted_.clear();
    howManyNearEnemies = 0;
    // The friend count starts at 1 and not 0, and sight_uncount() keeps it from going lower.
    howManyNearFriends = 1;
    WarMap* m = war_map();
    if (shape && m) {
        // A circle of its own: scenes may share the one they were made with.
        mx::Ref<mx::CircleShape2D> circle = std::make_shared<mx::CircleShape2D>();
        // The distance is in cells and the radius in pixels: 5 cells of width 64 give 320. Only
        // the cell width is used, so cells that are not square are measured by their width.
        circle->set_radius(mx::real_t(double(lookAroundDistance) * m->get_cell_size().x));
        shape->set_shape(circle);
    }
    if (shape) shape->set_disabled(false);
    set_node_visible(area, true);
    // What the circle held already is seen anew.
    for (const char* list : {"get_overlapping_bodies", "get_overlapping_areas"})
        if (area->has_method(list))
            for (const Variant& v : area->call(list).to_array())
                if (Node* n = node_of(v); n && !ActorCore::kind_of(n).empty()) actionLookAround_In(n);
}

// The owners decide when this unit has a Player as owner; otherwise the unit's own relation is
// asked. A node that is no actor is no enemy in the first case.
bool Unit::enemy_unit(Node* other) const {
    auto* mine = dynamic_cast<Player*>(getOwnerPlayer());
    if (!mine) return isEnemyOf(other);
    auto* theirs = ActorCore::of(other);
    return theirs && mine->isEnemyOf(theirs->getOwnerPlayer());
}

bool Unit::allied_unit(Node* other) const {
    auto* mine = dynamic_cast<Player*>(getOwnerPlayer());
    if (!mine) return isAlliedOf(other);
    auto* theirs = ActorCore::of(other);
    return theirs && mine->isAlliedOf(theirs->getOwnerPlayer());
}

// Gives 1 for an ally, -1 for an enemy and 0 for neither. The ally test comes first, so a unit
// that would pass both counts as a friend.
int Unit::sight_relation(Node* other) const {
    if (allied_unit(other)) return 1;
    if (enemy_unit(other)) return -1;
    return 0;
}

void Unit::actionLookAround_In(Node* obj) {
    // The unit lies within its own circle and must not count itself here.
    if (!obj || obj == this) return;
    const String kind = ActorCore::kind_of(obj);
    const Variant v(obj);
    if (kind == "Unit") {
        if (ActorCore::alive(obj)) {
            isAlone = false;
            // The same unit can be reported more than once, by the handlers and by the rescan in
            // resetSightArea(); this test keeps it from being counted twice.
            if (!aroundUnits.has(v)) {
                const int rel = sight_relation(obj);
                if (rel > 0) ++howManyNearFriends;
                else if (rel < 0) ++howManyNearEnemies;
                // The relation is remembered per unit, so that leaving lowers the same counter
                // that entering raised, even if the owner or the alliances changed in between.
                sightCounted_[obj->get_instance_id()] = rel;
                aroundUnits.push_back(v);
            }
        }
    } else if (kind == "Object") {
        if (!aroundObjects.has(v)) aroundObjects.push_back(v);
    } else if (kind == "MapCell") {
        auto* cell = dynamic_cast<MapCell*>(obj);
        if (!cell) return;
        sight_cell(cell, distanceLocQ(cell));
    } else {
        // An unknown kind changed nothing, so the refresh below is skipped.
        return;
    }
    get_state();
    if (WarMap* m = war_map()) m->update();
}

void Unit::sight_cell(MapCell* cell, int64_t d) {
    const Variant v(cell);
    // Named cells are noted before the checks below, so an occupied or closed one is remembered
    // too.
    if (cell->isNamedCell() && !aroundNamedCells.has(v)) aroundNamedCells.push_back(v);
    const bool city = cell->isStrategicCityCell();
    // From here on only cells worth walking to count: they give a bonus or are a city, are free,
    // and can be entered by this kind of unit.
    if (!(cell->isAddedPointCell() || city) || !cell->isFree() || !cell->isAccessibleForUnitType(this)) return;
    isNearAddedPointLoc = true;
    Node* owner = getOwnerPlayer();
    auto* cell_owner = dynamic_cast<Player*>(cell->getPlayerOwnerOfTheCell());
    if (d <= DISTANCEQ_ADJACENTCELLS && city && cell_owner && cell_owner->isAlliedOf(owner)) isNearFriendCity = true;
    auto* present = dynamic_cast<MapCell*>(nearAddedPointLoc.to_object());
    // The 0 for a missing present cell is never compared, because every choice below tests
    // !present first.
    const int64_t pd = present ? distanceLocQ(present) : 0;
    const bool present_city = present && present->isStrategicCityCell();
    // A city that is unowned or hostile replaces any cell that is not a city. A bonus cell suited
    // to the unit, range for a firing unit and attack or defence for others, replaces a lesser
    // cell but not a city. In every case a cell at the same or a smaller distance wins: with a
    // city held at 4, a bonus cell at 2 is taken and one at 9 is not.
    bool take = false;
    auto* mine = dynamic_cast<Player*>(owner);
    if (city && owner && (!cell_owner || (mine && mine->isEnemyOf(cell_owner))))
        take = !present || !present_city || d <= pd;
    else if (isFiringUnit() && cell->isAddedPointCell_AttackRangeBonus())
        take = !present || (!present->isAddedPointCell_AttackRangeBonus() && !present_city) || d <= pd;
    else if (!isFiringUnit() && cell->isAddedPointCell_AttackdefendBonus())
        take = !present || (!present->isAddedPointCell_AttackdefendBonus() && !present_city) || d <= pd;
    if (take) nearAddedPointLoc = v;
}

// Takes a unit out of the list and lowers the counter it was added to. Without a remembered
// relation the present one is used. The limits of 1 friend and 0 enemies hold even then. Callers
// check first that the unit is in aroundUnits.
void Unit::sight_uncount(Node* other) {
    auto it = sightCounted_.find(other->get_instance_id());
    const int rel = it != sightCounted_.end() ? it->second : sight_relation(other);
    if (it != sightCounted_.end()) sightCounted_.erase(it);
    if (rel > 0 && howManyNearFriends > 1) --howManyNearFriends;
    else if (rel < 0 && howManyNearEnemies > 0) --howManyNearEnemies;
    aroundUnits.erase(Variant(other));
}

void Unit::actionLookAround_Out(Node* obj) {
    if (!obj || obj == this) return;
    const String kind = ActorCore::kind_of(obj);
    const Variant v(obj);
    if (kind == "Unit") {
        // A dead unit is not uncounted here; spriteIsDead() does that, so a corpse leaving the
        // circle cannot lower a counter a second time.
        if (!ActorCore::alive(obj)) return;
        isAlone = false;
        if (aroundUnits.has(v)) sight_uncount(obj);
    } else if (kind == "Object") {
        aroundObjects.erase(v);
    } else if (kind == "MapCell") {
        aroundNamedCells.erase(v);
    }
}

// Compares map cells, not physics shapes: it is true when a unit in sight stands on the same cell
// as this one. Units outside aroundUnits are not looked at.
bool Unit::_is_colliding() const {
    WarMap* m = war_map();
    if (!m) return false;
    const mx::Vector2 mine = m->world_to_map(get_position());
    for (const Variant& v : aroundUnits)
        if (auto* u = dynamic_cast<Unit*>(v.to_object()); u && m->world_to_map(u->get_position()) == mine) return true;
    return false;
}

// ---- selection -----------------------------------------------------------------------------

void Unit::_selectUnit(const Variant& zoomToSet) {
    Sprite::_selectUnit(zoomToSet);
    if (!turn_mode()) return;
    global_var* g = get_global_var();
    if (!g) return;
    // The container of dead units is hidden while a unit is selected in turn mode; _deselectUnit()
    // shows it again.
    if (Node* dead = g->unitsDeadNode.get()) set_node_visible(dead, false);
    WarMap* m = war_map();
    // The label describes the unit the map holds as selected, which need not be this one.
    auto* sel = m ? dynamic_cast<Unit*>(m->userSelectedUnit.get()) : nullptr;
    if (!sel) return;
    auto tf = [](bool b) { return String(b ? "True" : "False"); };
    g->alertScreenBottomLabel("Current unit is " + sel->toString() + " cpu()=" + tf(sel->getCpu()) +
                              " realtimeMode=" + tf(g->realtimeMode) + " debug=" + tf(g->DEBUG));
}

void Unit::_deselectUnit() {
    Sprite::_deselectUnit();
    if (!turn_mode()) return;
    global_var* g = get_global_var();
    WarMap* m = war_map();
    // In the editor and in the map's view_App6A_mode the container is left as it is. A missing map
    // does not stop it from being shown.
    if (!g || (m && m->view_App6A_mode) || g->editorMode) return;
    if (Node* dead = g->unitsDeadNode.get()) set_node_visible(dead, true);
}

// ---- damage and death ----------------------------------------------------------------------

void Unit::setDamage(int64_t damage) {
    if (damage < 0) {
        mx::print_line("Unit:setDamage() " + get_name() + ": negative damage " + std::to_string(damage) +
                       " refused (damage never heals)");
        return;
    }
    // Must come first, because the test below asks whether the unit is still alive after the hit.
    Sprite::setDamage(damage);
    if (isAliveUnit()) {
        lifeDayLastTick_hasBeenDamaged = true;
        // Adds up until it is reset elsewhere: hits of 3 and 4 show as 7.
        lifeDayLastTick_hasBeenDamagedPoints += damage;
        // A unit that was hit loses the rest of its movement, so canReach() refuses any further
        // cell that costs a point.
        moveDistancePoints = 0;
        session_flag("lifeDayLastTick_hasBeenDamaged");
    } else {
        // A deadly hit sets only the death flag; its points are not added to the damage counter.
        lifeDayLastTick_hasDied = true;
        session_flag("lifeDayLastTick_hasDied");
    }
}

void Unit::setLifePoints(int64_t value) {
    Sprite::setLifePoints(value);
    // Life points can be set before the sprite node exists; the alarm level is then left alone.
    if (node_animatedSprite.get()) updateAlarmLevel();
}

// After the actor's own death steps, the unit gives back what it held on the map: its booking, its
// cell in the path engines and its tile in the grid. Then it ends its selection and drops its
// orders, so that nothing still treats the corpse as a moving or attacking unit.
void Unit::die() {
    Sprite::die();
    if (auto* pic = dynamic_cast<mx::CanvasItem*>(node_animatedSprite.get()))
        pic->set_modulate(mx::Color::html(DRAW_COLOR_DEFAULT));
    release_booking();
    if (MapCell* cell = getLoc(); cell && turn_mode()) {
        WarMap* m = war_map();
        // The cell change's own release (the cell stays held while another unit stands on
        // it) when the unit has one; else the cell is given back to the path engines here.
        if (m && !mixed_mode()) {
            if (has_method("releaseOccupiedCell")) call("releaseOccupiedCell");
            else m->updateMapObstacleDynamicCell(cell, true, this);
        }
        // set_cell() takes x before y, so the column goes first; -1 empties the tile.
        if (mx::TileMap* grid = dynamic_cast<mx::TileMap*>(get_global_var() ? get_global_var()->mapGrid.get() : nullptr))
            if (cell->row.is_num()) grid->set_cell(int(cell->col.to_int()), int(cell->row.to_int()), -1);
    }
    // Only the selected unit is deselected, so the death of another one leaves the player's choice
    // alone.
    if (WarMap* m = war_map(); m && m->userSelectedUnit.get() == this) _deselectUnit();
    // Assigned directly, because setTargetLoc() returns early for a dead unit and would leave the
    // target in place. The plan then has to be dropped by hand as well.
    fkTargetLoc = fkUnitToFollow = fkUnitToAttack = Variant();
    resetPlan();
}

void Unit::spriteIsDead(Node* sprite) {
    Sprite::spriteIsDead(sprite);
    if (!sprite) return;
    // All four references are checked, since the same unit can be target, leader and last attacker
    // at once. A reference left here would keep this unit busy with a dead one.
    for (Variant* r : {&fkUnitToFollow, &fkUnitToAttack, &lastAttackedUnit, &lastAttackedByUnit})
        if (node_of(*r) == sprite) *r = Variant();
    // The counterpart to actionLookAround_Out(), which skips dead units: here the dead one leaves
    // the list and its counter goes down.
    if (sprite != this && aroundUnits.has(Variant(sprite))) sight_uncount(sprite);
}

void Unit::_updateAnimatedSpriteDamage() {
    if (turn_mode()) set_grid_marker();
    if (lifeDayLastTick_hasBeenDamaged) {
        // Taken before the actor's update runs, so the label shows the sum as it stood on entry.
        const int64_t points = lifeDayLastTick_hasBeenDamagedPoints;
        // In real time the flag is used up at once, so one hit is shown once. In turn mode it
        // stays set, and the label's tween is made to repeat.
        if (!turn_mode()) lifeDayLastTick_hasBeenDamaged = false;
        Sprite::_updateAnimatedSpriteDamage();
        if (Node* label = node_labelDamage.get()) {
            label->set("text", "-" + std::to_string(points));
            set_node_visible(label, true);
            if (Node* tw = node_labelDamage_tween.get(); tw && turn_mode() && tw->has_property("repeat"))
                tw->set("repeat", true);
        }
    }
    // Changes visibility only when it differs, and passes over a marker that is missing or cannot
    // be drawn.
    auto follow = [](Node* marker, bool on) {
        auto* ci = dynamic_cast<mx::CanvasItem*>(marker);
        if (ci && ci->is_visible() != on) ci->set_visible(on);
    };
    follow(node_panicSpread.get(), lifeDayLastTick_isPanic);
    follow(node_flankAttack.get(), lifeDayLastTick_hasBeenFlankAttacked);
}

// ---- state ---------------------------------------------------------------------------------

Dictionary Unit::get_state() {
    // The actor fills the shared dictionary first, so the unit's keys are appended after the
    // actor's.
    Sprite::get_state();
    Dictionary& d = data_dict;
    // Each key is looked for where it stood at the last refresh first (every stepping unit
    // refreshes its dictionary each frame); a value equal to the one held is left as it is.
    int slot = 0;
    // Every call uses up one remembered position, so the puts below must run in the same number
    // and order each time. There are 26 of them: the type, 3 numbers, 16 flags, 4 references and 2
    // ranges. A new key needs room in unit_state_slots_.
    auto held_at = [&](const Variant& key) -> Variant& {
        int& hint = unit_state_slots_[size_t(slot++)];
        Variant* held = nullptr;
        if (hint >= 0 && hint < d.size() && d.entry_at(hint).first.same_key(key))
            held = const_cast<Variant*>(&d.entry_at(hint).second);  // data_dict is not const
        if (!held) {
            // Reached on the first run, or when a key has moved because another was erased. The
            // search goes from the back, where new keys stand, and stores the position for the
            // next frame.
            held = &d[key];  // a key not written yet
            for (int i = d.size() - 1; i >= 0; --i)
                if (d.entry_at(i).first.same_key(key)) {
                    hint = i;
                    break;
                }
        }
        return *held;
    };
    auto put = [&](const Variant& key, const Variant& value) {
        Variant& held = held_at(key);
        // The type is compared as well as the value, so a number that equals the field but is held
        // as another type is replaced and the key keeps its proper type.
        if (held.get_type() != value.get_type() || held != value) held = value;
    };
    // Texts are compared in place: no new text on every frame.
    auto put_text = [&](const Variant& key, const String& text) {
        Variant& held = held_at(key);
        if (!held.is_string() || held.as_string_ref() != text) held = text;
    };
    put_text(UK.type, type);
    put(UK.moveDistancePoints, moveDistancePoints);
    put(UK.attackAttempts, attackAttempts);
    put(UK.experience, experience);
    const bool flags[16] = {lifeDayLastTick_hasMoved,
                            lifeDayLastTick_hasAttacked,
                            lifeDayLastTick_hasAttacked_Animation,
                            lifeDayLastTick_hasAttacked_Fired,
                            lifeDayLastTick_hasAttacked_SoundEffect,
                            lifeDayLastTick_hasAttacked_DamageEffect,
                            lifeDayLastTick_hasAttacked_BloodEffect,
                            lifeDayLastTick_hasBeenDamaged,
                            false,
                            false,
                            lifeDayLastTick_hasChangedObjBag,
                            lifeDayLastTick_hasSuffered,
                            lifeDayLastTick_hasBeenHealed,
                            lifeDayLastTick_isPanic,
                            lifeDayLastTick_hasBeenFlankAttacked,
                            lifeDayLastTick_hasDied};
    for (int i = 0; i < 16; ++i) {
        if (i == FLAG_DAMAGED_POINTS) put(UK.flags[i], lifeDayLastTick_hasBeenDamagedPoints);
        else if (i == FLAG_INFLICTED_POINTS) put(UK.flags[i], lifeDayLastTick_hasInflictedDamagedPoints);
        else put(UK.flags[i], flags[i]);
    }
    const Variant* refs[4] = {&fkUnitToFollow, &fkUnitToAttack, &lastAttackedUnit, &lastAttackedByUnit};
    for (int i = 0; i < 4; ++i) {
        // References are stored as unit names and not as objects; set_state() looks the names up
        // again on the map. Both branches make one put, which keeps the positions in step.
        if (Node* n = refs[i]->is_nil() ? nullptr : node_of(*refs[i])) put_text(UK.refs[i], n->get_name());
        else put(UK.refs[i], Variant());
    }
    put(UK.attackRangeQ, attackRangeQ);
    put(UK.lookAroundDistance, lookAroundDistance);
    return d;
}

void Unit::set_state(const Dictionary& data) {
    const String where = "Unit:set_state() " + get_name() + ": ";
    // A state of a scene outside the project is refused whole (the actor says so).
    if (const Variant* fv = data.getptr(UK.filename); fv && !fv->is_nil()) {
        const Variant* held = data_dict.getptr(UK.filename);
        // The scene name already held is accepted without a path check, so a state taken from this
        // unit can be given back to it.
        const bool own = held && *fv == *held;
        // A name that is not a text is refused too. In that case none of the unit's own fields are
        // read.
        if (!fv->is_string() ||
            (!own && !fv->as_string_ref().empty() && !Lib_io_load_save::is_resource_scene_path(fv->as_string_ref()))) {
            Sprite::set_state(data);
            return;
        }
    }
    // Fills in all the unit's keys before the comparison below; a key missing from the dictionary
    // would otherwise be taken for a foreign one.
    get_state();
    // Must be noted before the actor reads its part of the state, which can change the life
    // points.
    const bool was_dead = !isAliveUnit();
    // Foreign keys are gathered before the actor takes the data in, as they could not be told
    // apart afterwards. objectBagStates and lifeDays are exempt because the actor does not always
    // write them.
    Array extra;
    for (const auto& [k, v] : data)
        if (!data_dict.has(k) && !(k == UK.objectBagStates) && !(k == UK.lifeDays)) extra.push_back(k);
    Sprite::set_state(data);
    auto number = [&](const Variant& key, int64_t& field) {
        const Variant* v = data.getptr(key);
        if (!v) {
            mx::print_line(where + "key \"" + key.to_string() + "\" is missing; kept " + std::to_string(field));
            return;
        }
        // A real number is accepted when it has no fraction: 3.0 is stored as 3, while 3.5 is
        // reported and the old value kept.
        if (!v->is_num() || std::floor(v->to_real()) != v->to_real()) {
            mx::print_line(where + "key \"" + key.to_string() + "\" holds " + mx::str(*v) +
                           ", not a whole number; kept " + std::to_string(field));
            return;
        }
        field = v->to_int();
    };
    auto flag = [&](const Variant& key, bool& field) {
        const Variant* v = data.getptr(key);
        if (!v) {
            mx::print_line(where + "key \"" + key.to_string() + "\" is missing; kept " + (field ? "True" : "False"));
            return;
        }
        // Only a true truth value is accepted; a 1 or a text is reported and the field stays as it
        // was.
        if (v->get_type() != Variant::BOOL) {
            mx::print_line(where + "key \"" + key.to_string() + "\" holds " + mx::str(*v) + ", not a truth value; kept " +
                           (field ? "True" : "False"));
            return;
        }
        field = v->to_bool();
    };
    number(UK.moveDistancePoints, moveDistancePoints);
    number(UK.attackAttempts, attackAttempts);
    number(UK.experience, experience);
    bool* flags[16] = {&lifeDayLastTick_hasMoved,
                       &lifeDayLastTick_hasAttacked,
                       &lifeDayLastTick_hasAttacked_Animation,
                       &lifeDayLastTick_hasAttacked_Fired,
                       &lifeDayLastTick_hasAttacked_SoundEffect,
                       &lifeDayLastTick_hasAttacked_DamageEffect,
                       &lifeDayLastTick_hasAttacked_BloodEffect,
                       &lifeDayLastTick_hasBeenDamaged,
                       nullptr,
                       nullptr,
                       &lifeDayLastTick_hasChangedObjBag,
                       &lifeDayLastTick_hasSuffered,
                       &lifeDayLastTick_hasBeenHealed,
                       &lifeDayLastTick_isPanic,
                       &lifeDayLastTick_hasBeenFlankAttacked,
                       &lifeDayLastTick_hasDied};
    for (int i = 0; i < 16; ++i) {
        if (i == FLAG_DAMAGED_POINTS) number(UK.flags[i], lifeDayLastTick_hasBeenDamagedPoints);
        else if (i == FLAG_INFLICTED_POINTS) number(UK.flags[i], lifeDayLastTick_hasInflictedDamagedPoints);
        else flag(UK.flags[i], *flags[i]);
    }
    // Names can be looked up only through the map, so without one the four references stay as they
    // are.
    if (WarMap* m = war_map()) {
        Variant* refs[4] = {&fkUnitToFollow, &fkUnitToAttack, &lastAttackedUnit, &lastAttackedByUnit};
        for (int i = 0; i < 4; ++i) {
            const Variant* name = data.getptr(UK.refs[i]);
            if (!name) {
                mx::print_line(where + "key \"" + UK.refs[i].to_string() + "\" is missing; kept");
                continue;
            }
            // A missing or wrong entry keeps the present reference, while an explicit nil clears
            // it. A name that is not found, or belongs to a dead unit, clears it as well.
            if (!name->is_nil() && !name->is_string()) {
                mx::print_line(where + "key \"" + UK.refs[i].to_string() + "\" holds " + mx::str(*name) +
                               ", not a unit name; kept");
                continue;
            }
            Node* found = name->is_nil() ? nullptr : m->getSpriteFromName(*name);
            *refs[i] = found && ActorCore::alive(found) ? Variant(found) : Variant();
        }
    }
    number(UK.lookAroundDistance, lookAroundDistance);
    if (const Variant* v = data.getptr(UK.attackRangeQ); !v)
        mx::print_line(where + "key \"attackRangeQ\" is missing; kept " + std::to_string(attackRangeQ));
    // The keys gathered above are removed again, so that they do not live on in the dictionary and
    // in later saved states.
    for (const Variant& k : extra) {
        mx::print_line(where + "key \"" + k.to_string() + "\" is not a unit key; left out");
        data_dict.erase(k);
    }
    if (was_dead && isAliveUnit()) {
        // A corpse is not raised by a state that says it lives.
        mx::print_line(where + "a dead unit stays dead; life points " + std::to_string(lifePoints) + " left out");
        // The life points go back to zero here, so the check below takes the branch for the dead.
        lifePoints = 0;
    }
    // Sets the value already held, for what else setLifePoints() does, such as refreshing the
    // alarm level. A dead unit instead gets its death flag, even if the state said False.
    if (isAliveUnit()) setLifePoints(lifePoints);
    else lifeDayLastTick_hasDied = true;
    // The dictionary is refreshed from the fields, so refused values do not stay in it. The hash
    // is taken after that and so matches what is held.
    get_state();
    data_dict_lastHash = int64_t(data_dict.hash());
}
