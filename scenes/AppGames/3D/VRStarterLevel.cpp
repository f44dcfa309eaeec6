// The VR starter root: its start and the sphere count.
#include "scenes/AppGames/3D/VRStarterLevel.h"

#include "src/global_var.h"

// Starts the level through global_var and keeps the sphere count: remove_sphere lowers
// spheres_left and passes the new number to the panel held in sphere_ui.
MX_REGISTER_CLASS(VRStarterLevel)
void VRStarterLevel::_bind(mx::ClassBinder<VRStarterLevel>& b) {
    b.property("VR_Mode", &VRStarterLevel::VR_Mode);
    b.property("spheres_left", &VRStarterLevel::spheres_left);
    b.property("sphere_ui", &VRStarterLevel::sphere_ui);
    b.method("remove_sphere", &VRStarterLevel::remove_sphere);
    b.ready(&VRStarterLevel::_ready);
}

void VRStarterLevel::_ready() {
    if (global_var* gv = get_global_var()) {
        gv->setTreeNodes();
        gv->setVRMode(VR_Mode);
    }
}

void VRStarterLevel::remove_sphere() {
    spheres_left -= 1;
    // The reference is weak: with no panel registered, or one already freed, the count still goes
    // down.
    if (mx::Node* ui = sphere_ui.get())
        if (ui->has_method("update_ui")) ui->call("update_ui", spheres_left);
}
