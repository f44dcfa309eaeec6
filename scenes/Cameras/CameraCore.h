// The rules the 2D camera (`Scene_Camera`) and the 3D rig (`Scene_Camera3D`) share, over
// their position type P (Vector2 or Vector3): the ready step's look-ups, the glide towards a
// goal, the zoom glide and clamps, the weather rule, the half-screen blocks, the change of
// block and the state dictionary's keys.
#pragma once

#include "engine/core/MathTypes.h"
#include "engine/core/Variant.h"
#include "engine/scene/Node.h"

namespace camera_core {

constexpr double STOP_DISTANCE = 5;  // a glide ends this close to its goal
constexpr double ZOOM_STOP_DISTANCE = 0.05;

// ---- ready --------------------------------------------------------------------------------------

// The actor named `target_sprite` among the army's units (null when unnamed or absent).
mx::Node* find_target(const mx::String& target_sprite);
// Half the screen's width and height, left nil without a current scene; the state
// dictionary's fixed entries for `camera`.
void ready_screen_and_data(const mx::Node* camera, mx::Variant& half_width, mx::Variant& half_height,
                           mx::Dictionary& data);

// ---- glide and zoom ---------------------------------------------------------------------------

// Where a followed node is: its getPosition() when it has one, else its place in the world.
template <class P>
P position_of(mx::Node* n);
// One step of a glide from `pos` towards the followed node, else towards the target
// position: false when the camera stays (nothing to glide to, or already there), else the
// next position in `next`, and `completed` when this step lands on the goal. Without a
// glide (return off) or near the goal it lands at once.
template <class P>
bool glide_step(mx::Node* followed, const mx::Variant& target_pos, P pos, bool return_enabled, double rate, P& next,
                bool& completed);
// One step of the zoom towards its target.
template <class P>
P zoom_step(P zoom, P target, double rate);
// A zoom request as callers give it (one number or a vector).
template <class P>
P as_zoom(const mx::Variant& v);
// The requested zoom's first factor held within [min_zoom, max_zoom], on every axis.
template <class P>
P clamp_zoom(P requested, double min_zoom, double max_zoom);
// Shows or hides the weather overlay after a zoom request: hidden without effects (and, where
// `hide_in_editor`, in the editor), else hidden when the request is at most
// `zoom_hide_weather` (compared axis by axis, a later axis only when the earlier are equal);
// -1 leaves it as it is.
template <class P>
void weather_rule(P requested, double zoom_hide_weather, bool hide_in_editor);

// ---- blocks -------------------------------------------------------------------------------------

// The half-screen block holding p on the ground (x, y in 2D; x, z in 3D). A border belongs
// to the higher block; negative coordinates give negative blocks.
template <class P>
mx::Vector2 block_of(P p, const mx::Variant& half_width, const mx::Variant& half_height);
// Emits "_on_ChangeLoc"(pos_last, pos) and takes pos as the last place.
template <class P>
void change_loc(mx::Object* camera, P& pos_last, P pos);

// ---- state --------------------------------------------------------------------------------------

// key_x, key_y (and key_z in 3D) in `d`.
template <class P>
void put_state(mx::Dictionary& d, const char* key, P v);
template <class P>
P read_state(const mx::Dictionary& d, const char* key);
// Every entry of `from` into `into`.
void merge_state(mx::Dictionary& into, const mx::Dictionary& from);

}  // namespace camera_core
