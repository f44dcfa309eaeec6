// A tree of items in one or more columns: each item has per-column text, icon and metadata,
// may be collapsed, and belongs to the Tree that made it (items are objects, not nodes;
// the tree frees them with itself or on clear()).
//
// The pointer: a left press on an item's row selects it ("item_selected", and
// "cell_selected"); a press on the fold arrow of an item with children collapses or
// expands it ("item_collapsed"); a double click, or Enter, emits "item_activated" (and a
// double click "item_double_clicked"). Selecting from code emits nothing.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Control.h"

namespace mx {

class InputEventMouseButton;
class Tree;

class TreeItem : public Object {
    MX_CLASS(TreeItem, Object)
public:
    TreeItem() = default;  // items come from Tree::create_item
    ~TreeItem() override;

    Tree* get_tree() const { return tree_; }
    TreeItem* get_parent() const { return parent_; }
    // The first child, and the next and previous siblings (nullptr at the ends).
    TreeItem* get_children() const { return children_.empty() ? nullptr : children_.front().get(); }
    TreeItem* get_next() const;
    TreeItem* get_prev() const;
    int get_child_count() const { return int(children_.size()); }
    TreeItem* get_child(int idx) const;
    Array get_child_items() const;
    int get_index() const;
    // The next item in display order (depth first), skipping collapsed branches when
    // `visible_only`; nullptr after the last.
    TreeItem* get_next_visible(bool wrap = false) const;
    TreeItem* get_prev_visible(bool wrap = false) const;
    // Frees a child and its subtree.
    void remove_child(TreeItem* child);

    // Per column. A column outside the tree's columns prints one line and does nothing.
    void set_text(int column, const String& text);
    String get_text(int column) const;
    void set_icon(int column, const Ref<Texture>& icon);
    Ref<Texture> get_icon(int column) const;
    void set_icon_max_width(int column, int width);
    int get_icon_max_width(int column) const;
    void set_metadata(int column, const Variant& meta);
    Variant get_metadata(int column) const;
    void set_tooltip(int column, const String& tip);
    String get_tooltip(int column) const;
    void set_custom_color(int column, const Color& c);
    void clear_custom_color(int column);
    Color get_custom_color(int column) const;
    void set_custom_bg_color(int column, const Color& c);
    void clear_custom_bg_color(int column);
    void set_selectable(int column, bool on);
    bool is_selectable(int column) const;
    void set_editable(int column, bool on);
    bool is_editable(int column) const;
    // Selection of one cell, as the tree's select mode allows; emits nothing.
    void select(int column);
    void deselect(int column);
    bool is_selected(int column) const;

    bool is_collapsed() const { return collapsed_; }
    void set_collapsed(bool on);  // emits the tree's "item_collapsed" when it changes
    bool is_visible() const { return visible_; }
    void set_visible(bool on);
    // Its parents are all expanded (and it is shown).
    bool is_shown_in_tree() const;

protected:
    // free() of an item held by its parent or its tree takes it out there (which deletes it).
    bool _defer_free() override;

private:
    friend class Tree;
    struct Cell {
        String text;
        Ref<Texture> icon;
        int icon_max_width = 0;
        Variant metadata;
        String tooltip;
        Color color{0, 0, 0, 0}, bg{0, 0, 0, 0};
        bool selectable = true, editable = false, selected = false;
    };
    Cell* cell(int column, const char* what);
    const Cell* cell(int column, const char* what) const;

    Tree* tree_ = nullptr;
    TreeItem* parent_ = nullptr;
    std::vector<std::unique_ptr<TreeItem>> children_;
    std::vector<Cell> cells_;
    bool collapsed_ = false;
    bool visible_ = true;
};

class Tree : public Control {
    MX_CLASS(Tree, Control)
public:
    enum SelectMode { SELECT_SINGLE = 0, SELECT_ROW = 1, SELECT_MULTI = 2 };

    Tree();
    ~Tree() override;

    // A new item under `parent` at `idx` (-1: last). Without a parent: the root when the
    // tree has none, else a child of the root. An item of another tree is refused (nullptr).
    TreeItem* create_item(TreeItem* parent = nullptr, int idx = -1);
    TreeItem* get_root() const { return root_.get(); }
    void clear();

    int get_columns() const { return columns_; }
    void set_columns(int n);  // 1 to 64
    void set_column_title(int column, const String& title);
    String get_column_title(int column) const;
    bool are_column_titles_visible() const { return titles_visible_; }
    void set_column_titles_visible(bool on);
    void set_column_expand(int column, bool expand);
    void set_column_min_width(int column, int width);
    int get_column_width(int column) const;

    bool is_root_hidden() const { return hide_root_; }
    void set_hide_root(bool on);
    int get_select_mode() const { return select_mode_; }
    void set_select_mode(int mode);
    bool get_allow_reselect() const { return allow_reselect_; }
    void set_allow_reselect(bool on) { allow_reselect_ = on; }
    bool get_allow_rmb_select() const { return allow_rmb_select_; }
    void set_allow_rmb_select(bool on) { allow_rmb_select_ = on; }

    // The focused (last selected) item and column; nullptr / -1 when none.
    TreeItem* get_selected() const;
    int get_selected_column() const;
    // SELECT_MULTI: the next selected item after `from` in display order (from the start
    // with nullptr).
    TreeItem* get_next_selected(TreeItem* from) const;
    // Items in display order that are shown (collapsed branches and a hidden root left out).
    std::vector<TreeItem*> visible_items() const;
    // Item and column under a point in the control's space (scroll applied).
    TreeItem* get_item_at_position(Vector2 position) const;
    int get_column_at_position(Vector2 position) const;
    Rect2 get_item_area_rect(TreeItem* item, int column = -1) const;
    // Scrolls so the item is in view (expanding nothing).
    void scroll_to_item(TreeItem* item);
    void ensure_cursor_is_visible();
    Vector2 get_scroll() const { return Vector2(0, get_v_scroll_value()); }
    real_t get_v_scroll_value() const;
    void set_v_scroll_value(real_t v);
    real_t get_v_scroll_max() const;

    // Engine side (TreeItem).
    void _item_removed(TreeItem* item);
    void _item_changed() { layout_changed(); }
    void _item_collapsed(TreeItem* item);
    void _select_cell(TreeItem* item, int column, bool on);

protected:
    void _draw() override;
    void _gui_input(const InputEventRef& event) override;
    void _notification(int what) override;

private:
    // The shown rows and where each starts (one more entry: the total height), kept until
    // an item, the font or a setting changes, so that scrolling and drawing a long tree
    // look at the rows in view only.
    const std::vector<TreeItem*>& rows() const;
    const std::vector<real_t>& row_tops() const;
    void refresh_rows() const;
    void layout_changed();
    // The first shown row reaching below `y` (in rows from the top of the content).
    size_t row_at_or_after(real_t y) const;
    real_t row_height(const TreeItem* item) const;
    real_t titles_height() const;
    Rect2 content_rect() const;
    int depth_of(const TreeItem* item) const;
    void click_select(TreeItem* item, int column, const InputEventMouseButton& mb);
    void clear_selection(TreeItem* except_item = nullptr, int except_column = -1);
    void emit_selected(TreeItem* item, int column);
    std::vector<real_t> column_widths() const;

    std::unique_ptr<TreeItem> root_;
    int columns_ = 1;
    struct Column {
        String title;
        bool expand = true;
        int min_width = 1;
    };
    std::vector<Column> column_info_{Column()};
    bool titles_visible_ = false;
    bool hide_root_ = false;
    int select_mode_ = SELECT_SINGLE;
    bool allow_reselect_ = false, allow_rmb_select_ = false;
    ObjectID selected_item_ = 0;
    int selected_col_ = -1;
    real_t scroll_ = 0;
    bool clearing_ = false;
    mutable bool rows_valid_ = false;
    mutable std::vector<TreeItem*> rows_;
    mutable std::vector<real_t> tops_;
};

}  // namespace mx
