// Text in coloured runs over many lines, wrapped to the width, with a vertical scroll (wheel
// and a thin bar on the right) and a small BBCode subset: [color=...], [center], [right],
// [fill]; [b], [i], [u], [s], [code], [url] are accepted and shown as plain text.
#pragma once

#include <vector>

#include "engine/ui/Control.h"

namespace mx {

class RichTextLabel : public Control {
    MX_CLASS(RichTextLabel, Control)
public:
    enum Align { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2, ALIGN_FILL = 3 };
    static constexpr int SCROLL_BAR_WIDTH = 6;

    RichTextLabel();

    // ---- content ------------------------------------------------------------------------
    // Adds text to the current line in the current colour; "\n" starts new lines.
    void add_text(const String& text);
    // Adds BBCode text (tags parsed); without bbcode_enabled it is added as plain text.
    void append_bbcode(const String& bbcode);
    void append_text(const String& text) { append_bbcode(text); }
    void newline();
    void clear();
    // Colour and alignment of what is added next, until pop().
    void push_color(Color c);
    void push_align(int align);
    void pop();
    bool remove_line(int line);

    // The text without tags; setting it replaces everything (parsed when bbcode_enabled).
    String get_text() const;
    void set_text(const String& text);
    bool is_using_bbcode() const { return bbcode_enabled_; }
    void set_use_bbcode(bool on);
    const String& get_bbcode() const { return bbcode_; }
    void set_bbcode(const String& bbcode);
    Error parse_bbcode(const String& bbcode);
    Error append_bbcode_checked(const String& bbcode);

    int get_font_size() const { return font_size_; }
    void set_font_size(int size);
    Ref<Font> get_text_font() const;

    // ---- lines and scrolling ------------------------------------------------------------
    // Lines as added (a wrapped line counts once).
    int get_line_count() const { return int(lines_.size()); }
    // Rows on screen after wrapping: all of them, and those that fit the rectangle.
    int get_display_line_count() const;
    int get_visible_line_count() const;
    int get_content_height() const;
    // Scrolls so the line's first row is the top row (clamped to the scroll range).
    void scroll_to_line(int line);
    // The top row shown, and the largest it can be.
    int get_scroll_row() const { return scroll_row_; }
    void set_scroll_row(int row);
    int get_max_scroll_row() const;
    bool is_scroll_active() const { return scroll_active_; }
    void set_scroll_active(bool on);
    // Keeps the last row in view as text is added.
    bool is_scroll_following() const { return scroll_following_; }
    void set_scroll_follow(bool on);
    // Whether the scroll bar shows (scroll active and more rows than fit).
    bool is_scroll_bar_visible() const;

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(const InputEventRef& event) override;
    void _notification(int what) override;

private:
    struct Run {
        String text;
        Color color;
        bool colored = false;
    };
    struct Line {
        std::vector<Run> runs;
        int align = ALIGN_LEFT;
    };
    struct Row {
        std::vector<Run> runs;
        int line = 0;
        int align = ALIGN_LEFT;
        real_t width = 0;
    };
    void changed();
    const std::vector<Row>& rows() const;
    void layout_rows(real_t width, std::vector<Row>& out) const;
    int rows_fitting() const;
    void follow();
    void parse_into(const String& bbcode);

    std::vector<Line> lines_{Line()};
    std::vector<Color> colors_;
    std::vector<int> aligns_;
    std::vector<char> stack_;  // 'c' colour, 'a' alignment, 'n' a tag without effect
    bool bbcode_enabled_ = false;
    String bbcode_;
    int font_size_ = 0;
    mutable Ref<Font> sized_font_;
    int scroll_row_ = 0;
    bool scroll_active_ = true, scroll_following_ = false;
    mutable std::vector<Row> rows_;
    mutable bool rows_dirty_ = true;
    mutable real_t rows_width_ = -1;
};

}  // namespace mx
