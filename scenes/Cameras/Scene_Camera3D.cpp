// The 3D camera rig: keyboard turns, glide and follow, zoom by scale, half-screen blocks on
// the ground plane, and its state.
#include "scenes/Cameras/Scene_Camera3D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using namespace mx;

MX_REGISTER_CLASS(Scene_Camera3D)
MX_REGISTER_CLASS(Scene_Camera3D_Lens)

namespace {

// A zoom as the callers give it: a 3D factor, a 2D one (x, y taken as (x, y, y), so it
// compares as the 2D camera compares it) or one number.
Vector3 as_zoom(const Variant& v) {
    if (v.get_type() == Variant::VECTOR3) return v.to_vector3();
    if (v.get_type() == Variant::VECTOR2) {
        Vector2 z = v.to_vector2();
        return Vector3(z.x, z.y, z.y);
    }
    double z = v.to_real();
    return Vector3(z, z, z);
}

// Compared x first, then y, then z, each only when the earlier ones are equal.
bool at_most(const Vector3& a, const Vector3& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z <= b.z;
}

Vector3 position_of(Node* n) {
    if (n->has_method("getPosition")) return n->call("getPosition").to_vector3();
    if (auto* n3 = dynamic_cast<Node3D*>(n)) return n3->get_global_translation();
    return Vector3();
}

String vec_text(const Vector3& v) { return str(Variant(v)); }

}  // namespace

void Scene_Camera3D::_bind(ClassBinder<Scene_Camera3D>& b) {
    b.property("DEBUG_CAMERA", &Scene_Camera3D::DEBUG_CAMERA);
    b.property("target_sprite", &Scene_Camera3D::target_sprite);
    b.property("target_return_enabled", &Scene_Camera3D::target_return_enabled);
    b.property("target_return_rate", &Scene_Camera3D::target_return_rate);
    b.property("min_zoom", &Scene_Camera3D::min_zoom);
    b.property("max_zoom", &Scene_Camera3D::max_zoom);
    b.property("zoom_hide_weather", &Scene_Camera3D::zoom_hide_weather);
    b.property("ignoreGlobalSettings", &Scene_Camera3D::ignoreGlobalSettings);
    b.property("zoom", &Scene_Camera3D::zoom);
    b.property("offset", &Scene_Camera3D::offset);
    b.property("rotation_speed", &Scene_Camera3D::rotation_speed);
    b.property("target_sprite_obj", &Scene_Camera3D::target_sprite_obj);
    b.property("target_pos", &Scene_Camera3D::target_pos);
    b.property("target_zoom", &Scene_Camera3D::target_zoom);
    b.property("pos_last", &Scene_Camera3D::pos_last);
    b.property("camera_default_position", &Scene_Camera3D::camera_default_position);
    b.property("camera_default_offset", &Scene_Camera3D::camera_default_offset);
    b.property("camera_default_zoom", &Scene_Camera3D::camera_default_zoom);
    b.property("screen_res_vector_x_div2", &Scene_Camera3D::screen_res_vector_x_div2);
    b.property("screen_res_vector_y_div2", &Scene_Camera3D::screen_res_vector_y_div2);
    b.property("data_dict", &Scene_Camera3D::data_dict);
    b.property("position", &Scene_Camera3D::getPosition, &Scene_Camera3D::setPosition);
    b.method("moveTo", &Scene_Camera3D::moveTo);
    b.method("moveToNoAnim", &Scene_Camera3D::moveToNoAnim);
    b.method("zoomTo", &Scene_Camera3D::zoomTo);
    b.method("moveAndZoomTo", &Scene_Camera3D::moveAndZoomTo);
    b.method("attachToSprite", &Scene_Camera3D::attachToSprite, {Variant()});
    b.method("reset", &Scene_Camera3D::reset);
    b.method("resetNoAnim", &Scene_Camera3D::resetNoAnim);
    b.method("setInitialPosition", &Scene_Camera3D::setInitialPosition);
    b.method("getPosition", &Scene_Camera3D::getPosition);
    b.method("setPosition", &Scene_Camera3D::setPosition);
    b.method("getPositionScreenQuadrantCoords", &Scene_Camera3D::getPositionScreenQuadrantCoords);
    b.method("handleChangeLoc", &Scene_Camera3D::handleChangeLoc);
    b.method("get_screen_size", &Scene_Camera3D::get_screen_size);
    b.method("toString", &Scene_Camera3D::toString);
    b.method("spriteIsDead", &Scene_Camera3D::spriteIsDead);
    b.method("get_state", &Scene_Camera3D::get_state);
    b.method("set_state", &Scene_Camera3D::set_state);
    b.signal("_on_ChangeLoc", {"pos_last", "pos"});
    b.signal("cameraMoveTo_completed");
    b.ready(&Scene_Camera3D::_ready);
    b.process(&Scene_Camera3D::_process);
}

String Scene_Camera3D::log_prefix() const {
    return (get_parent() ? get_parent()->get_name() : String()) + "\\" + get_name() + ":Camera: ";
}

void Scene_Camera3D::_ready() {
    gimbal = dynamic_cast<Node3D*>(get_node("Gimbal"));
    camera = dynamic_cast<Camera3D*>(get_node("Gimbal/Camera"));
    global_var* g = get_global_var();
    target_sprite_obj.reset();
    if (!target_sprite.empty() && g)
        if (Node* units = g->unitArmyNodeContainer.get()) target_sprite_obj = units->get_node(target_sprite);
    Node* followed = target_sprite_obj.get();
    camera_default_position = followed ? position_of(followed) : getPosition();
    // The scale stays as the scene set it until the zoom first changes.
    target_zoom = zoom;
    camera_default_zoom = zoom;
    camera_default_offset = offset;
    ui_kit::join_dead_listeners(this);
    pos_last = getPosition();
    if (g && g->current_scene.get()) {
        Vector2 res = g->getScreenResolution();
        screen_res_vector_x_div2 = res.x / 2;
        screen_res_vector_y_div2 = res.y / 2;
    }
    data_dict = Dictionary();
    data_dict["filename"] = get_filename();
    data_dict["name"] = get_name();
    data_dict["type"] = "Map";
    data_dict["parent"] = get_parent() ? get_parent()->get_path() : String();
    get_state();
    if (DEBUG_CAMERA)
        print_line("Controller_camera: set global defaults  pos=" + vec_text(getPosition()) + " offset=" +
                   vec_text(offset) + " zoom=" + vec_text(zoom));
}

void Scene_Camera3D::_process(double delta) {
    turn_by_keys(delta);
    move_step();
    zoom_step();
    if (!screen_res_vector_x_div2.is_nil() && block_of(getPosition()) != block_of(pos_last)) handleChangeLoc(getPosition());
}

void Scene_Camera3D::turn_by_keys(double delta) {
    Input* in = Input::get_singleton();
    int yaw = (in->is_key_pressed(KEY_A) ? 1 : 0) - (in->is_key_pressed(KEY_D) ? 1 : 0);
    int pitch = (in->is_key_pressed(KEY_W) ? 1 : 0) - (in->is_key_pressed(KEY_S) ? 1 : 0);
    if (yaw != 0) rotate_object_local(Vector3(0, 1, 0), yaw * rotation_speed * delta);
    if (pitch != 0)
        if (Node3D* gb = gimbal.get()) gb->rotate_object_local(Vector3(1, 0, 0), pitch * rotation_speed * delta);
}

void Scene_Camera3D::move_step() {
    Vector3 goal;
    if (Node* followed = target_sprite_obj.get()) goal = position_of(followed);
    else if (target_pos.get_type() == Variant::VECTOR3) goal = target_pos.to_vector3();
    else return;
    Vector3 pos = getPosition();
    if (!target_return_enabled || (goal - pos).length() <= STOP_DISTANCE) {
        if (pos != goal) {
            setPosition(goal);
            emit_signal("cameraMoveTo_completed");
        }
        return;
    }
    setPosition(pos + (goal - pos) * target_return_rate);
}

void Scene_Camera3D::zoom_step() {
    if (zoom == target_zoom) return;
    if ((target_zoom - zoom).length() <= ZOOM_STOP_DISTANCE) zoom = target_zoom;
    else zoom = zoom + (target_zoom - zoom) * target_return_rate;
    set_scale(zoom);
}

Vector2 Scene_Camera3D::block_of(Vector3 p) const {
    double hw = screen_res_vector_x_div2.to_real(), hh = screen_res_vector_y_div2.to_real();
    if (hw <= 0 || hh <= 0) return Vector2();
    return Vector2(std::floor(p.x / hw), std::floor(p.z / hh));
}

void Scene_Camera3D::moveTo(const Variant& pos) {
    target_pos = pos.to_vector3();
    target_sprite_obj.reset();
}

void Scene_Camera3D::moveToNoAnim(const Variant& pos) {
    setPosition(pos.to_vector3());
    moveTo(pos);
}

void Scene_Camera3D::zoomTo(const Variant& request) {
    Vector3 v = as_zoom(request);
    double z = std::clamp(double(v.x), min_zoom, max_zoom);
    target_zoom = Vector3(z, z, z);
    global_var* g = get_global_var();
    Node* weather = g ? g->screenWeather.get() : nullptr;
    if (!weather) return;
    if (!g->GRFX_USE_EFFECTS) weather->set("visible", false);
    else if (zoom_hide_weather != -1)
        weather->set("visible", !at_most(v, Vector3(zoom_hide_weather, zoom_hide_weather, zoom_hide_weather)));
}

void Scene_Camera3D::moveAndZoomTo(const Variant& pos, const Variant& zoomToSet) {
    moveTo(pos);
    zoomTo(zoomToSet);
    if (DEBUG_CAMERA)
        print_line("Controller_camera:moveAndZoomTo: set moveTo_inProgress animating offset of " + str(pos) +
                   " and zoom of " + str(zoomToSet));
}

void Scene_Camera3D::attachToSprite(Node* sprite, const Variant& zoomToSet) {
    target_sprite_obj = sprite;
    if (!zoomToSet.is_nil()) zoomTo(zoomToSet);
}

void Scene_Camera3D::reset() {
    if (DEBUG_CAMERA) print_line("Controller_camera reset()");
    zoom = camera_default_zoom;
    target_zoom = camera_default_zoom;
    set_scale(zoom);
    offset = camera_default_offset;
    target_sprite_obj.reset();
    target_pos = Variant();
}

void Scene_Camera3D::resetNoAnim() {
    if (DEBUG_CAMERA) print_line("Controller_camera resetNoAnim()");
    reset();
}

void Scene_Camera3D::setInitialPosition(const Variant& pos) { camera_default_position = pos.to_vector3(); }

void Scene_Camera3D::handleChangeLoc(Vector3 pos) {
    emit_signal("_on_ChangeLoc", pos_last, pos);
    pos_last = pos;
}

Vector2 Scene_Camera3D::get_screen_size() const {
    global_var* g = get_global_var();
    return g ? g->getScreenResolution() : Vector2();
}

String Scene_Camera3D::toString() const {
    return get_name() + "(pos=" + vec_text(getPosition()) + " offset=" + vec_text(offset) + " zoom=" + vec_text(zoom) + ")";
}

void Scene_Camera3D::spriteIsDead(Node* sprite) {
    if (sprite && target_sprite_obj.get() == sprite) reset();
}

Dictionary Scene_Camera3D::get_state() {
    Vector3 p = getPosition();
    auto put = [this](const char* key, const Vector3& v) {
        data_dict[String(key) + "_x"] = v.x;
        data_dict[String(key) + "_y"] = v.y;
        data_dict[String(key) + "_z"] = v.z;
    };
    put("pos", p);
    put("camera_default_position", camera_default_position);
    put("camera_default_offset", camera_default_offset);
    put("camera_default_zoom", camera_default_zoom);
    put("zoom", zoom);
    return data_dict;
}

void Scene_Camera3D::set_state(const Dictionary& d) {
    print_line(log_prefix() + "set_state " + get_name());
    for (const Variant& k : d.keys()) data_dict[k] = d[k];
    auto read = [&d](const char* key) {
        String k(key);
        return Vector3(d[k + "_x"].to_real(), d[k + "_y"].to_real(), d[k + "_z"].to_real());
    };
    camera_default_position = read("camera_default_position");
    camera_default_offset = read("camera_default_offset");
    camera_default_zoom = read("camera_default_zoom");
    zoom = read("zoom");
    target_zoom = zoom;
    set_scale(zoom);
    moveTo(read("pos"));
}

// ---- the lens -------------------------------------------------------------------------------

void Scene_Camera3D_Lens::_bind(ClassBinder<Scene_Camera3D_Lens>& b) {
    // The camera contract, answered by the rig.
    for (const char* name : {"moveTo", "moveToNoAnim", "zoomTo", "moveAndZoomTo", "attachToSprite", "reset",
                             "resetNoAnim", "setInitialPosition", "getPosition", "setPosition", "get_screen_size",
                             "handleChangeLoc", "getPositionScreenQuadrantCoords", "toString", "spriteIsDead",
                             "get_state", "set_state"}) {
        String method(name);
        b.method_v(method, [method](Scene_Camera3D_Lens& lens, const Array& args) -> Variant {
            Scene_Camera3D* rig = lens.get_rig();
            if (!rig) {
                print_line(lens.get_name() + ": " + method + ": no camera rig above this camera");
                return Variant();
            }
            return rig->callv(method, args);
        });
    }
    b.property("zoom", &Scene_Camera3D_Lens::get_rig_zoom, &Scene_Camera3D_Lens::set_rig_zoom);
    b.property("target_zoom", &Scene_Camera3D_Lens::get_rig_target_zoom, &Scene_Camera3D_Lens::set_rig_target_zoom);
    b.property("ignoreGlobalSettings", &Scene_Camera3D_Lens::get_rig_ignore, &Scene_Camera3D_Lens::set_rig_ignore);
    b.property("position", &Scene_Camera3D_Lens::get_rig_position, &Scene_Camera3D_Lens::set_rig_position);
}

Scene_Camera3D* Scene_Camera3D_Lens::get_rig() const {
    Node* gimbal = get_parent();
    return dynamic_cast<Scene_Camera3D*>(gimbal ? gimbal->get_parent() : nullptr);
}

Vector3 Scene_Camera3D_Lens::get_rig_zoom() const {
    Scene_Camera3D* r = get_rig();
    return r ? r->zoom : Vector3(1, 1, 1);
}
void Scene_Camera3D_Lens::set_rig_zoom(Vector3 z) {
    if (Scene_Camera3D* r = get_rig()) r->zoom = z;
}
Vector3 Scene_Camera3D_Lens::get_rig_target_zoom() const {
    Scene_Camera3D* r = get_rig();
    return r ? r->target_zoom : Vector3(1, 1, 1);
}
void Scene_Camera3D_Lens::set_rig_target_zoom(Vector3 z) {
    if (Scene_Camera3D* r = get_rig()) r->target_zoom = z;
}
bool Scene_Camera3D_Lens::get_rig_ignore() const {
    Scene_Camera3D* r = get_rig();
    return r && r->ignoreGlobalSettings;
}
void Scene_Camera3D_Lens::set_rig_ignore(bool on) {
    if (Scene_Camera3D* r = get_rig()) r->ignoreGlobalSettings = on;
}
Vector3 Scene_Camera3D_Lens::get_rig_position() const {
    Scene_Camera3D* r = get_rig();
    return r ? r->getPosition() : get_global_translation();
}
void Scene_Camera3D_Lens::set_rig_position(Vector3 p) {
    if (Scene_Camera3D* r = get_rig()) r->setPosition(p);
}
