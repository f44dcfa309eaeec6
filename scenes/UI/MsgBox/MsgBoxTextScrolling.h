// `MsgBoxTextScrolling`: a title ("Label") and a long scrolling text ("RichTextLabel")
// with an Exit button that also clears the UI guards.
#pragma once

#include "scenes/UI/MsgBox/MsgBoxPanel.h"

class MsgBoxTextScrolling : public MsgBoxPanel {
    MX_CLASS(MsgBoxTextScrolling, MsgBoxPanel)
public:
    void setText(const mx::Variant& value);
    mx::String getText() const;
    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void show();
    void _on_Exit_button_up();
};
