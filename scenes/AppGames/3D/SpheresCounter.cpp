// The sphere counter: registration on the root and its text.
#include "scenes/AppGames/3D/SpheresCounter.h"

#include <string>

#include "engine/scene/SceneTree.h"
#include "scenes/AppGames/3D/VRStarterLevel.h"

// Hands the label to the level root and shows the root's present count; later counts arrive
// through update_ui, which the root calls by name.
MX_REGISTER_CLASS(SpheresCounter)
void SpheresCounter::_bind(mx::ClassBinder<SpheresCounter>& b) {
    b.method("update_ui", &SpheresCounter::update_ui);
    b.ready(&SpheresCounter::_ready);
}

void SpheresCounter::_ready() {
    mx::SceneTree* t = get_tree();
    auto* root = t ? dynamic_cast<VRStarterLevel*>(t->get_root()->get_node("Scene")) : nullptr;
    // Under any other kind of root the label stays unregistered and keeps its text.
    if (!root) return;
    root->sphere_ui = this;
    update_ui(root->spheres_left);
}

void SpheresCounter::update_ui(int64_t spheres_left) { set_text("Spheres left: " + std::to_string(spheres_left)); }
