// The splash image's close button.
#include "scenes/UI/Buttons/SplashScreenButtons.h"

#include <cmath>

#include "scenes/UI/UiWidgetSupport.h"

using namespace ui_kit;

// Hides the parent on release and, when ready, paints its own normal and pressed pictures if the
// scene supplied no normal one.
MX_REGISTER_CLASS(SplashScreenButtons)
void SplashScreenButtons::_bind(mx::ClassBinder<SplashScreenButtons>& b) {
    b.ready(&SplashScreenButtons::_ready);
    b.method("_on_SplashScreenButtons_button_up", &SplashScreenButtons::_on_SplashScreenButtons_button_up);
}

void SplashScreenButtons::_ready() {
    if (get_normal_texture()) return;
    // A round red plate with a white cross when the scene gives no picture.
    int s = std::max(12, int(get_size().x));
    auto cross = [s](mx::Color plate) {
        return make_texture(s, s, [=](int x, int y) {
            double c = (s - 1) / 2.0, dx = x - c, dy = y - c;
            if (dx * dx + dy * dy > c * c) return mx::Color(0, 0, 0, 0);
            // Near a diagonal, dx and dy have almost equal size. With s = 21, c is 10, the
            // tolerance 2.1 and the arm limit 6: the offset (5, -4) differs by 1 and is white,
            // while (5, 1) differs by 4 and is plate.
            bool on_cross = std::abs(std::abs(dx) - std::abs(dy)) < s / 10.0 && std::abs(dx) < c * 0.6;
            return on_cross ? mx::Color(1, 1, 1, 1) : plate;
        });
    };
    set_normal_texture(cross(mx::Color(0.75, 0.12, 0.12, 1)));
    set_pressed_texture(cross(mx::Color(0.5, 0.08, 0.08, 1)));
}

void SplashScreenButtons::_on_SplashScreenButtons_button_up() { ui_kit::set_visible(get_parent(), false); }
