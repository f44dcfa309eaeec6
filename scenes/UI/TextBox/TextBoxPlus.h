// `TextBoxPlus`: a line scroller in the manner of film credits: lines roll up from below
// the bottom edge, can be dragged and paused, and may carry their own colour.
#pragma once

#include "engine/core/Task.h"
#include "engine/ui/Control.h"
#include "scenes/UI/UiWidgetSupport.h"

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
