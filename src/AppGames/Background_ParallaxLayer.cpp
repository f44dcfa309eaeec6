// The self-scrolling parallax layer: it moves its parent background's horizontal scroll
// offset by its speed every frame, paused or not.
#include "src/AppGames/Background_ParallaxLayer.h"

MX_REGISTER_CLASS(Background_ParallaxLayer)
void Background_ParallaxLayer::_bind(mx::ClassBinder<Background_ParallaxLayer>& b) {
    b.property("speed_offset", &Background_ParallaxLayer::speed_offset);
    b.ready(&Background_ParallaxLayer::_ready);
    b.process(&Background_ParallaxLayer::_process);
}

void Background_ParallaxLayer::_ready() { background = dynamic_cast<mx::ParallaxBackground*>(get_parent()); }

void Background_ParallaxLayer::_process(double delta) {
    mx::ParallaxBackground* bg = background.get();
    if (!bg || speed_offset == 0) return;
    mx::Vector2 o = bg->get_scroll_offset();
    bg->set_scroll_offset(mx::Vector2(o.x + speed_offset * delta, o.y));
}
