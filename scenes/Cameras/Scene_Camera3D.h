// The camera rig of the 3D scenes: this pivot, its inner pivot "Gimbal" and the camera
// "Gimbal/Camera". It turns with A/D and W/S, glides to a target position or follows an
// actor, zooms by scaling itself, reports half-screen blocks crossed on the ground plane
// and saves and restores its state.
#pragma once

#include "engine/spatial/Camera3D.h"
#include "scenes/Cameras/CameraCore.h"

class Scene_Camera3D : public mx::Node3D {
    MX_CLASS(Scene_Camera3D, mx::Node3D)
public:
    // ---- settings ---------------------------------------------------------------------------
    bool DEBUG_CAMERA = false;
    mx::String target_sprite = "";
    bool target_return_enabled = true;
    double target_return_rate = 0.02;
    double min_zoom = 0.5;
    double max_zoom = 2;
    double zoom_hide_weather = 1.0;
    bool ignoreGlobalSettings = false;
    mx::Vector3 zoom{1, 1, 1};
    mx::Vector3 offset;

    // ---- fields -----------------------------------------------------------------------------
    static constexpr double STOP_DISTANCE = camera_core::STOP_DISTANCE;
    static constexpr double ZOOM_STOP_DISTANCE = camera_core::ZOOM_STOP_DISTANCE;
    double rotation_speed = M_PI / 2;                // radians per second, both turns
    mx::WeakRef<mx::Node> target_sprite_obj;
    mx::Variant target_pos;                          // a Vector3, or nil
    mx::Vector3 target_zoom{1, 1, 1};
    mx::Vector3 pos_last;
    mx::Vector3 camera_default_position, camera_default_offset, camera_default_zoom{1, 1, 1};
    mx::Variant screen_res_vector_x_div2, screen_res_vector_y_div2;  // nil: no current scene when ready
    mx::Dictionary data_dict;
    mx::WeakRef<mx::Node3D> gimbal;
    mx::WeakRef<mx::Camera3D> camera;

    // ---- operations -------------------------------------------------------------------------
    void moveTo(const mx::Variant& pos);
    void moveToNoAnim(const mx::Variant& pos);
    void zoomTo(const mx::Variant& v);
    void moveAndZoomTo(const mx::Variant& pos, const mx::Variant& zoomToSet);
    void attachToSprite(mx::Node* sprite, const mx::Variant& zoomToSet);
    void reset();
    void resetNoAnim();
    void setInitialPosition(const mx::Variant& pos);
    mx::Vector3 getPosition() const { return get_global_translation(); }
    void setPosition(mx::Vector3 pos) { set_global_translation(pos); }
    mx::Vector2 getPositionScreenQuadrantCoords() const { return block_of(getPosition()); }
    void handleChangeLoc(mx::Vector3 pos);
    mx::Vector2 get_screen_size() const;
    mx::String toString() const;
    void spriteIsDead(mx::Node* sprite);
    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& d);

private:
    void _ready();
    void _process(double delta);
    void turn_by_keys(double delta);
    void move_step();
    void zoom_step();
    mx::Vector2 block_of(mx::Vector3 p) const;
    mx::String log_prefix() const;
};

// The rig's camera. The view control binds it as the scene's current camera, and the
// camera operations called on it are the rig's: it hands them to the Scene_Camera3D two
// levels up.
class Scene_Camera3D_Lens : public mx::Camera3D {
    MX_CLASS(Scene_Camera3D_Lens, mx::Camera3D)
public:
    Scene_Camera3D* get_rig() const;

private:
    mx::Vector3 get_rig_zoom() const;
    void set_rig_zoom(mx::Vector3 z);
    mx::Vector3 get_rig_target_zoom() const;
    void set_rig_target_zoom(mx::Vector3 z);
    bool get_rig_ignore() const;
    void set_rig_ignore(bool on);
    mx::Vector3 get_rig_position() const;
    void set_rig_position(mx::Vector3 p);
};
