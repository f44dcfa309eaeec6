// A text label: one or more lines in a font and colour, aligned in the rectangle, wrapped
// at word boundaries when autowrap is on. It lets the pointer through by default.
#pragma once

#include <vector>

#include "engine/ui/Control.h"

namespace mx {

class Label : public Control {
    MX_CLASS(Label, Control)
public:
    enum Align { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2, ALIGN_FILL = 3 };
    enum VAlign { VALIGN_TOP = 0, VALIGN_CENTER = 1, VALIGN_BOTTOM = 2, VALIGN_FILL = 3 };

    Label();
    explicit Label(const String& text);

    const String& get_text() const { return text_; }
    void set_text(const String& text);
    int get_align() const { return align_; }
    void set_align(int a);
    int get_valign() const { return valign_; }
    void set_valign(int a);
    bool has_autowrap() const { return autowrap_; }
    void set_autowrap(bool on);
    // Clipped to the rectangle instead of asking for the text's width.
    bool is_clipping_text() const { return clip_text_; }
    void set_clip_text(bool on);
    bool is_uppercase() const { return uppercase_; }
    void set_uppercase(bool on);
    // Pixel size of the font; 0 uses the font as given.
    int get_font_size() const { return font_size_; }
    void set_font_size(int size);
    // Characters shown (-1: all), and the same as a fraction.
    int get_visible_characters() const { return visible_chars_; }
    void set_visible_characters(int n);
    real_t get_percent_visible() const;
    void set_percent_visible(real_t p);
    int get_lines_skipped() const { return lines_skipped_; }
    void set_lines_skipped(int n);
    int get_max_lines_visible() const { return max_lines_; }
    void set_max_lines_visible(int n);

    // The font in use (override or default, at font_size) and the colour of the text.
    Ref<Font> get_label_font() const;
    Color get_font_color() const { return get_color("font_color"); }
    void set_font_color(Color c) { add_color_override("font_color", c); }

    int get_line_count() const;          // after wrapping
    int get_visible_line_count() const;  // that fit the rectangle (and max_lines_visible)
    int get_line_height() const;
    int get_total_character_count() const;
    // The text as shown: one entry per line after wrapping.
    std::vector<String> get_lines() const;

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _notification(int what) override;

private:
    void text_changed();
    const std::vector<String>& lines() const;

    String text_;
    int align_ = ALIGN_LEFT, valign_ = VALIGN_TOP;
    bool autowrap_ = false, clip_text_ = false, uppercase_ = false;
    int font_size_ = 0;
    int visible_chars_ = -1;
    int lines_skipped_ = 0, max_lines_ = -1;
    mutable Ref<Font> sized_font_;
    mutable std::vector<String> lines_;
    mutable bool lines_dirty_ = true;
    mutable real_t wrapped_width_ = -1;
};

}  // namespace mx
