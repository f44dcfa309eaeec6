// The message boxes' panel.
#include "scenes/UI/MsgBox/MsgBoxPanel.h"

// Paints the box in its own draw step: the filled background first, then the rim over it.
MX_REGISTER_CLASS(MsgBoxPanel)
void MsgBoxPanel::_bind(mx::ClassBinder<MsgBoxPanel>& b) {}

void MsgBoxPanel::_draw() {
    mx::Rect2 r(mx::Vector2(), get_size());
    draw_rect(r, background);
    draw_rect(r.grow(-1), rim, false, 2);
}
