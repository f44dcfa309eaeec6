// `MsgBox`: a text ("Label"), an optional small picture ("TextureRect") and a Close
// button; hidden until an alert shows it, closed only by its button.
#pragma once

#include "scenes/UI/MsgBox/MsgBoxPanel.h"

class MsgBox : public MsgBoxPanel {
    MX_CLASS(MsgBox, MsgBoxPanel)
public:
    mx::Variant node_label;       // the "Label" child
    mx::Variant node_smallimage;  // the "TextureRect" child, or nil

    void setText(const mx::Variant& value);
    mx::String getText() const;
    void _on_Close_Button_button_up();

private:
    void _ready();
};
