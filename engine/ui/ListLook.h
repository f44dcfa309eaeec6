// The look the list controls (ItemList, Tree) share: the background and the row colours.
#pragma once

#include "engine/ui/Control.h"
#include "engine/ui/StyleBox.h"

namespace mx {

// The "bg" style over the whole control, else the "bg_color" override or a dark grey.
inline void draw_list_background(Control& list) {
    Rect2 whole(Vector2(), list.get_size());
    if (Ref<StyleBox> bg = list.get_stylebox("bg")) bg->draw(&list, whole);
    else list.draw_rect(whole, list.has_color_override("bg_color") ? list.get_color("bg_color") : Color(0.15, 0.15, 0.17, 1));
}

struct ListColors {
    Color text, selected_text, selection;
};

// "font_color", and "font_color_selected" and "selection_color" when overridden (white
// text on blue otherwise).
inline ListColors list_colors(const Control& list) {
    auto pick = [&](const char* name, Color fallback) {
        return list.has_color_override(name) ? list.get_color(name) : fallback;
    };
    return {list.get_color("font_color"), pick("font_color_selected", Color(1, 1, 1, 1)),
            pick("selection_color", Color(0.3, 0.45, 0.7, 1))};
}

}  // namespace mx
