// Builds the chain one level at a time under the deepest node so far.
#include "scenes/Demo/DeepChainDemo.h"

#include "engine/canvas/Polygon2D.h"

// A single pass in `_ready` grows one long chain of squares, each the only child this code gives
// its parent, coloured by its depth. Transforms are relative to the parent, so small equal steps
// add up to the spiral.
MX_REGISTER_CLASS(DeepChainDemo)
void DeepChainDemo::_bind(mx::ClassBinder<DeepChainDemo>& b) {
    b.property("depth", &DeepChainDemo::depth);
    b.ready(&DeepChainDemo::_ready);
}

mx::Color DeepChainDemo::band_color(int level, int depth) {
    static const mx::Color bands[BANDS] = {mx::Color(1, 0, 0), mx::Color(1, 1, 0), mx::Color(0, 1, 0),
                                           mx::Color(0, 1, 1), mx::Color(1, 0, 1), mx::Color(0, 0, 1)};
    // Widened to 64 bits so that the product cannot overflow an int. Level 2500 of 5000 gives
    // 15000 / 5000 = band 3, cyan.
    int band = depth > 0 ? int(int64_t(level) * BANDS / depth) : 0;
    return bands[band < BANDS ? band : BANDS - 1];
}

void DeepChainDemo::_ready() {
    mx::Node* parent = this;
    for (int i = 0; i < depth; ++i) {
        auto* square = new mx::Polygon2D();
        square->set_name("L" + std::to_string(i));
        square->set_polygon({mx::Vector2(-3, -3), mx::Vector2(3, -3), mx::Vector2(3, 3), mx::Vector2(-3, 3)});
        square->set_color(band_color(i, depth));
        if (i > 0) {
            // The first square stays at the origin; 240 turns of 1.5 degrees make a full circle.
            square->set_position(mx::Vector2(5, 0));
            square->set_rotation_degrees(1.5);
            square->set_scale(mx::Vector2(0.99985, 0.99985));
        }
        parent->add_child(square);
        parent = square;
    }
}
