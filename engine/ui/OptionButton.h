// A button that shows one choice of a list and opens the list below itself when pressed.
//
// Items have a text, an optional icon, a whole-number id (the index when added with -1)
// and metadata. A press opens the list as a popup; a click on an item selects it, closes
// the list and emits "item_selected" (index), also for the item already selected; a press
// outside closes the list without a choice. select() from code emits nothing. Adding the
// first item selects it.
#pragma once

#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Button.h"

namespace mx {

class ItemList;

class OptionButton : public Button {
    MX_CLASS(OptionButton, Button)
public:
    OptionButton();
    ~OptionButton() override;

    void add_item(const String& label, int id = -1);
    void add_icon_item(const Ref<Texture>& icon, const String& label, int id = -1);
    // A line between items: never selected, shown as a gap in the list.
    void add_separator();
    void clear();
    void remove_item(int idx);
    int get_item_count() const { return int(items_.size()); }
    // Every item as [text, icon, id, metadata, disabled, separator] (scene files, copies);
    // setting it selects the first item that is not a separator.
    Array get_items() const;
    void set_items(const Array& items);

    // A bad index prints one line and does nothing (getters give the empty value).
    void set_item_text(int idx, const String& text);
    String get_item_text(int idx) const;
    void set_item_icon(int idx, const Ref<Texture>& icon);
    Ref<Texture> get_item_icon(int idx) const;
    void set_item_id(int idx, int id);
    int get_item_id(int idx) const;
    // The index of the first item with `id`, or -1.
    int get_item_index(int id) const;
    void set_item_metadata(int idx, const Variant& meta);
    Variant get_item_metadata(int idx) const;
    void set_item_disabled(int idx, bool on);
    bool is_item_disabled(int idx) const;
    void set_item_tooltip(int idx, const String& tip);
    String get_item_tooltip(int idx) const;

    // -1 clears the selection (the caption empties).
    void select(int idx);
    int get_selected() const { return selected_; }
    int get_selected_id() const;           // -1 when none
    Variant get_selected_metadata() const;  // null when none

    // The list shown as a popup (a child of the button, filled when it opens).
    ItemList* get_popup();
    void show_popup();
    void hide_popup();
    bool is_popup_visible() const;

protected:
    void _pressed() override;
    // While the list is open: Up and Down move through it, Enter chooses, Escape closes.
    void _gui_input(const InputEventRef& event) override;
    real_t _mark_width() const override { return 16; }
    bool _mark_on_left() const override { return false; }
    void _draw_mark(Rect2 content) override;
    Vector2 _get_minimum_size() const override;
    void _notification(int what) override;  // hidden or leaving: the list closes

private:
    struct Item {
        String text;
        Ref<Texture> icon;
        int id = 0;
        Variant metadata;
        bool disabled = false, separator = false;
        String tooltip;
    };
    bool check(int idx, const char* what) const;
    ItemList* open_list() const;  // the popup when made, else nullptr
    void show_selected();  // caption and icon from the selected item
    void chosen(int list_index);

    std::vector<Item> items_;
    int selected_ = -1;
    ObjectID popup_ = 0;
};

}  // namespace mx
