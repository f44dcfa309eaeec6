// `CheckBox`: a caption ("Label") beside a check box ("CheckBox") with its own text. The
// engine already registers "CheckBox" for the check box control, so scene files name this
// widget "CheckBox_Labelled".
#pragma once

#include "engine/ui/Control.h"

class CheckBox : public mx::Control {
    MX_CLASS_NAMED(CheckBox, mx::Control, "CheckBox_Labelled")
public:
    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void setDescription(const mx::Variant& value);
    mx::String getDescription() const;
    void setValue(const mx::Variant& value);
    bool getValue() const;  // false when the check box is absent
    void _on_CheckBox_button_up();
};
