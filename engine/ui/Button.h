// A button with a caption and an optional icon on its style box; flat buttons draw no box.
#pragma once

#include "engine/ui/BaseButton.h"

namespace mx {

class Texture;

class Button : public BaseButton {
    MX_CLASS(Button, BaseButton)
public:
    enum TextAlign { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };

    Button();
    explicit Button(const String& text);

    const String& get_text() const { return text_; }
    void set_text(const String& text);
    Ref<Texture> get_button_icon() const { return icon_; }
    void set_button_icon(const Ref<Texture>& icon);
    bool is_flat() const { return flat_; }
    void set_flat(bool on);
    bool get_clip_text() const { return clip_text_; }
    void set_clip_text(bool on);
    int get_text_align() const { return align_; }
    void set_text_align(int a);
    bool is_expand_icon() const { return expand_icon_; }
    void set_expand_icon(bool on);
    // Pixel size of the caption's font; 0 uses the font as given.
    int get_font_size() const { return font_size_; }
    void set_font_size(int size);
    Ref<Font> get_button_font() const;

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    // Room kept on the left for a check box or radio mark (CheckBox).
    virtual real_t _mark_width() const { return 0; }
    virtual void _draw_mark(Rect2 content) {}
    virtual bool _mark_on_left() const { return true; }
    // The style box and caption colour for the current look.
    Ref<StyleBox> current_style() const;
    Color current_font_color() const;

private:
    String text_;
    Ref<Texture> icon_;
    bool flat_ = false, clip_text_ = false, expand_icon_ = false;
    int align_ = ALIGN_CENTER;
    int font_size_ = 0;
    mutable Ref<Font> sized_font_;
};

// A toggle button drawn as a box with a check mark beside its caption.
class CheckBox : public Button {
    MX_CLASS(CheckBox, Button)
public:
    static constexpr int BOX_SIZE = 14;
    CheckBox();
    explicit CheckBox(const String& text);
    // In a button group it shows as a round radio mark.
    bool is_radio() const { return bool(get_button_group()); }

protected:
    real_t _mark_width() const override;
    void _draw_mark(Rect2 content) override;
};

// A toggle button drawn as an on/off switch after its caption.
class CheckButton : public Button {
    MX_CLASS(CheckButton, Button)
public:
    CheckButton();

protected:
    real_t _mark_width() const override { return 34; }
    bool _mark_on_left() const override { return false; }
    void _draw_mark(Rect2 content) override;
};

}  // namespace mx
