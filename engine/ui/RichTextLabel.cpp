// Rich text: coloured runs over lines, wrapped into rows, scrolled by rows.
#include "engine/ui/RichTextLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvents.h"
#include "engine/render/Font.h"
#include "engine/ui/StyleBox.h"

namespace mx {

// Stores text as lines of coloured runs and turns them into wrapped rows only when they are asked
// for. Text goes in through add_text() and newline(), which write with the colour and alignment on
// top of their stacks; parse_into() drives the same calls from tags. changed() marks the cached
// rows stale, rows() rebuilds them, and scrolling, measuring and drawing work on that result.
// changed() has to come before follow(), since follow() needs the new row count. Each method
// leaves at least one line in lines_.
MX_REGISTER_CLASS(RichTextLabel)

void RichTextLabel::_bind(ClassBinder<RichTextLabel>& b) {
    b.property("bbcode_enabled", &RichTextLabel::is_using_bbcode, &RichTextLabel::set_use_bbcode);
    b.property("bbcode_text", &RichTextLabel::get_bbcode, &RichTextLabel::set_bbcode);
    b.property("text", &RichTextLabel::get_text, &RichTextLabel::set_text);
    b.property("font_size", &RichTextLabel::get_font_size, &RichTextLabel::set_font_size);
    b.property("scroll_active", &RichTextLabel::is_scroll_active, &RichTextLabel::set_scroll_active);
    b.property("scroll_following", &RichTextLabel::is_scroll_following, &RichTextLabel::set_scroll_follow);
    b.method("add_text", &RichTextLabel::add_text);
    b.method("append_bbcode", &RichTextLabel::append_bbcode_checked);
    b.method("append_text", &RichTextLabel::append_bbcode_checked);
    b.method("parse_bbcode", &RichTextLabel::parse_bbcode);
    b.method("newline", &RichTextLabel::newline);
    b.method("clear", &RichTextLabel::clear);
    b.method("push_color", &RichTextLabel::push_color);
    b.method("push_align", &RichTextLabel::push_align);
    b.method("pop", &RichTextLabel::pop);
    b.method("remove_line", &RichTextLabel::remove_line);
    b.method("get_text", &RichTextLabel::get_text);
    b.method("set_text", &RichTextLabel::set_text);
    b.method("get_line_count", &RichTextLabel::get_line_count);
    b.method("get_visible_line_count", &RichTextLabel::get_visible_line_count);
    b.method("get_display_line_count", &RichTextLabel::get_display_line_count);
    b.method("get_content_height", &RichTextLabel::get_content_height);
    b.method("scroll_to_line", &RichTextLabel::scroll_to_line);
    b.method("get_scroll_row", &RichTextLabel::get_scroll_row);
    b.method("set_scroll_row", &RichTextLabel::set_scroll_row);
    b.method("is_scroll_bar_visible", &RichTextLabel::is_scroll_bar_visible);
}

// Rows can be wider than the label, as a word is never split, so the drawing is clipped to its
// rectangle.
RichTextLabel::RichTextLabel() { set_clip_contents(true); }

void RichTextLabel::changed() {
    rows_dirty_ = true;
    update();
}

void RichTextLabel::follow() {
    if (scroll_following_) scroll_row_ = get_max_scroll_row();
    else scroll_row_ = std::min(scroll_row_, get_max_scroll_row());
}

// "a\nb" appends "a" to the last line, opens a new one and puts "b" there; a trailing newline
// leaves an empty last line open for the next call.
void RichTextLabel::add_text(const String& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        String part = text.substr(start, nl == String::npos ? String::npos : nl - start);
        if (!part.empty()) {
            Line& line = lines_.back();
            bool colored = !colors_.empty();
            Color c = colored ? colors_.back() : Color(1, 1, 1, 1);
            // Neighbouring text of one colour shares a run. The flag is compared too, so text in
            // an explicit white stays apart from uncoloured text, which _draw() paints in
            // default_color.
            if (!line.runs.empty() && line.runs.back().colored == colored && line.runs.back().color == c)
                line.runs.back().text += part;
            else
                line.runs.push_back(Run{part, c, colored});
        }
        if (nl == String::npos) break;
        newline();
        start = nl + 1;
    }
    changed();
    follow();
}

void RichTextLabel::newline() {
    Line l;
    l.align = aligns_.empty() ? ALIGN_LEFT : aligns_.back();
    lines_.push_back(l);
    changed();
    follow();
}

void RichTextLabel::clear() {
    // One empty line is left, because add_text() and push_align() write to lines_.back().
    lines_.assign(1, Line());
    colors_.clear();
    aligns_.clear();
    stack_.clear();
    scroll_row_ = 0;
    changed();
}

void RichTextLabel::push_color(Color c) {
    colors_.push_back(c);
    stack_.push_back('c');
}

void RichTextLabel::push_align(int align) {
    align = std::clamp(align, 0, 3);
    aligns_.push_back(align);
    stack_.push_back('a');
    // A line that already has text keeps its alignment; the new one then starts with the next
    // newline().
    if (lines_.back().runs.empty()) lines_.back().align = align;
}

// stack_ records the order in which colours, alignments and plain tags were opened, so one pop()
// undoes the latest, of whatever kind. Lines keep the alignment they were given. An empty stack is
// ignored.
void RichTextLabel::pop() {
    if (stack_.empty()) return;
    char k = stack_.back();
    stack_.pop_back();
    if (k == 'c' && !colors_.empty()) colors_.pop_back();
    if (k == 'a' && !aligns_.empty()) aligns_.pop_back();
}

bool RichTextLabel::remove_line(int line) {
    if (line < 0 || line >= int(lines_.size())) return false;
    lines_.erase(lines_.begin() + line);
    if (lines_.empty()) lines_.push_back(Line());
    changed();
    follow();
    return true;
}

String RichTextLabel::get_text() const {
    String out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) out += '\n';
        for (const Run& r : lines_[i].runs) out += r.text;
    }
    return out;
}

void RichTextLabel::set_text(const String& text) {
    clear();
    if (bbcode_enabled_) {
        bbcode_ = text;
        parse_into(text);
    } else {
        add_text(text);
    }
}

void RichTextLabel::set_use_bbcode(bool on) {
    if (on == bbcode_enabled_) return;
    bbcode_enabled_ = on;
    // Switching on replaces the content with the parsed source. set_bbcode() gets bbcode_ itself
    // by reference, which works because clear() leaves that member alone.
    if (on && !bbcode_.empty()) set_bbcode(bbcode_);
}

void RichTextLabel::set_bbcode(const String& bbcode) {
    bbcode_ = bbcode;
    clear();
    if (bbcode_enabled_) parse_into(bbcode);
    else add_text(bbcode);
}

Error RichTextLabel::parse_bbcode(const String& bbcode) {
    clear();
    return append_bbcode_checked(bbcode);
}

void RichTextLabel::append_bbcode(const String& bbcode) { append_bbcode_checked(bbcode); }

Error RichTextLabel::append_bbcode_checked(const String& bbcode) {
    parse_into(bbcode);
    return OK;
}

// Collects plain characters in text and hands them over at each known tag. For
// "[color=red]hot[/color] tea", the colour is pushed, "hot" is added in it, the closing tag pops
// it and the final flush adds " tea" without it.
void RichTextLabel::parse_into(const String& s) {
    String text;
    auto flush = [&] {
        if (!text.empty()) add_text(text);
        text.clear();
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '[') {
            text += s[i++];
            continue;
        }
        size_t close = s.find(']', i);
        if (close == String::npos) {
            text += s.substr(i);
            break;
        }
        String tag = s.substr(i + 1, close - i - 1);
        bool ending = !tag.empty() && tag[0] == '/';
        String name = ending ? tag.substr(1) : tag.substr(0, tag.find('='));
        String value = !ending && tag.find('=') != String::npos ? tag.substr(tag.find('=') + 1) : "";
        static const char* const plain[] = {"b", "i", "u", "s", "code", "url", "indent", "font", "table", "cell", "wave", "shake"};
        bool known_plain = std::find_if(std::begin(plain), std::end(plain), [&](const char* p) { return name == p; }) !=
                           std::end(plain);
        bool known = known_plain || name == "color" || name == "center" || name == "right" || name == "fill" ||
                     name == "left" || name == "img";
        if (!known) {
            text += "[" + tag + "]";  // not a tag of ours: shown as written
            i = close + 1;
            continue;
        }
        // The waiting text belongs to the state before this tag, so it must be added before
        // anything is pushed or popped.
        flush();
        i = close + 1;
        if (ending) {
            // Closes the latest open tag without comparing names, so tags must be nested properly.
            pop();
            continue;
        }
        if (name == "img") {
            // Pictures in text are not drawn; the path is skipped.
            size_t end = s.find("[/img]", i);
            // The closing tag is skipped along with the path. An img tag pushes nothing, so a
            // [/img] reaching pop() would end the tag around it. Without a closing tag the rest of
            // the text is dropped.
            i = end == String::npos ? s.size() : end + 6;
        } else if (name == "color") {
            bool ok = false;
            Color c = color_from(Variant(value), &ok);
            // An unreadable colour still pushes an entry, so that its closing tag has one to take
            // off.
            push_color(ok ? c : Color(1, 1, 1, 1));
        } else if (name == "center") {
            push_align(ALIGN_CENTER);
        } else if (name == "right") {
            push_align(ALIGN_RIGHT);
        } else if (name == "fill") {
            push_align(ALIGN_FILL);
        } else if (name == "left") {
            push_align(ALIGN_LEFT);
        } else {
            // Holds a place for the closing tag: in "[color=red][b]x[/b]y[/color]", [/b] removes
            // this entry and y stays red.
            stack_.push_back('n');
        }
    }
    flush();
}

void RichTextLabel::set_font_size(int size) {
    font_size_ = std::max(0, size);
    sized_font_.reset();
    changed();
}

// A "normal_font" override goes before "font". With font_size_ 0 the font keeps its own size;
// otherwise a resized one is cached until the font's path changes or set_font_size() drops it.
Ref<Font> RichTextLabel::get_text_font() const {
    Ref<Font> f = get_font(has_font_override("normal_font") ? "normal_font" : "font");
    if (!f || font_size_ <= 0 || f->get_size() == font_size_) return f;
    if (!sized_font_ || sized_font_->get_font_path() != f->get_font_path()) sized_font_ = f->with_size(font_size_);
    return sized_font_;
}

// ---- rows --------------------------------------------------------------------------------------

void RichTextLabel::layout_rows(real_t width, std::vector<Row>& out) const {
    out.clear();
    Ref<Font> f = get_text_font();
    if (!f) return;
    for (size_t li = 0; li < lines_.size(); ++li) {
        Row row;
        row.line = int(li);
        row.align = lines_[li].align;
        auto push_piece = [&](const String& piece, const Run& from, real_t w) {
            if (!row.runs.empty() && row.runs.back().colored == from.colored && row.runs.back().color == from.color)
                row.runs.back().text += piece;
            else
                row.runs.push_back(Run{piece, from.color, from.colored});
            row.width += w;
        };
        for (const Run& run : lines_[li].runs) {
            size_t p = 0;
            while (p < run.text.size()) {
                // A word with the spaces after it.
                size_t sp = run.text.find(' ', p);
                size_t end = sp == String::npos ? run.text.size() : run.text.find_first_not_of(' ', sp);
                if (end == String::npos) end = run.text.size();
                String piece = run.text.substr(p, end - p);
                p = end;
                real_t w = f->get_string_size(piece).x;
                String word = piece.substr(0, piece.find_last_not_of(' ') + 1);
                real_t word_w = f->get_string_size(word).x;
                // The test leaves out the trailing spaces, which may hang over the edge: at width
                // 100, a row of 80 still takes a word of 20 whose piece is 25 wide. A word too
                // long for an empty row is placed whole, and a width of 0 or less turns wrapping
                // off.
                if (width > 0 && !row.runs.empty() && row.width + word_w > width) {
                    out.push_back(row);
                    row.runs.clear();
                    row.width = 0;
                    if (word.empty()) continue;  // spaces at a break are dropped
                }
                push_piece(piece, run, w);
            }
        }
        // Also reached by a line without runs, so blank lines take up a row.
        out.push_back(row);
    }
}

const std::vector<RichTextLabel::Row>& RichTextLabel::rows() const {
    real_t width = get_size().x;
    // Height is not part of this check, though the scroll bar test below depends on it, so
    // _notification() has to mark the rows stale on a resize.
    if (!rows_dirty_ && rows_width_ == width) return rows_;
    rows_dirty_ = false;
    rows_width_ = width;
    // Wrapped at full width first, to learn whether a bar is needed; at 200 wide, a second pass
    // then wraps at 192.
    layout_rows(width, rows_);
    // Room for the scroll bar when the rows do not all fit.
    if (scroll_active_ && int(rows_.size()) > rows_fitting() && width > SCROLL_BAR_WIDTH + 2)
        layout_rows(width - SCROLL_BAR_WIDTH - 2, rows_);
    return rows_;
}

int RichTextLabel::rows_fitting() const {
    Ref<Font> f = get_text_font();
    if (!f) return 0;
    real_t h = f->get_height() + get_constant("line_separation");
    if (h <= 0) return 0;
    // The last row needs no separation after it, hence the extra one: with rows of 16, separation
    // 4 and height 76, 80 / 20 gives 4 rows, and 4 * 16 + 3 * 4 is 76.
    return std::max(0, int((get_size().y + get_constant("line_separation")) / h));
}

int RichTextLabel::get_display_line_count() const { return int(rows().size()); }

int RichTextLabel::get_visible_line_count() const {
    return std::min(rows_fitting(), std::max(0, int(rows().size()) - scroll_row_));
}

int RichTextLabel::get_content_height() const {
    Ref<Font> f = get_text_font();
    if (!f) return 0;
    int n = int(rows().size());
    return int(std::ceil(n * f->get_height() + std::max(0, n - 1) * get_constant("line_separation")));
}

int RichTextLabel::get_max_scroll_row() const { return std::max(0, int(rows().size()) - rows_fitting()); }

void RichTextLabel::set_scroll_row(int row) {
    int r = std::clamp(row, 0, get_max_scroll_row());
    if (r == scroll_row_) return;
    scroll_row_ = r;
    update();
}

void RichTextLabel::scroll_to_line(int line) {
    line = std::clamp(line, 0, int(lines_.size()) - 1);
    // A line's rows are consecutive, so the first match is where it begins. Without a font there
    // are no rows and the view stays.
    const std::vector<Row>& rs = rows();
    for (size_t i = 0; i < rs.size(); ++i) {
        if (rs[i].line == line) {
            set_scroll_row(int(i));
            return;
        }
    }
}

void RichTextLabel::set_scroll_active(bool on) {
    scroll_active_ = on;
    changed();
}

void RichTextLabel::set_scroll_follow(bool on) {
    scroll_following_ = on;
    follow();
    update();
}

bool RichTextLabel::is_scroll_bar_visible() const {
    return scroll_active_ && int(rows().size()) > rows_fitting();
}

// The text asks for no room of its own; what does not fit is wrapped, scrolled or clipped.
Vector2 RichTextLabel::_get_minimum_size() const { return Vector2(); }

void RichTextLabel::_notification(int what) {
    Control::_notification(what);
    if (what == NOTIFICATION_RESIZED) {
        rows_dirty_ = true;
        follow();
    }
}

void RichTextLabel::_gui_input(const InputEventRef& event) {
    auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get());
    if (!mb || !mb->pressed || !scroll_active_) return;
    if (mb->button_index == BUTTON_WHEEL_UP) {
        set_scroll_row(scroll_row_ - 3);
        accept_event();
    } else if (mb->button_index == BUTTON_WHEEL_DOWN) {
        set_scroll_row(scroll_row_ + 3);
        accept_event();
    }
}

void RichTextLabel::_draw() {
    Ref<Font> f = get_text_font();
    if (!f) return;
    if (Ref<StyleBox> s = get_stylebox("normal_rich")) s->draw(this, Rect2(Vector2(), get_size()));
    const std::vector<Row>& rs = rows();
    int fit = rows_fitting();
    bool bar = is_scroll_bar_visible();
    real_t width = get_size().x - (bar ? SCROLL_BAR_WIDTH + 2 : 0);
    real_t h = f->get_height(), sep = get_constant("line_separation");
    Color base = get_color("default_color");
    real_t y = 0;
    for (int i = scroll_row_; i < int(rs.size()) && i < scroll_row_ + fit; ++i) {
        const Row& r = rs[size_t(i)];
        real_t x = 0;
        if (r.align == ALIGN_CENTER) x = std::floor((width - r.width) / 2);
        else if (r.align == ALIGN_RIGHT) x = width - r.width;
        for (const Run& run : r.runs) {
            // y is the top of the row, while text is placed by its baseline. The returned advance
            // puts the next run right after this one.
            x += draw_string(f, Vector2(x, y + f->get_ascent()), run.text, run.colored ? run.color : base);
        }
        y += h + sep;
    }
    if (bar && !rs.empty()) {
        Vector2 size = get_size();
        Rect2 track(size.x - SCROLL_BAR_WIDTH, 0, SCROLL_BAR_WIDTH, size.y);
        if (Ref<StyleBox> bg = get_stylebox("bg")) bg->draw(this, track);
        real_t total = real_t(rs.size());
        // The grabber has the share of rows that fit, at least 4 high, and moves over the rest: at
        // height 100 with 5 of 20 rows and scroll_row_ 3, it is 25 high and sits at 75 * 3 / 15 =
        // 15.
        real_t th = std::max<real_t>(4, size.y * fit / total);
        real_t ty = (size.y - th) * (get_max_scroll_row() > 0 ? real_t(scroll_row_) / get_max_scroll_row() : 0);
        if (Ref<StyleBox> fg = get_stylebox("fg")) fg->draw(this, Rect2(track.position.x, ty, SCROLL_BAR_WIDTH, th));
    }
}

}  // namespace mx
