// The target sphere's fall report.
#include "scenes/AppGames/3D/Target_Sphere.h"

#include "engine/scene/SceneTree.h"

// Notes the sphere's height at the start and compares the present height with it on each physics
// step until the fall is reported.
MX_REGISTER_CLASS(Target_Sphere)
void Target_Sphere::_bind(mx::ClassBinder<Target_Sphere>& b) {
    b.property("fallen", &Target_Sphere::fallen);
    b.ready(&Target_Sphere::_ready);
    b.physics_process(&Target_Sphere::_physics_process);
}

void Target_Sphere::_ready() { start_y_ = get_global_translation().y; }

void Target_Sphere::_physics_process(double) {
    // A sphere that started at 2.0 counts as fallen at 1.5; fallen then ends every later step
    // here.
    if (fallen || get_global_translation().y > start_y_ - 0.5) return;
    fallen = true;
    mx::SceneTree* t = get_tree();
    mx::Node* root = t ? t->get_root()->get_node("Scene") : nullptr;
    if (root && root->has_method("remove_sphere")) root->call("remove_sphere");
}
