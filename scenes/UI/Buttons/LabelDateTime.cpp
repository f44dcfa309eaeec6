// The date-time label.
#include "scenes/UI/Buttons/LabelDateTime.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Shows a text with a small icon and serves as the pause switch. When ready it draws a clock face
// if the icon has no picture. A left press flips the shared GAME_PAUSE flag and then raises the
// click signal.
MX_REGISTER_CLASS(LabelDateTime)
void LabelDateTime::_bind(mx::ClassBinder<LabelDateTime>& b) {
    b.ready(&LabelDateTime::_ready);
    b.property("font_size", &LabelDateTime::get_font_size, &LabelDateTime::set_font_size);
    b.method("setLabel", &LabelDateTime::setLabel);
    b.method("getLabel", &LabelDateTime::getLabel);
    b.method("setTexture", &LabelDateTime::setTexture);
    b.method("_on_LabelDateTime_gui_input", &LabelDateTime::_on_LabelDateTime_gui_input);
    b.signal("_on_Click", {"widget"});
}

void LabelDateTime::_ready() {
    auto* icon = get_node_as<mx::TextureRect>("TextureRect");
    if (!icon || icon->get_texture()) return;
    // A small clock face when the scene gives no picture.
    int n = std::max(8, int(icon->get_size().x));
    // Y grows downwards, so the hands point up and right, as at three o'clock. With n = 16 the
    // centre c is 7.5: the rim covers radii above 5.5 up to 7.5, the long hand ends before 5.25
    // and the short one before 3.75. Pixels beyond c are transparent.
    icon->set_texture(make_texture(n, n, [n](int x, int y) {
        double c = (n - 1) / 2.0, dx = x - c, dy = y - c, r = std::sqrt(dx * dx + dy * dy);
        if (r > c) return mx::Color(0, 0, 0, 0);
        if (r > c - 2) return mx::Color(0.85, 0.88, 0.95, 1);
        bool hand = (std::abs(dx) < 1 && dy < 0 && dy > -c * 0.7) || (std::abs(dy) < 1 && dx > 0 && dx < c * 0.5);
        return hand ? mx::Color(0.85, 0.88, 0.95, 1) : mx::Color(0.15, 0.2, 0.32, 1);
    }));
}

void LabelDateTime::setLabel(const Variant& value) { set_child_text(this, "Label", value); }
String LabelDateTime::getLabel() const { return child_text(this, "Label"); }
void LabelDateTime::setTexture(const Variant& value) { set_child_texture(this, "TextureRect", value); }

void LabelDateTime::set_font_size(int size) {
    // Kept even without a label, so that the getter can still answer.
    font_size_ = size;
    if (auto* l = get_node_as<mx::Label>("Label")) l->set_font_size(size);
}
int LabelDateTime::get_font_size() const {
    auto* l = get_node_as<mx::Label>("Label");
    if (!l) return font_size_;
    // A font on the label takes precedence, so the result can differ from the size last set.
    auto font = l->get_label_font();
    return font ? font->get_size() : l->get_font_size();
}

// Acts on the press, where the other widgets act on the release.
void LabelDateTime::_on_LabelDateTime_gui_input(const Variant& event) {
    if (!is_left_press(event_of(event))) return;
    // Flipped before the signal, so listeners already read the new state. Without the global
    // object the click is still raised.
    if (global_var* g = gv()) g->GAME_PAUSE = !g->GAME_PAUSE;
    emit_signal("_on_Click", Variant(this));
}
