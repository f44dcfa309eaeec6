// The unit information panel; see Unit_Manifest.h.
#include "src/AppGames/Bellatrox/Unit_Manifest.h"

#include "src/global_var.h"

// Registers the panel class and, when the node becomes ready, derives its resting position from
// the screen resolution, provided global_var is available.
MX_REGISTER_CLASS(Unit_Manifest)

void Unit_Manifest::_bind(mx::ClassBinder<Unit_Manifest>& b) {
    b.property("default_rect_position", &Unit_Manifest::default_rect_position);
    b.ready(&Unit_Manifest::_ready);
}

void Unit_Manifest::_ready() {
    global_var* g = get_global_var();
    if (g) default_rect_position = g->getScreenResolution() / 2.0;
}
