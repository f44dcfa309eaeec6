// The main 2D camera: glide and follow, zoom within limits and the weather rule, wheel and
// middle button, half-screen blocks, and its state.
#include "scenes/Cameras/Scene_Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Print.h"
#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "scenes/Cameras/CameraCore.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using namespace mx;

// Each frame takes one step towards the followed actor or target position, then one zoom step
// towards target_zoom, then checks whether the new position has left the half-screen block of
// pos_last. Calls such as moveTo and zoomTo set only the targets and leave the gliding to
// _process; a jump writes the current value and its target together, so that no glide follows.
// _ready has to come first, as it records the defaults that reset returns to and the half-screen
// sizes that the block check needs. data_dict carries the state between get_state and set_state.
MX_REGISTER_CLASS(Scene_Camera)

namespace {
String vec_text(Vector2 v) { return str(Variant(v)); }
}  // namespace

void Scene_Camera::_bind(ClassBinder<Scene_Camera>& b) {
    b.property("DEBUG_CAMERA", &Scene_Camera::DEBUG_CAMERA);
    b.property("target_sprite", &Scene_Camera::target_sprite);
    b.property("target_return_enabled", &Scene_Camera::target_return_enabled);
    b.property("target_return_rate", &Scene_Camera::target_return_rate);
    b.property("min_zoom", &Scene_Camera::min_zoom);
    b.property("max_zoom", &Scene_Camera::max_zoom);
    b.property("zoom_hide_weather", &Scene_Camera::zoom_hide_weather);
    b.property("ignoreGlobalSettings", &Scene_Camera::ignoreGlobalSettings);
    b.property("target_sprite_obj", &Scene_Camera::target_sprite_obj);
    b.property("target_pos", &Scene_Camera::target_pos);
    b.property("target_zoom", &Scene_Camera::target_zoom);
    b.property("pos_last", &Scene_Camera::pos_last);
    b.property("camera_default_position", &Scene_Camera::camera_default_position);
    b.property("camera_default_offset", &Scene_Camera::camera_default_offset);
    b.property("camera_default_zoom", &Scene_Camera::camera_default_zoom);
    b.property("screen_res_vector_x_div2", &Scene_Camera::screen_res_vector_x_div2);
    b.property("screen_res_vector_y_div2", &Scene_Camera::screen_res_vector_y_div2);
    b.property("data_dict", &Scene_Camera::data_dict);
    b.method("moveTo", &Scene_Camera::moveTo);
    b.method("moveToNoAnim", &Scene_Camera::moveToNoAnim);
    b.method("zoomTo", &Scene_Camera::zoomTo);
    b.method("moveAndZoomTo", &Scene_Camera::moveAndZoomTo);
    // The nil default lets a caller attach with the sprite alone, which leaves target_zoom as it
    // is.
    b.method("attachToSprite", &Scene_Camera::attachToSprite, {Variant()});
    b.method("reset", &Scene_Camera::reset);
    b.method("resetNoAnim", &Scene_Camera::resetNoAnim);
    b.method("setInitialPosition", &Scene_Camera::setInitialPosition);
    b.method("getPosition", &Scene_Camera::getPosition);
    b.method("getPositionScreenQuadrantCoords", &Scene_Camera::getPositionScreenQuadrantCoords);
    b.method("handleChangeLoc", &Scene_Camera::handleChangeLoc);
    b.method("get_screen_size", &Scene_Camera::get_screen_size);
    b.method("get_global_center_position", &Scene_Camera::get_global_center_position);
    b.method("get_global_topleftCorner_position", &Scene_Camera::get_global_topleftCorner_position);
    b.method("get_global_bottomrightCorner_position", &Scene_Camera::get_global_bottomrightCorner_position);
    b.method("toString", &Scene_Camera::toString);
    b.method("spriteIsDead", &Scene_Camera::spriteIsDead);
    b.method("get_state", &Scene_Camera::get_state);
    b.method("set_state", &Scene_Camera::set_state);
    b.signal("_on_ChangeLoc", {"pos_last", "pos"});
    b.signal("cameraMoveTo_completed");
    b.ready(&Scene_Camera::_ready);
    b.process(&Scene_Camera::_process);
    b.input(&Scene_Camera::_input);
}

void Scene_Camera::_ready() {
    target_sprite_obj = camera_core::find_target(target_sprite);
    Node* followed = target_sprite_obj.get();
    camera_default_position = followed ? camera_core::position_of<Vector2>(followed) : get_position();
    target_zoom = get_zoom();
    camera_default_zoom = get_zoom();
    camera_default_offset = get_offset();
    ui_kit::join_dead_listeners(this);
    pos_last = get_position();
    camera_core::ready_screen_and_data(this, screen_res_vector_x_div2, screen_res_vector_y_div2, data_dict);
    // Called for its side effect: it writes the defaults recorded above into data_dict, so it has
    // to come after them.
    get_state();
    if (DEBUG_CAMERA)
        print_line("Controller_camera: set global defaults  pos=" + vec_text(get_position()) + " offset=" +
                   vec_text(get_offset()) + " zoom=" + vec_text(get_zoom()));
}

// The frame time is not used, so target_return_rate applies per frame and not per second. Moving
// comes before the block check, so a crossing is reported in the frame in which it happens.
void Scene_Camera::_process(double) {
    move_step();
    zoom_step();
    // The half sizes are nil when there was no current scene at _ready, and then no block can be
    // worked out. The comparison is with pos_last, so the call repeats every frame for as long as
    // pos_last lies in another block.
    if (!screen_res_vector_x_div2.is_nil() && block_of(get_position()) != block_of(pos_last)) handleChangeLoc(get_position());
}

void Scene_Camera::move_step() {
    Vector2 next;
    bool completed = false;
    if (!camera_core::glide_step(target_sprite_obj.get(), target_pos, get_position(), target_return_enabled,
                                 target_return_rate, next, completed))
        return;
    set_position(next);
    // Emitted last, after the position is set, so a listener sees the camera at its new place and
    // may start another move from its handler.
    if (completed) emit_signal("cameraMoveTo_completed");
}

// The comparison is exact, so the steps go on until the helper returns target_zoom itself.
void Scene_Camera::zoom_step() {
    Vector2 z = get_zoom();
    if (z != target_zoom) set_zoom(camera_core::zoom_step(z, target_zoom, target_return_rate));
}

Vector2 Scene_Camera::block_of(Vector2 p) const {
    return camera_core::block_of(p, screen_res_vector_x_div2, screen_res_vector_y_div2);
}

void Scene_Camera::handleChangeLoc(Vector2 pos) { camera_core::change_loc(this, pos_last, pos); }

void Scene_Camera::_input(const InputEventRef& event) {
    auto* mb = dynamic_cast<InputEventMouseButton*>(event.get());
    if (!mb || !mb->pressed) return;
    global_var* g = get_global_var();
    if (!g || g->uxModalMode) return;
    // The UI nodes are placed on the screen, so the press is tested where it happened there;
    // the pointer-input node gives the same point in the world.
    if (g->uxDisableZoom || g->isUIInputEvent(mb->position)) return;
    switch (mb->button_index) {
        // A larger zoom shows more of the world, so wheel up moves in. The step counts from the
        // current zoom and not from target_zoom: at zoom 1, two clicks down within one frame both
        // ask for 1.5, not for 1.5 and then 2.
        case BUTTON_WHEEL_UP: zoomTo(get_zoom() - Vector2(0.5, 0.5)); break;
        case BUTTON_WHEEL_DOWN: zoomTo(get_zoom() + Vector2(0.5, 0.5)); break;
        case BUTTON_MIDDLE: resetNoAnim(); break;
        default: break;
    }
}

void Scene_Camera::moveTo(Vector2 pos) {
    target_pos = pos;
    target_sprite_obj.reset();
}

// moveTo is needed after the jump: it drops the followed actor and replaces any older target_pos,
// either of which could pull the camera away again.
void Scene_Camera::moveToNoAnim(Vector2 pos) {
    set_position(pos);
    moveTo(pos);
}

// Only the target changes here; zoom_step does the gliding. The weather rule gets the request
// before it is limited: with max_zoom 2, a request of 3 sets the target to 2, but the rule is
// given 3.
void Scene_Camera::zoomTo(const Variant& request) {
    Vector2 v = camera_core::as_zoom<Vector2>(request);
    target_zoom = camera_core::clamp_zoom(v, min_zoom, max_zoom);
    camera_core::weather_rule(v, zoom_hide_weather, true);
}

void Scene_Camera::moveAndZoomTo(Vector2 pos, const Variant& zoomToSet) {
    moveTo(pos);
    zoomTo(zoomToSet);
    if (DEBUG_CAMERA)
        print_line("Controller_camera:moveAndZoomTo: set moveTo_inProgress animating offset of " + vec_text(pos) +
                   " and zoom of " + str(zoomToSet));
}

// Unlike moveTo, which clears the actor, this keeps target_pos, so glide_step is then handed both.
void Scene_Camera::attachToSprite(Node* sprite, const Variant& zoomToSet) {
    target_sprite_obj = sprite;
    if (!zoomToSet.is_nil()) zoomTo(zoomToSet);
}

// Zoom and offset jump to their defaults, and target_zoom is set to match so that zoom_step does
// not glide back to the old target. The position is not touched; the actor and the target position
// are just let go.
void Scene_Camera::reset() {
    if (DEBUG_CAMERA) print_line("Controller_camera reset()");
    set_zoom(camera_default_zoom);
    target_zoom = camera_default_zoom;
    set_offset(camera_default_offset);
    target_sprite_obj.reset();
    target_pos = Variant();
}

void Scene_Camera::resetNoAnim() {
    if (DEBUG_CAMERA) print_line("Controller_camera resetNoAnim()");
    reset();
}

Vector2 Scene_Camera::get_screen_size() const {
    global_var* g = get_global_var();
    return g ? g->getScreenResolution() : Vector2();
}

// With any anchor but the drag centre, the position is the top left corner of the view. For a 1000
// x 600 screen at zoom 2, the centre is then p + (1000, 600) and the bottom right corner p +
// (2000, 1200). Without the global node the screen size is zero, and all three points fall on p.
Vector2 Scene_Camera::get_global_center_position() const {
    Vector2 p = get_global_position() + get_offset();
    if (get_anchor_mode() == ANCHOR_MODE_DRAG_CENTER) return p;
    return p + get_screen_size() / 2 * get_zoom();
}

Vector2 Scene_Camera::get_global_topleftCorner_position() const {
    Vector2 p = get_global_position() + get_offset();
    if (get_anchor_mode() == ANCHOR_MODE_DRAG_CENTER) return p - get_screen_size() / 2 * get_zoom();
    return p;
}

Vector2 Scene_Camera::get_global_bottomrightCorner_position() const {
    Vector2 p = get_global_position() + get_offset();
    if (get_anchor_mode() == ANCHOR_MODE_DRAG_CENTER) return p + get_screen_size() / 2 * get_zoom();
    return p + get_screen_size() * get_zoom();
}

String Scene_Camera::toString() const {
    auto v = [](Vector2 p) { return "(" + str(Variant(p.x)) + ", " + str(Variant(p.y)) + ")"; };
    return String(get_name()) + "(pos=" + v(get_position()) + " offset=" + v(get_offset()) + " zoom=" + v(get_zoom()) + ")";
}

void Scene_Camera::spriteIsDead(Node* sprite) {
    // The null test matters: with no actor followed, get() is null too, and a null sprite would
    // match it and reset the camera.
    if (sprite && sprite == target_sprite_obj.get()) reset();
}

Dictionary Scene_Camera::get_state() {
    camera_core::put_state(data_dict, "pos", get_position());
    camera_core::put_state(data_dict, "camera_default_position", camera_default_position);
    camera_core::put_state(data_dict, "camera_default_offset", camera_default_offset);
    camera_core::put_state(data_dict, "camera_default_zoom", camera_default_zoom);
    camera_core::put_state(data_dict, "zoom", get_zoom());
    return data_dict;
}

void Scene_Camera::set_state(const Dictionary& d) {
    print_line(String(get_parent() ? get_parent()->get_name() : String()) + "\\" + get_name() + ":Camera: set_state " +
               get_name());
    camera_core::merge_state(data_dict, d);
    camera_default_position = camera_core::read_state<Vector2>(d, "camera_default_position");
    camera_default_offset = camera_core::read_state<Vector2>(d, "camera_default_offset");
    camera_default_zoom = camera_core::read_state<Vector2>(d, "camera_default_zoom");
    Vector2 z = camera_core::read_state<Vector2>(d, "zoom");
    // A zoom with a zero on either axis is skipped and the current zoom kept. Otherwise it is
    // applied at once and as saved, without the limits of zoomTo.
    if (z.x != 0 && z.y != 0) {
        set_zoom(z);
        target_zoom = z;
    }
    // The saved position is glided to, not jumped to, and any followed actor is dropped.
    moveTo(camera_core::read_state<Vector2>(d, "pos"));
}
