// Trees: items with per-column cells, folding, selection by pointer and keys, scrolling.
#include "engine/ui/Tree.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvents.h"
#include "engine/render/Font.h"
#include "engine/ui/ListLook.h"
#include "engine/ui/StyleBox.h"
#include "engine/ui/UiActions.h"

namespace mx {

// Keeps a hierarchy of items with one cell per column and shows it as a folding, scrolling,
// selectable list. The tree owns the root and each item owns its children, while items hold plain
// pointers back to their parent and tree. Changes to items are reported to the tree, which drops
// its cached list of shown rows and their tops; the next reader rebuilds both. Drawing, hit
// testing and scrolling all work from that cache, so they agree on where a row lies. Clicks and
// keys change the selection flags in the cells first and emit signals afterwards, since a handler
// may free the tree or the item.
MX_REGISTER_CLASS(TreeItem)
MX_REGISTER_CLASS(Tree)

namespace {
constexpr real_t ITEM_MARGIN = 16;  // indentation per level, also the fold arrow's width
}

// ---- TreeItem --------------------------------------------------------------------------------

void TreeItem::_bind(ClassBinder<TreeItem>& b) {
    b.method("get_tree", &TreeItem::get_tree);
    b.method("get_parent", &TreeItem::get_parent);
    b.method("get_children", &TreeItem::get_children);
    b.method("get_next", &TreeItem::get_next);
    b.method("get_prev", &TreeItem::get_prev);
    b.method("get_child_count", &TreeItem::get_child_count);
    b.method("get_child", &TreeItem::get_child);
    b.method("get_child_items", &TreeItem::get_child_items);
    b.method("get_index", &TreeItem::get_index);
    b.method("get_next_visible", &TreeItem::get_next_visible, {false});
    b.method("get_prev_visible", &TreeItem::get_prev_visible, {false});
    b.method("remove_child", &TreeItem::remove_child);
    b.method("set_text", &TreeItem::set_text);
    b.method("get_text", &TreeItem::get_text);
    b.method("set_icon", &TreeItem::set_icon);
    b.method("get_icon", &TreeItem::get_icon);
    b.method("set_icon_max_width", &TreeItem::set_icon_max_width);
    b.method("set_metadata", &TreeItem::set_metadata);
    b.method("get_metadata", &TreeItem::get_metadata);
    b.method("set_tooltip", &TreeItem::set_tooltip);
    b.method("get_tooltip", &TreeItem::get_tooltip);
    b.method("set_custom_color", &TreeItem::set_custom_color);
    b.method("clear_custom_color", &TreeItem::clear_custom_color);
    b.method("set_custom_bg_color", &TreeItem::set_custom_bg_color);
    b.method("set_selectable", &TreeItem::set_selectable);
    b.method("is_selectable", &TreeItem::is_selectable);
    b.method("set_editable", &TreeItem::set_editable);
    b.method("is_editable", &TreeItem::is_editable);
    b.method("select", &TreeItem::select);
    b.method("deselect", &TreeItem::deselect);
    b.method("is_selected", &TreeItem::is_selected);
    b.method("is_collapsed", &TreeItem::is_collapsed);
    b.method("set_collapsed", &TreeItem::set_collapsed);
    b.method("get_icon_max_width", &TreeItem::get_icon_max_width);
    b.method("get_custom_color", &TreeItem::get_custom_color);
    b.method("clear_custom_bg_color", &TreeItem::clear_custom_bg_color);
    b.method("is_visible", &TreeItem::is_visible);
    b.method("set_visible", &TreeItem::set_visible);
    b.method("is_shown_in_tree", &TreeItem::is_shown_in_tree);
    b.property("collapsed", &TreeItem::is_collapsed, &TreeItem::set_collapsed);
    b.property("visible", &TreeItem::is_visible, &TreeItem::set_visible);
}

// The destructor body calls back into the tree, so the tree must still be alive whenever one of
// its items is destroyed.
TreeItem::~TreeItem() {
    // Children first, so the tree hears of each before its parent goes.
    while (!children_.empty()) children_.pop_back();
    if (tree_) tree_->_item_removed(this);
}

// Hands deletion to whichever object holds the owning pointer: the parent for a child, the tree
// for a root. This item is already destroyed when those calls return, so nothing after them may
// touch a member. False means that neither of them owns the item.
bool TreeItem::_defer_free() {
    if (parent_) {
        parent_->remove_child(this);
        return true;
    }
    if (tree_ && tree_->get_root() == this) {
        tree_->clear();
        return true;
    }
    return false;
}

TreeItem* TreeItem::get_next() const {
    if (!parent_) return nullptr;
    int i = get_index();
    return i + 1 < int(parent_->children_.size()) ? parent_->children_[size_t(i + 1)].get() : nullptr;
}

TreeItem* TreeItem::get_prev() const {
    if (!parent_) return nullptr;
    int i = get_index();
    return i > 0 ? parent_->children_[size_t(i - 1)].get() : nullptr;
}

// A negative index counts from the end: with 3 children, -1 becomes 2, the last one. An index
// still out of range after that gives null.
TreeItem* TreeItem::get_child(int idx) const {
    if (idx < 0) idx += int(children_.size());
    return idx >= 0 && idx < int(children_.size()) ? children_[size_t(idx)].get() : nullptr;
}

Array TreeItem::get_child_items() const {
    Array out;
    for (const auto& c : children_) out.push_back(static_cast<const Object*>(c.get()));
    return out;
}

// Found by a linear search through the parent's children, so get_next() and get_prev() cost the
// same. An item without a parent reports 0.
int TreeItem::get_index() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return int(i);
    return -1;
}

// Steps forward in depth-first order: an open item leads to its first child, otherwise to the next
// sibling of the item or of its nearest ancestor that has one. After the last item it returns
// null, or the topmost ancestor when wrapping.
TreeItem* TreeItem::get_next_visible(bool wrap) const {
    const TreeItem* n = this;
    if (!n->collapsed_ && !n->children_.empty()) return n->children_.front().get();
    while (n) {
        if (TreeItem* s = n->get_next()) return s;
        n = n->parent_;
    }
    if (!wrap) return nullptr;
    const TreeItem* top = this;
    while (top->parent_) top = top->parent_;
    return const_cast<TreeItem*>(top);
}

// The reverse step: the previous sibling's last open descendant, or the parent when there is no
// previous sibling. Wrapping from the topmost item starts the descent at that item itself, so it
// ends on the last item reachable through open ones, or on the same item if it is folded or has no
// children.
TreeItem* TreeItem::get_prev_visible(bool wrap) const {
    TreeItem* p = get_prev();
    if (!p) {
        if (parent_) return parent_;
        if (!wrap) return nullptr;
        p = const_cast<TreeItem*>(this);
    }
    while (!p->collapsed_ && !p->children_.empty()) p = p->children_.back().get();
    return p;
}

void TreeItem::remove_child(TreeItem* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == child) {
            // The pointer is moved out and its slot erased before the item dies, so the list no
            // longer holds an entry for it while its destructor is reporting to the tree.
            std::unique_ptr<TreeItem> gone = std::move(*it);
            children_.erase(it);
            gone.reset();
            if (tree_) tree_->_item_changed();
            return;
        }
    print_error("TreeItem.remove_child(): not a child of this item");
}

// Checks the column and returns its cell, adding missing cells first. Tree.set_columns() doesn't
// visit the items, so cells_ may be shorter than the column count until an access like this one.
// An item without a tree has one column. The pointer is good only until cells_ is resized again.
TreeItem::Cell* TreeItem::cell(int column, const char* what) {
    int n = tree_ ? tree_->get_columns() : 1;
    if (column < 0 || column >= n) {
        print_error("TreeItem." + String(what) + "(): column " + std::to_string(column) + " out of 0.." +
                    std::to_string(n - 1));
        return nullptr;
    }
    if (int(cells_.size()) < n) cells_.resize(size_t(n));
    return &cells_[size_t(column)];
}

// Casting away const lets a getter add the missing cells too, so even reading a text may resize
// cells_.
const TreeItem::Cell* TreeItem::cell(int column, const char* what) const {
    return const_cast<TreeItem*>(this)->cell(column, what);
}

// Expects parameters named `column` and `value` in the function that uses it, and takes the method
// name for the error message from __func__. A refused column changes nothing and doesn't notify
// the tree.
#define MX_CELL_SET(field)                  \
    if (Cell* c = cell(column, __func__)) { \
        c->field = value;                   \
        if (tree_) tree_->_item_changed();  \
    }

void TreeItem::set_text(int column, const String& value) { MX_CELL_SET(text) }
String TreeItem::get_text(int column) const {
    const Cell* c = cell(column, "get_text");
    return c ? c->text : String();
}
void TreeItem::set_icon(int column, const Ref<Texture>& value) { MX_CELL_SET(icon) }
Ref<Texture> TreeItem::get_icon(int column) const {
    const Cell* c = cell(column, "get_icon");
    return c ? c->icon : nullptr;
}
// A limit of 0 or less means the icon keeps its own size. Both row_height() and _draw() apply the
// limit, so it can change the height of the row.
void TreeItem::set_icon_max_width(int column, int value) { MX_CELL_SET(icon_max_width) }
int TreeItem::get_icon_max_width(int column) const {
    const Cell* c = cell(column, "get_icon_max_width");
    return c ? c->icon_max_width : 0;
}
// Neither the metadata nor the tooltip enters the row height or the drawing, so these setters
// don't notify the tree.
void TreeItem::set_metadata(int column, const Variant& value) {
    if (Cell* c = cell(column, "set_metadata")) c->metadata = value;
}
Variant TreeItem::get_metadata(int column) const {
    const Cell* c = cell(column, "get_metadata");
    return c ? c->metadata : Variant();
}
void TreeItem::set_tooltip(int column, const String& value) {
    if (Cell* c = cell(column, "set_tooltip")) c->tooltip = value;
}
String TreeItem::get_tooltip(int column) const {
    const Cell* c = cell(column, "get_tooltip");
    return c ? c->tooltip : String();
}
void TreeItem::set_custom_color(int column, const Color& value) { MX_CELL_SET(color) }
void TreeItem::clear_custom_color(int column) {
    // Zero alpha is the mark for "no custom color": _draw() uses a custom color or background only
    // when its alpha is above 0. Setting a fully transparent color is therefore the same as
    // clearing it.
    Color value(0, 0, 0, 0);
    MX_CELL_SET(color)
}
Color TreeItem::get_custom_color(int column) const {
    const Cell* c = cell(column, "get_custom_color");
    return c ? c->color : Color(0, 0, 0, 0);
}
void TreeItem::set_custom_bg_color(int column, const Color& value) { MX_CELL_SET(bg) }
void TreeItem::clear_custom_bg_color(int column) {
    Color value(0, 0, 0, 0);
    MX_CELL_SET(bg)
}
void TreeItem::set_selectable(int column, bool value) { MX_CELL_SET(selectable) }
bool TreeItem::is_selectable(int column) const {
    const Cell* c = cell(column, "is_selectable");
    return c && c->selectable;
}
void TreeItem::set_editable(int column, bool value) { MX_CELL_SET(editable) }
bool TreeItem::is_editable(int column) const {
    const Cell* c = cell(column, "is_editable");
    return c && c->editable;
}
#undef MX_CELL_SET

// The call to cell() both checks the column and makes sure the cell exists before it is indexed.
// With a tree, the select mode decides which other cells lose their selection; without one, only
// this flag changes. No selection signal is emitted on this path, unlike a click or a key.
void TreeItem::select(int column) {
    if (!cell(column, "select")) return;
    if (tree_) tree_->_select_cell(this, column, true);
    else cells_[size_t(column)].selected = true;
}

void TreeItem::deselect(int column) {
    if (!cell(column, "deselect")) return;
    if (tree_) tree_->_select_cell(this, column, false);
    else cells_[size_t(column)].selected = false;
}

bool TreeItem::is_selected(int column) const {
    const Cell* c = cell(column, "is_selected");
    return c && c->selected;
}

// Setting the present state again returns early, so item_collapsed is emitted only for a real
// change.
void TreeItem::set_collapsed(bool on) {
    if (collapsed_ == on) return;
    collapsed_ = on;
    if (tree_) tree_->_item_collapsed(this);
}

void TreeItem::set_visible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    if (tree_) tree_->_item_changed();
}

// The item's own fold state plays no part, as it hides only the children. With A > B > C, folding
// B makes this false for C but not for B.
bool TreeItem::is_shown_in_tree() const {
    if (!visible_) return false;
    for (const TreeItem* p = parent_; p; p = p->parent_)
        if (p->collapsed_ || !p->visible_) return false;
    return true;
}

// ---- Tree --------------------------------------------------------------------------------------

void Tree::_bind(ClassBinder<Tree>& b) {
    b.property("columns", &Tree::get_columns, &Tree::set_columns);
    b.property("hide_root", &Tree::is_root_hidden, &Tree::set_hide_root);
    b.property("select_mode", &Tree::get_select_mode, &Tree::set_select_mode);
    b.property("allow_reselect", &Tree::get_allow_reselect, &Tree::set_allow_reselect);
    b.property("allow_rmb_select", &Tree::get_allow_rmb_select, &Tree::set_allow_rmb_select);
    b.property("column_titles_visible", &Tree::are_column_titles_visible, &Tree::set_column_titles_visible);
    // The defaults make a script call without arguments create the root, or append to the root's
    // children if there is one already.
    b.method("create_item", &Tree::create_item, {Variant(), -1});
    b.method("get_root", &Tree::get_root);
    b.method("clear", &Tree::clear);
    b.method("set_columns", &Tree::set_columns);
    b.method("get_columns", &Tree::get_columns);
    b.method("set_column_title", &Tree::set_column_title);
    b.method("get_column_title", &Tree::get_column_title);
    b.method("set_column_titles_visible", &Tree::set_column_titles_visible);
    b.method("set_column_expand", &Tree::set_column_expand);
    b.method("set_column_min_width", &Tree::set_column_min_width);
    b.method("get_column_width", &Tree::get_column_width);
    b.method("set_hide_root", &Tree::set_hide_root);
    b.method("is_root_hidden", &Tree::is_root_hidden);
    b.method("set_select_mode", &Tree::set_select_mode);
    b.method("get_selected", &Tree::get_selected);
    b.method("get_selected_column", &Tree::get_selected_column);
    b.method("get_next_selected", &Tree::get_next_selected);
    b.method("get_item_at_position", &Tree::get_item_at_position);
    b.method("get_column_at_position", &Tree::get_column_at_position);
    b.method("get_item_area_rect", &Tree::get_item_area_rect, {-1});
    b.method("scroll_to_item", &Tree::scroll_to_item);
    b.method("ensure_cursor_is_visible", &Tree::ensure_cursor_is_visible);
    b.method("get_scroll", &Tree::get_scroll);
    b.method("get_v_scroll_value", &Tree::get_v_scroll_value);
    b.method("set_v_scroll_value", &Tree::set_v_scroll_value);
    b.method("are_column_titles_visible", &Tree::are_column_titles_visible);
    b.method("get_select_mode", &Tree::get_select_mode);
    b.method("get_allow_reselect", &Tree::get_allow_reselect);
    b.method("set_allow_reselect", &Tree::set_allow_reselect);
    b.method("get_allow_rmb_select", &Tree::get_allow_rmb_select);
    b.method("set_allow_rmb_select", &Tree::set_allow_rmb_select);
    b.method("get_v_scroll_max", &Tree::get_v_scroll_max);
    b.signal("item_selected");
    b.signal("cell_selected");
    b.signal("multi_selected", {"item", "column", "selected"});
    b.signal("item_activated");
    b.signal("item_double_clicked");
    b.signal("item_collapsed", {"item"});
    b.signal("item_rmb_selected", {"position"});
    b.signal("nothing_selected");
}

Tree::Tree() {
    set_focus_mode(FOCUS_ALL);
    set_clip_contents(true);
}

Tree::~Tree() {
    // The items call _item_removed() from their destructors. The flag makes that call return
    // before it requests a redraw from a tree being destroyed, and the explicit reset runs while
    // the members it uses still exist.
    clearing_ = true;
    root_.reset();
}

// Without a parent the first item becomes the root and later ones become its children; idx is
// ignored for the root. An index that is negative or past the end appends: with 3 children, 1
// makes the new item the second, while -1 and 5 both put it last. The tree keeps ownership and the
// returned pointer is only borrowed.
TreeItem* Tree::create_item(TreeItem* parent, int idx) {
    if (parent && parent->tree_ != this) {
        print_error("Tree.create_item(): the parent belongs to another tree");
        return nullptr;
    }
    auto item = std::make_unique<TreeItem>();
    item->tree_ = this;
    item->cells_.resize(size_t(columns_));
    TreeItem* raw = item.get();
    if (!parent) {
        if (!root_) {
            root_ = std::move(item);
            layout_changed();
            return raw;
        }
        parent = root_.get();
    }
    item->parent_ = parent;
    auto& list = parent->children_;
    if (idx < 0 || idx > int(list.size())) list.push_back(std::move(item));
    else list.insert(list.begin() + idx, std::move(item));
    layout_changed();
    return raw;
}

void Tree::clear() {
    // While the flag is set, each dying item only marks the rows stale. The selection, the scroll
    // position and the redraw are then dealt with once, after the whole hierarchy is gone.
    clearing_ = true;
    root_.reset();
    clearing_ = false;
    selected_item_ = 0;
    selected_col_ = -1;
    scroll_ = 0;
    layout_changed();
}

void Tree::_item_removed(TreeItem* item) {
    // Comes before the clearing_ test because rows_ holds plain pointers, one of which may be to
    // this item. The cache must count as stale however the item was removed.
    rows_valid_ = false;
    if (clearing_) return;
    // Called from the item's destructor body, when the object can still give its id. Descendants
    // have reported before it, so a selected item anywhere in a removed branch is caught by its
    // own call.
    if (item->get_instance_id() == selected_item_) {
        selected_item_ = 0;
        selected_col_ = -1;
    }
    update();
}

// The emit comes last because a handler is free to change the tree; the rows are already marked
// stale by then, so whatever it asks for is computed with the new fold state.
void Tree::_item_collapsed(TreeItem* item) {
    layout_changed();
    emit_signal("item_collapsed", static_cast<Object*>(item));
}

void Tree::set_columns(int n) {
    if (n < 1 || n > 64) {
        print_error("Tree.set_columns(): " + std::to_string(n) + " refused; 1 to 64");
        return;
    }
    columns_ = n;
    // Keeps column_info_ exactly columns_ long, which the column setters and column_widths() rely
    // on when indexing. The items' cells are left as they are: missing ones are added on access,
    // and surplus ones keep their content.
    column_info_.resize(size_t(n));
    if (selected_col_ >= n) selected_col_ = n - 1;
    layout_changed();
}

void Tree::set_column_title(int column, const String& title) {
    if (column < 0 || column >= columns_) return;
    column_info_[size_t(column)].title = title;
    update();
}

String Tree::get_column_title(int column) const {
    return column >= 0 && column < columns_ ? column_info_[size_t(column)].title : String();
}

void Tree::set_column_titles_visible(bool on) {
    // The cached row tops start at 0 below the titles and titles_height() is added by their users,
    // so showing or hiding titles needs a redraw but no rebuild of the rows.
    titles_visible_ = on;
    update();
}

void Tree::set_column_expand(int column, bool expand) {
    if (column < 0 || column >= columns_) return;
    column_info_[size_t(column)].expand = expand;
    update();
}

void Tree::set_column_min_width(int column, int width) {
    if (column < 0 || column >= columns_) return;
    // At least 1 pixel, so that a column which doesn't expand never ends up with no width or a
    // negative one.
    column_info_[size_t(column)].min_width = std::max(1, width);
    update();
}

void Tree::set_hide_root(bool on) {
    hide_root_ = on;
    layout_changed();
}

void Tree::set_select_mode(int mode) {
    if (mode < SELECT_SINGLE || mode > SELECT_MULTI) {
        print_error("Tree.set_select_mode(): mode " + std::to_string(mode) + " refused");
        return;
    }
    select_mode_ = mode;
}

// ---- selection -------------------------------------------------------------------------------

TreeItem* Tree::get_selected() const {
    // The selection is stored as an object id rather than a pointer, so an item that has been
    // freed is looked up and not found instead of being dereferenced. The tree check rejects an
    // item belonging elsewhere.
    auto* it = dynamic_cast<TreeItem*>(ObjectDB::get_instance(selected_item_));
    return it && it->tree_ == this ? it : nullptr;
}

int Tree::get_selected_column() const { return get_selected() ? selected_col_ : -1; }

// Meant to be called in a loop: start with null, then pass the last result until null comes back.
// `from` itself is skipped, while the root is tested when starting from null. An item with several
// selected cells is returned once.
TreeItem* Tree::get_next_selected(TreeItem* from) const {
    if (!root_) return nullptr;
    TreeItem* it = from ? from : root_.get();
    bool skip_first = from != nullptr;
    while (it) {
        if (!skip_first)
            for (const auto& c : it->cells_)
                if (c.selected) return it;
        skip_first = false;
        // Depth first over every item, folded or not.
        if (!it->children_.empty()) {
            it = it->children_.front().get();
            continue;
        }
        while (it && !it->get_next()) it = it->parent_;
        if (it) it = it->get_next();
    }
    return nullptr;
}

// Clears the flags on folded and hidden items as well. A negative except_column spares all cells
// of except_item, otherwise just that one cell. selected_item_ and selected_col_ are left alone
// and must be set by the caller.
void Tree::clear_selection(TreeItem* except_item, int except_column) {
    if (!root_) return;
    std::vector<TreeItem*> stack{root_.get()};
    while (!stack.empty()) {
        TreeItem* it = stack.back();
        stack.pop_back();
        for (size_t c = 0; c < it->cells_.size(); ++c)
            if (!(it == except_item && (except_column < 0 || int(c) == except_column))) it->cells_[c].selected = false;
        for (auto& ch : it->children_) stack.push_back(ch.get());
    }
}

// Changes the flags and the cursor, which is the pair selected_item_ and selected_col_, but emits
// no selection signal; the input code does that afterwards. The column must already be within
// range.
void Tree::_select_cell(TreeItem* item, int column, bool on) {
    if (int(item->cells_.size()) < columns_) item->cells_.resize(size_t(columns_));
    if (!on) {
        if (select_mode_ == SELECT_ROW)
            for (auto& c : item->cells_) c.selected = false;
        else item->cells_[size_t(column)].selected = false;
        // Deselecting forgets the cursor only if it was on this cell, or on this item in row mode.
        // In multi mode, other cells can be deselected without moving it.
        if (item->get_instance_id() == selected_item_ && (select_mode_ == SELECT_ROW || column == selected_col_)) {
            selected_item_ = 0;
            selected_col_ = -1;
        }
        update();
        return;
    }
    if (select_mode_ == SELECT_ROW) {
        clear_selection(item, -1);
        for (auto& c : item->cells_) c.selected = true;
    } else if (select_mode_ == SELECT_SINGLE) {
        clear_selection(item, column);
        item->cells_[size_t(column)].selected = true;
    } else {
        // Multi mode adds to the selection without clearing the rest. The cursor moves to the cell
        // selected last.
        item->cells_[size_t(column)].selected = true;
    }
    selected_item_ = item->get_instance_id();
    selected_col_ = column;
    update();
}

void Tree::emit_selected(TreeItem* item, int column) {
    // A handler of the first signal may free this tree. The id is taken beforehand, because
    // reading it from a freed object afterwards would be too late.
    ObjectID self = get_instance_id();
    if (select_mode_ == SELECT_MULTI) {
        emit_signal("multi_selected", static_cast<Object*>(item), column, true);
        return;
    }
    emit_signal("cell_selected");
    if (!ObjectDB::get_instance(self)) return;
    emit_signal("item_selected");
}

// ---- layout ------------------------------------------------------------------------------------

Rect2 Tree::content_rect() const {
    Rect2 r(Vector2(), get_size());
    if (Ref<StyleBox> bg = get_stylebox("bg")) return bg->content_rect(r);
    return r.grow(-2);
}

// The taller of the font and the largest icon, plus the separation. A 64x32 icon limited to a
// width of 16 counts as 32 * 16 / 64 = 8 high, so with a font height of 16 and the default
// separation of 4 the row is 20. The scaling must match the one in _draw(), or icons would outgrow
// their rows.
real_t Tree::row_height(const TreeItem* item) const {
    Ref<Font> font = get_font("font");
    real_t h = font ? font->get_height() : 16;
    for (const auto& c : item->cells_)
        if (c.icon) {
            real_t ih = c.icon->get_size().y;
            if (c.icon_max_width > 0 && c.icon->get_size().x > c.icon_max_width)
                ih = ih * c.icon_max_width / c.icon->get_size().x;
            h = std::max(h, ih);
        }
    int vsep = has_constant_override("vseparation") ? get_constant("vseparation") : 4;
    return h + vsep;
}

real_t Tree::titles_height() const {
    if (!titles_visible_) return 0;
    Ref<Font> font = get_font("font");
    // Of the 6 extra pixels, _draw() puts 3 above the text.
    return (font ? font->get_height() : 16) + 6;
}

// With the root hidden its children are at depth 0, so they begin at the left edge without an
// empty level of indentation.
int Tree::depth_of(const TreeItem* item) const {
    int d = 0;
    for (const TreeItem* p = item->parent_; p; p = p->parent_) ++d;
    return hide_root_ ? d - 1 : d;
}

std::vector<TreeItem*> Tree::visible_items() const { return rows(); }

// For changes to which rows exist or how high they are. Things the cache doesn't hold, such as
// column widths, titles and the selection, need only update().
void Tree::layout_changed() {
    rows_valid_ = false;
    update();
}

void Tree::_notification(int what) {
    Control::_notification(what);
    if (what == NOTIFICATION_THEME_CHANGED) rows_valid_ = false;  // the font sets the row height
}

void Tree::refresh_rows() const {
    rows_valid_ = true;
    rows_.clear();
    // One entry more than there are rows: tops_[i] is where row i starts and tops_[i + 1] where it
    // ends. Rows of 20, 20 and 30 give 0, 20, 40, 70. With no rows the single 0 remains, so back()
    // is valid and gives a total height of 0.
    tops_.assign(1, 0);
    if (!root_) return;
    std::vector<TreeItem*> stack{root_.get()};
    while (!stack.empty()) {
        TreeItem* it = stack.back();
        stack.pop_back();
        // Skipping here, before the children are pushed, takes the whole branch out of the rows.
        if (!it->visible_) continue;
        if (!(it == root_.get() && hide_root_)) {
            rows_.push_back(it);
            tops_.push_back(tops_.back() + row_height(it));
        }
        // A hidden root always shows its children.
        if (it->collapsed_ && !(it == root_.get() && hide_root_)) continue;
        // Pushed in reverse, so that the first child is on top of the stack and rows come out in
        // display order.
        for (auto c = it->children_.rbegin(); c != it->children_.rend(); ++c) stack.push_back(c->get());
    }
}

const std::vector<TreeItem*>& Tree::rows() const {
    if (!rows_valid_) refresh_rows();
    return rows_;
}

const std::vector<real_t>& Tree::row_tops() const {
    if (!rows_valid_) refresh_rows();
    return tops_;
}

// With tops 0, 20, 40, 70, a y of 19 gives row 0 and 20 gives row 1, as a row's end belongs to the
// next row. A y of 70 or more gives 3, the number of rows, so callers must check the result before
// indexing.
size_t Tree::row_at_or_after(real_t y) const {
    const std::vector<real_t>& tops = row_tops();
    // tops[i + 1] is where row i ends: the first row ending past y.
    auto it = std::upper_bound(tops.begin() + 1, tops.end(), y);
    return size_t(it - (tops.begin() + 1));
}

std::vector<real_t> Tree::column_widths() const {
    real_t total = content_rect().size.x;
    std::vector<real_t> w(static_cast<size_t>(columns_));
    real_t fixed = 0;
    int expanding = 0;
    for (int c = 0; c < columns_; ++c) {
        const Column& col = column_info_[size_t(c)];
        if (col.expand) ++expanding;
        else fixed += col.min_width;
    }
    // Expanding columns split evenly what the fixed ones leave: 300 wide with one fixed column of
    // 60 and two expanding ones gives 120 each. A share below a column's min_width is raised to
    // it, so the widths can add up to more than the content area.
    real_t share = expanding ? std::max<real_t>(0, total - fixed) / expanding : 0;
    for (int c = 0; c < columns_; ++c) {
        const Column& col = column_info_[size_t(c)];
        w[size_t(c)] = col.expand ? std::max<real_t>(share, col.min_width) : col.min_width;
    }
    return w;
}

int Tree::get_column_width(int column) const {
    if (column < 0 || column >= columns_) return 0;
    return int(column_widths()[size_t(column)]);
}

// How far the rows reach beyond the space under the titles: rows of 70 in a view of 50 can scroll
// by 20. It is 0 when everything fits.
real_t Tree::get_v_scroll_max() const {
    real_t h = row_tops().back();
    return std::max<real_t>(0, h - (content_rect().size.y - titles_height()));
}

// Clamped on each read because scroll_ isn't adjusted when rows disappear or the control grows,
// and may be beyond the present maximum.
real_t Tree::get_v_scroll_value() const { return std::clamp<real_t>(scroll_, 0, get_v_scroll_max()); }

void Tree::set_v_scroll_value(real_t v) {
    // NaN and infinities become 0 before the clamp, as a NaN would pass through std::clamp and
    // spoil every row position computed from it.
    real_t nv = std::clamp<real_t>(std::isfinite(v) ? v : 0, 0, get_v_scroll_max());
    if (nv == scroll_) return;
    scroll_ = nv;
    update();
}

// In the control's own coordinates with scrolling applied, so the result may lie outside the
// visible area. A column out of range gives the full width of the row. An item that has no row,
// being folded away or hidden, gives an empty rectangle, which scroll_to_item() recognises by its
// zero height.
Rect2 Tree::get_item_area_rect(TreeItem* item, int column) const {
    if (!item) return Rect2();
    Rect2 area = content_rect();
    real_t y = area.position.y + titles_height() - get_v_scroll_value();
    const std::vector<real_t>& tops = row_tops();
    const std::vector<TreeItem*>& shown = rows();
    for (size_t i = 0; i < shown.size(); ++i) {
        TreeItem* it = shown[i];
        real_t h = tops[i + 1] - tops[i];
        if (it == item) {
            if (column < 0 || column >= columns_) return Rect2(area.position.x, y, area.size.x, h);
            std::vector<real_t> w = column_widths();
            real_t x = area.position.x;
            for (int c = 0; c < column; ++c) x += w[size_t(c)];
            return Rect2(x, y, w[size_t(column)], h);
        }
        y += h;
    }
    return Rect2();
}

TreeItem* Tree::get_item_at_position(Vector2 p) const {
    Rect2 area = content_rect();
    real_t top = area.position.y + titles_height();
    if (p.y < top || p.x < area.position.x || p.x >= area.end().x) return nullptr;
    // Converts to the coordinates of the cached tops. With the rows starting at 30 and a scroll of
    // 25, a pointer at y 50 is at 45, which falls in row 2 of tops 0, 20, 40, 70.
    real_t in_rows = p.y - top + get_v_scroll_value();
    size_t i = row_at_or_after(in_rows);
    const std::vector<TreeItem*>& shown = rows();
    return i < shown.size() && in_rows >= row_tops()[i] ? shown[i] : nullptr;
}

int Tree::get_column_at_position(Vector2 p) const {
    Rect2 area = content_rect();
    real_t x = area.position.x;
    std::vector<real_t> w = column_widths();
    for (int c = 0; c < columns_; ++c) {
        if (p.x >= x && p.x < x + w[size_t(c)]) return c;
        x += w[size_t(c)];
    }
    return -1;
}

// Scrolls by the smallest amount that brings the row in: up by what is cut off above the first
// row's place, or down by what is cut off below. A row already in full view causes no movement.
void Tree::scroll_to_item(TreeItem* item) {
    Rect2 r = get_item_area_rect(item);
    if (r.size.y <= 0) return;
    Rect2 area = content_rect();
    real_t top = area.position.y + titles_height();
    real_t v = get_v_scroll_value();
    if (r.position.y < top) set_v_scroll_value(v - (top - r.position.y));
    else if (r.end().y > area.end().y) set_v_scroll_value(v + (r.end().y - area.end().y));
}

void Tree::ensure_cursor_is_visible() {
    if (TreeItem* s = get_selected()) scroll_to_item(s);
}

// ---- input ---------------------------------------------------------------------------------------

void Tree::click_select(TreeItem* item, int column, const InputEventMouseButton& mb) {
    // Row mode treats every click as one on column 0, so that cell's selectable flag decides for
    // the whole row.
    if (select_mode_ == SELECT_ROW) column = 0;
    if (int(item->cells_.size()) < columns_) item->cells_.resize(size_t(columns_));
    if (!item->cells_[size_t(column)].selectable) return;
    // With control held the clicked cell is toggled and the others are kept. This branch emits its
    // own signal because emit_selected() reports only selecting, while here the cell may have been
    // deselected.
    if (select_mode_ == SELECT_MULTI && mb.control) {
        bool on = !item->cells_[size_t(column)].selected;
        _select_cell(item, column, on);
        emit_signal("multi_selected", static_cast<Object*>(item), column, on);
        return;
    }
    // Computed before anything is cleared, as clear_selection() would wipe the very flag being
    // tested.
    bool same = get_selected() == item && selected_col_ == column && item->cells_[size_t(column)].selected;
    if (same && !allow_reselect_) return;
    if (select_mode_ == SELECT_MULTI) clear_selection();
    _select_cell(item, column, true);
    emit_selected(item, column);
}

void Tree::_gui_input(const InputEventRef& event) {
    // Taken up front because the signals below run handlers that may free this tree; it is looked
    // up again before members are used after an emit.
    ObjectID self = get_instance_id();
    if (auto* mb = dynamic_cast<const InputEventMouseButton*>(event.get())) {
        if (!mb->pressed) return;
        if (wheel_scroll_list(*this, *mb)) return;
        if (mb->button_index != BUTTON_LEFT && mb->button_index != BUTTON_RIGHT) return;
        accept_event();
        TreeItem* item = get_item_at_position(mb->position);
        if (!item) {
            if (mb->button_index == BUTTON_LEFT) emit_signal("nothing_selected");
            return;
        }
        // A click to the right of the last column gives -1 and is counted as column 0.
        int column = std::max(0, get_column_at_position(mb->position));
        if (mb->button_index == BUTTON_RIGHT) {
            if (allow_rmb_select_) {
                click_select(item, column, *mb);
                if (!ObjectDB::get_instance(self)) return;
            }
            // Emitted for a right click on an item whether or not such clicks may select;
            // allow_rmb_select_ controls only the selection before it.
            emit_signal("item_rmb_selected", mb->position);
            return;
        }
        // The fold arrow sits in the indentation of column 0.
        real_t indent = content_rect().position.x + depth_of(item) * ITEM_MARGIN;
        // The arrow is 16 pixels wide and starts at the item's indentation: at depth 2 with the
        // content at x = 2, it takes x from 34 up to but not including 50. A click there folds or
        // unfolds and leaves the selection alone.
        if (column == 0 && !item->children_.empty() && mb->position.x >= indent &&
            mb->position.x < indent + ITEM_MARGIN) {
            item->set_collapsed(!item->collapsed_);
            return;
        }
        // The item gets the same treatment as the tree: a selection handler may remove it, and
        // then the double click signals are dropped.
        ObjectID item_id = item->get_instance_id();
        click_select(item, column, *mb);
        if (!ObjectDB::get_instance(self) || !ObjectDB::get_instance(item_id)) return;
        if (mb->doubleclick) {
            emit_signal("item_double_clicked");
            if (!ObjectDB::get_instance(self)) return;
            emit_signal("item_activated");
        }
        return;
    }
    Ref<InputEventKey> as_key = ui_action_as_key(event);  // joypad navigation
    // When the event was converted, `key` points into the object held by as_key, so as_key has to
    // stay in scope for the rest of the function.
    const InputEventKey* key = as_key ? as_key.get() : dynamic_cast<const InputEventKey*>(event.get());
    if (!key || !key->pressed) return;
    TreeItem* sel = get_selected();
    std::vector<TreeItem*> rows = visible_items();
    if (rows.empty()) return;
    auto pos = std::find(rows.begin(), rows.end(), sel);
    // -1 when nothing is selected or the selected item has no row. Both up and down then lead to
    // row 0: max(0, -2) for up, and min(last, 0) for down.
    int idx = pos == rows.end() ? -1 : int(pos - rows.begin());
    int col = std::max(0, selected_col_);
    TreeItem* to = nullptr;
    switch (key->scancode) {
        case KEY_ENTER:
        case KEY_KP_ENTER:
            if (sel) {
                accept_event();
                emit_signal("item_activated");
            }
            return;
        case KEY_UP: to = rows[size_t(std::max(0, idx - 1))]; break;
        case KEY_DOWN: to = rows[size_t(std::min(int(rows.size()) - 1, idx + 1))]; break;
        // The first press folds an open item that has children; on a folded item or a leaf it
        // moves to the parent. A hidden root is never moved to, since it has no row.
        case KEY_LEFT:
            if (sel && !sel->children_.empty() && !sel->collapsed_) {
                accept_event();
                sel->set_collapsed(true);
                return;
            }
            if (sel && sel->parent_ && !(sel->parent_ == root_.get() && hide_root_)) to = sel->parent_;
            break;
        case KEY_RIGHT:
            if (sel && !sel->children_.empty() && sel->collapsed_) {
                accept_event();
                sel->set_collapsed(false);
                return;
            }
            break;
        // Other keys return before accept_event(), so this handler doesn't claim them.
        default: return;
    }
    accept_event();
    // At the first or last row the key is still accepted but nothing is selected again and no
    // signal goes out.
    if (!to || to == sel) return;
    _select_cell(to, select_mode_ == SELECT_ROW ? 0 : col, true);
    // Scrolling comes before the signals, because a handler may free the tree and nothing here may
    // touch it after that.
    ensure_cursor_is_visible();
    emit_selected(to, col);
}

// ---- drawing ------------------------------------------------------------------------------------

void Tree::_draw() {
    draw_list_background(*this);
    Rect2 area = content_rect();
    Ref<Font> font = get_font("font");
    if (!font) return;
    std::vector<real_t> widths = column_widths();
    const auto [text_col, sel_text, sel_bg] = list_colors(*this);
    Color arrow = has_color_override("arrow_color") ? get_color("arrow_color") : Color(0.8, 0.8, 0.8, 1);
    real_t y = area.position.y;
    if (titles_visible_) {
        real_t x = area.position.x, th = titles_height();
        for (int c = 0; c < columns_; ++c) {
            Rect2 r(x, y, widths[size_t(c)], th);
            draw_rect(r, Color(0.25, 0.25, 0.28, 1));
            const String& t = column_info_[size_t(c)].title;
            real_t tw = font->get_string_size(t).x;
            // Centred in its column: a 40 pixel title in a column of 100 starts 30 pixels in. The
            // y passed is the baseline, hence the ascent.
            draw_string(font, Vector2(x + (r.size.x - tw) * 0.5, y + 3 + font->get_ascent()), t, text_col,
                        int(r.size.x));
            x += widths[size_t(c)];
        }
        y += th;
    }
    real_t top = y;
    real_t scroll = get_v_scroll_value();
    const std::vector<TreeItem*>& shown = rows();
    const std::vector<real_t>& tops = row_tops();
    // Rows above the view are skipped at once.
    size_t first = row_at_or_after(scroll);
    // The first row drawn can be partly scrolled away: with a scroll of 25 and tops 0, 20, 40 it
    // is row 1, starting 5 pixels above `top`.
    y = top - scroll + (first < shown.size() ? tops[first] : 0);
    for (size_t i = first; i < shown.size(); ++i) {
        TreeItem* it = shown[i];
        real_t h = tops[i + 1] - tops[i];
        if (y >= area.end().y) break;
        real_t x = area.position.x;
        real_t indent = depth_of(it) * ITEM_MARGIN;
        for (int c = 0; c < columns_; ++c) {
            // Drawing doesn't add missing cells as cell() does, so an item with fewer cells than
            // columns gives null here and that column stays empty.
            const TreeItem::Cell* cell = c < int(it->cells_.size()) ? &it->cells_[size_t(c)] : nullptr;
            Rect2 r(x, y, widths[size_t(c)], h);
            if (cell && cell->bg.a > 0) draw_rect(r, cell->bg);
            // Painted over the cell's own background, so a selected cell shows the selection color
            // on top.
            if (cell && cell->selected) draw_rect(r, sel_bg);
            real_t pen = x + 2;
            if (c == 0) {
                pen = x + indent;
                if (!it->children_.empty()) {
                    // A small triangle: pointing right when collapsed, down when open.
                    Vector2 m(pen + ITEM_MARGIN * 0.5, y + h * 0.5);
                    real_t s = 4;
                    if (it->collapsed_)
                        draw_colored_polygon({m + Vector2(-s / 2, -s), m + Vector2(s / 2 + 1, 0), m + Vector2(-s / 2, s)},
                                             arrow);
                    else
                        draw_colored_polygon({m + Vector2(-s, -s / 2), m + Vector2(s, -s / 2), m + Vector2(0, s / 2 + 1)},
                                             arrow);
                }
                // Added with or without an arrow, so that leaves line up with siblings that have
                // children.
                pen += ITEM_MARGIN;
            }
            if (cell && cell->icon) {
                Vector2 is = cell->icon->get_size();
                if (cell->icon_max_width > 0 && is.x > cell->icon_max_width)
                    is = Vector2(cell->icon_max_width, is.y * cell->icon_max_width / is.x);
                draw_texture_rect(cell->icon, Rect2(pen, y + (h - is.y) * 0.5, is.x, is.y));
                pen += is.x + 4;
            }
            if (cell && !cell->text.empty()) {
                // A custom color takes precedence even on a selected cell; the selection text
                // color applies only where none is set.
                Color col = cell->color.a > 0 ? cell->color : (cell->selected ? sel_text : text_col);
                draw_string(font, Vector2(pen, y + (h - font->get_height()) * 0.5 + font->get_ascent()), cell->text,
                            col, int(r.end().x - pen));
            }
            x += widths[size_t(c)];
        }
        y += h;
    }
    if (real_t max = get_v_scroll_max(); max > 0) {
        // A thin scroll indicator on the right edge, below the titles.
        real_t view = area.end().y - top;
        Rect2 track(area.end().x - 4, top, 4, view);
        // The thumb's share of the track equals the visible share of the rows: a view of 100 with
        // 300 more to scroll gives 100 * 100 / 400 = 25. It is kept at 8 pixels or more so that it
        // can be seen in a very long tree.
        real_t h = std::max<real_t>(8, view * view / (view + max));
        draw_rect(track, Color(0, 0, 0, 0.3));
        // The thumb travels over the track less its own height, so it touches the bottom exactly
        // at the maximum scroll. In the same example a scroll of 150 puts it at 75 * 150 / 300 =
        // 37.5.
        draw_rect(Rect2(track.position.x, top + (view - h) * get_v_scroll_value() / max, 4, h),
                  Color(0.7, 0.7, 0.75, 0.8));
    }
}

}  // namespace mx
