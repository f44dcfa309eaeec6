// Option buttons: the items, the selected one on the caption, and the popup list.
#include "engine/ui/OptionButton.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputEvents.h"
#include "engine/render/Font.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/UiActions.h"

namespace mx {

// Keeps a vector of items and the index of the chosen one, and shows them in two places: the
// button's own caption and icon, and an ItemList that is refilled each time it opens. A press goes
// through _pressed() to show_popup(), which adds one row per item, so a row number is also an item
// index. A click on a row and the Enter key both end in chosen(), which closes the list, selects
// and emits. The list takes no focus, so keys arrive at the button and _gui_input() moves the
// list's current row.
MX_REGISTER_CLASS(OptionButton)

void OptionButton::_bind(ClassBinder<OptionButton>& b) {
    // Set items before selected: select() rejects an index past the current list, and set_items()
    // puts the selection back on the first item that is not a separator.
    b.property("items", &OptionButton::get_items, &OptionButton::set_items);
    b.property("selected", &OptionButton::get_selected, &OptionButton::select);
    b.method("add_item", &OptionButton::add_item, {-1});
    b.method("add_icon_item", &OptionButton::add_icon_item, {-1});
    b.method("add_separator", &OptionButton::add_separator);
    b.method("clear", &OptionButton::clear);
    b.method("remove_item", &OptionButton::remove_item);
    b.method("get_item_count", &OptionButton::get_item_count);
    b.method("set_item_text", &OptionButton::set_item_text);
    b.method("get_item_text", &OptionButton::get_item_text);
    b.method("set_item_icon", &OptionButton::set_item_icon);
    b.method("get_item_icon", &OptionButton::get_item_icon);
    b.method("set_item_id", &OptionButton::set_item_id);
    b.method("get_item_id", &OptionButton::get_item_id);
    b.method("get_item_index", &OptionButton::get_item_index);
    b.method("set_item_metadata", &OptionButton::set_item_metadata);
    b.method("get_item_metadata", &OptionButton::get_item_metadata);
    b.method("set_item_disabled", &OptionButton::set_item_disabled);
    b.method("is_item_disabled", &OptionButton::is_item_disabled);
    b.method("set_item_tooltip", &OptionButton::set_item_tooltip);
    b.method("get_item_tooltip", &OptionButton::get_item_tooltip);
    b.method("select", &OptionButton::select);
    b.method("get_selected", &OptionButton::get_selected);
    b.method("get_selected_id", &OptionButton::get_selected_id);
    b.method("get_selected_metadata", &OptionButton::get_selected_metadata);
    b.method("get_popup", &OptionButton::get_popup);
    b.method("show_popup", &OptionButton::show_popup);
    b.method("get_items", &OptionButton::get_items);
    b.method("set_items", &OptionButton::set_items);
    b.method("hide_popup", &OptionButton::hide_popup);
    b.method("is_popup_visible", &OptionButton::is_popup_visible);
    b.signal("item_selected", {"index"});
    b.signal("item_focused", {"index"});
}

OptionButton::OptionButton() {
    set_action_mode(ACTION_MODE_BUTTON_PRESS);
    set_text_align(ALIGN_LEFT);
    set_focus_mode(FOCUS_ALL);
}

OptionButton::~OptionButton() = default;

ItemList* OptionButton::get_popup() {
    // The list is remembered by instance id, not by pointer, so if it was freed elsewhere the
    // lookup fails and a new one is made below.
    if (auto* list = dynamic_cast<ItemList*>(ObjectDB::get_instance(popup_))) return list;
    // Made on first use, so a button that was never opened has no child of its own.
    auto* list = new ItemList();
    list->set_name("PopupList");
    list->set_as_toplevel(true);
    list->set_z_as_relative(false);
    list->set_z_index(CanvasItem::Z_MAX);
    list->set_focus_mode(FOCUS_NONE);  // keys stay with the button while the list is open
    list->set_allow_reselect(true);
    list->hide();
    add_child(list);
    popup_ = list->get_instance_id();
    list->connect_fn("item_selected", this, [this](const Array& a) { chosen(a[0].to_int()); });
    return list;
}

ItemList* OptionButton::open_list() const { return dynamic_cast<ItemList*>(ObjectDB::get_instance(popup_)); }

bool OptionButton::check(int idx, const char* what) const {
    if (idx >= 0 && idx < int(items_.size())) return true;
    print_error("OptionButton." + String(what) + "(): index " + std::to_string(idx) + " out of 0.." +
                std::to_string(int(items_.size()) - 1));
    return false;
}

// ---- items ---------------------------------------------------------------------------------------

void OptionButton::add_icon_item(const Ref<Texture>& icon, const String& label, int id) {
    Item it;
    it.text = label;
    it.icon = icon;
    // The size is read before the push, so it is the index the new item will get: the third item
    // added with -1 has id 2.
    it.id = id < 0 ? int(items_.size()) : id;
    items_.push_back(std::move(it));
    // Separators leave selected_ at -1, so the first real item is selected even when separators
    // come before it. The same happens to the next item added after clear() or select(-1).
    if (selected_ < 0) select(int(items_.size()) - 1);
    minimum_size_changed();
}

void OptionButton::add_item(const String& label, int id) { add_icon_item(nullptr, label, id); }

void OptionButton::add_separator() {
    Item it;
    it.separator = true;
    it.disabled = true;
    it.id = -1;
    items_.push_back(std::move(it));
}

void OptionButton::clear() {
    items_.clear();
    select(-1);
    minimum_size_changed();
}

void OptionButton::remove_item(int idx) {
    if (!check(idx, "remove_item")) return;
    items_.erase(items_.begin() + idx);
    if (selected_ == idx) select(items_.empty() ? -1 : std::min(idx, int(items_.size()) - 1));
    else if (selected_ > idx) --selected_;
    minimum_size_changed();
}

Array OptionButton::get_items() const {
    Array out;
    for (const Item& it : items_)
        out.push_back(Array{it.text, Variant(std::shared_ptr<Object>(it.icon)), it.id, it.metadata, it.disabled, it.separator});
    return out;
}

void OptionButton::set_items(const Array& items) {
    // Items are built aside and moved in only after the whole array has been read, so a malformed
    // entry leaves the old items, the selection and an open list as they were.
    std::vector<Item> next;
    for (int i = 0; i < items.size(); ++i) {
        const Variant& v = items[i];
        if (v.get_type() != Variant::ARRAY || v.to_array().size() < 1) {
            print_error("OptionButton.set_items(): item " + std::to_string(i) +
                        " is not [text, icon, id, metadata, disabled, separator]");
            return;
        }
        Array a = v.to_array();
        Item it;
        it.text = a[0].to_string();
        if (a.size() > 1) it.icon = std::dynamic_pointer_cast<Texture>(a[1].to_shared_object());
        // A missing or nil id falls back to the position: ["Red"] as the second entry gets id 1. A
        // negative id given here is kept, unlike in add_icon_item().
        it.id = a.size() > 2 && !a[2].is_nil() ? int(a[2].to_int()) : i;
        if (a.size() > 3) it.metadata = a[3];
        if (a.size() > 4) it.disabled = a[4].to_bool();
        if (a.size() > 5) it.separator = a[5].to_bool();
        it.disabled = it.disabled || it.separator;
        next.push_back(std::move(it));
    }
    // An open list still has rows for the old items, and their numbers would pick the wrong new
    // ones.
    hide_popup();
    items_ = std::move(next);
    selected_ = -1;
    // Stops at the first item that is not a separator, disabled or not; an empty array or one of
    // separators alone leaves -1.
    for (size_t i = 0; i < items_.size() && selected_ < 0; ++i)
        if (!items_[i].separator) selected_ = int(i);
    show_selected();
    minimum_size_changed();
}

void OptionButton::set_item_text(int idx, const String& text) {
    if (!check(idx, "set_item_text")) return;
    items_[size_t(idx)].text = text;
    if (idx == selected_) show_selected();
    minimum_size_changed();
}

String OptionButton::get_item_text(int idx) const { return check(idx, "get_item_text") ? items_[size_t(idx)].text : ""; }

void OptionButton::set_item_icon(int idx, const Ref<Texture>& icon) {
    if (!check(idx, "set_item_icon")) return;
    items_[size_t(idx)].icon = icon;
    if (idx == selected_) show_selected();
}

Ref<Texture> OptionButton::get_item_icon(int idx) const {
    return check(idx, "get_item_icon") ? items_[size_t(idx)].icon : nullptr;
}

void OptionButton::set_item_id(int idx, int id) {
    if (check(idx, "set_item_id")) items_[size_t(idx)].id = id;
}

int OptionButton::get_item_id(int idx) const { return check(idx, "get_item_id") ? items_[size_t(idx)].id : -1; }

int OptionButton::get_item_index(int id) const {
    // Separators made by add_separator() have id -1; skipping them keeps a search for -1 from
    // landing on a gap.
    for (size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].separator && items_[i].id == id) return int(i);
    return -1;
}

void OptionButton::set_item_metadata(int idx, const Variant& meta) {
    if (check(idx, "set_item_metadata")) items_[size_t(idx)].metadata = meta;
}

Variant OptionButton::get_item_metadata(int idx) const {
    return check(idx, "get_item_metadata") ? items_[size_t(idx)].metadata : Variant();
}

void OptionButton::set_item_disabled(int idx, bool on) {
    if (!check(idx, "set_item_disabled")) return;
    // A separator stays disabled whatever is asked, because the arrow keys and chosen() test only
    // this flag.
    items_[size_t(idx)].disabled = on || items_[size_t(idx)].separator;
}

bool OptionButton::is_item_disabled(int idx) const {
    return check(idx, "is_item_disabled") && items_[size_t(idx)].disabled;
}

void OptionButton::set_item_tooltip(int idx, const String& tip) {
    if (!check(idx, "set_item_tooltip")) return;
    items_[size_t(idx)].tooltip = tip;
}

String OptionButton::get_item_tooltip(int idx) const {
    return check(idx, "get_item_tooltip") ? items_[size_t(idx)].tooltip : "";
}

// ---- selection -------------------------------------------------------------------------------------

void OptionButton::select(int idx) {
    if (idx < -1 || idx >= int(items_.size())) {
        print_error("OptionButton.select(): index " + std::to_string(idx) + " out of -1.." +
                    std::to_string(int(items_.size()) - 1));
        return;
    }
    // Pointing at a separator is ignored without a message and the earlier selection stays. A
    // disabled item can still be selected from code.
    if (idx >= 0 && items_[size_t(idx)].separator) return;
    selected_ = idx;
    show_selected();
}

int OptionButton::get_selected_id() const { return selected_ >= 0 ? items_[size_t(selected_)].id : -1; }

Variant OptionButton::get_selected_metadata() const {
    return selected_ >= 0 ? items_[size_t(selected_)].metadata : Variant();
}

void OptionButton::show_selected() {
    if (selected_ < 0) {
        set_text("");
        set_button_icon(nullptr);
    } else {
        set_text(items_[size_t(selected_)].text);
        set_button_icon(items_[size_t(selected_)].icon);
    }
}

// ---- the popup -------------------------------------------------------------------------------------

void OptionButton::_pressed() {
    if (is_popup_visible()) hide_popup();
    else show_popup();
}

void OptionButton::show_popup() {
    if (items_.empty() || !is_inside_tree()) return;
    ItemList* list = get_popup();
    list->clear();
    for (const Item& it : items_) {
        int i = list->get_item_count();
        // Separators get a row too, which keeps row numbers equal to item indices.
        list->add_item(it.text, it.icon, !it.separator);
        list->set_item_disabled(i, it.disabled);
        if (!it.tooltip.empty()) list->set_item_tooltip(i, it.tooltip);
    }
    // Below the button, as wide as the button or the widest item, as tall as the items
    // need but no taller than the room left under the button (at least three rows).
    Rect2 r = get_global_rect();
    list->set_position(Vector2(r.position.x, r.end().y));
    // The huge height is for measuring only: it gives the rows ample space at the final width
    // before their extent is read below.
    list->set_size(Vector2(std::max(r.size.x, list->get_minimum_size().x), 100000));
    Rect2 last = list->get_item_rect(list->get_item_count() - 1);
    // Adding the scroll value turns the last row's bottom into a height counted from the top of
    // the content.
    real_t want = last.end().y + list->get_v_scroll_value() + 4;
    real_t room = list->get_parent_area_size().y - r.end().y;
    real_t three = list->get_item_rect(0).size.y * 3 + 4;
    // With want 204 and three 64, a room of 150 gives 150 and the rest is reached by scrolling,
    // while a room of 30 gives 64 and the list runs past the parent area. A short list with want
    // 44 stays at 44.
    list->set_size(Vector2(list->get_size().x, std::max(std::min(want, room), std::min(want, three))));
    if (selected_ >= 0) list->select(selected_);
    else list->unselect_all();
    list->show();
    list->ensure_current_is_visible();
    gui::push_modal(list);
}

void OptionButton::hide_popup() {
    // Looked up with open_list() rather than get_popup(), so that hiding does not create a list.
    ItemList* list = open_list();
    if (!list || !list->is_visible()) return;
    gui::remove_modal(list);
    list->hide();
}

bool OptionButton::is_popup_visible() const {
    ItemList* list = open_list();
    return list && list->is_visible();
}

void OptionButton::_gui_input(const InputEventRef& event) {
    Ref<InputEventKey> as_key = ui_action_as_key(event);  // joypad navigation
    // The raw pointer is either the event itself or the one as_key holds, which lives until this
    // method returns.
    const InputEventKey* key = as_key ? as_key.get() : dynamic_cast<const InputEventKey*>(event.get());
    if (as_key && as_key->scancode == KEY_ENTER && !is_popup_visible() && !is_disabled()) {
        accept_event();  // the pad's accept opens the list, as Enter does
        show_popup();
        return;
    }
    ItemList* list = open_list();
    if (key && key->pressed && list && list->is_visible()) {
        int n = int(items_.size());
        int cur = list->get_current();
        switch (key->scancode) {
            case KEY_UP:
            case KEY_DOWN: {
                int step = key->scancode == KEY_UP ? -1 : 1;
                // With no current row the search starts just outside the list, so the first step
                // lands on an end: with n = 5, Down goes from -1 to 0 and Up from 5 to 4.
                int i = cur < 0 ? (step > 0 ? -1 : n) : cur;
                for (i += step; i >= 0 && i < n && items_[size_t(i)].disabled; i += step) {}
                accept_event();
                // No enabled row is left in that direction: the key is used up but the current row
                // stays, with no wrap to the other end.
                if (i < 0 || i >= n) return;
                list->select(i);
                list->ensure_current_is_visible();
                emit_signal("item_focused", i);
                return;
            }
            case KEY_ENTER:
            case KEY_KP_ENTER:
                accept_event();
                if (cur >= 0) chosen(cur);
                return;
            case KEY_ESCAPE:
                accept_event();
                // Closing this way leaves selected_ alone, so the earlier choice stands.
                hide_popup();
                return;
            default: break;
        }
    }
    Button::_gui_input(event);
}

void OptionButton::chosen(int list_index) {
    if (list_index < 0 || list_index >= int(items_.size()) || items_[size_t(list_index)].disabled) return;
    hide_popup();
    // Selected before the signal, so a handler calling get_selected() reads the new index and
    // finds the list closed.
    select(list_index);
    emit_signal("item_selected", list_index);
}

void OptionButton::_notification(int what) {
    Button::_notification(what);
    // The visibility notification comes for showing as well as for hiding, hence the is_visible()
    // test. Closing here also takes the list off the modal stack, which it joined in show_popup().
    if ((what == NOTIFICATION_VISIBILITY_CHANGED && !is_visible()) || what == NOTIFICATION_EXIT_TREE) hide_popup();
}

void OptionButton::_draw_mark(Rect2 content) {
    // A small downward triangle at the right end.
    Vector2 m(get_size().x - 12, content.position.y + content.size.y * 0.5);
    Color c = is_disabled() ? get_color("font_color_disabled") : get_color("font_color");
    draw_colored_polygon({m + Vector2(-4, -2), m + Vector2(4, -2), m + Vector2(0, 3)}, c);
}

Vector2 OptionButton::_get_minimum_size() const {
    Vector2 m = Button::_get_minimum_size();
    // Wide enough for the longest item, not only the one shown.
    Ref<Font> f = get_button_font();
    if (f && !get_clip_text()) {
        real_t shown = f->get_string_size(get_text()).x, widest = shown;
        for (const Item& it : items_) widest = std::max(widest, f->get_string_size(it.text).x);
        // Only the excess over the shown caption is added to the button's own minimum: a caption
        // of 30 and a widest item of 50 add 20. Since widest starts at shown, the addition is not
        // negative.
        m.x += std::ceil(widest - shown);
    }
    return m;
}

}  // namespace mx
