// `InputTextBox`: a titled multi-line text editor ("VBoxContainer/Label" over
// "VBoxContainer/TextEdit").
#pragma once

#include "engine/ui/Control.h"

class InputTextBox : public mx::Control {
    MX_CLASS(InputTextBox, mx::Control)
public:
    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void setText(const mx::Variant& value);
    mx::String getText() const;
};
