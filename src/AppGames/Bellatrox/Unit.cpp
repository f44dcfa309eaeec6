#include "src/AppGames/Bellatrox/Unit.h"

MX_REGISTER_CLASS(Unit)

void Unit::_bind(mx::ClassBinder<Unit>& b) {
    b.property("bookmarkPath", &Unit::bookmarkPath);
    b.property("bookmarkTexture", &Unit::bookmarkTexture);
}
