// `Scene_Camera`: the main camera of the 2D game scenes. It glides towards a target position
// or follows an actor, glides its zoom towards a target within limits, zooms with the mouse
// wheel, reports each crossing into another half-screen block of the world, hides or shows
// the weather overlay by zoom, and saves and restores its state.
#pragma once

#include "engine/canvas/Camera2D.h"
#include "scenes/Cameras/CameraCore.h"

class Scene_Camera : public mx::Camera2D {
    MX_CLASS(Scene_Camera, mx::Camera2D)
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

    // ---- fields -----------------------------------------------------------------------------
    static constexpr double STOP_DISTANCE = camera_core::STOP_DISTANCE;
    static constexpr double ZOOM_STOP_DISTANCE = camera_core::ZOOM_STOP_DISTANCE;
    mx::WeakRef<mx::Node> target_sprite_obj;
    mx::Variant target_pos;  // a Vector2, or nil
    mx::Vector2 target_zoom{1, 1};
    mx::Vector2 pos_last;
    mx::Vector2 camera_default_position, camera_default_offset, camera_default_zoom{1, 1};
    mx::Variant screen_res_vector_x_div2, screen_res_vector_y_div2;  // nil: no current scene when ready
    mx::Dictionary data_dict;

    // ---- operations -------------------------------------------------------------------------
    void moveTo(mx::Vector2 pos);
    void moveToNoAnim(mx::Vector2 pos);
    void zoomTo(const mx::Variant& v);
    void moveAndZoomTo(mx::Vector2 pos, const mx::Variant& zoomToSet);
    void attachToSprite(mx::Node* sprite, const mx::Variant& zoomToSet);
    void reset();
    void resetNoAnim();
    void setInitialPosition(mx::Vector2 pos) { camera_default_position = pos; }
    mx::Vector2 getPosition() const { return get_position(); }
    mx::Vector2 getPositionScreenQuadrantCoords() const { return block_of(get_position()); }
    void handleChangeLoc(mx::Vector2 pos);
    mx::Vector2 get_screen_size() const;
    mx::Vector2 get_global_center_position() const;
    mx::Vector2 get_global_topleftCorner_position() const;
    mx::Vector2 get_global_bottomrightCorner_position() const;
    mx::String toString() const;
    void spriteIsDead(mx::Node* sprite);
    mx::Dictionary get_state();
    void set_state(const mx::Dictionary& d);

private:
    void _ready();
    void _process(double delta);
    void _input(const mx::InputEventRef& event);
    void move_step();
    void zoom_step();
    mx::Vector2 block_of(mx::Vector2 p) const;
};
