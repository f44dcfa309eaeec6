// Style boxes: how a panel or button background is drawn into a rectangle, with content
// margins that keep text and children off its border.
#pragma once

#include "engine/core/MathTypes.h"
#include "engine/io/Resource.h"

namespace mx {

class CanvasItem;
class Texture;

class StyleBox : public Resource {
    MX_CLASS(StyleBox, Resource)
public:
    // Margin order: left, top, right, bottom (Control::Margin). -1: the box's own default.
    real_t get_default_margin(int margin) const;
    void set_default_margin(int margin, real_t value);
    // The margin content keeps from the edge.
    real_t get_margin(int margin) const;
    Vector2 get_minimum_size() const;  // the margins' sum per axis
    Vector2 get_offset() const { return Vector2(get_margin(0), get_margin(1)); }
    // The rectangle left for content inside `rect`.
    Rect2 content_rect(Rect2 rect) const;
    // Draws into `rect` of the item being drawn (inside its draw step).
    virtual void draw(CanvasItem* item, Rect2 rect) const {}

protected:
    virtual real_t style_margin(int margin) const { return 0; }

private:
    real_t content_margin_[4] = {-1, -1, -1, -1};
};

class StyleBoxEmpty : public StyleBox {
    MX_CLASS(StyleBoxEmpty, StyleBox)
};

// A filled rectangle with a border of its own width per side.
class StyleBoxFlat : public StyleBox {
    MX_CLASS(StyleBoxFlat, StyleBox)
public:
    Color bg_color{0.6, 0.6, 0.6, 1};
    Color border_color{0.8, 0.8, 0.8, 1};
    bool draw_center = true;
    int border_width[4] = {0, 0, 0, 0};

    Color get_bg_color() const { return bg_color; }
    void set_bg_color(Color c) { bg_color = c; }
    Color get_border_color() const { return border_color; }
    void set_border_color(Color c) { border_color = c; }
    int get_border_width(int margin) const { return margin >= 0 && margin < 4 ? border_width[margin] : 0; }
    void set_border_width(int margin, int w);
    void set_border_width_all(int w);
    void draw(CanvasItem* item, Rect2 rect) const override;

protected:
    real_t style_margin(int margin) const override { return get_border_width(margin); }
};

// A texture drawn as nine patches: corners kept, edges and centre stretched.
class StyleBoxTexture : public StyleBox {
    MX_CLASS(StyleBoxTexture, StyleBox)
public:
    Ref<Texture> texture;
    real_t margin[4] = {0, 0, 0, 0};  // patch margins in texture pixels
    Rect2 region;                     // empty: the whole texture
    Color modulate{1, 1, 1, 1};
    bool draw_center = true;

    Ref<Texture> get_texture() const { return texture; }
    void set_texture(const Ref<Texture>& t) { texture = t; }
    real_t get_margin_size(int m) const { return m >= 0 && m < 4 ? margin[m] : 0; }
    void set_margin_size(int m, real_t v) { if (m >= 0 && m < 4) margin[m] = v; }
    void draw(CanvasItem* item, Rect2 rect) const override;

protected:
    real_t style_margin(int m) const override { return get_margin_size(m); }
};

// Draws `texture` (its `region`, whole when empty) into `rect` as nine patches with patch
// margins left, top, right, bottom; shared by StyleBoxTexture and NinePatchRect.
void draw_nine_patch(CanvasItem* item, const Ref<Texture>& texture, Rect2 region, Rect2 rect, const real_t margins[4],
                     bool draw_center, Color modulate, bool tile_h = false, bool tile_v = false);

}  // namespace mx
