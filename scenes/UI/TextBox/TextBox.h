// Text widgets: `InputTextBox` (a titled multi-line editor), `TextBox` (a titled
// read-only rich text that can scroll itself from the first to the last line and start
// again) and `TextBoxPlus` (a line scroller in the manner of film credits: lines roll up
// from below the bottom edge, can be dragged and paused, and may carry their own colour).
#pragma once

#include "engine/core/Task.h"
#include "engine/ui/Control.h"
#include "scenes/UI/UiWidgetSupport.h"

class InputTextBox : public mx::Control {
    MX_CLASS(InputTextBox, mx::Control)
public:
    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void setText(const mx::Variant& value);
    mx::String getText() const;
};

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

class TextBoxPlus : public mx::Control {
    MX_CLASS(TextBoxPlus, mx::Control)
public:
    bool disabled = false;
    bool scrolling_auto = true;
    double speed = 40;
    int CHARS_MAX_TO_SPACE = 50;
    mx::String textFileImport = "";

    mx::Array lineBuffer;  // the text after cutting, one entry per line node
    double lineContainer_default_y = 0;
    bool scrolling_pause = false;

    void setText(const mx::Variant& txt);
    void init();
    mx::Node* lineContainer() const { return get_node("LineContainer"); }

private:
    void _ready();
    mx::Task ready_after_idle_frame();
    void _process(double delta);
    void _input(const mx::InputEventRef& event);
    bool inited_ = false;
    ui_kit::OnceLog log_;
};
