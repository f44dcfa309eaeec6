// The cameras' shared rules: ready look-ups, glide, zoom, weather, blocks and state keys.
#include "scenes/Cameras/CameraCore.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/canvas/Node2D.h"
#include "engine/spatial/Node3D.h"
#include "src/global_var.h"

using namespace mx;

namespace camera_core {

namespace {
// The axes of a position, in order.
std::array<real_t, 2> axes(const Vector2& v) { return {v.x, v.y}; }
std::array<real_t, 3> axes(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector2 ground(const Vector2& p) { return p; }
// In 3D the height y is left out, so (10, 4, -7) lies at (10, -7) on the ground.
Vector2 ground(const Vector3& p) { return Vector2(p.x, p.z); }
template <class P>
P all(real_t a) {
    P v;
    if constexpr (std::is_same_v<P, Vector2>) v = Vector2(a, a);
    else v = Vector3(a, a, a);
    return v;
}
// Indexed by axis and shared by put_state and read_state, so both use the same keys. 2D uses the
// first two.
constexpr const char* AXIS_KEYS[] = {"_x", "_y", "_z"};
}  // namespace

Node* find_target(const String& target_sprite) {
    global_var* g = get_global_var();
    if (target_sprite.empty() || !g) return nullptr;
    Node* units = g->unitArmyNodeContainer.get();
    return units ? units->get_node(target_sprite) : nullptr;
}

void ready_screen_and_data(const Node* camera, Variant& half_width, Variant& half_height, Dictionary& data) {
    global_var* g = get_global_var();
    if (g && g->current_scene.get()) {
        Vector2 res = g->getScreenResolution();
        half_width = res.x / 2;
        half_height = res.y / 2;
    }
    // Starts a fresh dictionary, so whatever the caller had put in it is lost. put_state and
    // merge_state belong after this call.
    data = Dictionary();
    data["filename"] = camera->get_filename();
    data["name"] = camera->get_name();
    data["type"] = "Map";
    data["parent"] = camera->get_parent() ? camera->get_parent()->get_path() : String();
}

template <>
Vector2 position_of<Vector2>(Node* n) {
    if (n->has_method("getPosition")) {
        Variant p = n->call("getPosition");
        // Any result other than a Vector2 is passed over for the node's own place. The 3D version
        // converts the result without this test.
        if (p.get_type() == Variant::VECTOR2) return p.to_vector2();
    }
    if (auto* n2 = dynamic_cast<Node2D*>(n)) return n2->get_global_position();
    return Vector2();
}

template <>
Vector3 position_of<Vector3>(Node* n) {
    if (n->has_method("getPosition")) return n->call("getPosition").to_vector3();
    if (auto* n3 = dynamic_cast<Node3D*>(n)) return n3->get_global_translation();
    return Vector3();
}

namespace {
// The followed node wins over the target position. The target must hold exactly P's vector type,
// so a nil value or a vector of the other dimension gives no goal.
template <class P>
bool glide_goal(Node* followed, const Variant& target_pos, P& goal) {
    constexpr Variant::Type kind = std::is_same_v<P, Vector2> ? Variant::VECTOR2 : Variant::VECTOR3;
    if (followed) goal = position_of<P>(followed);
    else if (target_pos.get_type() == kind) goal = static_cast<P>(target_pos);
    else return false;
    return true;
}
}  // namespace

template <class P>
bool glide_step(Node* followed, const Variant& target_pos, P pos, bool return_enabled, double rate, P& next,
                bool& completed) {
    completed = false;
    P goal;
    if (!glide_goal(followed, target_pos, goal)) return false;
    // Each step covers a share of what is left: at rate 0.1 from 0 to 100 the camera goes to 10,
    // then 19, then 27.1. It would only creep closer, so the last STOP_DISTANCE is jumped.
    if (!return_enabled || pos.distance_to(goal) <= STOP_DISTANCE) {
        // Once on the goal the camera reports no step, so `completed` is set on arrival and not
        // again on every later call.
        if (pos == goal) return false;
        next = goal;
        completed = true;
        return true;
    }
    next = pos + (goal - pos) * rate;
    return true;
}

template <class P>
P zoom_step(P zoom, P target, double rate) {
    // The distance is the vector's length: 0.04 short on both axes of a 2D zoom is about 0.057 and
    // glides on, while 0.03 is about 0.042 and lands on the target.
    if (zoom == target || zoom.distance_to(target) <= ZOOM_STOP_DISTANCE) return target;
    return zoom + (target - zoom) * rate;
}

// 2D: a factor or one number; 3D also takes a 2D factor as (x, y, y), so it compares as the
// 2D camera compares it.
template <>
Vector2 as_zoom<Vector2>(const Variant& v) {
    if (v.get_type() == Variant::VECTOR2) return v.to_vector2();
    return all<Vector2>(v.to_real());
}

template <>
Vector3 as_zoom<Vector3>(const Variant& v) {
    if (v.get_type() == Variant::VECTOR3) return v.to_vector3();
    if (v.get_type() == Variant::VECTOR2) {
        Vector2 z = v.to_vector2();
        return Vector3(z.x, z.y, z.y);
    }
    return all<Vector3>(v.to_real());
}

template <class P>
P clamp_zoom(P requested, double min_zoom, double max_zoom) {
    // The other factors of the request are dropped: (3, 1) within 0.5 to 2 becomes (2, 2).
    // min_zoom must not exceed max_zoom, as std::clamp requires.
    return all<P>(std::clamp(double(requested.x), min_zoom, max_zoom));
}

template <class P>
void weather_rule(P requested, double zoom_hide_weather, bool hide_in_editor) {
    global_var* g = get_global_var();
    Node* weather = g ? g->screenWeather.get() : nullptr;
    if (!weather) return;
    // This test comes first, so the overlay is hidden without effects even when zoom_hide_weather
    // is -1.
    if (!g->GRFX_USE_EFFECTS || (hide_in_editor && g->editorMode)) {
        weather->set("visible", false);
    } else if (zoom_hide_weather != -1) {
        auto a = axes(requested);
        // Finds the first axis that differs from the limit, or else the last one. With a limit of
        // 2, (2, 1.5) goes on to the second axis and hides the overlay, (2, 3) shows it, and (1,
        // 9) is decided by the first axis and hides it.
        size_t i = 0;
        while (i + 1 < a.size() && a[i] == zoom_hide_weather) ++i;
        bool at_most = i + 1 < a.size() ? a[i] < zoom_hide_weather : a[i] <= zoom_hide_weather;
        weather->set("visible", !at_most);
    }
}

template <class P>
Vector2 block_of(P p, const Variant& half_width, const Variant& half_height) {
    double hw = half_width.to_real(), hh = half_height.to_real();
    // Without a usable screen size everything lies in block (0, 0), which also avoids a division
    // by zero.
    if (hw <= 0 || hh <= 0) return Vector2();
    Vector2 q = ground(p);
    // floor and not a cast, which would round towards zero: with a half width of 512, x = -1 is in
    // block -1, 511 in block 0 and 512 in block 1.
    return Vector2(std::floor(q.x / hw), std::floor(q.y / hh));
}

template <class P>
void change_loc(Object* camera, P& pos_last, P pos) {
    // Emitted before pos_last is overwritten, as the signal carries the old place and the new.
    // Nothing is compared here, so deciding whether the place changed is up to the caller.
    camera->emit_signal("_on_ChangeLoc", pos_last, pos);
    pos_last = pos;
}

template <class P>
void put_state(Dictionary& d, const char* key, P v) {
    auto a = axes(v);
    for (size_t i = 0; i < a.size(); ++i) d[String(key) + AXIS_KEYS[i]] = a[i];
}

template <class P>
P read_state(const Dictionary& d, const char* key) {
    std::array<real_t, std::is_same_v<P, Vector2> ? 2 : 3> a{};
    // A missing key reads as 0, so an incomplete dictionary gives a position with zeros and no
    // error.
    for (size_t i = 0; i < a.size(); ++i) a[i] = d.get(String(key) + AXIS_KEYS[i], 0.0).to_real();
    if constexpr (std::is_same_v<P, Vector2>) return Vector2(a[0], a[1]);
    else return Vector3(a[0], a[1], a[2]);
}

void merge_state(Dictionary& into, const Dictionary& from) {
    // An entry of `from` replaces one with the same key; keys found only in `into` stay.
    for (const auto& [k, v] : from) into[k] = v;
}

// The template bodies are in this .cpp, so other files can link only to the types instantiated
// here. position_of and as_zoom are not listed because they are written out in full for each type.
// A new shared template needs its line in this list.
#define MX_CAMERA_CORE_FOR(P)                                                      \
    template bool glide_step<P>(Node*, const Variant&, P, bool, double, P&, bool&);                      \
    template P zoom_step<P>(P, P, double);                                        \
    template P clamp_zoom<P>(P, double, double);                                  \
    template void weather_rule<P>(P, double, bool);                               \
    template Vector2 block_of<P>(P, const Variant&, const Variant&);              \
    template void change_loc<P>(Object*, P&, P);                                  \
    template void put_state<P>(Dictionary&, const char*, P);                      \
    template P read_state<P>(const Dictionary&, const char*);
MX_CAMERA_CORE_FOR(Vector2)
MX_CAMERA_CORE_FOR(Vector3)
#undef MX_CAMERA_CORE_FOR

}  // namespace camera_core
