// The 3D demo level's walkers.
#include "scenes/Demo/Demo3D.h"

#include <cmath>

#include "engine/spatial/Bodies3D.h"

using namespace mx;

MX_REGISTER_CLASS(Demo3D)

void Demo3D::_bind(ClassBinder<Demo3D>& b) {
    b.property("speed", &Demo3D::speed);
    b.property("gravity", &Demo3D::gravity);
    b.ready(&Demo3D::_ready);
    b.physics_process(&Demo3D::_physics_process);
}

void Demo3D::_ready() {
    Node* actors = get_node("Actors");
    if (!actors) return;
    for (int i = 0; i < actors->get_child_count(); ++i) {
        auto* body = dynamic_cast<KinematicBody3D*>(actors->get_child(i));
        if (!body) continue;
        // Each walks ahead along its own -z axis.
        Vector3 ahead = -body->get_global_transform().basis.get_axis(2).normalized();
        walkers_.push_back(Walker{body->get_instance_id(), Vector3(ahead.x, 0, ahead.z).normalized(), 0});
    }
}

void Demo3D::_physics_process(double delta) {
    for (Walker& w : walkers_) {
        auto* body = dynamic_cast<KinematicBody3D*>(ObjectDB::get_instance(w.body));
        if (!body) continue;
        w.fall -= gravity * real_t(delta);
        Vector3 snap = body->is_on_floor() ? -body->get_floor_normal() : Vector3();
        Vector3 v = w.heading * speed + Vector3(0, w.fall, 0);
        Vector3 left = body->move_and_slide_with_snap(v, snap, Vector3(0, 1, 0));
        if (body->is_on_floor()) w.fall = 0;
        else w.fall = left.y;
        if (body->is_on_wall()) w.heading = -w.heading;
    }
}
