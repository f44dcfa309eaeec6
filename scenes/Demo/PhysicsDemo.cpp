// The navigation path of the physics demo.
#include "scenes/Demo/PhysicsDemo.h"

#include "engine/canvas/Line2D.h"
#include "engine/physics2d/Navigation2D.h"

MX_REGISTER_CLASS(PhysicsDemo)
void PhysicsDemo::_bind(mx::ClassBinder<PhysicsDemo>& b) {
    b.property("path_from", &PhysicsDemo::path_from);
    b.property("path_to", &PhysicsDemo::path_to);
    b.ready(&PhysicsDemo::_ready);
}

void PhysicsDemo::_ready() {
    auto* nav = dynamic_cast<mx::Navigation2D*>(get_node("Navigation2D"));
    auto* line = dynamic_cast<mx::Line2D*>(get_node("NavPath"));
    if (!nav || !line) return;
    // The path is in the navigation node's space; the line is the root's child.
    std::vector<mx::Vector2> points;
    for (mx::Vector2 p : nav->get_simple_path(path_from, path_to)) points.push_back(nav->get_transform().xform(p));
    line->set_points(points);
}
