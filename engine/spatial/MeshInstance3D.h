// What the 3D view draws besides grid maps: a box or a flat square of a colour or a texture,
// lit by the world's sun and ambient light (or `unshaded`); and the nodes that set the
// world's environment while they are in the tree.
#pragma once

#include "engine/spatial/Node3D.h"

namespace mx {

class ImageTexture;

class MeshInstance3D : public Node3D {
    MX_CLASS(MeshInstance3D, Node3D)
public:
    const String& get_mesh() const { return mesh_; }
    void set_mesh(const String& kind);  // "box", "plane" (a square on the x/z plane, facing up) or "sphere" (inside the box)
    Vector3 get_size() const { return size_; }
    void set_size(Vector3 s);
    Color get_color() const { return color_; }
    void set_color(const Color& c) { color_ = c; }
    Ref<ImageTexture> get_texture() const { return texture_; }
    void set_texture(const Ref<ImageTexture>& t) { texture_ = t; }
    bool is_unshaded() const { return unshaded_; }
    void set_unshaded(bool on) { unshaded_ = on; }

protected:
    void _notification(int what) override;

private:
    String mesh_ = "box";
    Vector3 size_{1, 1, 1};
    Color color_{1, 1, 1, 1};
    Ref<ImageTexture> texture_;
    bool unshaded_ = false;
};

// The sky colour (what the 3D view is cleared to) and the ambient light.
class WorldEnvironment : public Node {
    MX_CLASS(WorldEnvironment, Node)
public:
    Color get_background_color() const { return background_; }
    void set_background_color(const Color& c);
    Color get_ambient_light_color() const { return ambient_; }
    void set_ambient_light_color(const Color& c);

protected:
    void _notification(int what) override;

private:
    void apply();
    Color background_{0.53, 0.75, 0.95, 1};
    Color ambient_{0.4, 0.4, 0.4, 1};
};

// The sun: light of `light_color` travelling along the node's -z axis.
class DirectionalLight3D : public Node3D {
    MX_CLASS(DirectionalLight3D, Node3D)
public:
    Color get_light_color() const { return color_; }
    void set_light_color(const Color& c);
    // Sets the world's sun from this node (on entering the tree and whenever it turns).
    void apply() const;

protected:
    void _notification(int what) override;
    void _global_transform_changed() override {
        if (is_inside_tree()) apply();
    }

private:
    Color color_{0.6, 0.6, 0.6, 1};
};

}  // namespace mx
