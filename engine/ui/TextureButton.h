// A button drawn with textures: normal, pressed, hover, disabled and focused. A missing
// texture falls back to the normal one (pressed-and-hovered uses pressed).
#pragma once

#include "engine/ui/BaseButton.h"

namespace mx {

class Texture;

class TextureButton : public BaseButton {
    MX_CLASS(TextureButton, BaseButton)
public:
    enum StretchMode {
        STRETCH_SCALE = 0, STRETCH_TILE = 1, STRETCH_KEEP = 2, STRETCH_KEEP_CENTERED = 3,
        STRETCH_KEEP_ASPECT = 4, STRETCH_KEEP_ASPECT_CENTERED = 5, STRETCH_KEEP_ASPECT_COVERED = 6
    };

    Ref<Texture> get_normal_texture() const { return normal_; }
    void set_normal_texture(const Ref<Texture>& t);
    Ref<Texture> get_pressed_texture() const { return pressed_tex_; }
    void set_pressed_texture(const Ref<Texture>& t);
    Ref<Texture> get_hover_texture() const { return hover_; }
    void set_hover_texture(const Ref<Texture>& t);
    Ref<Texture> get_disabled_texture() const { return disabled_tex_; }
    void set_disabled_texture(const Ref<Texture>& t);
    Ref<Texture> get_focused_texture() const { return focused_; }
    void set_focused_texture(const Ref<Texture>& t);
    // Without expand the minimum size is the normal (else pressed) texture's size and the
    // texture is drawn at its size.
    bool get_expand() const { return expand_; }
    void set_expand(bool on);
    int get_stretch_mode() const { return stretch_mode_; }
    void set_stretch_mode(int m);
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool on);
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool on);
    // The texture the current look uses (nullptr when none is set).
    Ref<Texture> get_current_texture() const;

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;

private:
    Ref<Texture> normal_, pressed_tex_, hover_, disabled_tex_, focused_;
    bool expand_ = false;
    int stretch_mode_ = STRETCH_SCALE;
    bool flip_h_ = false, flip_v_ = false;
};

}  // namespace mx
