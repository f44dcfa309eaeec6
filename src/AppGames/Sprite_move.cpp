// The actor's movement: the move verbs, target pursuit with the A* planner, waypoint lists
// and navigation lines, following another actor, gravity, the sliding commit and the
// map-cell change with its terrain rule.
#include <cmath>

#include "engine/anim/Tween.h"
#include "engine/core/Print.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpriteShared.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

namespace {

// Gravity is added per call with this constant step and not with the frame's delta: gravity 600
// adds 10 to the fall speed on each call.
constexpr double FIXED_STEP = 1.0 / 60.0;

bool debug_move() {
    global_var* gv = get_global_var();
    return gv && gv->DEBUG && gv->debugMoveMode;
}

}  // namespace

// ---- verbs -------------------------------------------------------------------------------------

bool Sprite::actionJump(double) {
    if (jumping || isBusyForOneTimeAnimation()) return false;
    jumping = true;
    set_action(STATE_ACTION_JUMP);
    _updateAnimatedSprite();
    // Only y is replaced, so the actor keeps its sideways speed. Up is negative y, as the floor
    // normal in actionCommit shows, so jump has to be negative to lift the actor.
    velocity_vec.y = real_t(jump);
    return true;
}

bool Sprite::actionIdle(double) {
    if (isBusyForOneTimeAnimation()) return false;
    // An actor already idle gets false too, and its velocity is not reset in that case.
    if (!actionInProgress.is_nil() && actionInProgress.to_string() == STATE_ACTION_IDLE) return false;
    velocity_vec = Vector2();
    set_action(STATE_ACTION_IDLE);
    _updateAnimatedSprite();
    return true;
}

// ---- plan steps ----------------------------------------------------------------------------------

bool Sprite::actionMoveToTargetPos(double delta) {
    // A waypoint list takes precedence: while one is set, this step leaves the movement to it.
    if (fkTargetPos.is_nil() || !fkTargetListPos.is_nil()) return true;
    auto* m = map_typed();
    const Vector2 target = fkTargetPos.to_vector2(), pos = get_position();
    const double d = m ? m->getDistanceWorld(pos, target) : pos.distance_to(target);
    Vector2 v = target - pos;
    // Under gravity the actor heads for its target along x alone.
    if (!gravity_disabled) v.y = 0;
    velocity_vec = v.normalized() * real_t(speed);
    // The target counts as reached when it lies within this frame's step, which prevents
    // overshooting: speed 100 with delta 0.02 gives a step of 2, so a distance of 3 walks on and
    // 1.5 arrives.
    const double step = (velocity_vec * real_t(delta)).length();
    if (d > step) {
        set_action(jumping ? STATE_ACTION_JUMP : STATE_ACTION_WALK);
        _updateAnimatedSprite();
        // Targets within a cell's width are approached in a straight line; a path is planned for
        // farther ones, and only with both planner switches on.
        if (d > cell_width() && useAIPathPlanner && activateAIPathPlanner) {
            if (debug_move()) printDebug("actionMoveToTargetPos:I build a new plan");
            fkTargetListPos = findPathWorld(target);
            if (fkTargetListPos.is_array() && !fkTargetListPos.to_array().empty()) {
                // A path that stops short of a building in the target's cell: its end is the target.
                const Vector2 last = fkTargetListPos.to_array().back().to_vector2();
                if (m && m->world_to_map(last) != m->world_to_map(target)) fkTargetPos = last;
                if (m) m->update();
            } else if (debug_move()) {
                printDebug("actionMoveToTargetPos:Returned Plan is empty and not possible");
            }
        }
        return true;
    }
    // Arrival stops the actor where it is, up to one step from the target, without snapping to it.
    // The planner is switched off as well, so a later target has to switch it on again to get a
    // path.
    handleChangeLoc(pos);
    actionIdle(delta);
    activateAIPathPlanner = false;
    setTargetPos(Variant());
    if (debug_move()) printDebug("actionMoveToTargetPos: Stop because we are now in the target cell.");
    return true;
}

// Returns nil when there is nothing to plan, which leaves actionMoveToTargetPos on its straight
// line.
Variant Sprite::findPathWorld(Vector2 end) {
    auto* m = map_typed();
    // Nothing to plan toward a place off the map or within the actor's own cell.
    if (!m || !m->isValidMapPos(end) || m->world_to_map(end) == m->world_to_map(get_position())) return Variant();
    Variant path = m->findPath(get_position(), end, false);
    // The cell of a building whose body stops the actor cannot be entered: the path ends
    // in the reachable cell before it.
    if (path.is_array() && path.to_array().size() > 1 && m->isCellBlockedByBuilding(m->world_to_map(end), this)) {
        Array list = path.to_array();
        list.remove(list.size() - 1);
        path = list;
    }
    if (debug_move())
        printDebug("findPathWorld: path size=" + str(Variant(path.is_array() ? int64_t(path.to_array().size()) : 0)) +
                   " start=" + str(Variant(get_position())) + ", end=" + str(Variant(end)) +
                   ", direction=" + str(Variant(direction_vec)) +
                   ", distance=" + str(Variant(get_position().distance_to(end))));
    return path;
}

void Sprite::approachTargetLoc_followPathWorld(double delta) {
    // head_for is handed over as the callback that turns a waypoint velocity into movement and
    // animation.
    follow_waypoints(get_position(), delta, &Sprite::head_for);
}

// Returns the distance covered in delta at this velocity: (30, 40) over 0.1 seconds gives 5.
double Sprite::head_for(Vector2 velocity, double delta) {
    velocity_vec = velocity;
    set_action(jumping ? STATE_ACTION_JUMP : STATE_ACTION_WALK);
    _updateAnimatedSprite();
    return double((velocity_vec * real_t(delta)).length());
}

void Sprite::actionFallForGravity(double) {
    if (!gravity_disabled) velocity_vec.y += real_t(gravity * FIXED_STEP);
}

// Carries out the velocity that the verbs and plan steps have set, so it has to run after them. It
// then updates the jump state, the map cell and the contacts, in that order.
void Sprite::actionCommit(double) {
    int slides = 0;
    if (velocity_vec.x != 0 || velocity_vec.y != 0) {
        if (gravity_disabled) {
            // Caps the length and keeps the direction: (300, 400) at speed 100 becomes (60, 80),
            // while slower velocities stay unchanged.
            if (velocity_vec.length() > speed) velocity_vec = velocity_vec.normalized() * real_t(speed);
        } else {
            const double goal = velocity_vec.normalized().x * speed;
            // An acceleration of -1 means full speed at once. Otherwise it is the share of the gap
            // closed per call: from (50, 0) toward 100 with 0.2, x becomes 60, then 68. The
            // vertical speed is left to gravity and jumps.
            velocity_vec.x = acceleration == -1 ? real_t(goal) : real_t(velocity_vec.x + (goal - velocity_vec.x) * acceleration);
        }
        velocity_vec = move_and_slide(velocity_vec, Vector2(0, -1));
        slides = get_slide_count();
        // The facing follows the velocity left after sliding, so an actor pushed along a wall
        // turns along it.
        setDirectionVector(velocity_vec);
    }
    if (!gravity_disabled) {
        if (is_on_floor()) {
            velocity_vec.y = 0;
            if (jumping) velocity_vec.x = 0;
            jumping = false;
        } else if (!jumping) {
            // Leaving the floor without a jump, as at a ledge, counts as jumping too; actionJump
            // then refuses until the actor lands.
            jumping = true;
            set_action(STATE_ACTION_JUMP);
            _updateAnimatedSprite();
        }
    }
    const Vector2 pos = get_position();
    // Without a last position the place is always reported; afterwards only a move into another
    // cell is.
    if (pos_last.is_nil()) {
        handleChangeLoc(pos);
    } else if (auto* m = map_typed()) {
        if (m->world_to_map(pos_last.to_vector2()) != m->world_to_map(pos)) handleChangeLoc(pos);
    }
    // Slide contacts are handled only for actors without gravity. The tree is checked after the
    // cell change, whose handling may have taken the actor out of it.
    if (!gravity_disabled || slides == 0 || !is_inside_tree()) return;
    Ref<KinematicCollision2D> c = get_slide_collision(0);
    if (!c) return;
    if (Node* collider = dynamic_cast<Node*>(c->get_collider())) handleCollision(collider, c->get_position());
    // Life is checked after the contact has been handled, since the contact may have ended it. A
    // living computer-driven actor is then mirrored at the surface: (3, 4) against normal (0, -1)
    // becomes (3, -4).
    if (getCpu() && isAliveUnit()) {
        const Vector2 n = c->get_normal();
        velocity_vec = velocity_vec - n * (2 * velocity_vec.dot(n));
        if (velocity_vec.x != 0 || velocity_vec.y != 0) {
            set_action(STATE_ACTION_WALK);
            _updateAnimatedSprite();
        }
    }
}

void Sprite::handleChangeLoc(Vector2 newPos) {
    change_cell(newPos, map_typed(), session_node());
}

// Without a last position there is nowhere to go back to; a null target would drop the plan.

Vector2 Sprite::getMovementFwdProjection() const {
    auto* m = map_typed();
    const Vector2 cell = m ? m->get_cell_size() : Vector2(64, 64);
    // One cell ahead, scaled per axis: from (100, 100) facing (1, 0) with the fallback cell this
    // gives (164, 100).
    return get_position() + Vector2(direction_vec.x * cell.x, direction_vec.y * cell.y);
}

Task Sprite::_move_to_target(Vector2 end, Vector2 start) {
    direction_vec = end - start;
    velocity_vec = (end - start) * real_t(speed);
    set_action(STATE_ACTION_WALK);
    _updateAnimatedSprite();
    auto* tween = dynamic_cast<Tween*>(node_tween.get());
    // The speed check also protects the division below. A distance of 200 at speed 100 takes 2
    // seconds; with no tween or no speed the actor is put at the end at once.
    if (tween && speed > 0) {
        tween->interpolate_property(this, "position", start, end, start.distance_to(end) / speed);
        tween->start();
        // The coroutine is suspended here, so the caller continues while the actor is still
        // moving; the idle state follows when the tweens are done.
        co_await wait_signal(tween, "tween_all_completed");
    } else {
        set_position(end);
    }
    velocity_vec = Vector2();
    set_action(STATE_ACTION_IDLE);
    _updateAnimatedSprite();
}

// Three results need telling apart: false for no target, nil for a move without collision, and
// otherwise the collision. The motion is relative, hence the subtraction of the position.
Variant Sprite::_move_and_collide_to_target(const Variant& targetPos) {
    if (targetPos.is_nil()) return false;
    Ref<KinematicCollision2D> c = move_and_collide(targetPos.to_vector2() - get_position());
    return c ? Variant(std::static_pointer_cast<Object>(c)) : Variant();
}
