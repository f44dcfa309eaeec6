// A list of items (text and icon each) laid out in rows, or in columns when max_columns
// allows, with single or multiple selection and vertical scrolling.
//
// The pointer: a left press on an item selects it and emits "item_selected" (index); a
// double click emits "item_activated" (index), as Enter does for the current item.
// With SELECT_MULTI, Control-click toggles one item and emits "multi_selected" (index,
// selected). Selecting from code (select, unselect) emits nothing. The wheel scrolls.
#pragma once

#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Control.h"

namespace mx {

class ItemList : public Control {
    MX_CLASS(ItemList, Control)
public:
    enum SelectMode { SELECT_SINGLE = 0, SELECT_MULTI = 1 };
    enum IconMode { ICON_MODE_TOP = 0, ICON_MODE_LEFT = 1 };

    ItemList();

    // ---- items ------------------------------------------------------------------------
    void add_item(const String& text, const Ref<Texture>& icon = nullptr, bool selectable = true);
    void add_icon_item(const Ref<Texture>& icon, bool selectable = true);
    int get_item_count() const { return int(items_.size()); }
    // Index checks: a bad index prints one line and does nothing (getters give the empty value).
    void set_item_text(int idx, const String& text);
    String get_item_text(int idx) const;
    void set_item_icon(int idx, const Ref<Texture>& icon);
    Ref<Texture> get_item_icon(int idx) const;
    void set_item_metadata(int idx, const Variant& meta);
    Variant get_item_metadata(int idx) const;
    void set_item_selectable(int idx, bool on);
    bool is_item_selectable(int idx) const;
    void set_item_disabled(int idx, bool on);
    bool is_item_disabled(int idx) const;
    void set_item_tooltip(int idx, const String& tip);
    String get_item_tooltip(int idx) const;
    void set_item_custom_fg_color(int idx, const Color& c);
    Color get_item_custom_fg_color(int idx) const;
    void set_item_custom_bg_color(int idx, const Color& c);
    Color get_item_custom_bg_color(int idx) const;
    void move_item(int from, int to);
    void remove_item(int idx);
    void clear();
    void sort_items_by_text();

    // ---- selection ------------------------------------------------------------------------
    // `single` drops every other selection (always so with SELECT_SINGLE).
    void select(int idx, bool single = true);
    void unselect(int idx);
    void unselect_all();
    bool is_selected(int idx) const;
    Array get_selected_items() const;
    bool is_anything_selected() const;
    int get_select_mode() const { return select_mode_; }
    void set_select_mode(int mode);
    // A press on the only selected item emits "item_selected" again.
    bool get_allow_reselect() const { return allow_reselect_; }
    void set_allow_reselect(bool on) { allow_reselect_ = on; }
    // A right press selects too (it always emits "item_rmb_selected").
    bool get_allow_rmb_select() const { return allow_rmb_select_; }
    void set_allow_rmb_select(bool on) { allow_rmb_select_ = on; }

    // ---- layout -------------------------------------------------------------------------------
    // 1 (the default): one item per row, the full width. 0: as many columns as fit.
    int get_max_columns() const { return max_columns_; }
    void set_max_columns(int n);
    // Column width in pixels; 0 takes the widest item.
    int get_fixed_column_width() const { return fixed_column_width_; }
    void set_fixed_column_width(int w);
    bool is_same_column_width() const { return same_column_width_; }
    void set_same_column_width(bool on);
    int get_icon_mode() const { return icon_mode_; }
    void set_icon_mode(int mode);
    // Icons drawn at this size; (0, 0) keeps each icon's own size.
    Vector2 get_fixed_icon_size() const { return fixed_icon_size_; }
    void set_fixed_icon_size(Vector2 s);
    // Item under a point in the control's space; -1 for none. Not `exact`: the nearest item.
    int get_item_at_position(Vector2 position, bool exact = false) const;
    // The item's rectangle in the control's space (scroll applied).
    Rect2 get_item_rect(int idx) const;

    // ---- scrolling -----------------------------------------------------------------------------
    // Pixels scrolled down, 0 to get_v_scroll_max().
    real_t get_v_scroll_value() const;
    void set_v_scroll_value(real_t v);
    real_t get_v_scroll_max() const;
    // Scrolls so the current item (the last one selected) is in view.
    void ensure_current_is_visible();
    int get_current() const { return current_; }

protected:
    void _draw() override;
    void _gui_input(const InputEventRef& event) override;
    Vector2 _get_minimum_size() const override;
    void _notification(int what) override;

private:
    struct Item {
        String text;
        Ref<Texture> icon;
        Variant metadata;
        bool selectable = true, disabled = false, selected = false;
        String tooltip;
        Color fg{0, 0, 0, 0}, bg{0, 0, 0, 0};  // alpha 0: none
        mutable Rect2 rect;                      // laid out, scroll not applied
    };
    bool check(int idx, const char* what) const;
    void changed();
    void layout() const;
    Vector2 icon_size(const Item& it) const;
    Rect2 content_rect() const;
    void emit_select(int idx);
    int sep(const char* name, int fallback) const;

    std::vector<Item> items_;
    int select_mode_ = SELECT_SINGLE;
    bool allow_reselect_ = false, allow_rmb_select_ = false;
    int max_columns_ = 1;
    int fixed_column_width_ = 0;
    bool same_column_width_ = false;
    int icon_mode_ = ICON_MODE_LEFT;
    Vector2 fixed_icon_size_;
    int current_ = -1;
    real_t scroll_ = 0;
    mutable bool layout_dirty_ = true;
    mutable real_t content_height_ = 0;
    mutable Vector2 laid_out_for_;
};

}  // namespace mx
