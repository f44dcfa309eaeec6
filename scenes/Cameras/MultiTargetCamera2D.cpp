// The multi-target camera: centre on the targets' mean, zoom to fit them with a margin.
#include "scenes/Cameras/MultiTargetCamera2D.h"

#include <algorithm>

#include "engine/canvas/Viewport.h"
#include "engine/tilemap/TileMap.h"
#include "src/global_var.h"

using namespace mx;

// Moves a 2D camera on each frame part of the way to the mean position of its targets, and its
// zoom part of the way to the value that fits them on the screen. _ready fills `targets` from the
// two named units and takes the side limits from the tile map; add_target and remove_target change
// the list later. _process drops entries whose node is gone before it uses the list, and moves
// before it zooms, since fitting_zoom measures from the camera's new position.
MX_REGISTER_CLASS(MultiTargetCamera2D)
void MultiTargetCamera2D::_bind(ClassBinder<MultiTargetCamera2D>& b) {
    b.property("target_sprite_1", &MultiTargetCamera2D::target_sprite_1);
    b.property("target_sprite_2", &MultiTargetCamera2D::target_sprite_2);
    b.property("move_speed", &MultiTargetCamera2D::move_speed);
    b.property("zoom_speed", &MultiTargetCamera2D::zoom_speed);
    b.property("min_zoom", &MultiTargetCamera2D::min_zoom);
    b.property("max_zoom", &MultiTargetCamera2D::max_zoom);
    b.property("margin", &MultiTargetCamera2D::margin);
    b.property("targets", &MultiTargetCamera2D::targets);
    b.property("screen_size", &MultiTargetCamera2D::screen_size);
    b.method("add_target", &MultiTargetCamera2D::add_target);
    b.method("remove_target", &MultiTargetCamera2D::remove_target);
    b.ready(&MultiTargetCamera2D::_ready);
    b.process(&MultiTargetCamera2D::_process);
}

void MultiTargetCamera2D::add_target(Node* node) {
    // A node listed twice would count twice in the mean and pull the camera towards it.
    if (node && !targets.has(Variant(node))) targets.push_back(Variant(node));
}

void MultiTargetCamera2D::remove_target(Node* node) {
    if (node) targets.erase(Variant(node));
}

void MultiTargetCamera2D::_ready() {
    screen_size = Viewport::get_singleton()->get_size();
    global_var* g = get_global_var();
    if (!g) return;
    if (Node* units = g->unitArmyNodeContainer.get())
        for (const String& name : {target_sprite_1, target_sprite_2})
            if (!name.empty()) add_target(units->get_node(name));
    if (auto* map = dynamic_cast<TileMap*>(g->map.get())) {
        Rect2 used = map->get_used_rect();
        double w = map->get_cell_size().x;
        // The used rectangle is in cells and the limits are in world units: with cells 64 wide, a
        // start at -2 and a width of 10 give -128 and 512.
        set_limit_left(int(used.position.x * w));
        set_limit_right(int((used.position.x + used.size.x) * w));
    }
}

namespace {
Vector2 position_of(Node* n) {
    auto* n2 = dynamic_cast<Node2D*>(n);
    return n2 ? n2->get_global_position() : Vector2();
}
}  // namespace

double MultiTargetCamera2D::fitting_zoom() const {
    Vector2 p = get_position();
    // The box starts at the camera's own position, so the fit covers the way still to go to the
    // targets. The extra 1 keeps it from being empty.
    Vector2 lo = p, hi = p + Vector2(1, 1);
    for (const Variant& t : targets)
        if (Node* n = dynamic_cast<Node*>(t.to_object())) {
            Vector2 q = position_of(n);
            lo = Vector2(std::min(lo.x, q.x), std::min(lo.y, q.y));
            hi = Vector2(std::max(hi.x, q.x), std::max(hi.y, q.y));
        }
    double w = hi.x - lo.x + 2 * margin.x, h = hi.y - lo.y + 2 * margin.y;
    if (screen_size.x <= 0 || screen_size.y <= 0) return min_zoom;
    // The side that is tighter on this screen decides. On 1000 x 500, a box of 1500 x 400 exceeds
    // 400 * 2 in width and gives 1.5; one of 600 x 400 does not and gives 400 / 500 = 0.8.
    double z = w > h * (screen_size.x / screen_size.y) ? w / screen_size.x : h / screen_size.y;
    return std::clamp(z, min_zoom, max_zoom);
}

void MultiTargetCamera2D::_process(double) {
    // Runs backwards, so that removing an entry does not shift those still to be looked at.
    for (int i = targets.size() - 1; i >= 0; --i)
        if (!dynamic_cast<Node*>(targets[i].to_object())) targets.remove(i);
    // With no targets the camera stays where it is, and the mean is not divided by zero.
    if (targets.empty()) return;
    Vector2 mean;
    for (const Variant& t : targets) mean += position_of(dynamic_cast<Node*>(t.to_object()));
    mean /= double(targets.size());
    // move_speed is the share covered per call: at 0.1, a mean 200 away moves the camera by 20,
    // then by 18.
    set_position(get_position() + (mean - get_position()) * move_speed);
    double z = fitting_zoom();
    set_zoom(get_zoom() + (Vector2(z, z) - get_zoom()) * zoom_speed);
}
