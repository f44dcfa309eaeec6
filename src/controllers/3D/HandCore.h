// What the desktop hand and the VR hand share: their parts, the held-object protocol
// (grab, carry, release with the throw velocity, interact), the teleport gesture, the
// throw velocity and the wake-up area. Each hand node owns one and forwards to it.
#pragma once

#include <deque>

#include "engine/core/Variant.h"
#include "engine/spatial/Node3D.h"

namespace mx {
class Area3D;
class RayCast3D;
}  // namespace mx

class HandCore {
public:
    virtual ~HandCore() = default;
    static constexpr int BUTTON_TRIGGER = 15;
    static constexpr int BUTTON_GRAB = 2;
    static constexpr int BUTTON_MENU = 1;
    static constexpr double MOVEMENT_SPEED = 1.5;  // units per second
    static constexpr size_t VELOCITY_SAMPLES = 30;

    bool disabled = false;
    mx::Dictionary held_object_data;
    mx::String grab_mode = "AREA";
    bool teleport_button_down = false;
    mx::Variant teleport_pos;  // none, or the last valid point
    mx::Vector3 controller_velocity, prior_controller_position;
    std::deque<mx::Vector3> prior_controller_velocities;
    bool directional_movement = false;
    int sound_plays = 0;  // how often the hand's sound started

    // The parts, found at ready: one line names those missing.
    void find_parts(mx::Node3D* hand);
    mx::Node* held_object() const;
    // A prop may clear the hand (null) when it frees itself while held.
    void set_held_object(const mx::Variant& v);
    mx::Node3D* hand_mesh() const;
    mx::RayCast3D* grab_raycast() const;
    mx::Node3D* teleport_mesh() const;

    // Property access for the hand classes' bindings (bind_hand).
    bool get_disabled() const { return disabled; }
    void set_disabled(bool v) { disabled = v; }
    mx::Variant get_held_object_value() const { return mx::Variant(held_object()); }
    mx::Variant get_hand_mesh_value() const;
    mx::Variant get_grab_raycast_value() const;
    mx::String get_grab_mode() const { return grab_mode; }
    mx::Vector3 get_controller_velocity() const { return controller_velocity; }
    bool get_directional_movement() const { return directional_movement; }
    bool get_teleport_button_down() const { return teleport_button_down; }
    mx::Variant get_teleport_pos() const { return teleport_pos; }
    void sleep_area_entered_v(const mx::Variant& body);
    void sleep_area_exited_v(const mx::Variant& body);

    // A teleport point: a static body (or grid map) hit on ground no steeper than about
    // 31.8 degrees (normal y at least 0.85).
    static bool teleport_target_ok(mx::Object* collider, mx::Vector3 normal);

    // The tick's shared steps, in order.
    void teleport_aim();
    void track_velocity(double delta);
    void carry_held();

    void button_pressed(int button_index);
    void button_released(int button_index);
    void sleep_area_entered(mx::Node* body);
    void sleep_area_exited(mx::Node* body);

private:
    // A held prop freed without releasing the hand: the hand reads as empty again.
    void forget_freed_held();
    void grab();
    void release();
    void show_free_hand();
    mx::Node* candidate();

    mx::Node3D* hand_ = nullptr;  // the node that owns this core
    mx::WeakRef<mx::Node> held_;
    bool held_set_ = false;
    bool has_prior_ = false;
    mx::WeakRef<mx::RayCast3D> teleport_ray_, grab_ray_;
    mx::WeakRef<mx::Area3D> grab_area_, sleep_area_;
    mx::WeakRef<mx::Node3D> grab_pos_, hand_mesh_, marker_;
    mx::WeakRef<mx::Node> sound_;
};

// The properties and methods both hands offer their props and scenes.
template <class T>
void bind_hand(mx::ClassBinder<T>& b) {
    b.property("disabled", &HandCore::get_disabled, &HandCore::set_disabled);
    b.property("held_object", &HandCore::get_held_object_value, &HandCore::set_held_object);
    b.property("hand_mesh", &HandCore::get_hand_mesh_value);
    b.property("grab_raycast", &HandCore::get_grab_raycast_value);
    b.property("grab_mode", &HandCore::get_grab_mode);
    b.property("controller_velocity", &HandCore::get_controller_velocity);
    b.property("directional_movement", &HandCore::get_directional_movement);
    b.property("teleport_button_down", &HandCore::get_teleport_button_down);
    b.property("teleport_pos", &HandCore::get_teleport_pos);
    b.method("button_pressed", &HandCore::button_pressed);
    b.method("button_released", &HandCore::button_released);
    b.method("sleep_area_entered", &HandCore::sleep_area_entered_v);
    b.method("sleep_area_exited", &HandCore::sleep_area_exited_v);
}
