// The crate that cannot be picked up.
#include "scenes/AppGames/3D/Prop_Crate.h"

MX_REGISTER_CLASS(Prop_Crate)
void Prop_Crate::_bind(mx::ClassBinder<Prop_Crate>& b) { b.property("NO_PICKUP", &Prop_Crate::NO_PICKUP); }
