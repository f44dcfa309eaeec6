// The 3D actor's registration, its ready and per-frame steps, and its movement: the move
// verbs, gravity and jump, the sliding commit with its snap and trace lines, the target
// approach and waypoints, following, the facing and the map cell.
#include "src/AppGames/3D/Sprite3D.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/RayCast3D.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/3D/Map3D.h"
#include "src/AppGames/Sprite_rules.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_math.h"

using namespace mx;
using namespace sprite_support;

// Turns plans and move verbs into one slide of the body per step. The plans and verbs write a
// wanted velocity into velocity_vec in the actor's own axes, gravity adds to its y, and
// actionCommit converts it to world axes, faces that way and slides. The commit then clears x and
// z, so a walk lasts only while something sets the velocity again before each commit. A commit
// that finds the actor in another cell than pos_last passes control to handleChangeLoc, which
// tells listeners and the session before it stores the new place.
MX_REGISTER_CLASS(Sprite3D)

namespace {

// Slopes up to 45 degrees count as floor; a steeper contact is a wall to the slide, so it neither
// sets isOnFloor nor ends a jump.
constexpr double FLOOR_MAX_ANGLE = M_PI / 4;
constexpr int MAX_SLIDES = 4;

}  // namespace

void Sprite3D::_bind(ClassBinder<Sprite3D>& b) {
    ActorCore::bind_shared(b);
    bind_body(b);
// The macros bind each member under its own spelling, so renaming a member here also renames what
// callers by name must use.
#define P(n) b.property(#n, &Sprite3D::n)
    P(rotation_dir); P(acceleration); P(gravity); P(isOnFloor);
#undef P
#define M(n) b.method(#n, &Sprite3D::n)
    M(setTargetListPos);
    M(setDirectionVector); M(getDirectionGlobal); M(actionFallForGravity);
    M(handleChangeLoc); M(getMovementFwdProjection); M(stop_emitters);
#undef M
    b.signal("_on_AttackedBySprite", {"attacker"});
    b.ready(&Sprite3D::_ready);
    b.physics_process(&Sprite3D::_physics_process);
}

// ---- ready and per frame -----------------------------------------------------------------------

void Sprite3D::find_children() {
    for (int i = 0; i < get_child_count(); ++i) {
        Node* c = get_child(i);
        // The first child of each kind wins, and a node that is already set is kept.
        if (!node_rayCast && dynamic_cast<RayCast3D*>(c)) node_rayCast = c;
        if (!node_collisionShape && dynamic_cast<CollisionShape3D*>(c)) node_collisionShape = c;
    }
    // The length is stored because setDirectionVector replaces the whole cast vector on each turn
    // and needs it to restore the reach.
    if (auto* ray = dynamic_cast<RayCast3D*>(node_rayCast.get())) ray_length_ = ray->get_cast_to().length();
    SpriteRules::find_common_children(*this);
    node_tween = get_node("Tween");
    node_particles2D = get_node("Emitters/Particles2D");
    node_referenceRect = get_node("ReferenceRect");
    node_posDirRotating = get_node("PosDirRotatingNode");
    node_lookAroundArea = get_node("LookAroundArea");
}

// The 2D actor's ready steps without those on the main picture.
void Sprite3D::_ready() {
    SpriteRules::ready_links(*this);
    find_children();
    _speak(Variant());
    setBulletTypeScene(bulletTypeSceneObj);
    if (auto* m = dynamic_cast<Map3D*>(map_node())) AI_Astar = m->AI_Astar;
    SpriteRules::ready_common(*this);
    join_owner(dynamic_cast<Map3D*>(map_node()));
    SpriteRules::listen_to_deaths(*this);
}

// The per-frame step, on the physics step that moves the body.
void Sprite3D::_physics_process(double delta) { SpriteRules::frame(*this, delta); }

void Sprite3D::giveLife(double delta) {
    if (!isAliveUnit()) return;
    global_var* gv = get_global_var();
    // In a network game the plans run only where this actor is handled; gravity and the commit
    // below run regardless, also during a one-time animation.
    if (!isBusyForOneTimeAnimation() && (!gv || !gv->netGameMode || isNetworkHandledByMe())) {
        clock_lastAction_ms = Clock::system_time_msecs();
        // Following comes first because it sets the target that actionMoveToTargetPos then walks
        // toward in the same step.
        actionFollowSprite(delta);
        actionMoveToTargetPos(delta);
        approachTargetLoc_followPathWorld(delta);
        actionAttackFkSprite(delta);
    }
    // A living actor may have released itself in one of the plans above.
    if (!isAliveUnit() || !is_inside_tree()) return;
    actionFallForGravity(delta);
    actionCommit(delta);
}

// ---- verbs -------------------------------------------------------------------------------------

bool Sprite3D::move_verb(real_t Vector3::*axis, double value, const char* trace) {
    print_line(trace);
    // In the air a verb steers at a tenth of its value, 10 becoming 1, and returns before the walk
    // action could replace the jump one.
    velocity_vec.*axis = jumping ? value / 10 : value;
    if (jumping) return true;
    set_action(STATE_ACTION_WALK);
    _updateAnimatedSprite();
    return true;
}

bool Sprite3D::drive(bool horizontal, double value, const char* verb) {
    return move_verb(horizontal ? &Vector3::x : &Vector3::z, value, verb);
}

bool Sprite3D::actionJump(double) {
    if (jumping || isBusyForOneTimeAnimation()) return false;
    print_line("Sprite3D:actionCommit:actionJump ");
    jumping = true;
    set_action(STATE_ACTION_JUMP);
    _updateAnimatedSprite();
    // Up is positive, so the default jump of -300 gives a vertical speed of +300.
    velocity_vec.y = -jump;
    return true;
}

bool Sprite3D::actionIdle(double) {
    if (isBusyForOneTimeAnimation()) return false;
    // Returning early while already idle matters in the air: a repeated call would otherwise zero
    // the velocity each time and hold back the fall.
    if (actionInProgress == Variant(STATE_ACTION_IDLE)) return false;
    print_line("actionIdle() ");
    if (global_var* g = get_global_var(); g && g->DEBUG) print_line("actionIdle() ");
    velocity_vec = Vector3();
    set_action(STATE_ACTION_IDLE);
    _updateAnimatedSprite();
    return true;
}

// Takes one physics step's share of gravity and ignores delta: at 60 steps per second the default
// 300 would take 5 from y each step. On the floor this small downward speed also keeps the body
// pressed against it, since the commit resets y to 0.
void Sprite3D::actionFallForGravity(double) {
    if (!gravity_disabled) velocity_vec.y -= gravity / SceneTree::PHYSICS_FPS;
}

void Sprite3D::actionCommit(double delta) {
    // Read before the slide, so it tells how the previous move ended. A jump from the floor
    // therefore still sees true below, and its vertical speed is cleared after that single move.
    isOnFloor = is_on_floor();
    if (velocity_vec != Vector3()) {
        global_var* g = get_global_var();
        Node3D* map = g ? dynamic_cast<Node3D*>(g->map.get()) : nullptr;
        // Compared before the conversion, in the actor's own axes, so a steady walk is traced once
        // and not on every step.
        const bool changed = velocity_vec != last_moved_velocity_;
        if (changed)
            print_line("velocity_vec(local)=" + str(Variant(velocity_vec)) + " rot=" + str(Variant(get_rotation().y)));
        last_moved_velocity_ = velocity_vec;
        Vector3 snap;
        // On the floor the snap reaches one unit against the floor normal, corrected for a moving
        // floor, so the body stays attached over steps and downhill. Off the floor it is zero and
        // pulls nowhere.
        if (isOnFloor) snap = -get_floor_normal() - get_floor_velocity() * delta;
        Vector3 world = getDirectionGlobal(velocity_vec);
        if (changed)
            print_line("velocity_vec(global)=" + str(Variant(world)) +
                       " rot=" + str(Variant(map ? map->get_rotation().y : 0.0)));
        // Facing follows the wanted direction, taken before the slide, so an actor pushing along a
        // wall does not turn to the direction it is deflected in.
        setDirectionVector(world);
        velocity_vec = move_and_slide_with_snap(world, snap, Vector3(0, 1, 0), true, MAX_SLIDES, FLOOR_MAX_ANGLE);
        // The slide returns a world velocity while x and z are read as the actor's own axes next
        // time. Only y means the same in both, so only y is carried over.
        velocity_vec.x = 0;
        velocity_vec.z = 0;
    }
    if (!gravity_disabled) {
        if (isOnFloor) {
            velocity_vec.y = 0;
            if (jumping) {
                velocity_vec.x = velocity_vec.z = 0;
                print_line("Jumping end");
                jumping = false;
            }
        } else if (!jumping) {
            // Leaving the floor without actionJump, as when walking off an edge, also counts as
            // jumping, which gives the jump action and the weak air steering until the floor is
            // met.
            print_line("Jumping start");
            jumping = true;
            set_action(STATE_ACTION_JUMP);
            _updateAnimatedSprite();
        }
    }
    Vector3 here = getPosition();
    if (global_var* g = get_global_var())
        if (auto* map = dynamic_cast<Map3D*>(g->map.get()))
            if (pos_last.get_type() != Variant::VECTOR3 || map->cell_of(pos_last.to_vector3()) != map->cell_of(here))
                handleChangeLoc(here);
    // The tree is checked again because the handlers of the cell change may have removed the
    // actor. The collider is looked up by id and can be null; only the first contact is passed on.
    if (gravity_disabled && get_slide_count() > 0 && is_inside_tree()) {
        const Collision& c = get_slide_collisions()[0];
        Node* collider = dynamic_cast<Node*>(ObjectDB::get_instance(c.collider_id));
        print_line("Sprite3D:actionCommit:collision=" + (collider ? collider->get_name() : String()));
        handleCollision(collider, c.position);
    }
}

// The approaches compute world directions while the commit reads x and z in the actor's
// own axes, so the velocity is turned into them here: a turned actor still heads for its
// target.
double Sprite3D::head_for(Vector3 world, double delta) {
    velocity_vec = getDirectionLocal(world);
    set_action(jumping ? STATE_ACTION_JUMP : STATE_ACTION_WALK);
    _updateAnimatedSprite();
    return (world * delta).length();
}

bool Sprite3D::actionMoveToTargetPos(double delta) {
    if (fkTargetPos.get_type() != Variant::VECTOR3 || !fkTargetListPos.is_nil()) return true;
    const Vector3 target = fkTargetPos.to_vector3(), pos = getPosition();
    Vector3 dir = target - pos;
    // With gravity on, height is left to the fall and the floor, so the heading is purely
    // horizontal.
    if (!gravity_disabled) dir.y = 0;
    Vector3 world = dir.normalized() * speed;
    // Arrival means that no more than one step is left, which prevents overshooting and swinging
    // back. At speed 10 and 60 steps per second that is about 0.17 units; the actor stops there
    // and is not placed on the exact point.
    if (pos.distance_to(target) > (world * delta).length()) {
        head_for(world, delta);
        return true;
    }
    handleChangeLoc(pos);
    actionIdle(delta);
    setTargetPos(Variant());
    return true;
}

void Sprite3D::approachTargetLoc_followPathWorld(double delta) {
    follow_waypoints(getPosition(), delta, &Sprite3D::head_for);
}

void Sprite3D::setTargetListPos(const Array& points, const String& pathName) {
    // The list is copied, so later additions or removals in the caller's array do not change a
    // route under way.
    fkTargetListPos = points.duplicate(false);
    fkTargetListPathName = pathName;
}

void Sprite3D::actionFollowSprite(double) {
    Node* f = as_node(fkSpriteToFollow);
    if (!f) {
        fkSpriteToFollow = Variant();
        return;
    }
    if (isBusy()) return;
    auto stop = [&] {
        setTargetPos(Variant());
        set_action(STATE_ACTION_IDLE);
        _updateAnimatedSprite();
    };
    if (!sprite_shared::alive(f)) {
        fkSpriteToFollow = Variant();
        stop();
        return;
    }
    auto* m = dynamic_cast<Map3D*>(map_node());
    if (!m) return;
    const Vector3 fpos = place_of(f);
    // Stopping here keeps fkSpriteToFollow, unlike the dead case above, so the actor sets off
    // again once the other one moves away.
    if (!m->isValidMapPos(fpos) || m->isAdiacentMapPos(getPosition(), fpos)) {
        stop();
        return;
    }
    // Next to where it is going, else next to it.
    const Variant ftarget = prop(f, "fkTargetPos");
    const Vector3 goal = ftarget.get_type() == Variant::VECTOR3 ? ftarget.to_vector3() : fpos;
    // Without a free neighbouring cell the result is null, and passing it on clears the current
    // target.
    const Variant cell = m->findAdjacentMapPos(goal, getPosition(), this, 1);
    setTargetPos(cell);
}

Vector3 Sprite3D::getMovementFwdProjection() const {
    auto* m = dynamic_cast<Map3D*>(map_node());
    const Vector3 cell = m ? m->get_cell_size() : Vector3(1, 1, 1);
    // Multiplies per axis: facing (0.5, 0, -0.5) on cells of size 2 gives an offset of (1, 0, -1),
    // while facing (0, 0, -1) gives a full cell, (0, 0, -2).
    return getPosition() + direction_vec * cell;
}

bool Sprite3D::actionMoveToRandomWorldPos(double rangePx) {
    // A uniform offset in [-range/2, range/2).
    auto offset = [&] {
        constexpr int64_t STEPS = int64_t(1) << 30;
        return (double(math()->rand(0, STEPS - 1)) / double(STEPS) - 0.5) * rangePx;
    };
    // Separate declarations fix the order of the draws, x before z; as arguments of one call C++
    // would leave it open.
    const double dx = offset(), dz = offset();
    const Vector3 to = getPosition() + Vector3(dx, 0, dz);
    auto* map = dynamic_cast<Map3D*>(map_node());
    // A point that fails the checks is not drawn again: the previous target stays, and the result
    // is still true.
    if (map && map->isValidMapPos(to) && map->is_reachableMapPos(to)) setTargetPos(to);
    return true;
}

// ---- position, cell, facing --------------------------------------------------------------------

void Sprite3D::handleChangeLoc(Vector3 newPos) {
    emit_signal("_on_ChangeLoc", pos_last, newPos);
    global_var* g = get_global_var();
    Node* session = session_node();
    // The 3D map has no terrain tiles: with a terrain layer the kind is always "none".
    if (g && g->mapEditor.get()) {
        constexpr int kind = -1;
        Node* map = map_node();
        if (map && map->has_method("isAccessibleForSprite_CellType") &&
            !map->call("isAccessibleForSprite_CellType", kind, Variant(this)).to_bool())
            return;
        if (pos_last_type.is_nil() || pos_last_type.to_int() != kind) {
            emit_signal("_on_ChangeLocType", pos_last, pos_last_type, newPos, kind);
            if (session && session->has_method("_on_ChangeLocType"))
                session->call("_on_ChangeLocType", Variant(this), pos_last, pos_last_type, newPos, kind);
        }
        pos_last_type = kind;
    }
    // The wall layer's hide-on-enter rule, on the x and y of the 3D cell: a player's actor
    // tints the walls (a computer's would hide its main picture, which it has not).
    auto* walls = g ? dynamic_cast<TileMap*>(g->mapWalls_mapEditor.get()) : nullptr;
    auto* m3 = dynamic_cast<Map3D*>(map_node());
    if (walls && m3 && !getCpu()) {
        const Vector3 cell = m3->cell_of(newPos);
        const int tile = walls->get_cell(int(cell.x), int(cell.y));
        // An empty wall cell reads as -1 and never hides, even if the hide type itself were -1.
        // The other branch restores full opacity once the actor has left.
        const bool hide = tile != -1 && tile == m3->cell_type_editor_hide_on_enter;
        if (auto* tinted = dynamic_cast<CanvasItem*>(g->mapWalls.get()))
            tinted->set_modulate(hide ? Color(1, 1, 1, 127.0 / 255.0) : Color(1, 1, 1, 1));
    }
    if (session && session->has_method("_on_ChangeLoc")) session->call("_on_ChangeLoc", Variant(this), pos_last, newPos);
    last_collider = Variant();
    // Stored last, because the events above hand out the old place together with the new one.
    pos_last = newPos;
}

Vector3 Sprite3D::getDirectionGlobal(Vector3 v) const {
    // Orthonormalizing removes the node's scale, which would otherwise change the speed. With a
    // quarter turn to the left, (0, 0, -10) becomes (-10, 0, 0).
    Basis b = get_global_transform().basis.orthonormalized();
    Vector3 w = b.get_axis(0) * v.x + b.get_axis(2) * v.z;
    w.y = v.y;
    return w;
}

Vector3 Sprite3D::getDirectionLocal(Vector3 v) const {
    Basis b = get_global_transform().basis.orthonormalized();
    Vector3 flat(v.x, 0, v.z);
    Vector3 x = b.get_axis(0), z = b.get_axis(2);
    // Of the axes' horizontal parts, so that the round trip through getDirectionGlobal
    // gives back the horizontal direction.
    Vector3 xh(x.x, 0, x.z), zh(z.x, 0, z.z);
    // Solves flat = a * xh + b * zh for a and b by determinants. For the same quarter turn xh is
    // (0, 0, -1), zh is (1, 0, 0) and det is 1, so (-10, 0, 0) gives back (0, 0, -10).
    double det = xh.x * zh.z - xh.z * zh.x;
    // When the actor is tipped so far that the horizontal parts vanish or line up, the division
    // has no answer, and plain projections onto the axes are used.
    if (std::abs(det) < 1e-12) return Vector3(flat.dot(x), v.y, flat.dot(z));
    return Vector3((flat.x * zh.z - flat.z * zh.x) / det, v.y, (xh.x * flat.z - xh.z * flat.x) / det);
}

// Straight down (only falling) and straight up (only rising) have no map direction: the
// facing stays.
void Sprite3D::setDirectionVector(Vector3 vec) {
    if (vec.x == 0 && vec.z == 0) return;
    direction_vec = Map3D::nearest_direction(vec.normalized());
    if (auto* ray = dynamic_cast<RayCast3D*>(node_rayCast.get())) {
        Basis b = get_global_transform().basis.orthonormalized();
        // The cast vector is in local space, hence the inverse turn. Normalizing is needed because
        // diagonal directions are only about 0.71 long and would shorten the ray.
        ray->set_cast_to(b.xform_inv(direction_vec).normalized() * ray_length_);
    }
}

// An unknown direction name faces the actor south.
void Sprite3D::setDirectionStr(const String& dir) { setDirectionVector(Map3D::direction_vector(dir).value_or(Map3D::DIR_S)); }

String Sprite3D::direction_name() const { return Map3D::direction_name(direction_vec); }
