// A texture shown in the rectangle: scaled, tiled, kept at its size or fitted keeping its
// aspect, optionally mirrored.
#pragma once

#include "engine/ui/Control.h"

namespace mx {

class Texture;

class TextureRect : public Control {
    MX_CLASS(TextureRect, Control)
public:
    enum StretchMode {
        STRETCH_SCALE_ON_EXPAND = 0,  // scale when `expand`, else keep
        STRETCH_SCALE = 1,
        STRETCH_TILE = 2,
        STRETCH_KEEP = 3,
        STRETCH_KEEP_CENTERED = 4,
        STRETCH_KEEP_ASPECT = 5,
        STRETCH_KEEP_ASPECT_CENTERED = 6,
        STRETCH_KEEP_ASPECT_COVERED = 7
    };

    TextureRect();

    Ref<Texture> get_texture() const { return texture_; }
    void set_texture(const Ref<Texture>& t);
    // Without expand the minimum size is the texture's size.
    bool has_expand() const { return expand_; }
    void set_expand(bool on);
    int get_stretch_mode() const { return stretch_mode_; }
    void set_stretch_mode(int m);
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool on);
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool on);

    // Where a texture of size `ts` goes in a rectangle of `size` for a stretch mode: the
    // target, the part of the texture drawn (not yet mirrored), and whether it is tiled.
    struct Placement {
        Rect2 dst, src;
        bool tile = false;
    };
    static Placement place(int stretch_mode, bool expand, Vector2 size, Vector2 ts);

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    Ref<Texture> texture_;
    bool expand_ = false;
    int stretch_mode_ = STRETCH_SCALE_ON_EXPAND;
    bool flip_h_ = false, flip_v_ = false;
};

}  // namespace mx
