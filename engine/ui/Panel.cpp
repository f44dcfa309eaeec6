// Panels: the "panel" style box drawn over the rectangle.
#include "engine/ui/Panel.h"

#include "engine/ui/StyleBox.h"

namespace mx {

MX_REGISTER_CLASS(Panel)

void Panel::_bind(ClassBinder<Panel>&) {}

void Panel::_draw() {
    if (Ref<StyleBox> s = get_stylebox("panel")) s->draw(this, Rect2(Vector2(), get_size()));
}

}  // namespace mx
