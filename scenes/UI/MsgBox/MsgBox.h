// The message boxes: `MsgBox` (a text, an optional small picture and a Close button),
// `InputMsgBox` (a question with Yes and No) and `MsgBoxTextScrolling` (a title and a long
// scrolling text with an Exit button). Each is hidden until something shows it and is
// closed only by its own button.
#pragma once

#include "engine/ui/Control.h"

// The look the boxes share: the box itself is the background, a dark panel with a rim.
class MsgBoxPanel : public mx::Control {
    MX_CLASS(MsgBoxPanel, mx::Control)
public:
    mx::Color background = mx::Color(0.12, 0.14, 0.22, 0.96);
    mx::Color rim = mx::Color(0.75, 0.78, 0.9, 1);
protected:
    void _draw() override;
};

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

class InputMsgBox : public MsgBoxPanel {
    MX_CLASS(InputMsgBox, MsgBoxPanel)
public:
    static constexpr int INPUT_NO = 0;
    static constexpr int INPUT_YES = 1;

    void setText(const mx::Variant& value);
    mx::String getText() const;
    void _on_Yes_button_up();
    void _on_No_button_up();

private:
    template <int V>
    int k_() const { return V; }
    void answer(int index);
};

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
