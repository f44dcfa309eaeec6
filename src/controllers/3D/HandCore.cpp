// The shared hand: parts, grabbing, carrying, releasing, teleporting, throw velocity.
#include "src/controllers/3D/HandCore.h"

#include <cmath>

#include "engine/core/Print.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/Area3D.h"
#include "engine/spatial/Camera3D.h"
#include "engine/spatial/GridMap.h"
#include "engine/spatial/RayCast3D.h"
#include "engine/spatial/RigidBody3D.h"
#include "engine/spatial/World3D.h"
#include "src/global_var.h"

using mx::Node;
using mx::Node3D;
using mx::String;
using mx::Variant;
using mx::Vector3;

namespace {

// The camera the hands move by: global_var's, else the world's current one.
Node3D* current_camera(const Node3D* hand) {
    if (global_var* gv = get_global_var())
        if (auto* cam = dynamic_cast<Node3D*>(gv->current_camera.get())) return cam;
    return mx::World3D::for_node(hand).get_current_camera();
}

// A null node fails the cast first, so the later tests never touch it. NO_PICKUP bars a body by
// being present, as property or meta; its value is not read, so even false bars it.
bool takeable(Node* n) { return dynamic_cast<mx::RigidBody3D*>(n) && !n->has_property("NO_PICKUP") && !n->has_meta("NO_PICKUP"); }

void call_if(Node* n, const char* method) {
    if (n && n->has_method(method)) n->call(method);
}

void set_controller(Node* prop, Node* hand) {
    if (prop && prop->has_property("controller")) prop->set("controller", hand ? Variant(hand) : Variant());
}

}  // namespace

// Must run before the other methods, since it sets hand_ and the part references they use. A part
// that is not found, or has another type, stays null and is only reported; the methods that use it
// test for null.
void HandCore::find_parts(Node3D* hand) {
    hand_ = hand;
    teleport_ray_ = dynamic_cast<mx::RayCast3D*>(hand->get_node("Teleport_Raycast"));
    grab_area_ = dynamic_cast<mx::Area3D*>(hand->get_node("Grab_Area"));
    grab_ray_ = dynamic_cast<mx::RayCast3D*>(hand->get_node("GrabCast"));
    grab_pos_ = dynamic_cast<Node3D*>(hand->get_node("Grab_Pos"));
    sleep_area_ = dynamic_cast<mx::Area3D*>(hand->get_node("Sleep_Area"));
    hand_mesh_ = dynamic_cast<Node3D*>(hand->get_node("Hand"));
    sound_ = hand->get_node("Sound");
    marker_ = nullptr;
    if (mx::SceneTree* t = hand->get_tree()) {
        Node* root = t->get_root();
        auto* m = dynamic_cast<Node3D*>(root->get_node("Scene/Teleport_Mesh"));
        // The marker is looked up in the scene and not under the hand, first at a fixed path, then
        // anywhere below the world node.
        if (!m)
            if (Node* world = root->get_node("Scene/World"))
                m = dynamic_cast<Node3D*>(world->find_node("Teleport_Mesh", true, false));
        marker_ = m;
    }
    String missing;
    auto need = [&missing](bool ok, const char* name) {
        if (!ok) missing += String(missing.empty() ? "" : ", ") + name;
    };
    need(teleport_ray_.get(), "Teleport_Raycast");
    need(grab_area_.get(), "Grab_Area");
    need(grab_ray_.get(), "GrabCast");
    need(grab_pos_.get(), "Grab_Pos");
    need(sleep_area_.get(), "Sleep_Area");
    need(hand_mesh_.get(), "Hand");
    need(sound_.get(), "Sound");
    if (!missing.empty()) mx::print_line(hand->get_name() + ": no " + missing + "; the hand goes without them.");
    grab_mode = "AREA";
    if (mx::RayCast3D* r = grab_ray_.get()) r->set_visible(false);
    if (mx::RayCast3D* r = teleport_ray_.get()) r->set_visible(false);
}

Node* HandCore::held_object() const { return held_.get(); }

void HandCore::set_held_object(const Variant& v) {
    Node* n = dynamic_cast<Node*>(v.to_object());
    held_ = n;
    // held_set_ records that something was put in the hand, so that forget_freed_held can later
    // tell a freed object from an empty hand.
    held_set_ = n != nullptr;
    if (!n) show_free_hand();
}

Node3D* HandCore::hand_mesh() const { return hand_mesh_.get(); }
Variant HandCore::get_hand_mesh_value() const { return Variant(static_cast<Node*>(hand_mesh_.get())); }
Variant HandCore::get_grab_raycast_value() const { return Variant(static_cast<Node*>(grab_ray_.get())); }
void HandCore::sleep_area_entered_v(const Variant& body) { sleep_area_entered(dynamic_cast<Node*>(body.to_object())); }
void HandCore::sleep_area_exited_v(const Variant& body) { sleep_area_exited(dynamic_cast<Node*>(body.to_object())); }
mx::RayCast3D* HandCore::grab_raycast() const { return grab_ray_.get(); }
Node3D* HandCore::teleport_mesh() const { return marker_.get(); }

void HandCore::show_free_hand() {
    if (Node3D* m = hand_mesh_.get()) m->show();
    if (mx::RayCast3D* r = grab_ray_.get()) r->set_visible(grab_mode == "RAYCAST");
}

void HandCore::forget_freed_held() {
    // A null held_ with held_set_ still true means the object was freed while carried. The hand
    // then gets its mesh back, which grab() had hidden.
    if (held_set_ && !held_.get()) {
        held_set_ = false;
        held_ = nullptr;
        show_free_hand();
    }
}

bool HandCore::teleport_target_ok(mx::Object* collider, Vector3 normal) {
    bool fixed = dynamic_cast<mx::StaticBody3D*>(collider) || dynamic_cast<mx::GridMap*>(collider);
    if (auto* rb = dynamic_cast<mx::RigidBody3D*>(collider)) fixed = rb->get_mode() == mx::RigidBody3D::MODE_STATIC;
    // For a unit normal, 0.85 is the cosine of about 31.8 degrees: a floor tilted 30 degrees
    // (0.866) passes, one tilted 35 degrees (0.819) does not. Walls and ceilings fail as well.
    return fixed && normal.y >= 0.85;
}

void HandCore::teleport_aim() {
    if (!teleport_button_down) return;
    mx::RayCast3D* ray = teleport_ray_.get();
    if (!ray) return;
    ray->force_raycast_update();
    if (!ray->is_colliding()) return;

    // A miss or a refused surface returns without touching teleport_pos, so the last good point
    // and the marker stay as they were until the button is released.
    if (!teleport_target_ok(ray->get_collider(), ray->get_collision_normal())) return;
    teleport_pos = ray->get_collision_point();
    if (Node3D* m = marker_.get()) m->set_global_translation(ray->get_collision_point());
}

void HandCore::track_velocity(double delta) {
    if (!hand_ || !(delta > 0)) return;
    Vector3 here = hand_->get_global_translation();
    // The first sample starts from where the hand is at its first tick.
    if (!has_prior_) {
        prior_controller_position = here;
        has_prior_ = true;
    }
    Vector3 v;
    // The result is the mean of the earlier samples plus the newest one, so the mean must be taken
    // before the push. With earlier samples of 1 and 3 and a new one of 4, it is 2 + 4 = 6.
    if (!prior_controller_velocities.empty()) {
        for (const Vector3& s : prior_controller_velocities) v += s;
        v = v / double(prior_controller_velocities.size());
    }
    Vector3 now = (here - prior_controller_position) / delta;
    prior_controller_velocities.push_back(now);
    v += now;
    controller_velocity = v;
    prior_controller_position = here;
    if (prior_controller_velocities.size() > VELOCITY_SAMPLES) prior_controller_velocities.pop_front();
}

void HandCore::carry_held() {
    forget_freed_held();
    auto* held = dynamic_cast<Node3D*>(held_.get());
    Node3D* at = grab_pos_.get();
    if (!held || !at) return;
    mx::Transform3D t = at->get_global_transform();
    Vector3 scale = held->get_global_transform().basis.get_scale();
    // The held object takes the grab point's place and rotation but keeps its own scale. Without
    // orthonormalizing, a scaled hand would pass its scale on to the object at every call.
    held->set_global_transform(mx::Transform3D(t.basis.orthonormalized() * mx::Basis::from_scale(scale), t.origin));
}

Node* HandCore::candidate() {
    if (grab_mode == "AREA") {
        mx::Area3D* area = grab_area_.get();
        if (!area) return nullptr;
        mx::Array bodies = area->get_overlapping_bodies();
        // Takes the first takeable body in the order the area lists them, which need not be the
        // nearest.
        for (int i = 0; i < bodies.size(); ++i)
            if (Node* n = dynamic_cast<Node*>(bodies[i].to_object()); takeable(n)) return n;
        return nullptr;
    }
    mx::RayCast3D* ray = grab_ray_.get();
    if (!ray) return nullptr;
    ray->force_raycast_update();
    auto* hit = ray->is_colliding() ? dynamic_cast<Node*>(ray->get_collider()) : nullptr;
    return takeable(hit) ? hit : nullptr;
}

void HandCore::grab() {
    auto* body = dynamic_cast<mx::RigidBody3D*>(candidate());
    if (!body) return;
    // The body's state has to be saved before the lines below overwrite it, because release()
    // restores it from here.
    held_object_data["mode"] = int64_t(body->get_mode());
    held_object_data["layer"] = int64_t(body->get_collision_layer());
    held_object_data["mask"] = int64_t(body->get_collision_mask());
    // Static mode with no layer and no mask keeps the simulation from moving or colliding the body
    // while carry_held() places it.
    body->set_mode(mx::RigidBody3D::MODE_STATIC);
    body->set_collision_layer(0);
    body->set_collision_mask(0);
    held_ = body;
    held_set_ = true;
    if (Node3D* m = hand_mesh_.get()) m->hide();
    if (mx::RayCast3D* r = grab_ray_.get()) r->set_visible(false);
    // The picked_up handler may free the body, so its id is taken beforehand and looked up again
    // before the body is touched.
    mx::ObjectID id = body->get_instance_id();
    call_if(body, "picked_up");
    if (mx::ObjectDB::get_instance(id)) set_controller(body, hand_);
}

void HandCore::release() {
    auto* body = dynamic_cast<mx::RigidBody3D*>(held_.get());
    // The hand is emptied before the body's dropped handler runs, so that handler already finds it
    // free.
    held_ = nullptr;
    held_set_ = false;
    if (body) {
        // The mode is restored before the impulse, since a static body would not react to it.
        body->set_mode(int(held_object_data.get("mode", int64_t(0)).to_int()));
        body->set_collision_layer(uint32_t(held_object_data.get("layer", int64_t(1)).to_int()));
        body->set_collision_mask(uint32_t(held_object_data.get("mask", int64_t(1)).to_int()));
        body->apply_central_impulse(controller_velocity);
        mx::ObjectID id = body->get_instance_id();
        call_if(body, "dropped");
        if (mx::ObjectDB::get_instance(id)) set_controller(body, nullptr);
    }
    show_free_hand();
}

void HandCore::button_pressed(int button_index) {
    if (disabled) return;
    forget_freed_held();
    if (button_index == BUTTON_TRIGGER) {
        // With something held, the trigger goes to that object and never starts a teleport.
        if (Node* held = held_.get()) {
            call_if(held, "interact");
            return;
        }
        Node3D* marker = marker_.get();
        // Aiming needs a marker that is hidden. One already showing, for instance for another hand
        // that found the same node, makes this press do nothing.
        if (marker && !marker->is_visible()) {
            teleport_button_down = true;
            marker->show();
            if (mx::RayCast3D* r = teleport_ray_.get()) r->set_visible(true);
        }
    } else if (button_index == BUTTON_GRAB) {
        if (teleport_button_down) return;
        if (held_.get()) release();
        else grab();
        // Counted and played on each grab press that gets here, even when grab() finds nothing to
        // take.
        ++sound_plays;
        if (Node* s = sound_.get(); s && s->has_method("play")) s->call("play", 0.0);
    } else if (button_index == BUTTON_MENU) {
        if (grab_mode == "AREA") {
            grab_mode = "RAYCAST";
            // With an object in hand the ray stays hidden; show_free_hand() shows it after the
            // release.
            if (mx::RayCast3D* r = grab_ray_.get(); r && !held_.get()) r->set_visible(true);
        } else {
            grab_mode = "AREA";
            if (mx::RayCast3D* r = grab_ray_.get()) r->set_visible(false);
        }
    }
}

void HandCore::button_released(int button_index) {
    if (disabled || button_index != BUTTON_TRIGGER || !teleport_button_down) return;
    Node3D* marker = marker_.get();
    auto* parent = hand_ ? dynamic_cast<Node3D*>(hand_->get_parent()) : nullptr;
    if (!teleport_pos.is_nil() && marker && marker->is_visible() && parent) {
        Node3D* cam = current_camera(hand_);
        Vector3 offset = cam ? cam->get_global_translation() - parent->get_global_translation() : Vector3();
        // Moves the parent so that the camera, not the parent's origin, lands over the target.
        // With the parent at x 2, the camera at 2.5 and the target at 10, the parent goes to 9.5.
        // Zeroing y puts the parent's origin at the target's height.
        offset.y = 0;
        parent->set_global_translation(teleport_pos.to_vector3() - offset);
    }
    teleport_button_down = false;
    if (marker) marker->hide();
    if (mx::RayCast3D* r = teleport_ray_.get()) r->set_visible(false);
    // Cleared so that a later press that finds no valid surface cannot teleport to this old point.
    teleport_pos = Variant();
}

void HandCore::sleep_area_entered(Node* body) {
    if (!body || !body->has_property("can_sleep")) return;
    body->set("can_sleep", false);
    // Forbidding sleep is followed by waking the body, so one that already slept becomes active
    // near the hand.
    if (body->has_property("sleeping")) body->set("sleeping", false);
}

void HandCore::sleep_area_exited(Node* body) {
    if (body && body->has_property("can_sleep")) body->set("can_sleep", true);
}
