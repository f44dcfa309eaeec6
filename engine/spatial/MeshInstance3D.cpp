// MeshInstance3D, WorldEnvironment and DirectionalLight3D.
#include "engine/spatial/MeshInstance3D.h"

#include "engine/render/Texture.h"
#include "engine/spatial/World3D.h"

namespace mx {

// Holds what a mesh looks like and registers it with the 3D world while it is in the tree, and
// lets two other nodes write the background, ambient light and sun into that world's environment.
// The environment is shared state: nodes copy their values into it, the last write wins, and
// leaving the tree puts the defaults back. Values set outside the tree stay in the node and are
// copied on entering.
MX_REGISTER_CLASS(MeshInstance3D)
MX_REGISTER_CLASS(WorldEnvironment)
MX_REGISTER_CLASS(DirectionalLight3D)

void MeshInstance3D::_bind(ClassBinder<MeshInstance3D>& b) {
    b.property("mesh", &MeshInstance3D::get_mesh, &MeshInstance3D::set_mesh);
    b.property("size", &MeshInstance3D::get_size, &MeshInstance3D::set_size);
    b.property("color", &MeshInstance3D::get_color, &MeshInstance3D::set_color);
    b.property("texture", &MeshInstance3D::get_texture, &MeshInstance3D::set_texture);
    b.property("unshaded", &MeshInstance3D::is_unshaded, &MeshInstance3D::set_unshaded);
}

// An unknown kind is refused here, so mesh_ always holds one of the three names.
void MeshInstance3D::set_mesh(const String& kind) {
    if (kind != "box" && kind != "plane" && kind != "sphere") {
        print_error("MeshInstance3D " + get_name() + ": mesh \"" + kind + "\" is not \"box\", \"plane\" or \"sphere\"; ignored.");
        return;
    }
    mesh_ = kind;
}

// Zero is allowed on any axis; a refused size leaves the old one in place.
void MeshInstance3D::set_size(Vector3 s) {
    if (refuse_non_finite(this, "size", s)) return;
    if (s.x < 0 || s.y < 0 || s.z < 0) {
        print_error("MeshInstance3D " + get_name() + ": size " + Variant(s).to_string() + " must not be negative; ignored.");
        return;
    }
    size_ = s;
}

void MeshInstance3D::_notification(int what) {
    Node3D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) World3D::for_node(this)._add_mesh(this);
    else if (what == NOTIFICATION_EXIT_TREE) World3D::for_node(this)._remove_mesh(this);
}

void WorldEnvironment::_bind(ClassBinder<WorldEnvironment>& b) {
    b.property("background_color", &WorldEnvironment::get_background_color, &WorldEnvironment::set_background_color);
    b.property("ambient_light_color", &WorldEnvironment::get_ambient_light_color,
               &WorldEnvironment::set_ambient_light_color);
}

void WorldEnvironment::set_background_color(const Color& c) {
    background_ = c;
    apply();
}

void WorldEnvironment::set_ambient_light_color(const Color& c) {
    ambient_ = c;
    apply();
}

// Outside the tree there is no world to write to; the enter notification calls this again, so
// nothing set earlier is lost.
void WorldEnvironment::apply() {
    if (!is_inside_tree()) return;
    World3D::Environment& e = World3D::for_node(this).environment();
    e.background = background_;
    e.ambient = ambient_;
}

void WorldEnvironment::_notification(int what) {
    if (what == NOTIFICATION_ENTER_TREE) {
        apply();
    } else if (what == NOTIFICATION_EXIT_TREE) {
        // A freshly made Environment supplies the defaults, so they are defined in one place. Only
        // the two fields this node writes are reset, leaving the sun to its own node.
        World3D::Environment& e = World3D::for_node(this).environment();
        World3D::Environment d;
        e.background = d.background;
        e.ambient = d.ambient;
    }
}

void DirectionalLight3D::_bind(ClassBinder<DirectionalLight3D>& b) {
    b.property("light_color", &DirectionalLight3D::get_light_color, &DirectionalLight3D::set_light_color);
}

void DirectionalLight3D::set_light_color(const Color& c) {
    color_ = c;
    if (is_inside_tree()) apply();
}

// Does not check for the tree itself, so callers must do so first. A light that is hidden, or has
// a hidden 3D ancestor, is written as black.
void DirectionalLight3D::apply() const {
    World3D::Environment& e = World3D::for_node(this).environment();
    e.light_color = is_visible_in_tree() ? color_ : Color(0, 0, 0, 1);
    Vector3 d = -get_global_transform().basis.get_axis(2).normalized();
    // An axis without length gives no direction, so the world keeps the one it had.
    if (d != Vector3()) e.light_direction = d;
}

void DirectionalLight3D::_notification(int what) {
    // The base handler marks the global transform stale, so the direction is read for the new
    // place in the tree.
    Node3D::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) {
        apply();
    } else if (what == NOTIFICATION_EXIT_TREE) {
        World3D::Environment& e = World3D::for_node(this).environment();
        World3D::Environment d;
        e.light_color = d.light_color;
        e.light_direction = d.light_direction;
    }
}

}  // namespace mx
