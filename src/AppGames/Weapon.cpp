// The weapon item: one setting more than the plain item.
#include "src/AppGames/Weapon.h"

MX_REGISTER_CLASS(Weapon)

void Weapon::_bind(mx::ClassBinder<Weapon>& b) { b.property("bulletTypeSceneObj", &Weapon::bulletTypeSceneObj); }
