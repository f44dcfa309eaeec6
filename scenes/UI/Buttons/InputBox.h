// `InputBox`: a caption ("Label") and a one-line input ("LineEdit"); Enter in the line
// raises `_on_text_entered(new_text)`.
#pragma once

#include "engine/ui/Control.h"

class InputBox : public mx::Control {
    MX_CLASS(InputBox, mx::Control)
public:
    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void setText(const mx::Variant& value);
    mx::String getText() const;
    void setEditable(const mx::Variant& value);
    bool getEditable() const;  // true when the line is absent
    void setFocus();
    void _on_LineEdit_text_entered(const mx::String& new_text);
};
