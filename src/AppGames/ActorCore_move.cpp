// The actor core's movement verbs and plans: actionMoveUp, actionMoveDown, actionMoveLeft,
// actionMoveRight, actionRotateLeft, actionRotateRight over the body's drive and turn, and
// actionMoveToMapNavigationPath (the commit is each body's own); over the body's vectors
// (`ActorBody`, made here for the three bodies) actionMoveAndModulateVelocity and setTargetPos;
// and the walk along the waypoints (follow_waypoints); and the two 2D bodies' drive (drive),
// cell change (change_cell), following and random moves (`ActorBody2D`, made here for both):
// actionFollowSprite, actionMoveToRandomWorldPos, actionMoveToRandomPlatformPos.
#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/AppGames/ActorBody.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/AppGames/Sprite_rules.h"

// ---- the operations ----------------------------------------------------------------------------

mx::Variant ActorCore::actionMoveToMapNavigationPath(const mx::Variant& pathName) {
    return sprite_shared::move_to_navigation_path(*this, pathName);
}
// The sign gives the direction and the flag the axis: in the 2D drive, false writes y, which grows
// downwards on screen, so -speed goes up. Since one call writes one axis, an up and a left call
// together make a diagonal. The double argument is ignored.
bool ActorCore::actionMoveUp(double) { return drive(false, -speed, "actionMoveUp"); }
bool ActorCore::actionMoveDown(double) { return drive(false, speed, "actionMoveDown"); }
bool ActorCore::actionMoveLeft(double) { return drive(true, -speed, "actionMoveLeft"); }
bool ActorCore::actionMoveRight(double) { return drive(true, speed, "actionMoveRight"); }
bool ActorCore::actionRotateLeft(double) {
    turn(-1);
    return true;
}
bool ActorCore::actionRotateRight(double) {
    turn(1);
    return true;
}

// ---- following and random moves of the 2D bodies -----------------------------------------------

// Goes to a free cell beside the followed actor (or beside where it is going); stops following a
// dead one and stands still once beside it.
template <class Body>
void ActorBody2D<Body>::actionFollowSprite(double) {
    using V = mx::Vector2;
    Body& a = body();
    mx::Node* f = sprite_support::as_node(a.fkSpriteToFollow);
    // When the reference no longer gives a node it is reset to nil, so later calls end here. The
    // current target is left as it stands.
    if (!f) {
        a.fkSpriteToFollow = mx::Variant();
        return;
    }
    // A busy actor keeps its target and its follow reference, so the next call simply tries again.
    if (a.isBusy()) return;
    global_var* gv = get_global_var();
    const bool debug = gv && gv->DEBUG && gv->debugMoveMode;
    // Passing nil to setTargetPos also zeroes the velocity and drops the plan, so the actor is
    // really at rest before the idle picture is shown.
    auto stand = [&a] {
        a.setTargetPos(mx::Variant());
        a.set_action(ActorCore::STATE_ACTION_IDLE);
        a._updateAnimatedSprite();
    };
    if (!sprite_shared::alive(f)) {
        a.fkSpriteToFollow = mx::Variant();
        stand();
        if (debug) a.printDebug("actionFollowUnit:Stop to follow because is dead.");
        return;
    }
    auto* m = dynamic_cast<Map*>(a.map_node());
    if (!m) return;
    const V fpos = this->place_of(f);
    // Only the walking ends here. fkSpriteToFollow is kept, so the chase resumes once the followed
    // actor is back on the map or has moved away from the neighbouring cell.
    if (!m->isValidMapPos(fpos) || m->isAdiacentMapPos(a.getPosition(), fpos)) {
        stand();
        return;
    }
    // The followed actor's own target decides the goal: a Vector2 there means it is under way, and
    // its destination is used instead of its place. If it stands at (100, 100) and heads for (400,
    // 100), the search runs around (400, 100), which saves chasing every step it takes.
    const mx::Variant ftarget = sprite_support::prop(f, "fkTargetPos");
    const bool to_dest = ftarget.get_type() == mx::Variant(V()).get_type();
    const V goal = to_dest ? static_cast<V>(ftarget) : fpos;
    mx::Variant cell = m->findAdjacentMapPos(goal, a.getPosition(), &a, 1);
    // With no cell to go to, the old target is cleared, so the actor does not walk on to a place
    // chosen for an earlier goal.
    if (cell.is_nil()) {
        a.setTargetPos(mx::Variant());
        if (!to_dest) a.printDebug("actionFollowUnit: findAdjacentCell returned NULL!!");
        return;
    }
    a.setTargetPos(cell);
    if (debug)
        a.printDebug(mx::String(to_dest ? "actionFollowUnit: to follow unit (that is going to a dest) go to "
                                        : "actionFollowUnit: to follow unit go to ") + mx::str(cell));
}

// A target within `range` pixels around the actor, when the map can reach it.
template <class Body>
bool ActorBody2D<Body>::actionMoveToRandomWorldPos(double range) {
    using V = mx::Vector2;
    Body& a = body();
    auto* m = dynamic_cast<Map*>(a.map_node());
    // The quotient lies in [0, 1), because 1.0 is added to RAND_MAX as a double, which also avoids
    // integer overflow. Less 0.5 and times range, it gives an offset in [-range/2, range/2): a
    // range of 200 yields -100 up to just under 100 on each axis.
    auto rnd = [&] { return (double(std::rand()) / (double(RAND_MAX) + 1.0) - 0.5) * range; };
    const V dest = a.getPosition() + V(mx::real_t(rnd()), mx::real_t(rnd()));
    // A point that fails a check is dropped without a second try. The earlier target then stays,
    // and the result is true all the same.
    if (m && m->isValidMapPos(dest) && m->is_reachableMapPos(dest)) a.setTargetPos(dest);
    return true;
}

// `range` pixels left or right at random.
template <class Body>
bool ActorBody2D<Body>::actionMoveToRandomPlatformPos(double range) {
    Body& a = body();
    // The x velocity serves first as a bare sign and is then scaled into an offset: with y at 0, a
    // range of 50 gives (-50, 0) or (50, 0).
    a.velocity_vec.x = std::rand() % 2 == 0 ? -1 : 1;
    a.actionMoveToDirection(a.velocity_vec * mx::real_t(range));
    if (!a.jumping) {
        a.set_action(ActorCore::STATE_ACTION_WALK);
        a._updateAnimatedSprite();
    }
    return true;
}

// Overwrites one axis of the velocity and keeps the other, so calls for both axes add up. The
// velocity changes in mid-jump too, but the walk action and its picture are then left alone. The
// name argument is unused here, and the result is always true.
template <class Body>
bool ActorBody2D<Body>::drive(bool horizontal, double value, const char*) {
    if (horizontal) this->velocity_vec.x = mx::real_t(value);
    else this->velocity_vec.y = mx::real_t(value);
    if (this->jumping) return true;
    this->set_action(ActorCore::STATE_ACTION_WALK);
    this->_updateAnimatedSprite();
    return true;
}

// Tells listeners about the new position, asks the map whether the tile may be entered, then
// applies the hiding rule of both tile layers. pos_last must stay old until the end: the notices
// pass it as the place left, and a refused move returns with it unchanged. Both m and session may
// be null; the steps that need them are then skipped.
template <class Body>
void ActorBody2D<Body>::change_cell(mx::Vector2 newPos, Map* m, mx::Node* session) {
    using mx::Variant;
    Body& a = body();
    mx::Node* self = this->node();
    static const mx::String on_change_loc("_on_ChangeLoc"), on_change_loc_type("_on_ChangeLocType");
    // This signal goes out before the tile is checked, so a listener also hears of a move that is
    // turned back a few lines later.
    self->emit_signal(on_change_loc, a.pos_last, newPos);
    global_var* gv = get_global_var();
    static mx::CastById<mx::TileMap> editor_cast, walls_cast;
    static mx::CastById<mx::CanvasItem> nature_cast, walls_tint_cast, pic_cast, units_cast;
    // A tile of the hide type covers an actor. For one that is not run by the CPU the layer turns
    // half transparent (alpha 127/255, about 0.5), and opaque again on other tiles. For a CPU
    // actor the picture's z index changes instead: with the units container at 3 it becomes -4,
    // and orig_zindex returns elsewhere. The lambda uses gv unchecked, so it may be called only
    // where gv is known to exist.
    auto hide_rule = [&](mx::TileMap* layer, const mx::WeakRef<mx::Node>& tinted, mx::CastById<mx::CanvasItem>& tint_cast) {
        const int tile = layer->get_cellv(layer->world_to_map(newPos));
        const bool hide = m && tile != -1 && tile == m->cell_type_editor_hide_on_enter;
        if (!a.getCpu()) {
            if (auto* ci = tint_cast.of(tinted))
                ci->set_modulate(hide ? mx::Color(1, 1, 1, 127.0 / 255.0) : mx::Color(1, 1, 1, 1));
        } else if (auto* pic = pic_cast.of(a.node_animatedSprite)) {
            auto* units = units_cast.of(gv->unitArmyNodeContainer);
            pic->set_z_index(hide ? -(units ? units->get_z_index() : 0) - 1 : a.orig_zindex);
        }
    };
    if (auto* editor = gv ? editor_cast.of(gv->mapEditor) : nullptr) {
        const int tile = editor->get_cellv(editor->world_to_map(newPos));
        if (m && !m->isAccessibleForSprite_CellType(tile, self)) {
            a.moveBackSprite();
            return;
        }
        // The type notices go out only when the tile differs from the last one, or on the first
        // tile, while the stored type is still nil. Moving from one grass cell to the next thus
        // sends the position notice alone.
        if (a.pos_last_type.is_nil() || a.pos_last_type.to_int() != tile) {
            self->emit_signal(on_change_loc_type, a.pos_last, a.pos_last_type, newPos, tile);
            if (session && session->has_method(on_change_loc_type))
                session->call(on_change_loc_type, Variant(self), a.pos_last, a.pos_last_type, newPos, tile);
        }
        a.pos_last_type = tile;
        hide_rule(editor, gv->mapNatureNodeContainer, nature_cast);
    }
    if (auto* walls = gv ? walls_cast.of(gv->mapWalls_mapEditor) : nullptr)
        hide_rule(walls, gv->mapWalls, walls_tint_cast);
    if (session && session->has_method(on_change_loc)) session->call(on_change_loc, Variant(self), a.pos_last, newPos);
    // The collider belonged to the place just left. pos_last is written last because the calls
    // above still needed the old value.
    a.last_collider = Variant();
    a.pos_last = newPos;
}

// The member templates are defined in a source file, so each body must be instantiated here, or
// other sources that call them would not link. A further 2D body needs its own line below.
#define MX_ACTOR_MOVES_2D(B)                                              \
    template bool ActorBody2D<B>::drive(bool, double, const char*);       \
    template void ActorBody2D<B>::change_cell(mx::Vector2, Map*, mx::Node*); \
    template void ActorBody2D<B>::actionFollowSprite(double);             \
    template bool ActorBody2D<B>::actionMoveToRandomWorldPos(double);     \
    template bool ActorBody2D<B>::actionMoveToRandomPlatformPos(double);
MX_ACTOR_MOVES_2D(Sprite)
MX_ACTOR_MOVES_2D(SpritePhysic)
#undef MX_ACTOR_MOVES_2D

// ---- the drive and the target over the body's vectors ------------------------------------------

// A drive along `vec` at `intensity` times the speed; it walks unless jumping.
template <class Body, class V, class M>
bool ActorBody<Body, V, M>::actionMoveAndModulateVelocity(V vec, double intensity, double) {
    Body& a = body();
    // False tells the caller that nothing was changed: the velocity stays as it was while a
    // one-time animation plays.
    if (a.isBusyForOneTimeAnimation()) return false;
    // Only the direction of vec counts, not its length: (3, 4) at intensity 0.5 and speed 100
    // becomes (0.6, 0.8) times 50, which is (30, 40).
    a.velocity_vec = vec.normalized() * mx::real_t(intensity * a.speed);
    if (a.jumping) return true;
    a.set_action(ActorCore::STATE_ACTION_WALK);
    a._updateAnimatedSprite();
    return true;
}

// A target point (nil: none, which also drops the plan); ignored while a list of points is
// followed. A far target turns the A* planner on when the actor uses it.
template <class Body, class V, class M>
void ActorBody<Body, V, M>::setTargetPos(const mx::Variant& pos) {
    Body& a = body();
    // A dead actor ignores nil as well, so its target and velocity cannot be cleared through this
    // call.
    if (!a.isAliveUnit()) return;
    if (!pos.is_nil()) {
        if (!a.fkTargetListPos.is_nil()) return;
        V p;
        if constexpr (std::is_same_v<V, mx::Vector2>) p = pos.to_vector2();
        else p = pos.to_vector3();
        a.fkTargetPos = p;
        a.setDirectionVector(p - a.getPosition());
        // The planner is only switched on here, and only beyond the limit: a distance equal to
        // activateAIPathPlannerAtDist does not count as far. A nearer target set later does not
        // switch it off at this point.
        if (a.getPosition().distance_to(p) > a.activateAIPathPlannerAtDist && a.useAIPathPlanner)
            a.activateAIPathPlanner = true;
        global_var* gv = get_global_var();
        if (gv && gv->DEBUG && gv->debugMoveMode) a.printDebug("setTargetPos:" + mx::str(mx::Variant(p)));
        return;
    }
    a.fkTargetPos = mx::Variant();
    a.velocity_vec = V();
    a.resetPlan();
}

// Makes one step towards the first waypoint per call. The body's own mover, given as head, gets
// the velocity and returns the length to compare with the distance. That distance is measured
// before the step, so pos must be the place where the step starts.
template <class Body, class V, class M>
void ActorBody<Body, V, M>::follow_waypoints(V pos, double delta, double (Body::*head)(V velocity, double delta)) {
    Body& a = body();
    // A path known only by name is loaded on the first call. If no array results, the actor does
    // not move.
    if (a.fkTargetListPos.is_nil() && !a.fkTargetListPathName.empty())
        a.actionMoveToMapNavigationPath(a.fkTargetListPathName);
    if (!a.fkTargetListPos.is_array()) return;
    // The shortened list is never written back, so the walk relies on this array sharing its
    // contents with fkTargetListPos.
    mx::Array list = a.fkTargetListPos.to_array();
    // Resetting to nil matters: setTargetPos refuses single targets for as long as the field holds
    // anything, even an empty array.
    if (list.empty()) {
        a.fkTargetListPos = mx::Variant();
        return;
    }
    V point;
    if constexpr (std::is_same_v<V, mx::Vector2>) point = list[0].to_vector2();
    else point = list[0].to_vector3();
    const double d = pos.distance_to(point);
    const double step = (a.*head)((point - pos).normalized() * mx::real_t(a.speed), delta);
    // If head returns 10, a point 8 away counts as reached, while one 12 away stays first in the
    // list for the next call.
    if (d > step) return;
    a.handleChangeLoc(pos);
    global_var* gv = get_global_var();
    if (gv && gv->netGameMode && gv->networkMultiplayer) {
        mx::Node* s = sprite_support::as_node(a.gameSession);
        if (!s) s = gv->gameSession.get();
        // An update is sent only for an actor whose owner is the session's current player. The
        // owner is tested first, because otherwise an actor without owner would match a session
        // without current player, null being equal to null.
        if (s && a.getOwnerPlayer() && sprite_support::as_node(sprite_support::prop(s, "currentPlayer")) == a.getOwnerPlayer()) {
            if (gv->DEBUG && gv->debugMoveMode) a.printDebug("approachTargetLoc_followPathWorld:netGameMode:Update node data");
            gv->networkMultiplayer->call("update_network_node_info", mx::String(this->node()->get_path()), a.get_state());
        }
    }
    list.remove(0);
    if (list.empty()) {
        // The signal comes before actionIdle, so listeners get the path name as it was during the
        // walk.
        this->node()->emit_signal("_on_PathFinished", a.fkTargetListPathName);
        a.actionIdle(delta);
    }
}

#define MX_ACTOR_MOVES(B, V, M)                                                             \
    template void ActorBody<B, V, M>::follow_waypoints(V, double, double (B::*)(V, double)); \
    template bool ActorBody<B, V, M>::actionMoveAndModulateVelocity(V, double, double);     \
    template void ActorBody<B, V, M>::setTargetPos(const mx::Variant&);
MX_ACTOR_MOVES(Sprite, mx::Vector2, Map)
MX_ACTOR_MOVES(SpritePhysic, mx::Vector2, Map)
MX_ACTOR_MOVES(Sprite3D, mx::Vector3, Map3D)
#undef MX_ACTOR_MOVES
