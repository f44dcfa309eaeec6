// The radar-style minimap.
#include "scenes/UI/MiniMap/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/Node2D.h"
#include "engine/canvas/Viewport.h"
#include "engine/input/InputEvents.h"
#include "engine/scene/SceneTree.h"
#include "scenes/UI/UiWidgetSupport.h"

using mx::Vector2;
using namespace ui_kit;

// Draws a radar around one player node. At ready it gives a marker, copied from a model under the
// grid, to the objects of the group whose icon kind it knows. Each frame it turns the offset
// between object and player into grid pixels through `grid_scale`, which depends on the zoom.
// Markers and their objects are paired through weak references, and a pair leaves the list when
// the object's removal is reported.
MX_REGISTER_CLASS(MiniMap)
void MiniMap::_bind(mx::ClassBinder<MiniMap>& b) {
    b.ready(&MiniMap::_ready);
    b.process(&MiniMap::_process);
    b.property("player", &MiniMap::player);
    b.property("zoom", &MiniMap::get_zoom, &MiniMap::set_zoom);
    b.property("grid_scale", &MiniMap::grid_scale);
    b.method("_on_object_removed", &MiniMap::_on_object_removed);
    b.method("_on_MiniMap_gui_input", &MiniMap::_on_MiniMap_gui_input);
}

mx::Control* MiniMap::grid() const { return get_node_as<mx::Control>("MarginContainer/Grid"); }

void MiniMap::set_zoom(double value) {
    // Past either limit the zoom stays put: at 5.0 another step up gives 5.1, held to 5.0.
    zoom = std::clamp(value, ZOOM_MIN, ZOOM_MAX);
    // Outside the tree only the number is stored; `_ready()` works out the scale from it later.
    if (is_inside_tree()) update_grid_scale();
}

// The map covers `zoom` viewports around the player.
void MiniMap::update_grid_scale() {
    mx::Control* g = grid();
    Vector2 view = mx::Viewport::get_singleton()->get_size();
    // A view without size would divide by zero, so the previous scale is kept.
    if (!g || view.x <= 0 || view.y <= 0) return;
    // Pixels of map per unit of world. With a grid 300 wide, a view 1000 wide and zoom 1.5, the
    // map spans 1500 units and the scale is 0.2.
    grid_scale = Vector2(g->get_size().x / (view.x * zoom), g->get_size().y / (view.y * zoom));
}

void MiniMap::_ready() {
    mx::Control* g = grid();
    if (!g) return;
    Vector2 centre = g->get_size() / 2;
    if (auto* p = g->get_node_as<mx::Node2D>("PlayerMarker")) p->set_position(centre);
    update_grid_scale();
    // The group is read once, here; a node that joins it later gets no marker.
    for (mx::Node* object : get_tree()->get_nodes_in_group("minimap_objects")) {
        mx::String kind = prop(object, "minimap_icon").to_string();
        mx::Node* model = kind == "mob" ? g->get_node("MobMarker") : kind == "alert" ? g->get_node("AlertMarker") : nullptr;
        if (!model) continue;
        mx::Node* marker = model->duplicate();
        marker->set_name(model->get_name() + "_" + object->get_name());
        g->add_child(marker);
        ui_kit::set_visible(marker, true);
        markers_.push_back({object, marker});
    }
}

void MiniMap::_process(double) {
    if (player.empty()) return;
    auto* who = dynamic_cast<mx::Node2D*>(get_node(player));
    mx::Control* g = grid();
    if (!who || !g) return;
    // The marker is drawn a quarter turn ahead of the player's own rotation.
    if (auto* p = g->get_node_as<mx::Node2D>("PlayerMarker")) p->set_rotation(who->get_rotation() + M_PI / 2);
    Vector2 size = g->get_size(), centre = size / 2;
    for (Tracked& t : markers_) {
        auto* object = dynamic_cast<mx::Node2D*>(t.object.get());
        auto* marker = dynamic_cast<mx::Node2D*>(t.marker.get());
        // A freed object or marker reads as null through its weak reference and is skipped; the
        // pair stays in the list.
        if (!object || !marker) continue;
        // With scale 0.2 and centre 150, an object 500 to the right lands at 250. One 1000 to the
        // right lands at 350, outside a 300 wide grid, so it is shrunk to 0.75 and held at 300.
        Vector2 at = (object->get_global_position() - who->get_global_position()) * grid_scale + centre;
        bool inside = at.x >= 0 && at.y >= 0 && at.x <= size.x && at.y <= size.y;
        marker->set_scale(inside ? Vector2(1, 1) : Vector2(0.75, 0.75));
        // Far objects sit on the edge, in their direction.
        marker->set_position(Vector2(std::clamp(at.x, 0.0, double(size.x)), std::clamp(at.y, 0.0, double(size.y))));
    }
}

void MiniMap::_on_object_removed(const mx::Variant& object) {
    mx::Object* o = object.to_object();
    for (auto it = markers_.begin(); it != markers_.end(); ++it) {
        if (it->object.get() != o) continue;
        if (mx::Node* m = it->marker.get()) m->queue_free();
        // Erasing invalidates the iterator, so the loop must end here.
        markers_.erase(it);
        return;
    }
}

mx::Node* MiniMap::marker_of(const mx::Node* object) const {
    for (const Tracked& t : markers_)
        if (t.object.get() == object) return t.marker.get();
    return nullptr;
}

void MiniMap::_on_MiniMap_gui_input(const mx::Variant& event) {
    auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event_of(event).get());
    // Releases are ignored, so a wheel notch counts once.
    if (!mb || !mb->pressed) return;
    // Wheel up raises the number, so the map covers more ground and the markers draw closer to the
    // centre.
    if (mb->button_index == mx::BUTTON_WHEEL_UP) set_zoom(zoom + ZOOM_STEP);
    else if (mb->button_index == mx::BUTTON_WHEEL_DOWN) set_zoom(zoom - ZOOM_STEP);
}
