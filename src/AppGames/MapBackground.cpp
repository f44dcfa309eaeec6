// The map's background picture; see MapBackground.h.
#include "src/AppGames/MapBackground.h"

#include "src/global_var.h"

MX_REGISTER_CLASS(MapBackground)

void MapBackground::_bind(mx::ClassBinder<MapBackground>& b) { b.ready(&MapBackground::_ready); }

// Compared by the diagonal only, so a wide but low picture can come out narrower.
void MapBackground::_ready() {
    global_var* g = get_global_var();
    if (!g) return;
    const mx::Vector2 screen = g->deviceResolution;
    if (get_size().length() < screen.length()) {
        set_custom_minimum_size(screen);
        set_size(screen);
    }
}
