// The war map's overlay canvas; see WarMapCanvas.h.
#include "src/AppGames/Bellatrox/WarMapCanvas.h"

#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

// Draws the war map's lines and rings on top of what the base canvas draws. Each redraw takes the
// cell size from the map, which the rings and circles are scaled by, and then draws the wings from
// the players' unit groups. Details of a single unit come by another path: a sprite whose type is
// "Unit" goes to the unit drawing, any other to the base class. Groups are read by property name,
// so an absent property skips its line.
MX_REGISTER_CLASS(WarMapCanvas)

void WarMapCanvas::_bind(mx::ClassBinder<WarMapCanvas>& b) {
    b.method("_draw_SpriteInfo", &WarMapCanvas::_draw_SpriteInfo);
    b.method("_draw_UnitInfo", &WarMapCanvas::_draw_UnitInfo);
}

namespace {

mx::Object* object_of(mx::Object* o, const char* name) {
    return o && o->has_property(name) ? o->get(name).to_object() : nullptr;
}

Vector2 node_position(mx::Object* o) {
    if (auto* n = dynamic_cast<mx::Node2D*>(o)) return n->get_position();
    return o && o->has_method("getPosition") ? o->call("getPosition").to_vector2() : Vector2();
}

// Anything that is not a MapCell, null included, gives (0, 0), which is also a real point of the
// map and so does not mark a failure.
Vector2 cell_centre(mx::Object* o) {
    auto* c = dynamic_cast<MapCell*>(o);
    return c ? c->getPositionCenter() : Vector2();
}

}  // namespace

void WarMapCanvas::_draw() {
    MapCanvas::_draw();
    global_var* g = get_global_var();
    // The base drawing is already done here, so a paused or ended game goes without only the new
    // cell size and the wings.
    if (g && (g->GAME_PAUSE || g->GAME_END)) return;
    if (Node* m = map.get(); m && m->has_property("cell_size")) {
        cell_size = m->get("cell_size").to_vector2();
        _half_cell_size = cell_size / 2.0;
    }
    draw_wings();
}

void WarMapCanvas::draw_wings() {
    auto* m = dynamic_cast<WarMap*>(map.get());
    if (!m || !m->view_Tactical_mode) return;
    bool blue = true;
    for (const Variant& v : m->getPlayers()) {
        auto* p = dynamic_cast<Node*>(v.to_object());
        mx::Object* left = object_of(p, "unitGroup_LeftWing");
        // The left wing must name this player as its owner. A player skipped here does not flip
        // the colour: with players A, B and C and B skipped, A is blue and C violet.
        if (!left || object_of(left, "ownerPlayer") != p) continue;
        const mx::Color colour = color_of(blue ? DRAW_COLOR_BLUE : DRAW_COLOR_VIOLET);
        for (const char* wing : {"unitGroup_LeftWing", "unitGroup_Center", "unitGroup_RightWing"}) {
            mx::Object* group = object_of(p, wing);
            mx::Object* target = object_of(group, "fkTargetLoc");
            // A wing without a target gets neither the line nor its leader's ring.
            if (!group || !target) continue;
            line(node_position(group), cell_centre(target), colour, BASE_LINE_WIDTH, true);
            if (mx::Object* leader = object_of(group, "leader"))
                draw_empty_circle(node_position(leader), cell_size, colour, Variant());
        }
        blue = !blue;
    }
}

void WarMapCanvas::_draw_SpriteInfo(Node* sprite) {
    if (sprite && sprite->has_method("getType") && mx::str(sprite->call("getType")) == "Unit")
        _draw_UnitInfo(sprite);
    else
        MapCanvas::_draw_SpriteInfo(sprite);
}

void WarMapCanvas::_draw_UnitInfo(Node* node) {
    auto* u = dynamic_cast<Unit*>(node);
    if (!u || !u->isAliveUnit()) return;
    auto* m = dynamic_cast<WarMap*>(map.get());
    const Vector2 at = u->get_position();
    // The quarter cell is added to both circles: with cells of 64 and a sight distance of 3, the
    // size passed is 64 * 3 + 16 = 208 on each axis.
    const Vector2 quarter = _half_cell_size / 2.0;
    if (m && m->userSelectedUnit.get() == u) {
        draw_empty_circle(at, cell_size * double(u->lookAroundDistance) + quarter, DRAW_COLOR_GREEN, Variant());
        draw_empty_circle(at, cell_size * double(u->getAttackRange()) + quarter, DRAW_COLOR_RED, Variant());
    }
    if (u->fkTargetListLoc.is_array() && !u->fkTargetListLoc.to_array().empty()) {
        // Each leg starts where the last one ended, so the plan is one chain that begins at the
        // unit.
        Vector2 from = at;
        for (const Variant& c : u->fkTargetListLoc.to_array()) {
            const Vector2 to = cell_centre(c.to_object());
            line(from, to, color_of(DRAW_COLOR_WHITE), BASE_LINE_WIDTH, true);
            circle(to, BASE_LINE_WIDTH * 2, color_of(DRAW_COLOR_GREEN));
            from = to;
        }
    }
    if (mx::Object* c = u->nearAddedPointLoc.to_object()) line(at, cell_centre(c), color_of(DRAW_COLOR_GRAY), BASE_LINE_WIDTH, true);
    if (mx::Object* c = u->fkTargetLoc.to_object()) line(at, cell_centre(c), color_of(DRAW_COLOR_BLUE), BASE_LINE_WIDTH, true);
    if (mx::Object* f = u->fkUnitToFollow.to_object()) line(at, node_position(f), color_of(DRAW_COLOR_GREEN), BASE_LINE_WIDTH, true);
    if (mx::Object* e = u->fkUnitToAttack.to_object()) line(at, node_position(e), color_of(DRAW_COLOR_RED), BASE_LINE_WIDTH, true);
    if (Node* label = u->node_label.get()) {
        set_node_visible(label, true);
        if (label->has_property("text"))
            label->set("text", u->get_name() + " [Ad+=" + (u->isNearAddedPointLoc ? "True" : "False") +
                                   " Fcty+=" + (u->isNearFriendCity ? "True" : "False") + "]");
    }
}
