// The lantern: switched by the trigger while held.
#include "scenes/AppGames/3D/Prop_Lamp.h"

#include "engine/spatial/MeshInstance3D.h"

// Keeps the colour of the lantern's mesh in step with lit: _ready paints the starting state, and
// interact flips lit and paints again.
MX_REGISTER_CLASS(Prop_Lamp)
void Prop_Lamp::_bind(mx::ClassBinder<Prop_Lamp>& b) {
    b.property("lit", &Prop_Lamp::lit);
    b.property("controller", &Prop_Lamp::controller);
    b.property("pickups", &Prop_Lamp::pickups);
    b.property("drops", &Prop_Lamp::drops);
    b.method("interact", &Prop_Lamp::interact);
    b.method("picked_up", &Prop_Lamp::picked_up);
    b.method("dropped", &Prop_Lamp::dropped);
    b.ready(&Prop_Lamp::_ready);
}

void Prop_Lamp::interact() {
    lit = !lit;
    show_light();
}

void Prop_Lamp::show_light() {
    // Without a MeshInstance3D at "Mesh" the lantern still switches lit, with no colour to show
    // it.
    if (auto* m = dynamic_cast<mx::MeshInstance3D*>(get_node("Mesh")))
        m->set_color(lit ? mx::Color(1, 0.95, 0.4, 1) : mx::Color(0.3, 0.25, 0.15, 1));
}
