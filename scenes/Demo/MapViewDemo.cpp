// Dragging the view of the map demos.
#include "scenes/Demo/MapViewDemo.h"

#include "engine/input/InputEvents.h"
#include "engine/input/Keys.h"
#include "src/global_var.h"

MX_REGISTER_CLASS(MapViewDemo)
void MapViewDemo::_bind(mx::ClassBinder<MapViewDemo>& b) { b.unhandled_input(&MapViewDemo::_unhandled_input); }

mx::Node* MapViewDemo::camera() const {
    global_var* g = get_global_var();
    return g ? g->current_camera.get() : nullptr;
}

void MapViewDemo::_unhandled_input(const mx::InputEventRef& event) {
    auto* motion = dynamic_cast<mx::InputEventMouseMotion*>(event.get());
    if (!motion || !(motion->button_mask & mx::BUTTON_MASK_LEFT)) return;
    mx::Node* cam = camera();
    if (!cam) return;
    // The pointer moves the world under it: the view goes the other way, by the zoom.
    mx::Vector2 pos = cam->get("position").to_vector2(), zoom = cam->get("zoom").to_vector2();
    cam->call("moveToNoAnim", pos - motion->relative * zoom);
}
