// Style boxes: flat and nine-patch backgrounds with content margins.
#include "engine/ui/StyleBox.h"

#include <algorithm>

#include "engine/canvas/CanvasItem.h"
#include "engine/render/Texture.h"

namespace mx {

// Works out content margins and paints backgrounds for boxes that are empty, flat or textured. The
// base class does the margin arithmetic and asks style_margin() of the subclass where no content
// margin is set, so a border or patch margin also pushes content inward. Flat boxes paint plain
// rectangles, while textured ones hand their fields to draw_nine_patch(), which cuts source and
// target into a 3 by 3 grid and sends each cell through patch().
MX_REGISTER_CLASS(StyleBox)
MX_REGISTER_CLASS(StyleBoxEmpty)
MX_REGISTER_CLASS(StyleBoxFlat)
MX_REGISTER_CLASS(StyleBoxTexture)

void StyleBox::_bind(ClassBinder<StyleBox>& b) {
    b.method("get_default_margin", &StyleBox::get_default_margin);
    b.method("set_default_margin", &StyleBox::set_default_margin);
    b.method("get_margin", &StyleBox::get_margin);
    b.method("get_minimum_size", &StyleBox::get_minimum_size);
}

void StyleBoxEmpty::_bind(ClassBinder<StyleBoxEmpty>&) {}

void StyleBoxFlat::_bind(ClassBinder<StyleBoxFlat>& b) {
    b.property("bg_color", &StyleBoxFlat::get_bg_color, &StyleBoxFlat::set_bg_color);
    b.property("border_color", &StyleBoxFlat::get_border_color, &StyleBoxFlat::set_border_color);
    b.property("draw_center", &StyleBoxFlat::draw_center);
    // Border widths are reached by side index through methods, so scripts pass the range check and
    // the clamp to zero in the setter.
    b.method("get_border_width", &StyleBoxFlat::get_border_width);
    b.method("set_border_width", &StyleBoxFlat::set_border_width);
    b.method("set_border_width_all", &StyleBoxFlat::set_border_width_all);
}

void StyleBoxTexture::_bind(ClassBinder<StyleBoxTexture>& b) {
    b.property("texture", &StyleBoxTexture::get_texture, &StyleBoxTexture::set_texture);
    b.property("region_rect", &StyleBoxTexture::region);
    b.property("modulate_color", &StyleBoxTexture::modulate);
    b.property("draw_center", &StyleBoxTexture::draw_center);
    b.method("get_margin_size", &StyleBoxTexture::get_margin_size);
    b.method("set_margin_size", &StyleBoxTexture::set_margin_size);
}

real_t StyleBox::get_default_margin(int margin) const {
    return margin >= 0 && margin < 4 ? content_margin_[margin] : 0;
}

void StyleBox::set_default_margin(int margin, real_t value) {
    // A negative value hands the side back to style_margin(); an index outside 0..3 is ignored.
    if (margin >= 0 && margin < 4) content_margin_[margin] = value;
}

real_t StyleBox::get_margin(int margin) const {
    if (margin < 0 || margin >= 4) return 0;
    // Zero counts as a set margin, only negatives fall back. With a flat border of 3, a stored -1
    // gives 3 but a stored 0 gives 0.
    return content_margin_[margin] >= 0 ? content_margin_[margin] : style_margin(margin);
}

Vector2 StyleBox::get_minimum_size() const {
    return Vector2(get_margin(0) + get_margin(2), get_margin(1) + get_margin(3));
}

Rect2 StyleBox::content_rect(Rect2 rect) const {
    Vector2 p = rect.position + Vector2(get_margin(0), get_margin(1));
    Vector2 s = rect.size - get_minimum_size();
    // The size stops at zero when the margins outgrow the rectangle, while the position still
    // moves by the full left and top margins: width 10 with margins 8 and 4 gives x + 8 and width
    // 0.
    return Rect2(p, Vector2(std::max<real_t>(0, s.x), std::max<real_t>(0, s.y)));
}

void StyleBoxFlat::set_border_width(int margin, int w) {
    if (margin >= 0 && margin < 4) border_width[margin] = std::max(0, w);
}

void StyleBoxFlat::set_border_width_all(int w) {
    for (int& v : border_width) v = std::max(0, w);
}

void StyleBoxFlat::draw(CanvasItem* item, Rect2 rect) const {
    if (!item || rect.size.x <= 0 || rect.size.y <= 0) return;
    // Left and top take their space first, and right and bottom get what remains, so the bands
    // never overlap. In a width of 10, borders of 8 and 5 become 8 and 2.
    real_t l = std::min<real_t>(border_width[0], rect.size.x), t = std::min<real_t>(border_width[1], rect.size.y);
    real_t r = std::min<real_t>(border_width[2], rect.size.x - l), bt = std::min<real_t>(border_width[3], rect.size.y - t);
    Vector2 p = rect.position, e = rect.end();
    if (draw_center) {
        Rect2 inner(p.x + l, p.y + t, rect.size.x - l - r, rect.size.y - t - bt);
        if (inner.size.x > 0 && inner.size.y > 0) item->draw_rect(inner, bg_color);
    }
    // The centre is already drawn by now, inset by the border widths even when the border itself
    // is fully transparent.
    if (border_color.a <= 0) return;
    // Top and bottom bands span the width; the sides fill between them.
    if (t > 0) item->draw_rect(Rect2(p.x, p.y, rect.size.x, t), border_color);
    if (bt > 0) item->draw_rect(Rect2(p.x, e.y - bt, rect.size.x, bt), border_color);
    // The sides leave out the corner areas the bands have covered; a translucent border would
    // otherwise be blended twice there.
    real_t mid = rect.size.y - t - bt;
    if (mid > 0) {
        if (l > 0) item->draw_rect(Rect2(p.x, p.y + t, l, mid), border_color);
        if (r > 0) item->draw_rect(Rect2(e.x - r, p.y + t, r, mid), border_color);
    }
}

void StyleBoxTexture::draw(CanvasItem* item, Rect2 rect) const {
    draw_nine_patch(item, texture, region, rect, margin, draw_center, modulate);
}

namespace {

void patch(CanvasItem* item, const Ref<Texture>& tex, Rect2 dst, Rect2 src, Color mod, bool tile_h, bool tile_v) {
    // Besides skipping empty cells, this keeps both steps below above zero, which the tiling loops
    // need in order to end.
    if (dst.size.x <= 0 || dst.size.y <= 0 || src.size.x <= 0 || src.size.y <= 0) return;
    if (!tile_h && !tile_v) {
        item->draw_texture_rect_region(tex, dst, src, mod);
        return;
    }
    // Whole copies of the source along the tiled axes, the last one cut.
    real_t step_x = tile_h ? src.size.x : dst.size.x, step_y = tile_v ? src.size.y : dst.size.y;
    // An axis that isn't tiled has a step equal to the target size, so its loop runs once and the
    // source is stretched. Tiling a 10 pixel source over 25 draws 10, 10 and 5, the last from a
    // source cut to 5 so it keeps its scale.
    for (real_t y = 0; y < dst.size.y; y += step_y) {
        for (real_t x = 0; x < dst.size.x; x += step_x) {
            real_t w = std::min(step_x, dst.size.x - x), h = std::min(step_y, dst.size.y - y);
            Rect2 s = src;
            if (tile_h) s.size.x = w;
            if (tile_v) s.size.y = h;
            item->draw_texture_rect_region(tex, Rect2(dst.position.x + x, dst.position.y + y, w, h), s, mod);
        }
    }
}

}  // namespace

void draw_nine_patch(CanvasItem* item, const Ref<Texture>& texture, Rect2 region, Rect2 rect, const real_t margins[4],
                     bool draw_center, Color modulate, bool tile_h, bool tile_v) {
    if (!item || !texture || rect.size.x <= 0 || rect.size.y <= 0) return;
    Rect2 src = region.size.x > 0 && region.size.y > 0 ? region : Rect2(Vector2(), texture->get_size());
    real_t l = margins[0], t = margins[1], r = margins[2], b = margins[3];
    // Corners shrink together when the rectangle is smaller than them.
    real_t fx = l + r > rect.size.x && l + r > 0 ? rect.size.x / (l + r) : 1;
    real_t fy = t + b > rect.size.y && t + b > 0 ? rect.size.y / (t + b) : 1;
    // Only the target margins shrink; the source cuts below keep the full ones, so corners are
    // scaled, not cropped. Margins of 10 and 10 in a width of 10 give a factor of 0.5 and corners
    // of 5, leaving a middle column of zero width that patch() skips.
    real_t dl = l * fx, dr = r * fx, dt = t * fy, db = b * fy;
    real_t sx[4] = {src.position.x, src.position.x + l, src.end().x - r, src.end().x};
    real_t sy[4] = {src.position.y, src.position.y + t, src.end().y - b, src.end().y};
    real_t dx[4] = {rect.position.x, rect.position.x + dl, rect.end().x - dr, rect.end().x};
    real_t dy[4] = {rect.position.y, rect.position.y + dt, rect.end().y - db, rect.end().y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !draw_center) continue;
            Rect2 s(sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]);
            Rect2 d(dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]);
            // Tiling applies to the middle column and middle row alone, so the corners are drawn
            // once whatever the flags say.
            patch(item, texture, d, s, modulate, tile_h && i == 1, tile_v && j == 1);
        }
    }
}

}  // namespace mx
