// Canvas layers: their index, offset, rotation, scale and visibility.
#include "engine/canvas/CanvasLayer.h"

#include "engine/canvas/CanvasItem.h"

namespace mx {

// Keeps a layer's offset, rotation and scale as separate parts and builds a transform from them on
// each get_transform() call, so there is no cached matrix to refresh. set_transform() goes the
// other way and splits a matrix into those parts. Visibility changes from show(), hide() and the
// bound property meet in set_visible().
MX_REGISTER_CLASS(CanvasLayer)

void CanvasLayer::_bind(ClassBinder<CanvasLayer>& b) {
    b.property("layer", &CanvasLayer::get_layer, &CanvasLayer::set_layer);
    b.property("offset", &CanvasLayer::get_offset, &CanvasLayer::set_offset);
    b.property("rotation", &CanvasLayer::get_rotation, &CanvasLayer::set_rotation);
    b.property("rotation_degrees", &CanvasLayer::get_rotation_degrees, &CanvasLayer::set_rotation_degrees);
    b.property("scale", &CanvasLayer::get_scale, &CanvasLayer::set_scale);
    b.property("visible", &CanvasLayer::is_visible, &CanvasLayer::set_visible);
    b.property("follow_viewport_enable", &CanvasLayer::is_following_viewport, &CanvasLayer::set_follow_viewport);
    b.method("get_layer", &CanvasLayer::get_layer);
    b.method("set_layer", &CanvasLayer::set_layer);
    b.method("show", &CanvasLayer::show);
    b.method("hide", &CanvasLayer::hide);
    b.method("is_visible", &CanvasLayer::is_visible);
    b.method("set_visible", &CanvasLayer::set_visible);
    b.signal("visibility_changed");
}

real_t CanvasLayer::get_rotation_degrees() const { return rad2deg(rotation_); }
// The angle is held only in radians: 180 is stored as about 3.1416.
void CanvasLayer::set_rotation_degrees(real_t deg) { rotation_ = deg2rad(deg); }

Transform2D CanvasLayer::get_transform() const { return Transform2D::from_parts(offset_, rotation_, scale_); }

void CanvasLayer::set_transform(const Transform2D& xform) {
    offset_ = xform.get_origin();
    rotation_ = xform.get_rotation();
    scale_ = xform.get_scale();
}

// The early return keeps repeated calls silent. The field is written before the signal, so a
// handler that asks is_visible() gets the new state.
void CanvasLayer::set_visible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    emit_signal("visibility_changed");
}

}  // namespace mx
