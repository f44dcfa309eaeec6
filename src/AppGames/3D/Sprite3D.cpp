// The 3D actor: its move verbs, gravity and jump, the sliding commit with its snap and trace
// lines, the target approach, the facing, the map cell and the state.
#include "src/AppGames/3D/Sprite3D.h"

#include <cmath>

#include "engine/core/Print.h"
#include "engine/spatial/RayCast3D.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/3D/Map3D.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_math.h"

using namespace mx;

MX_REGISTER_CLASS(Sprite3D)

namespace {

constexpr double FLOOR_MAX_ANGLE = M_PI / 4;
constexpr int MAX_SLIDES = 4;

Variant vec_or_nil(const Dictionary& d, const String& key) {
    if (!d.has(key + "_x") || d[key + "_x"].is_nil()) return Variant();
    return Vector3(d[key + "_x"].to_real(), d[key + "_y"].to_real(), d[key + "_z"].to_real());
}

void put_vec(Dictionary& d, const String& key, const Variant& v) {
    bool set = v.get_type() == Variant::VECTOR3;
    Vector3 p = set ? v.to_vector3() : Vector3();
    d[key + "_x"] = set ? Variant(p.x) : Variant();
    d[key + "_y"] = set ? Variant(p.y) : Variant();
    d[key + "_z"] = set ? Variant(p.z) : Variant();
}

}  // namespace

void Sprite3D::_bind(ClassBinder<Sprite3D>& b) {
    b.property("velocity_vec", &Sprite3D::velocity_vec);
    b.property("direction_vec", &Sprite3D::direction_vec);
    b.property("speed", &Sprite3D::speed);
    b.property("acceleration", &Sprite3D::acceleration);
    b.property("gravity_disabled", &Sprite3D::gravity_disabled);
    b.property("gravity", &Sprite3D::gravity);
    b.property("jump", &Sprite3D::jump);
    b.property("lifePoints", &Sprite3D::lifePoints);
    b.property("jumping", &Sprite3D::jumping);
    b.property("isOnFloor", &Sprite3D::isOnFloor);
    b.property("rotation_dir", &Sprite3D::rotation_dir);
    b.property("actionInProgress", &Sprite3D::actionInProgress);
    b.property("fkTargetPos", &Sprite3D::fkTargetPos);
    b.property("fkTargetListPos", &Sprite3D::fkTargetListPos);
    b.property("fkTargetListPathName", &Sprite3D::fkTargetListPathName);
    b.property("pos_last", &Sprite3D::pos_last);
    b.property("pos_last_type", &Sprite3D::pos_last_type);
    b.property("data_dict", &Sprite3D::data_dict);
    b.method("actionMoveRight", &Sprite3D::actionMoveRight);
    b.method("actionMoveLeft", &Sprite3D::actionMoveLeft);
    b.method("actionMoveUp", &Sprite3D::actionMoveUp);
    b.method("actionMoveDown", &Sprite3D::actionMoveDown);
    b.method("actionJump", &Sprite3D::actionJump);
    b.method("actionIdle", &Sprite3D::actionIdle);
    b.method("actionRotateRight", &Sprite3D::actionRotateRight);
    b.method("actionRotateLeft", &Sprite3D::actionRotateLeft);
    b.method("actionFallForGravity", &Sprite3D::actionFallForGravity);
    b.method("actionCommit", &Sprite3D::actionCommit);
    b.method("actionMoveToTargetPos", &Sprite3D::actionMoveToTargetPos);
    b.method("approachTargetLoc_followPathWorld", &Sprite3D::approachTargetLoc_followPathWorld);
    b.method("setTargetPos", &Sprite3D::setTargetPos);
    b.method("setTargetListPos", &Sprite3D::setTargetListPos);
    b.method("actionMoveToRandomWorldPos", &Sprite3D::actionMoveToRandomWorldPos);
    b.method("getPosition", &Sprite3D::getPosition);
    b.method("setPosition", &Sprite3D::setPosition);
    b.method("getLocMapPos", &Sprite3D::getLocMapPos);
    b.method("handleChangeLoc", &Sprite3D::handleChangeLoc);
    b.method("getDirectionGlobal", &Sprite3D::getDirectionGlobal);
    b.method("setDirectionVector", &Sprite3D::setDirectionVector);
    b.method("setDirectionStr", &Sprite3D::setDirectionStr);
    b.method("getDirectionStr", &Sprite3D::getDirectionStr);
    b.method("getType", &Sprite3D::getType);
    b.method("isAliveUnit", &Sprite3D::isAliveUnit);
    b.method("get_state", &Sprite3D::get_state);
    b.method("set_state", &Sprite3D::set_state);
    b.signal("_on_ChangeLoc", {"pos_last", "newPos"});
    b.signal("_on_ChangeLocType", {"pos_last", "pos_last_type", "newPos", "newPos_type"});
    b.signal("_on_PathFinished", {"path"});
    b.ready(&Sprite3D::_ready);
    b.physics_process(&Sprite3D::_physics_process);
}

void Sprite3D::_ready() {
    for (int i = 0; i < get_child_count(); ++i)
        if (auto* ray = dynamic_cast<RayCast3D*>(get_child(i))) {
            ray_ = ray;
            ray_length_ = ray->get_cast_to().length();
            break;
        }
    data_dict = Dictionary();
    data_dict["filename"] = get_filename();
    data_dict["name"] = get_name();
    data_dict["type"] = type;
    data_dict["parent"] = get_parent() ? get_parent()->get_path() : String();
    get_state();
}

void Sprite3D::_physics_process(double delta) {
    if (!isAliveUnit()) return;
    actionMoveToTargetPos(delta);
    approachTargetLoc_followPathWorld(delta);
    actionFallForGravity(delta);
    actionCommit(delta);
}

// ---- verbs -------------------------------------------------------------------------------------

bool Sprite3D::move_verb(real_t Vector3::*axis, double value, const char* trace) {
    print_line(trace);
    velocity_vec.*axis = jumping ? value / 10 : value;
    if (!jumping) set_action("walk");
    return true;
}

bool Sprite3D::actionMoveRight(double) { return move_verb(&Vector3::x, speed, "actionMoveRight"); }
bool Sprite3D::actionMoveLeft(double) { return move_verb(&Vector3::x, -speed, "actionMoveLeft"); }
bool Sprite3D::actionMoveUp(double) { return move_verb(&Vector3::z, -speed, "actionMoveUp"); }
bool Sprite3D::actionMoveDown(double) { return move_verb(&Vector3::z, speed, "actionMoveDown"); }

bool Sprite3D::actionJump(double) {
    if (jumping) return false;
    print_line("Sprite3D:actionCommit:actionJump ");
    jumping = true;
    set_action("jump");
    velocity_vec.y = -jump;
    return true;
}

bool Sprite3D::actionIdle(double) {
    if (actionInProgress == "idle") return false;
    print_line("actionIdle() ");
    if (global_var* g = get_global_var(); g && g->DEBUG) print_line("actionIdle() ");
    velocity_vec = Vector3();
    set_action("idle");
    return true;
}

bool Sprite3D::actionRotateRight(double) {
    rotation_dir = 1;
    return true;
}

bool Sprite3D::actionRotateLeft(double) {
    rotation_dir = -1;
    return true;
}

void Sprite3D::actionFallForGravity(double) {
    if (!gravity_disabled) velocity_vec.y -= gravity / SceneTree::PHYSICS_FPS;
}

void Sprite3D::actionCommit(double delta) {
    isOnFloor = is_on_floor();
    if (velocity_vec != Vector3()) {
        global_var* g = get_global_var();
        Node3D* map = g ? dynamic_cast<Node3D*>(g->map.get()) : nullptr;
        const bool changed = velocity_vec != last_moved_velocity_;
        if (changed)
            print_line("velocity_vec(local)=" + str(Variant(velocity_vec)) + " rot=" + str(Variant(get_rotation().y)));
        last_moved_velocity_ = velocity_vec;
        Vector3 snap;
        if (isOnFloor) snap = -get_floor_normal() - get_floor_velocity() * delta;
        Vector3 world = getDirectionGlobal(velocity_vec);
        if (changed)
            print_line("velocity_vec(global)=" + str(Variant(world)) +
                       " rot=" + str(Variant(map ? map->get_rotation().y : 0.0)));
        setDirectionVector(world);
        velocity_vec = move_and_slide_with_snap(world, snap, Vector3(0, 1, 0), true, MAX_SLIDES, FLOOR_MAX_ANGLE);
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
            print_line("Jumping start");
            jumping = true;
            set_action("jump");
        }
    }
    Vector3 here = getPosition();
    if (global_var* g = get_global_var())
        if (auto* map = dynamic_cast<Map3D*>(g->map.get()))
            if (pos_last.get_type() != Variant::VECTOR3 || map->cell_of(pos_last.to_vector3()) != map->cell_of(here))
                handleChangeLoc(here);
    if (gravity_disabled && get_slide_count() > 0) {
        const Collision& c = get_slide_collisions()[0];
        Node* collider = dynamic_cast<Node*>(ObjectDB::get_instance(c.collider_id));
        print_line("Sprite3D:actionCommit:collision=" + (collider ? collider->get_name() : String()));
        if (collider && has_method("handleCollision")) call("handleCollision", collider, c.position);
    }
}

// The approaches compute world directions while the commit reads x and z in the actor's
// own axes, so the velocity is turned into them here: a turned actor still heads for its
// target.
double Sprite3D::head_for(Vector3 world, double delta) {
    Vector3 local = getDirectionLocal(world);
    velocity_vec = local;
    set_action(jumping ? "jump" : "walk");
    return (world * delta).length();
}

bool Sprite3D::actionMoveToTargetPos(double delta) {
    if (fkTargetPos.get_type() != Variant::VECTOR3 || !fkTargetListPos.is_nil()) return true;
    const Vector3 target = fkTargetPos.to_vector3(), pos = getPosition();
    Vector3 dir = target - pos;
    if (!gravity_disabled) dir.y = 0;
    Vector3 world = dir.normalized() * speed;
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
    if (!fkTargetListPos.is_array()) return;
    Array list = fkTargetListPos.to_array();
    if (list.empty()) {
        fkTargetListPos = Variant();
        return;
    }
    const Vector3 point = list[0].to_vector3(), pos = getPosition();
    const double step = head_for((point - pos).normalized() * speed, delta);
    if (pos.distance_to(point) > step) return;
    handleChangeLoc(pos);
    list.pop_front();
    if (list.empty()) {
        emit_signal("_on_PathFinished", fkTargetListPathName);
        actionIdle(delta);
    }
}

void Sprite3D::setTargetPos(const Variant& pos) {
    if (pos.is_nil()) {
        fkTargetPos = Variant();
        fkTargetListPos = Variant();
        fkTargetListPathName = "";
        velocity_vec = Vector3();
        return;
    }
    if (!fkTargetListPos.is_nil()) return;
    if (pos.get_type() == Variant::VECTOR3) fkTargetPos = pos;
}

void Sprite3D::setTargetListPos(const Array& points, const String& pathName) {
    fkTargetListPos = points.duplicate(false);
    fkTargetListPathName = pathName;
}

bool Sprite3D::actionMoveToRandomWorldPos(double rangePx) {
    // A uniform offset in [-range/2, range/2).
    auto offset = [&] {
        constexpr int64_t STEPS = int64_t(1) << 30;
        return (double(math()->rand(0, STEPS - 1)) / double(STEPS) - 0.5) * rangePx;
    };
    const double dx = offset(), dz = offset();
    const Vector3 to = getPosition() + Vector3(dx, 0, dz);
    global_var* g = get_global_var();
    auto* map = g ? dynamic_cast<Map3D*>(g->map.get()) : nullptr;
    if (map && map->isValidMapPos(to) && map->is_reachableMapPos(to)) setTargetPos(to);
    return true;
}

// ---- position, cell, facing --------------------------------------------------------------------

void Sprite3D::setPosition(Vector3 pos) {
    set_translation(pos);
    handleChangeLoc(getPosition());
}

Vector3 Sprite3D::getLocMapPos() const {
    global_var* g = get_global_var();
    auto* map = g ? dynamic_cast<Map3D*>(g->map.get()) : nullptr;
    if (!map) return Vector3();
    Vector3 c = map->cell_of(getPosition());
    return Vector3(c.y, c.x, c.z);
}

void Sprite3D::handleChangeLoc(Vector3 newPos) {
    emit_signal("_on_ChangeLoc", pos_last, newPos);
    global_var* g = get_global_var();
    Node* session = g ? g->gameSession.get() : nullptr;
    // The 3D map has no terrain tiles: with a terrain layer the kind is always "none".
    if (g && g->mapEditor.get()) {
        constexpr int kind = -1;
        Node* map = g->map.get();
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
    if (session && session->has_method("_on_ChangeLoc")) session->call("_on_ChangeLoc", Variant(this), pos_last, newPos);
    last_collider.reset();
    pos_last = newPos;
}

Vector3 Sprite3D::getDirectionGlobal(Vector3 v) const {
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
    double det = xh.x * zh.z - xh.z * zh.x;
    if (std::abs(det) < 1e-12) return Vector3(flat.dot(x), v.y, flat.dot(z));
    return Vector3((flat.x * zh.z - flat.z * zh.x) / det, v.y, (xh.x * flat.z - xh.z * flat.x) / det);
}

// Straight down (only falling) and straight up (only rising) have no map direction: the
// facing stays.
void Sprite3D::setDirectionVector(Vector3 vec) {
    if (vec.x == 0 && vec.z == 0) return;
    direction_vec = Map3D::nearest_direction(vec.normalized());
    if (auto* ray = dynamic_cast<RayCast3D*>(ray_.get())) {
        Basis b = get_global_transform().basis.orthonormalized();
        ray->set_cast_to(b.xform_inv(direction_vec).normalized() * ray_length_);
    }
}

void Sprite3D::setDirectionStr(const String& dir) { setDirectionVector(Map3D::direction_vector(dir).value_or(Map3D::DIR_S)); }

String Sprite3D::direction_name() const { return Map3D::direction_name(direction_vec); }

// ---- state -------------------------------------------------------------------------------------

Dictionary Sprite3D::get_state() {
    data_dict["speed"] = speed;
    data_dict["jump"] = jump;
    put_vec(data_dict, "pos", getPosition());
    put_vec(data_dict, "vel", velocity_vec);
    put_vec(data_dict, "dir", direction_vec);
    data_dict["rotation"] = get_rotation_degrees();
    data_dict["actionInProgress"] = actionInProgress;
    data_dict["lifePoints"] = lifePoints;
    data_dict["visible"] = is_visible();
    put_vec(data_dict, "fkTargetPos", fkTargetPos);
    put_vec(data_dict, "pos_last", pos_last);
    return data_dict;
}

void Sprite3D::set_state(const Dictionary& d) {
    for (const Variant& k : d.keys()) data_dict[k] = d[k];
    if (d.has("speed")) speed = d["speed"].to_real();
    if (d.has("jump")) jump = d["jump"].to_real();
    if (Variant p = vec_or_nil(d, "pos"); !p.is_nil()) setPosition(p.to_vector3());
    if (Variant v = vec_or_nil(d, "vel"); !v.is_nil()) velocity_vec = v.to_vector3();
    if (Variant v = vec_or_nil(d, "dir"); !v.is_nil()) direction_vec = v.to_vector3();
    if (d.has("rotation")) set_rotation_degrees(d["rotation"].to_vector3());
    if (d.has("actionInProgress") && d["actionInProgress"].is_string()) actionInProgress = d["actionInProgress"].to_string();
    if (d.has("lifePoints")) lifePoints = d["lifePoints"].to_int();
    if (d.has("visible")) set_visible(d["visible"].to_bool());
    if (d.has("fkTargetPos_x")) setTargetPos(vec_or_nil(d, "fkTargetPos"));
    if (d.has("pos_last_x")) pos_last = vec_or_nil(d, "pos_last");
}
