// The 3D camera rig: keyboard turns, glide and follow, zoom by scale, half-screen blocks on
// the ground plane, and its state.
#include "scenes/Cameras/Scene_Camera3D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "scenes/Cameras/CameraCore.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using namespace mx;

// Drives a rig of nested pivots: the rig itself carries position, yaw and zoom, its Gimbal child
// carries pitch, and the lens below them hands camera calls back up to the rig. Each frame turns
// by the keys, then glides the position, then the zoom, and last checks for a crossed half-screen
// block. The zoom field is separate from the node's scale, so code that sets zoom directly must
// call set_scale as well, as zoom_step does nothing once zoom equals target_zoom. _ready records
// the defaults for reset and fills data_dict, which get_state and set_state share.
MX_REGISTER_CLASS(Scene_Camera3D)
MX_REGISTER_CLASS(Scene_Camera3D_Lens)

namespace {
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
    // This is the global translation, so reads and writes of "position" by name are in world
    // coordinates even when the rig's parent is moved.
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

// For a rig "Cam" under "Main" this gives "Main\Cam:Camera: "; without a parent the text starts
// with the backslash.
String Scene_Camera3D::log_prefix() const {
    return (get_parent() ? get_parent()->get_name() : String()) + "\\" + get_name() + ":Camera: ";
}

void Scene_Camera3D::_ready() {
    gimbal = dynamic_cast<Node3D*>(get_node("Gimbal"));
    camera = dynamic_cast<Camera3D*>(get_node("Gimbal/Camera"));
    target_sprite_obj = camera_core::find_target(target_sprite);
    Node* followed = target_sprite_obj.get();
    camera_default_position = followed ? camera_core::position_of<Vector3>(followed) : getPosition();
    // The scale stays as the scene set it until the zoom first changes.
    target_zoom = zoom;
    camera_default_zoom = zoom;
    camera_default_offset = offset;
    ui_kit::join_dead_listeners(this);
    pos_last = getPosition();
    camera_core::ready_screen_and_data(this, screen_res_vector_x_div2, screen_res_vector_y_div2, data_dict);
    // The returned dictionary is not needed here; the call stores the starting values in data_dict
    // once all the defaults above are set.
    get_state();
    if (DEBUG_CAMERA)
        print_line("Controller_camera: set global defaults  pos=" + vec_text(getPosition()) + " offset=" +
                   vec_text(offset) + " zoom=" + vec_text(zoom));
}

// Only the key turns are scaled by delta; the position and zoom glides advance by
// target_return_rate once per frame, whatever the frame's length.
void Scene_Camera3D::_process(double delta) {
    turn_by_keys(delta);
    move_step();
    zoom_step();
    if (!screen_res_vector_x_div2.is_nil() && block_of(getPosition()) != block_of(pos_last)) handleChangeLoc(getPosition());
}

// Opposite keys held together cancel out. At the default speed of pi / 2, holding A for a frame of
// 0.1 seconds turns the rig by about 0.157 radians, or 9 degrees.
void Scene_Camera3D::turn_by_keys(double delta) {
    Input* in = Input::get_singleton();
    int yaw = (in->is_key_pressed(KEY_A) ? 1 : 0) - (in->is_key_pressed(KEY_D) ? 1 : 0);
    int pitch = (in->is_key_pressed(KEY_W) ? 1 : 0) - (in->is_key_pressed(KEY_S) ? 1 : 0);
    // Yaw turns the rig and pitch only the gimbal inside it. If both turned the same node,
    // pitching would tilt the local Y axis, and later yaw would roll the view. Without a gimbal, W
    // and S have no effect.
    if (yaw != 0) rotate_object_local(Vector3(0, 1, 0), yaw * rotation_speed * delta);
    if (pitch != 0)
        if (Node3D* gb = gimbal.get()) gb->rotate_object_local(Vector3(1, 0, 0), pitch * rotation_speed * delta);
}

void Scene_Camera3D::move_step() {
    Vector3 next;
    bool completed = false;
    if (!camera_core::glide_step(target_sprite_obj.get(), target_pos, getPosition(), target_return_enabled,
                                 target_return_rate, next, completed))
        return;
    setPosition(next);
    // The signal follows setPosition, so listeners read the position already reached.
    if (completed) emit_signal("cameraMoveTo_completed");
}

// The rig zooms by its own scale, which acts on the gimbal and camera below it; zoom and scale
// change together here.
void Scene_Camera3D::zoom_step() {
    if (zoom == target_zoom) return;
    zoom = camera_core::zoom_step(zoom, target_zoom, target_return_rate);
    set_scale(zoom);
}

Vector2 Scene_Camera3D::block_of(Vector3 p) const {
    return camera_core::block_of(p, screen_res_vector_x_div2, screen_res_vector_y_div2);
}

void Scene_Camera3D::moveTo(const Variant& pos) {
    // The value is converted before it is stored, so target_pos holds a Vector3 whatever type the
    // caller passed. Dropping the actor makes this target the only one.
    target_pos = pos.to_vector3();
    target_sprite_obj.reset();
}

void Scene_Camera3D::moveToNoAnim(const Variant& pos) {
    // The jump alone would not last, since an earlier target could draw the rig away on the next
    // frame; moveTo then makes the new place the target as well.
    setPosition(pos.to_vector3());
    moveTo(pos);
}

void Scene_Camera3D::zoomTo(const Variant& request) {
    Vector3 v = camera_core::as_zoom<Vector3>(request);
    target_zoom = camera_core::clamp_zoom(v, min_zoom, max_zoom);
    // The rule is given the requested zoom, not the limited one stored in target_zoom.
    camera_core::weather_rule(v, zoom_hide_weather, false);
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
    // A nil zoom means follow without changing the zoom target.
    if (!zoomToSet.is_nil()) zoomTo(zoomToSet);
}

void Scene_Camera3D::reset() {
    if (DEBUG_CAMERA) print_line("Controller_camera reset()");
    zoom = camera_default_zoom;
    target_zoom = camera_default_zoom;
    // With zoom and target_zoom now equal, zoom_step returns early, so without this call the node
    // would keep its old scale.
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

void Scene_Camera3D::handleChangeLoc(Vector3 pos) { camera_core::change_loc(this, pos_last, pos); }

Vector2 Scene_Camera3D::get_screen_size() const {
    global_var* g = get_global_var();
    return g ? g->getScreenResolution() : Vector2();
}

String Scene_Camera3D::toString() const {
    return get_name() + "(pos=" + vec_text(getPosition()) + " offset=" + vec_text(offset) + " zoom=" + vec_text(zoom) + ")";
}

void Scene_Camera3D::spriteIsDead(Node* sprite) {
    // A null sprite must not count as a match, since the reference is also null while nothing is
    // followed.
    if (sprite && target_sprite_obj.get() == sprite) reset();
}

Dictionary Scene_Camera3D::get_state() {
    camera_core::put_state(data_dict, "pos", getPosition());
    camera_core::put_state(data_dict, "camera_default_position", camera_default_position);
    camera_core::put_state(data_dict, "camera_default_offset", camera_default_offset);
    camera_core::put_state(data_dict, "camera_default_zoom", camera_default_zoom);
    camera_core::put_state(data_dict, "zoom", zoom);
    return data_dict;
}

// The zoom takes effect at once, with its target and the scale set to match, while the position is
// glided to through moveTo, which also ends any following.
void Scene_Camera3D::set_state(const Dictionary& d) {
    print_line(log_prefix() + "set_state " + get_name());
    camera_core::merge_state(data_dict, d);
    camera_default_position = camera_core::read_state<Vector3>(d, "camera_default_position");
    camera_default_offset = camera_core::read_state<Vector3>(d, "camera_default_offset");
    camera_default_zoom = camera_core::read_state<Vector3>(d, "camera_default_zoom");
    zoom = camera_core::read_state<Vector3>(d, "zoom");
    target_zoom = zoom;
    set_scale(zoom);
    moveTo(camera_core::read_state<Vector3>(d, "pos"));
}

// ---- the lens -------------------------------------------------------------------------------

void Scene_Camera3D_Lens::_bind(ClassBinder<Scene_Camera3D_Lens>& b) {
    // The camera contract, answered by the rig.
    for (const char* name : {"moveTo", "moveToNoAnim", "zoomTo", "moveAndZoomTo", "attachToSprite", "reset",
                             "resetNoAnim", "setInitialPosition", "getPosition", "setPosition", "get_screen_size",
                             "handleChangeLoc", "getPositionScreenQuadrantCoords", "toString", "spriteIsDead",
                             "get_state", "set_state"}) {
        String method(name);
        // The name is captured by value because the bound function outlives this pass of the loop.
        // The call reaches the rig by name, so every name in the list must also be bound in
        // Scene_Camera3D::_bind.
        b.method_v(method, [method](Scene_Camera3D_Lens& lens, const Array& args) -> Variant {
            Scene_Camera3D* rig = lens.get_rig();
            // Without a rig the call prints a line and returns nil, so callers that expect a
            // position or a state must allow for nil.
            if (!rig) {
                print_line(lens.get_name() + ": " + method + ": no camera rig above this camera");
                return Variant();
            }
            return rig->callv(method, args);
        });
    }
    // These stand for the rig's values, so code that reads the current camera's zoom or position
    // need not know that it holds the lens.
    b.property("zoom", &Scene_Camera3D_Lens::get_rig_zoom, &Scene_Camera3D_Lens::set_rig_zoom);
    b.property("target_zoom", &Scene_Camera3D_Lens::get_rig_target_zoom, &Scene_Camera3D_Lens::set_rig_target_zoom);
    b.property("ignoreGlobalSettings", &Scene_Camera3D_Lens::get_rig_ignore, &Scene_Camera3D_Lens::set_rig_ignore);
    b.property("position", &Scene_Camera3D_Lens::get_rig_position, &Scene_Camera3D_Lens::set_rig_position);
}

// Looked up on every call and not cached, so the answer stays right if the lens is moved to
// another rig. It is null unless the grandparent is a Scene_Camera3D; the type of the node between
// does not matter.
Scene_Camera3D* Scene_Camera3D_Lens::get_rig() const {
    Node* gimbal = get_parent();
    return dynamic_cast<Scene_Camera3D*>(gimbal ? gimbal->get_parent() : nullptr);
}

Vector3 Scene_Camera3D_Lens::get_rig_zoom() const {
    Scene_Camera3D* r = get_rig();
    return r ? r->zoom : Vector3(1, 1, 1);
}
// Writes the field alone, without set_scale. If the value differs from target_zoom, the rig's next
// zoom_step glides on from it towards that target, so a lasting change needs target_zoom set too.
// Without a rig the write is dropped.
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
// With a rig this is the pivot's place, not the lens's own, which may stand away from it; the
// lens's own place is only the fallback.
Vector3 Scene_Camera3D_Lens::get_rig_position() const {
    Scene_Camera3D* r = get_rig();
    return r ? r->getPosition() : get_global_translation();
}
void Scene_Camera3D_Lens::set_rig_position(Vector3 p) {
    if (Scene_Camera3D* r = get_rig()) r->setPosition(p);
}
