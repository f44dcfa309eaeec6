// Item lists: items, selection by pointer and keys, row and column layout, scrolling.
#include "engine/ui/ItemList.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvents.h"
#include "engine/render/Font.h"
#include "engine/ui/ListLook.h"
#include "engine/ui/StyleBox.h"
#include "engine/ui/UiActions.h"

namespace mx {

// Keeps a list of text and icon items, lays them out in rows and columns, and handles selection,
// scrolling and drawing. Edits that affect size mark the layout dirty; layout() then runs on the
// next draw, hit test, key press or scroll query and stores a rectangle in each item. Those
// rectangles ignore scrolling, so readers subtract the scroll offset, or add it to a pointer
// position. `current_` is the item the keys and Shift ranges start from and is separate from the
// selected flags; -1 means none. Selecting from code emits no signal; user input does.
MX_REGISTER_CLASS(ItemList)

void ItemList::_bind(ClassBinder<ItemList>& b) {
    b.property("select_mode", &ItemList::get_select_mode, &ItemList::set_select_mode);
    b.property("allow_reselect", &ItemList::get_allow_reselect, &ItemList::set_allow_reselect);
    b.property("allow_rmb_select", &ItemList::get_allow_rmb_select, &ItemList::set_allow_rmb_select);
    b.property("max_columns", &ItemList::get_max_columns, &ItemList::set_max_columns);
    b.property("fixed_column_width", &ItemList::get_fixed_column_width, &ItemList::set_fixed_column_width);
    b.property("same_column_width", &ItemList::is_same_column_width, &ItemList::set_same_column_width);
    b.property("icon_mode", &ItemList::get_icon_mode, &ItemList::set_icon_mode);
    b.property("fixed_icon_size", &ItemList::get_fixed_icon_size, &ItemList::set_fixed_icon_size);
    b.property("v_scroll", &ItemList::get_v_scroll_value, &ItemList::set_v_scroll_value);
    // The values in braces stand in for trailing arguments a caller leaves out: here no icon, and
    // selectable.
    b.method("add_item", &ItemList::add_item, {Variant(), true});
    b.method("add_icon_item", &ItemList::add_icon_item, {true});
    b.method("get_item_count", &ItemList::get_item_count);
    b.method("set_item_text", &ItemList::set_item_text);
    b.method("get_item_text", &ItemList::get_item_text);
    b.method("set_item_icon", &ItemList::set_item_icon);
    b.method("get_item_icon", &ItemList::get_item_icon);
    b.method("set_item_metadata", &ItemList::set_item_metadata);
    b.method("get_item_metadata", &ItemList::get_item_metadata);
    b.method("set_item_selectable", &ItemList::set_item_selectable);
    b.method("is_item_selectable", &ItemList::is_item_selectable);
    b.method("set_item_disabled", &ItemList::set_item_disabled);
    b.method("is_item_disabled", &ItemList::is_item_disabled);
    b.method("set_item_tooltip", &ItemList::set_item_tooltip);
    b.method("get_item_tooltip", &ItemList::get_item_tooltip);
    b.method("set_item_custom_fg_color", &ItemList::set_item_custom_fg_color);
    b.method("set_item_custom_bg_color", &ItemList::set_item_custom_bg_color);
    b.method("move_item", &ItemList::move_item);
    b.method("remove_item", &ItemList::remove_item);
    b.method("clear", &ItemList::clear);
    b.method("sort_items_by_text", &ItemList::sort_items_by_text);
    b.method("select", &ItemList::select, {true});
    b.method("unselect", &ItemList::unselect);
    b.method("unselect_all", &ItemList::unselect_all);
    b.method("is_selected", &ItemList::is_selected);
    b.method("get_selected_items", &ItemList::get_selected_items);
    b.method("is_anything_selected", &ItemList::is_anything_selected);
    b.method("set_max_columns", &ItemList::set_max_columns);
    b.method("get_max_columns", &ItemList::get_max_columns);
    b.method("set_fixed_column_width", &ItemList::set_fixed_column_width);
    b.method("get_item_at_position", &ItemList::get_item_at_position, {false});
    b.method("get_item_rect", &ItemList::get_item_rect);
    b.method("get_v_scroll_value", &ItemList::get_v_scroll_value);
    b.method("set_v_scroll_value", &ItemList::set_v_scroll_value);
    b.method("get_v_scroll_max", &ItemList::get_v_scroll_max);
    b.method("ensure_current_is_visible", &ItemList::ensure_current_is_visible);
    b.method("get_item_custom_fg_color", &ItemList::get_item_custom_fg_color);
    b.method("get_item_custom_bg_color", &ItemList::get_item_custom_bg_color);
    b.method("get_select_mode", &ItemList::get_select_mode);
    b.method("set_select_mode", &ItemList::set_select_mode);
    b.method("get_allow_reselect", &ItemList::get_allow_reselect);
    b.method("set_allow_reselect", &ItemList::set_allow_reselect);
    b.method("get_allow_rmb_select", &ItemList::get_allow_rmb_select);
    b.method("set_allow_rmb_select", &ItemList::set_allow_rmb_select);
    b.method("get_fixed_column_width", &ItemList::get_fixed_column_width);
    b.method("is_same_column_width", &ItemList::is_same_column_width);
    b.method("set_same_column_width", &ItemList::set_same_column_width);
    b.method("get_icon_mode", &ItemList::get_icon_mode);
    b.method("set_icon_mode", &ItemList::set_icon_mode);
    b.method("get_fixed_icon_size", &ItemList::get_fixed_icon_size);
    b.method("set_fixed_icon_size", &ItemList::set_fixed_icon_size);
    b.method("get_current", &ItemList::get_current);
    // The argument names follow the order of the values in the emit_signal() calls of the input
    // code, so both have to change together.
    b.signal("item_selected", {"index"});
    b.signal("multi_selected", {"index", "selected"});
    b.signal("item_activated", {"index"});
    b.signal("item_rmb_selected", {"index", "at_position"});
    b.signal("nothing_selected");
    b.signal("rmb_clicked", {"at_position"});
}

ItemList::ItemList() {
    // Keys reach a control through the focus, so without this the arrow keys would not work.
    // Clipping cuts off rows that are only partly scrolled into view.
    set_focus_mode(FOCUS_ALL);
    set_clip_contents(true);
}

// Reports a bad index under the caller's method name and returns false; the getters then give an
// empty value and the setters do nothing.
bool ItemList::check(int idx, const char* what) const {
    if (idx >= 0 && idx < int(items_.size())) return true;
    print_error("ItemList." + String(what) + "(): index " + std::to_string(idx) + " out of 0.." +
                std::to_string(int(items_.size()) - 1));
    return false;
}

// For edits that can change an item's size or place. Edits of colour or the disabled state call
// update() alone, as the rectangles stay valid.
void ItemList::changed() {
    layout_dirty_ = true;
    update();
}

// A constant counts only if it is overridden on this control; otherwise the caller's fallback
// applies. layout() and _draw() must pass the same fallback for "icon_margin", or text would be
// drawn away from the space measured for it.
int ItemList::sep(const char* name, int fallback) const {
    return has_constant_override(name) ? get_constant(name) : fallback;
}

// ---- items ---------------------------------------------------------------------------------

void ItemList::add_item(const String& text, const Ref<Texture>& icon, bool selectable) {
    Item it;
    it.text = text;
    it.icon = icon;
    it.selectable = selectable;
    items_.push_back(std::move(it));
    changed();
}

void ItemList::add_icon_item(const Ref<Texture>& icon, bool selectable) { add_item("", icon, selectable); }

void ItemList::set_item_text(int idx, const String& text) {
    if (!check(idx, "set_item_text")) return;
    items_[size_t(idx)].text = text;
    changed();
}
String ItemList::get_item_text(int idx) const { return check(idx, "get_item_text") ? items_[size_t(idx)].text : ""; }
void ItemList::set_item_icon(int idx, const Ref<Texture>& icon) {
    if (!check(idx, "set_item_icon")) return;
    items_[size_t(idx)].icon = icon;
    changed();
}
Ref<Texture> ItemList::get_item_icon(int idx) const {
    return check(idx, "get_item_icon") ? items_[size_t(idx)].icon : nullptr;
}
void ItemList::set_item_metadata(int idx, const Variant& meta) {
    if (check(idx, "set_item_metadata")) items_[size_t(idx)].metadata = meta;
}
Variant ItemList::get_item_metadata(int idx) const {
    return check(idx, "get_item_metadata") ? items_[size_t(idx)].metadata : Variant();
}
void ItemList::set_item_selectable(int idx, bool on) {
    if (check(idx, "set_item_selectable")) items_[size_t(idx)].selectable = on;
}
bool ItemList::is_item_selectable(int idx) const {
    return check(idx, "is_item_selectable") && items_[size_t(idx)].selectable;
}
void ItemList::set_item_disabled(int idx, bool on) {
    if (!check(idx, "set_item_disabled")) return;
    items_[size_t(idx)].disabled = on;
    update();
}
bool ItemList::is_item_disabled(int idx) const { return check(idx, "is_item_disabled") && items_[size_t(idx)].disabled; }
void ItemList::set_item_tooltip(int idx, const String& tip) {
    if (check(idx, "set_item_tooltip")) items_[size_t(idx)].tooltip = tip;
}
String ItemList::get_item_tooltip(int idx) const {
    return check(idx, "get_item_tooltip") ? items_[size_t(idx)].tooltip : "";
}
void ItemList::set_item_custom_fg_color(int idx, const Color& c) {
    if (!check(idx, "set_item_custom_fg_color")) return;
    items_[size_t(idx)].fg = c;
    update();
}
Color ItemList::get_item_custom_fg_color(int idx) const {
    return check(idx, "get_item_custom_fg_color") ? items_[size_t(idx)].fg : Color(0, 0, 0, 0);
}
void ItemList::set_item_custom_bg_color(int idx, const Color& c) {
    if (!check(idx, "set_item_custom_bg_color")) return;
    items_[size_t(idx)].bg = c;
    update();
}
Color ItemList::get_item_custom_bg_color(int idx) const {
    return check(idx, "get_item_custom_bg_color") ? items_[size_t(idx)].bg : Color(0, 0, 0, 0);
}

void ItemList::move_item(int from, int to) {
    if (!check(from, "move_item") || !check(to, "move_item")) return;
    Item it = std::move(items_[size_t(from)]);
    items_.erase(items_.begin() + from);
    // `to` is the index the item ends up at, counted after the removal: moving 1 to 3 in A B C D
    // gives A C D B.
    items_.insert(items_.begin() + to, std::move(it));
    if (current_ == from) current_ = to;
    changed();
}

void ItemList::remove_item(int idx) {
    if (!check(idx, "remove_item")) return;
    items_.erase(items_.begin() + idx);
    // The current index follows its item: with 4 current, removing 2 makes it 3, and removing 4
    // itself leaves none.
    if (current_ == idx) current_ = -1;
    else if (current_ > idx) --current_;
    changed();
}

void ItemList::clear() {
    items_.clear();
    current_ = -1;
    scroll_ = 0;
    changed();
}

void ItemList::sort_items_by_text() {
    // Selected flags are part of the items and travel with them, but the current index would point
    // at a different item after the sort, so it is reset. Equal texts keep their order.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.text < b.text; });
    current_ = -1;
    changed();
}

// ---- selection ---------------------------------------------------------------------------------

void ItemList::select(int idx, bool single) {
    if (!check(idx, "select")) return;
    if (single || select_mode_ == SELECT_SINGLE)
        for (Item& it : items_) it.selected = false;
    if (items_[size_t(idx)].selectable) items_[size_t(idx)].selected = true;
    current_ = idx;
    update();
}

// The current index stays, so keys continue from this item. unselect_all() resets it.
void ItemList::unselect(int idx) {
    if (!check(idx, "unselect")) return;
    items_[size_t(idx)].selected = false;
    update();
}

void ItemList::unselect_all() {
    for (Item& it : items_) it.selected = false;
    current_ = -1;
    update();
}

bool ItemList::is_selected(int idx) const { return idx >= 0 && idx < int(items_.size()) && items_[size_t(idx)].selected; }

Array ItemList::get_selected_items() const {
    Array out;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].selected) out.push_back(int64_t(i));
    return out;
}

bool ItemList::is_anything_selected() const {
    return std::any_of(items_.begin(), items_.end(), [](const Item& it) { return it.selected; });
}

void ItemList::set_select_mode(int mode) {
    if (mode != SELECT_SINGLE && mode != SELECT_MULTI) {
        print_error("ItemList.set_select_mode(): mode " + std::to_string(mode) + " refused");
        return;
    }
    select_mode_ = mode;
    if (mode == SELECT_SINGLE) {
        bool seen = false;
        // Going back to single selection keeps the first selected item and clears the rest: with
        // 1, 3 and 4 selected, only 1 remains.
        for (Item& it : items_) {
            if (it.selected && seen) it.selected = false;
            seen = seen || it.selected;
        }
        update();
    }
}

// ---- layout -------------------------------------------------------------------------------------

void ItemList::set_max_columns(int n) {
    // Zero means as many columns as fit the width; a larger number is an upper limit.
    max_columns_ = std::max(0, n);
    changed();
}
void ItemList::set_fixed_column_width(int w) {
    fixed_column_width_ = std::max(0, w);
    changed();
}
void ItemList::set_same_column_width(bool on) {
    same_column_width_ = on;
    changed();
}
void ItemList::set_icon_mode(int mode) {
    icon_mode_ = mode == ICON_MODE_TOP ? ICON_MODE_TOP : ICON_MODE_LEFT;
    changed();
}
void ItemList::set_fixed_icon_size(Vector2 s) {
    fixed_icon_size_ = Vector2(std::max<real_t>(0, s.x), std::max<real_t>(0, s.y));
    changed();
}

// A fixed size applies only when both of its sides are above 0; with (32, 0) each icon keeps its
// own size. Measuring and drawing both use this, so they agree.
Vector2 ItemList::icon_size(const Item& it) const {
    if (!it.icon) return Vector2();
    if (fixed_icon_size_.x > 0 && fixed_icon_size_.y > 0) return fixed_icon_size_;
    return it.icon->get_size();
}

Rect2 ItemList::content_rect() const {
    Rect2 r(Vector2(), get_size());
    if (Ref<StyleBox> bg = get_stylebox("bg")) return bg->content_rect(r);
    // Without a background style, 2 pixels are left free on each side.
    return r.grow(-2);
}

void ItemList::_notification(int what) {
    Control::_notification(what);
    if (what == NOTIFICATION_RESIZED) layout_dirty_ = true;
}

// Items flow left to right into columns of one width, rows as high as their tallest item.
void ItemList::layout() const {
    Rect2 area = content_rect();
    // Const queries call this freely, so it returns at once while nothing is dirty and the area
    // has the same size. It writes the item rectangles and the content height even though it is
    // const.
    if (!layout_dirty_ && laid_out_for_ == area.size) return;
    layout_dirty_ = false;
    laid_out_for_ = area.size;
    Ref<Font> font = get_font("font");
    real_t line_h = font ? font->get_height() : 16;
    int hsep = sep("hseparation", 4), vsep = sep("vseparation", 2), icon_margin = sep("icon_margin", 4);
    std::vector<Vector2> sizes(items_.size());
    real_t widest = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        Vector2 is = icon_size(it);
        Vector2 ts = it.text.empty() || !font ? Vector2() : Vector2(font->get_string_size(it.text).x, line_h);
        Vector2 s;
        if (icon_mode_ == ICON_MODE_LEFT) {
            // The margin counts only when there is both an icon and a text. A 16x16 icon beside a
            // text of 40x14 with the fallback margin of 4 gives 16 + 4 + 40 = 60 by 16, and 64 by
            // 18 with the padding. An item with neither still gets one line of height, so it can
            // be seen and clicked.
            s.x = is.x + (is.x > 0 && ts.x > 0 ? icon_margin : 0) + ts.x;
            s.y = std::max(is.y, ts.y > 0 ? ts.y : (is.y > 0 ? 0 : line_h));
        } else {
            s.x = std::max(is.x, ts.x);
            s.y = is.y + (is.y > 0 && ts.y > 0 ? icon_margin : 0) + (ts.y > 0 ? ts.y : (is.y > 0 ? 0 : line_h));
        }
        sizes[i] = s + Vector2(4, 2);  // padding around the content
        widest = std::max(widest, sizes[i].x);
    }
    real_t col_w = fixed_column_width_ > 0 ? real_t(fixed_column_width_) : widest;
    int cols = 1;
    if (max_columns_ != 1) {
        // The last column needs no separation after it, so one is added to the width before
        // dividing. Three columns of 50 with separation 4 need 158 pixels, and (158 + 4) / 54 = 3.
        // The inner max() avoids a division by zero when the items have no width, the outer one
        // keeps at least one column.
        int fit = std::max(1, int(std::floor((area.size.x + hsep) / std::max<real_t>(1, col_w + hsep))));
        cols = max_columns_ > 0 ? std::min(max_columns_, fit) : fit;
    }
    bool uniform = cols > 1 || fixed_column_width_ > 0 || same_column_width_;
    real_t y = 0;
    for (size_t start = 0; start < items_.size(); start += size_t(cols)) {
        size_t end = std::min(items_.size(), start + size_t(cols));
        real_t row_h = 0;
        for (size_t i = start; i < end; ++i) row_h = std::max(row_h, sizes[i].y);
        for (size_t i = start; i < end; ++i) {
            real_t x = real_t(i - start) * (col_w + hsep);
            // A single column fills the area, so a click to the right of a short text still hits
            // its item. With a fixed or shared width it can also become wider than the area;
            // several columns keep the column width.
            real_t w = cols == 1 && !uniform ? area.size.x : (cols == 1 ? std::max(col_w, area.size.x) : col_w);
            items_[i].rect = Rect2(area.position.x + x, area.position.y + y, w, row_h);
        }
        y += row_h + vsep;
    }
    // The separation after the last row is taken off: three rows of 18 with separation 2 bring y
    // to 60, and the content height is 58.
    content_height_ = items_.empty() ? 0 : y - vsep;
}

// The list scrolls, so its items put no lower limit on its size.
Vector2 ItemList::_get_minimum_size() const { return Vector2(); }

real_t ItemList::get_v_scroll_max() const {
    layout();
    return std::max<real_t>(0, content_height_ - content_rect().size.y);
}

// The stored offset can exceed the range after items are removed or the list grows, so it is
// clamped on reading. Use this instead of `scroll_` wherever positions are computed.
real_t ItemList::get_v_scroll_value() const { return std::clamp<real_t>(scroll_, 0, get_v_scroll_max()); }

void ItemList::set_v_scroll_value(real_t v) {
    // NaN and infinity become 0. The limit comes from the present content, so an offset set while
    // the list is still empty ends up as 0; add the items first.
    real_t nv = std::clamp<real_t>(std::isfinite(v) ? v : 0, 0, get_v_scroll_max());
    if (nv == scroll_) return;
    scroll_ = nv;
    update();
}

Rect2 ItemList::get_item_rect(int idx) const {
    if (!check(idx, "get_item_rect")) return Rect2();
    layout();
    Rect2 r = items_[size_t(idx)].rect;
    // The stored rectangle is in unscrolled content space; the result is where the item appears
    // now, which may be outside the visible area.
    r.position.y -= get_v_scroll_value();
    return r;
}

int ItemList::get_item_at_position(Vector2 position, bool exact) const {
    layout();
    // The point is moved into content space once, rather than shifting each rectangle. With
    // `exact`, a point in the gap between items gives -1.
    Vector2 p = position + Vector2(0, get_v_scroll_value());
    int nearest = -1;
    real_t best = 1e30;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Rect2& r = items_[i].rect;
        if (r.has_point(p)) return int(i);
        if (exact) continue;
        // The clamped point is the nearest one of the rectangle, so its squared distance to `p`
        // ranks the items. Ties go to the lower index, and an empty list gives -1.
        Vector2 c(std::clamp(p.x, r.position.x, r.end().x), std::clamp(p.y, r.position.y, r.end().y));
        real_t d = (c - p).length_squared();
        if (d < best) {
            best = d;
            nearest = int(i);
        }
    }
    return nearest;
}

void ItemList::ensure_current_is_visible() {
    if (current_ < 0 || current_ >= int(items_.size())) return;
    layout();
    Rect2 r = items_[size_t(current_)].rect;
    Rect2 area = content_rect();
    // Both edges are measured from the top of the content area, which makes them scroll offsets.
    // In an area 100 high at offset 0, an item from 110 to 128 ends below it, so the offset
    // becomes 128 - 100 = 28, just enough to show it whole.
    real_t top = r.position.y - area.position.y, bottom = r.end().y - area.position.y;
    real_t v = get_v_scroll_value();
    if (top < v) set_v_scroll_value(top);
    else if (bottom > v + area.size.y) set_v_scroll_value(bottom - area.size.y);
}

// ---- input -------------------------------------------------------------------------------------

void ItemList::emit_select(int idx) {
    if (select_mode_ == SELECT_MULTI) emit_signal("multi_selected", idx, true);
    else emit_signal("item_selected", idx);
}

void ItemList::_gui_input(const InputEventRef& event) {
    // Signal handlers may free this list. The id is kept so the code can check that the object
    // still exists before it touches members after an emit.
    ObjectID self = get_instance_id();
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        if (!mb->pressed) return;
        if (wheel_scroll_list(*this, *mb)) return;
        if (mb->button_index != BUTTON_LEFT && mb->button_index != BUTTON_RIGHT) return;
        int idx = get_item_at_position(mb->position, true);
        // Accepted before any signal, so the click is used up even on empty space or on an item
        // that can't be selected. A disabled or unselectable item emits nothing.
        accept_event();
        if (idx < 0 || !items_[size_t(idx)].selectable || items_[size_t(idx)].disabled) {
            if (idx < 0) {
                if (mb->button_index == BUTTON_LEFT) emit_signal("nothing_selected");
                else emit_signal("rmb_clicked", mb->position);
            }
            return;
        }
        if (mb->button_index == BUTTON_RIGHT) {
            if (allow_rmb_select_) {
                // In multi mode Control adds the item to the selection; without it the item
                // replaces the selection. "item_rmb_selected" follows even when right-click
                // selection is off.
                select(idx, select_mode_ == SELECT_SINGLE || !mb->control);
                emit_select(idx);
                if (!ObjectDB::get_instance(self)) return;
            }
            emit_signal("item_rmb_selected", idx, mb->position);
            return;
        }
        if (select_mode_ == SELECT_MULTI && mb->control) {
            bool on = !items_[size_t(idx)].selected;
            if (on) select(idx, false);
            else unselect(idx);
            // unselect() leaves the current index alone, so it is set here for both cases, and a
            // later Shift range starts at the item clicked last.
            current_ = idx;
            emit_signal("multi_selected", idx, on);
            return;
        }
        if (select_mode_ == SELECT_MULTI && mb->shift && current_ >= 0) {
            // The range runs from the current item to the clicked one in either direction and adds
            // to the selection. The current index is not moved, so another Shift click starts from
            // the same end. With 2 current and selected, 3 selected and 4 disabled, a click on 5
            // emits only for 5.
            int a = std::min(current_, idx), b2 = std::max(current_, idx);
            for (int i = a; i <= b2; ++i)
                if (items_[size_t(i)].selectable && !items_[size_t(i)].disabled && !items_[size_t(i)].selected) {
                    items_[size_t(i)].selected = true;
                    emit_signal("multi_selected", i, true);
                    if (!ObjectDB::get_instance(self)) return;
                }
            update();
            return;
        }
        // Clicking the only selected item changes nothing, so it emits no selection signal unless
        // reselecting is allowed. A double click still activates it.
        bool only_this = items_[size_t(idx)].selected &&
                         std::count_if(items_.begin(), items_.end(), [](const Item& it) { return it.selected; }) == 1;
        if (!only_this || allow_reselect_ || mb->doubleclick) {
            if (!only_this || allow_reselect_) {
                select(idx, true);
                emit_select(idx);
                if (!ObjectDB::get_instance(self)) return;
            }
        }
        if (mb->doubleclick) emit_signal("item_activated", idx);
        return;
    }
    Ref<InputEventKey> as_key = ui_action_as_key(event);  // joypad navigation
    const InputEventKey* key = as_key ? as_key.get() : dynamic_cast<const InputEventKey*>(event.get());
    if (!key || !key->pressed || items_.empty()) return;
    int step = 0;
    layout();
    int cols = 1;
    // Columns are counted as the items sharing the first item's row, which needs the layout call
    // above. Up and Down then move by one row.
    for (size_t i = 1; i < items_.size() && items_[i].rect.position.y == items_[0].rect.position.y; ++i) ++cols;
    switch (key->scancode) {
        case KEY_UP: step = -cols; break;
        case KEY_DOWN: step = cols; break;
        // With one column the step stays 0 and the key is not accepted, so a parent control can
        // still use it.
        case KEY_LEFT: step = cols > 1 ? -1 : 0; break;
        case KEY_RIGHT: step = cols > 1 ? 1 : 0; break;
        case KEY_HOME: step = -int(items_.size()); break;
        case KEY_END: step = int(items_.size()); break;
        case KEY_ENTER:
        case KEY_KP_ENTER:
            if (current_ >= 0) {
                accept_event();
                emit_signal("item_activated", current_);
            }
            return;
        default: return;
    }
    if (step == 0) return;
    accept_event();
    // With no current item, travel starts just outside the list: in one column, Down goes from -1
    // to 0 and Up from the count to the last item. Home and End step by the whole count and rely
    // on the clamp to land on an end.
    int from = current_ < 0 ? (step > 0 ? -1 : int(items_.size())) : current_;
    int to = std::clamp(from + step, 0, int(items_.size()) - 1);
    // Skip items that cannot be selected, in the direction of travel.
    int dir = step > 0 ? 1 : -1;
    while (to >= 0 && to < int(items_.size()) && (!items_[size_t(to)].selectable || items_[size_t(to)].disabled))
        to += dir;
    // When no selectable item is left in that direction the index runs out of range and the
    // selection stays. The key was already accepted, so it does not travel on to a parent.
    if (to < 0 || to >= int(items_.size()) || to == current_) return;
    select(to, true);
    // Scrolling comes before the signal, because the handler may free the list.
    ensure_current_is_visible();
    emit_select(to);
}

// ---- drawing -----------------------------------------------------------------------------------

void ItemList::_draw() {
    layout();
    draw_list_background(*this);
    Rect2 area = content_rect();
    Ref<Font> font = get_font("font");
    real_t scroll = get_v_scroll_value();
    const auto [text_col, sel_text, sel_bg] = list_colors(*this);
    int icon_margin = sep("icon_margin", 4);
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        Rect2 r = it.rect;
        r.position.y -= scroll;
        // Items fully outside the visible area are skipped; those partly inside are drawn whole
        // and cut by the clipping.
        if (r.end().y <= area.position.y || r.position.y >= area.end().y) continue;
        if (it.bg.a > 0) draw_rect(r, it.bg);
        if (it.selected) draw_rect(r, sel_bg);
        Vector2 is = icon_size(it);
        // Half of the (4, 2) padding that layout() added, so the content sits centred in it.
        Vector2 pen = r.position + Vector2(2, 1);
        if (it.icon) {
            Vector2 ip = pen;
            if (icon_mode_ == ICON_MODE_TOP) ip.x = r.position.x + (r.size.x - is.x) * 0.5;
            else ip.y = r.position.y + (r.size.y - is.y) * 0.5;
            draw_texture_rect(it.icon, Rect2(ip, is), false, it.disabled ? Color(1, 1, 1, 0.5) : Color(1, 1, 1, 1));
            if (icon_mode_ == ICON_MODE_LEFT) pen.x += is.x + icon_margin;
            else pen.y += is.y + icon_margin;
        }
        if (!it.text.empty() && font) {
            // A custom colour with alpha 0 counts as unset. One that is set wins over the
            // selection's text colour as well.
            Color c = it.fg.a > 0 ? it.fg : (it.selected ? sel_text : text_col);
            if (it.disabled) c.a *= 0.5;
            real_t line_h = font->get_height();
            real_t ty = icon_mode_ == ICON_MODE_LEFT ? r.position.y + (r.size.y - line_h) * 0.5 : pen.y;
            real_t tx = icon_mode_ == ICON_MODE_TOP
                            ? r.position.x + (r.size.x - font->get_string_size(it.text).x) * 0.5
                            : pen.x;
            // Text is placed by its baseline, hence the ascent added to the top of the line. The
            // last argument limits it to the width left in the item.
            draw_string(font, Vector2(tx, ty + font->get_ascent()), it.text, c, int(r.end().x - tx));
        }
    }
    if (has_focus() && current_ >= 0 && current_ < int(items_.size())) {
        Rect2 r = items_[size_t(current_)].rect;
        r.position.y -= scroll;
        draw_rect(r, Color(1, 1, 1, 0.35), false, 1.0);
    }
    if (real_t max = get_v_scroll_max(); max > 0) {
        // A thin scroll indicator on the right edge.
        Rect2 track(area.end().x - 4, area.position.y, 4, area.size.y);
        // The handle takes the visible share of the content, but at least 8 pixels. An area 100
        // high with a maximum offset of 300 gives 100 * 100 / 400 = 25; at offset 150 it sits (100
        // - 25) * 150 / 300 = 37.5 below the top.
        real_t h = std::max<real_t>(8, track.size.y * area.size.y / (area.size.y + max));
        draw_rect(track, Color(0, 0, 0, 0.3));
        draw_rect(Rect2(track.position.x, track.position.y + (track.size.y - h) * scroll / max, 4, h),
                  Color(0.7, 0.7, 0.75, 0.8));
    }
}

}  // namespace mx
