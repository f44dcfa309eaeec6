// `TextBox`: a titled read-only rich text ("Label", "RichTextLabel") that can scroll itself
// from the first to the last line and start again, through its "Tween".
#pragma once

#include "engine/ui/Control.h"

class TextBox : public mx::Control {
    MX_CLASS(TextBox, mx::Control)
public:
    bool disabled = false;
    bool scrolling_auto = false;
    mx::String textFileImport = "";

    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void setText(const mx::Variant& value);
    mx::String getText() const;
    void setFontTitle(const mx::Variant& value);
    mx::Variant getFontTitle() const;
    void setFont(const mx::Variant& value);
    mx::Variant getFont() const;
    void setTextCursorTo(const mx::Variant& lineIndex);
    void _on_Tween_tween_all_completed();

private:
    void _ready();
    void start_tween();
};
