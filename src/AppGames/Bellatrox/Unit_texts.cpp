// The war unit's texts: its one-line description, the manifest of the unit information panel
// (also of a template off the map), the debug dump, the trace of the last 40 lines, the
// debug panel's keys Z and X, its speech line when it fights, and its picture for lists.
#include <cmath>

#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;

void Unit::bind_texts(mx::ClassBinder<Unit>& b) {
    b.method("toStringManifest", &Unit::toStringManifest);
    b.method("_handle_ui_controller", &Unit::_handle_ui_controller);
    b.method("fight", &Unit::fight);
}

namespace {

String num(int64_t v) { return std::to_string(v); }
String flag(bool v) { return v ? "True" : "False"; }

// The casts to MapCell and Unit come before the one to Node, which would yield only the bare name
// where their own toString says more. An object of none of these kinds falls through to the
// engine's general text.
String text_of(const Variant& v) {
    if (v.is_nil()) return "NULL";
    if (mx::Object* o = v.to_object()) {
        if (auto* cell = dynamic_cast<MapCell*>(o)) return cell->toString();
        if (auto* unit = dynamic_cast<Unit*>(o)) return unit->toString();
        if (auto* n = dynamic_cast<Node*>(o)) return n->get_name();
    }
    return mx::str(v);
}

// A variant that holds no array counts as an empty list, so an unset list prints 0.
int64_t size_of(const Variant& v) { return v.is_array() ? int64_t(v.to_array().size()) : 0; }

}  // namespace

// A unit off the map prints NULL in place of its cell, so this also works for templates. text_of
// uses it for every unit named in the debug dump.
String Unit::toString() const {
    MapCell* cell = getLoc();
    return get_name() + "(" + (cell ? cell->toString() : String("NULL")) + "): category=" + getCategoryDesc();
}

// `placed` steers the whole text: a unit on a cell gets direction, default values and the cell's
// bonuses, while a template prints only its bare points. Each use of `cell` below must stay behind
// that test, since it is null for a template.
String Unit::toStringManifest() const {
    MapCell* cell = getLoc();
    const bool placed = cell != nullptr;
    String s;
    s.append(get_name()).append("\n");
    if (placed) {
        s.append("Dir=").append(getDirectionStr()).append(" at ").append(cell->toStringMinimal()).append("\n\n");
        s.append("lifePoints=").append(num(lifePoints)).append(" / ").append(num(lifePointsDefault)).append("\n");
    } else {
        s.append("lifePoints=").append(num(lifePoints)).append("\n");
    }
    s.append("attackPoints=").append(num(attackPoints));
    // Bonuses are listed as separate terms and not summed. Attack 5, experience 2, a cell bonus of
    // 1 and two attempts print "attackPoints=5+2(exp)+1(cell)(x2)".
    if (experience > 0) s.append("+").append(num(experience)).append("(exp)");
    if (placed && cell->getAttackAddedPoints() > 0) s.append("+").append(num(cell->getAttackAddedPoints())).append("(cell)");
    if (attackAttempts > 1) s.append("(x").append(num(attackAttempts)).append(")");
    s.append("\n");
    // The whole cells of range, as the state dictionary computes them.
    const int64_t range = has_property("attackRange") ? get("attackRange").to_int()
                                                       : int64_t(std::sqrt(double(std::max<int64_t>(attackRangeQ, 0))));
    // Without an "attackRange" property the range is the root of attackRangeQ cut to whole cells:
    // 8 gives 2.83 and prints 2. A negative attackRangeQ is raised to 0 first, because its root
    // would not be a number.
    s.append("attackRange=").append(num(range));
    // The cell's range bonus is shown only for a firing unit, unlike the attack and defence
    // bonuses, which depend on the cell alone.
    if (placed && isFiringUnit() && cell->attackRange_AddedPoints > 0)
        s.append("+").append(num(cell->attackRange_AddedPoints)).append("(cell)");
    if (attackRangeSkipLineOfFire) s.append("[^]");
    s.append("\n");
    s.append("defendPoints=").append(num(defendPoints));
    if (experience > 0) s.append("+").append(num(experience)).append("(exp)");
    if (placed && cell->getDefendAddedPoints() > 0) s.append("+").append(num(cell->getDefendAddedPoints())).append("(cell)");
    s.append("\n");
    if (placed) {
        s.append("movePoints=").append(num(moveDistancePoints)).append(" / ").append(num(moveDistancePointsDefault)).append("\n");
        // Steps and cell bonus stand on a line of their own under the points. With 3 of 5 points
        // left, 2 steps and a bonus of 1 it reads "-2(steps)+1(cell)".
        if (moveTurnSteps > 0) s.append("-").append(num(moveTurnSteps)).append("(steps)");
        if (moveDistancePoints != moveDistancePointsDefault) {
            // A negative bonus brings its own minus sign from num, so only a positive one needs
            // the plus added; zero prints nothing.
            const int64_t bonus = cell->getMoveVelocityAddedPoints();
            if (bonus > 0) s.append("+").append(num(bonus)).append("(cell)");
            else if (bonus < 0) s.append(num(bonus)).append("(cell)");
        }
        s.append("\n");
    } else {
        s.append("movePoints=").append(num(moveDistancePoints)).append("\n");
    }
    return s;
}

// The dump has two parts: the entries of the state dictionary as get_state returns them, then
// values read straight from the unit's fields and methods, which lets a maintainer compare the
// two.
String Unit::toStringDebug() {
    const mx::Dictionary d = get_state();
    String s = toString();
    for (const auto& [k, v] : d) s.append(mx::str(k)).append("=").append(v.is_nil() ? String("NULL") : mx::str(v)).append("\n");
    s.append("REALTIME VARS:\n").append(15, '*').append("\n");
    auto line = [&](const char* name, const String& value) { s.append(name).append("=").append(value).append("\n"); };
    // Leaves the line out when the value is nil or is an object reference whose object no longer
    // exists. Values that are not objects are still printed.
    auto present = [&](const char* name, const Variant& v) {
        if (!v.is_nil() && (!v.is_object() || v.to_object())) line(name, text_of(v));
    };
    line("attackRange", num(getAttackRange()));
    present("fkHomeLoc", fkHomeLoc);
    present("loc_last", loc_last);
    // Target cell and unit to attack bypass `present`, so their absence shows as NULL and the line
    // is there in each dump.
    line("fkTargetLoc", fkTargetLoc.to_object() ? text_of(fkTargetLoc) : String("NULL"));
    line(" fkTargetListLoc.size()", num(size_of(fkTargetListLoc)));
    // The offset means something only with a unit to follow, so both go on one line, row before
    // column, as in "offset=1:-2".
    if (fkUnitToFollow.to_object())
        line("fkUnitToFollow", text_of(fkUnitToFollow) + " offset=" + num(fkUnitToFollowRowOffset) + ":" +
                                   num(fkUnitToFollowColOffset));
    line("fkUnitToAttack", fkUnitToAttack.to_object() ? text_of(fkUnitToAttack) : String("NULL"));
    present("lastAttackedUnit", lastAttackedUnit);
    present("lastAttackedByUnit", lastAttackedByUnit);
    line("aroundUnits.size()", num(aroundUnits.size()));
    line("aroundNamedCells.size()", num(aroundNamedCells.size()));
    line("aroundObjects.size()", num(aroundObjects.size()));
    line("objectBag.size()", num(objectBag.size()));
    present("nearAddedPointLoc", nearAddedPointLoc);
    line("isSuffering", flag(false));
    line("isNearFriendCity", flag(isNearFriendCity));
    line("isNearEnemyUnit", flag(isNearEnemyUnit()));
    line("isNearAddedPointLoc", flag(isNearAddedPointLoc));
    line("isInAddedPointLoc", flag(isInAddedPointLoc));
    line("howManyNearFriends", num(howManyNearFriends));
    line("howManyNearEnemies", num(howManyNearEnemies));
    line("isAlone", flag(isAlone));
    line("useOutOfSupplyLogic", flag(useOutOfSupplyLogic));
    line("isOutOfSupply", flag(isOutOfSupply));
    line("pathToSupplyLoc.size()", num(pathToSupplyLoc.size()));
    return s;
}

// The base gets the text of every unit; the global debug output gets it only from the unit
// selected on the map, so the other units do not flood it.
void Unit::printDebug(const String& text) {
    Sprite::printDebug(text);
    WarMap* m = war_map();
    global_var* g = get_global_var();
    if (g && m && m->userSelectedUnit.get() == this) g->printDebug("Unit:" + get_name() + ":" + text);
}

// Z is tested first, so with both keys down the panel opens. The text is rebuilt on each call that
// finds Z pressed, which keeps it current; without a panel node neither key does anything.
void Unit::_handle_ui_controller() {
    Node* panel = node_debugText.get();
    if (!panel) return;
    global_var* g = get_global_var();
    mx::Input* in = mx::Input::get_singleton();
    if (in->is_key_pressed(mx::KEY_Z)) {
        set_node_visible(panel, true);
        if (g) g->uxModalMode = true;
        // The text describes the unit selected on the map, which need not be this one; this unit
        // only lends its panel. With nothing selected the panel still opens and keeps its former
        // text.
        WarMap* m = war_map();
        auto* selected = m ? dynamic_cast<Unit*>(m->userSelectedUnit.get()) : nullptr;
        Node* box = panel->get_node("VBoxContainer/RichTextLabel");
        if (selected && box && box->has_property("text")) {
            String text = selected->toStringDebug();
            for (const Variant& l : selected->debugTrace) text.append("\n").append(mx::str(l));
            box->set("text", text);
        }
    } else if (in->is_key_pressed(mx::KEY_X)) {
        set_node_visible(panel, false);
        if (g) g->uxModalMode = false;
    }
}

// Only speaks: no points or state change here, and the argument is not used. A unit without an
// owner stays silent, because the line needs the owner's name.
void Unit::fight(Node*) {
    Node* owner = getOwnerPlayer();
    if (!owner) return;
    _speak(mx::str(data_dict.get("name")) + " fight " + " owned by " + owner->get_name() + " Fire!");
}

// Gives a nil variant when the sprite sheet or its texture property is absent, so a caller must be
// ready for nil.
Variant Unit::getTexture() const {
    Node* sheet = get_node("AnimatedSpriteSheet");
    return sheet && sheet->has_property("texture") ? sheet->get("texture") : Variant();
}
