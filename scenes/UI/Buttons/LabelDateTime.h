// `LabelDateTime`: the game's date or turn text ("Label") with a small picture
// ("TextureRect"). A left press toggles the game pause and raises `_on_Click(widget)`.
#pragma once

#include "engine/ui/Control.h"

class LabelDateTime : public mx::Control {
    MX_CLASS(LabelDateTime, mx::Control)
public:
    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void setTexture(const mx::Variant& value);
    void set_font_size(int size);
    int get_font_size() const;
    void _on_LabelDateTime_gui_input(const mx::Variant& event);

private:
    void _ready();
    int font_size_ = 0;  // what get_font_size gives while the label is absent
};
