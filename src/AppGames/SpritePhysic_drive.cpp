// The rigid-body actor's motion: the move verbs that fill the drive and turn requests, the
// steering and drive schedule toward a point, target approach, navigation lines, the
// per-frame commit into force and torque with friction and grip, the floor test and the
// jump, and the map-cell change.
#include <cmath>

#include "engine/core/Print.h"
#include "engine/physics2d/RayCast2D.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapGeometry.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/AppGames/SpriteShared.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/AppGames/Sprite_support.h"
#include "src/global_var.h"

using namespace mx;
using namespace sprite_support;

namespace {

bool debug_move() {
    global_var* gv = get_global_var();
    return gv && gv->DEBUG && gv->debugMoveMode;
}

// Points a ray along a vector given in the world frame, turned into the body's frame, with
// the ray's length from the scene template.
void point_ray(Node* n, Vector2 world_dir, real_t body_rotation) {
    auto* ray = dynamic_cast<RayCast2D*>(n);
    if (!ray || world_dir.length_squared() == 0) return;
    ray->set_cast_to(world_dir.normalized().rotated(-body_rotation) * ray->get_cast_to().length());
}

}  // namespace

// ---- verbs -------------------------------------------------------------------------------------

// A drive of `jump` along the body's own y axis. Under gravity the drive is spent once the
// body has left the floor and the jump ends when it lands; without gravity there is no
// floor, so the jump ends at the next commit and the drive stays as a drive ahead.
bool SpritePhysic::actionJump(double) {
    if (jumping || isBusyForOneTimeAnimation()) return false;
    jumping = true;
    airborne_ = false;
    set_action(STATE_ACTION_JUMP);
    _updateAnimatedSprite();
    velocity_vec.y = real_t(jump);
    return true;
}

void SpritePhysic::land() {
    jumping = false;
    airborne_ = false;
    set_action(velocity_vec == Vector2() ? STATE_ACTION_IDLE : STATE_ACTION_WALK);
    _updateAnimatedSprite();
}

bool SpritePhysic::actionIdle(double) {
    if (isBusyForOneTimeAnimation()) return false;
    if (!actionInProgress.is_nil() && actionInProgress.to_string() == STATE_ACTION_IDLE) return false;
    velocity_vec = Vector2();
    set_action(STATE_ACTION_IDLE);
    _updateAnimatedSprite();
    return true;
}

// The drive toward the chosen point comes from the target approach.

// ---- steering and drive schedule ---------------------------------------------------------------

int SpritePhysic::headingAngle(Vector2 point) const {
    return -map_geometry::angle_signed(direction_vec, point - get_position());
}

double SpritePhysic::steerFor(int angle) {
    if (std::abs(angle) < 5) return 0;
    if (angle > 0) return angle > 30 ? 1 : 0.2;
    return angle < -30 ? -1 : -0.2;
}

Vector2 SpritePhysic::driveSchedule(double d, int angle) const {
    const double cells = d / cell_width();
    const double v = get_linear_velocity().length();
    const real_t s = real_t(speed);
    const char* what;
    Vector2 drive;
    if ((v > 800 && cells <= 4) || (v > 400 && cells <= 3) || (v > 200 && cells <= 2)) {
        what = "BRAKING ";
        drive = Vector2(0, s);
    } else if (std::abs(angle) > 10) {
        what = "ADJUSTING DIRECTION ";
        drive = Vector2(0, -s / 7);
    } else if (cells > 8) {
        what = "ACCELERATING MAX ";
        drive = Vector2(0, -s);
    } else if (cells > 4) {
        what = "ACCELERATING MEDIUM ";
        drive = Vector2(0, -s / 2);
    } else if (cells > 3) {
        what = "ACCELERATING LOW ";
        drive = Vector2(0, -s / 3);
    } else if (cells > 0) {
        what = "ACCELERATING VERY LOW ";
        drive = Vector2(0, -s / 5);
    } else {
        if (DEBUG_ACCELERATION) print_line("ACCELERATING ZERO " + str(Variant(cells)));
        return Vector2();
    }
    if (DEBUG_ACCELERATION) print_line(what + str(Variant(cells)) + " vel=" + str(Variant(v)));
    return drive;
}

void SpritePhysic::walk_or_jump() {
    set_action(jumping ? STATE_ACTION_JUMP : STATE_ACTION_WALK);
    _updateAnimatedSprite();
}

// ---- plan steps ----------------------------------------------------------------------------------

// With gravity on, the drive toward the target is kept whole: it lies along the body's own
// axis, so clearing its vertical part, as the kinematic actor does, would leave none.
bool SpritePhysic::actionMoveToTargetPos(double delta) {
    if (fkTargetPos.is_nil() || !fkTargetListPos.is_nil()) return true;
    auto* m = dynamic_cast<Map*>(map_node());
    const Vector2 target = fkTargetPos.to_vector2(), pos = get_position();
    const double d = m ? m->getDistanceWorld(pos, target) : pos.distance_to(target);
    const int angle = headingAngle(target);
    rotation_dir = steerFor(angle);
    velocity_vec = driveSchedule(d, angle);
    const double step = (velocity_vec * real_t(delta)).length();
    if (d > step) {
        walk_or_jump();
        if (d > cell_width() && useAIPathPlanner && activateAIPathPlanner) {
            if (debug_move()) printDebug("actionMoveToTargetPos:I build a new plan");
            fkTargetListPos = findPathWorld(target);
            if (fkTargetListPos.is_array() && !fkTargetListPos.to_array().empty()) {
                if (m) m->update();
            } else if (debug_move()) {
                printDebug("actionMoveToTargetPos:Returned Plan is empty and not possible");
            }
        }
        return true;
    }
    handleChangeLoc(pos);
    actionIdle(delta);
    activateAIPathPlanner = false;
    setTargetPos(Variant());
    if (debug_move()) printDebug("actionMoveToTargetPos: Stop because we are now in the target cell.");
    return true;
}

Variant SpritePhysic::findPathWorld(Vector2 end) {
    auto* m = dynamic_cast<Map*>(map_node());
    if (!m || !m->isValidMapPos(end) || m->world_to_map(end) == m->world_to_map(get_position())) return Variant();
    return m->findPath(get_position(), end, false);
}

void SpritePhysic::approachTargetLoc_followPathWorld(double delta) {
    if (fkTargetListPos.is_nil() && !fkTargetListPathName.empty()) actionMoveToMapNavigationPath(fkTargetListPathName);
    if (!fkTargetListPos.is_array()) return;
    Array list = fkTargetListPos.to_array();
    if (list.empty()) {
        fkTargetListPos = Variant();
        return;
    }
    const Vector2 pos = get_position(), point = list[0].to_vector2();
    const double d = pos.distance_to(point);
    const int angle = headingAngle(point);
    rotation_dir = steerFor(angle);
    if (auto* ray = dynamic_cast<RayCast2D*>(node_velocityRay.get())) {
        point_ray(ray, get_linear_velocity(), get_rotation());
        ray->force_raycast_update();
        if (ray->is_colliding()) rotation_dir = -1;
    }
    velocity_vec = driveSchedule(d, angle);
    walk_or_jump();
    if (d > 2 * cell_width()) return;
    handleChangeLoc(pos);
    global_var* gv = get_global_var();
    if (gv && gv->netGameMode && gv->networkMultiplayer) {
        Node* s = session_node();
        if (s && getOwnerPlayer() && as_node(prop(s, "currentPlayer")) == getOwnerPlayer())
            gv->networkMultiplayer->call("update_network_node_info", String(get_path()), get_state());
    }
    list.remove(0);
    if (list.empty()) {
        emit_signal("_on_PathFinished", fkTargetListPathName);
        actionIdle(delta);
    }
}

// ---- commit --------------------------------------------------------------------------------------

void SpritePhysic::actionCommit(double) {
    const real_t rot = get_rotation();
    const Vector2 world_drive = velocity_vec.rotated(rot);
    setDirectionVector(Vector2(0, -1).rotated(rot));
    const Vector2 facing = direction_vec;
    Vector2 friction, grip;
    if (velocity_friction > 0 && velocity_friction < 1) {
        // A body under gravity comes to rest only on the floor: snapped in the air, it would hang there.
        if (get_linear_velocity().length() < 10 && velocity_vec == Vector2() && (gravity_disabled || isOnFloor))
            set_linear_velocity(Vector2());
        const Vector2 v = get_linear_velocity();
        const double speed_now = v.length();
        if (speed_now > 0) {
            const double a = map_geometry::angle_between(v, facing);
            friction = -v * real_t(velocity_friction * velocity_friction_aereodynamic);
            if (a > 1 && a < 179) {
                const double r = 1 - std::abs(90 - a) / 90;
                const Vector2 right_hand(facing.y, -facing.x);
                const Vector2 side = v.dot(right_hand) < 0 ? right_hand : Vector2(-facing.y, facing.x);
                grip = side * real_t(r * speed_now * 5 * velocity_friction_drifting * velocity_friction);
            }
        }
    }
    const Vector2 force = world_drive + friction + grip;
    set_applied_force(force);
    set_applied_torque(real_t(rotation_dir * rotate_speed * 10));
    const Vector2 v = get_linear_velocity();
    auto* m = dynamic_cast<Map*>(map_node());
    const double km = m ? double(m->map_cell_size_km) : 0;
    _speak("v=" + str(Variant(v.length() / cell_width() * km * 3600)));
    point_ray(node_velocityRay.get(), v, rot);
    point_ray(node_forceRay.get(), force, rot);
    rotation_dir = 0;
    if (jumping && gravity_disabled) land();
    const Vector2 pos = get_position();
    if (pos_last.is_nil()) handleChangeLoc(pos);
    else if (m && m->world_to_map(pos_last.to_vector2()) != m->world_to_map(pos)) handleChangeLoc(pos);
}

// The floor test, and under gravity the jump's course: its drive is spent once the body is
// off the floor, and it ends when the body is back on it.
void SpritePhysic::_physics_process(double) {
    bool floor = false;
    for (int i = 0, n = get_contact_count(); i < n && !floor; ++i)
        floor = get_contact_local_normal(i).dot(Vector2(0, -1)) > 0.6;
    isOnFloor = floor;
    if (!jumping || gravity_disabled) return;
    if (!floor) {
        if (!airborne_ && velocity_vec.y == real_t(jump)) velocity_vec.y = 0;
        airborne_ = true;
    } else if (airborne_) {
        land();
    }
}

void SpritePhysic::handleChangeLoc(Vector2 newPos) {
    change_cell(newPos, dynamic_cast<Map*>(map_node()), session_node());
}

Vector2 SpritePhysic::getMovementFwdProjection() const {
    const double c = cell_width();
    auto* m = dynamic_cast<Map*>(map_node());
    const Vector2 cell = m ? m->get_cell_size() : Vector2(real_t(c), real_t(c));
    return get_position() + Vector2(direction_vec.x * cell.x, direction_vec.y * cell.y);
}
