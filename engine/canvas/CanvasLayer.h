// A separate canvas drawn in layer order, with its own transform; the camera does not move it.
#pragma once

#include "engine/canvas/Transform2D.h"
#include "engine/scene/Node.h"

namespace mx {

class CanvasLayer : public Node {
    MX_CLASS(CanvasLayer, Node)
public:
    // The default canvas (items outside any layer) is layer 0 and draws before layers of
    // the same index; lower layers draw first.
    int get_layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }
    Vector2 get_offset() const { return offset_; }
    void set_offset(Vector2 o) { offset_ = o; }
    real_t get_rotation() const { return rotation_; }
    void set_rotation(real_t rad) { rotation_ = rad; }
    real_t get_rotation_degrees() const;
    void set_rotation_degrees(real_t deg);
    Vector2 get_scale() const { return scale_; }
    void set_scale(Vector2 s) { scale_ = s; }
    Transform2D get_transform() const;
    void set_transform(const Transform2D& xform);
    bool is_visible() const { return visible_; }
    void set_visible(bool v);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Following the viewport's camera is not offered: the switch stays off.
    bool is_following_viewport() const { return false; }
    void set_follow_viewport(bool) {}

private:
    int layer_ = 1;
    Vector2 offset_;
    real_t rotation_ = 0;
    Vector2 scale_{1, 1};
    bool visible_ = true;
};

}  // namespace mx
