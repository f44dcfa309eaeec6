// The labelled one-line input.
#include "scenes/UI/Buttons/InputBox.h"

#include "engine/ui/LineEdit.h"
#include "scenes/UI/UiWidgetSupport.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Wraps a line edit and its caption so that other code deals with this widget alone: values pass
// through to the children, and the line's Enter event is raised again as the widget's own signal.
MX_REGISTER_CLASS(InputBox)
void InputBox::_bind(mx::ClassBinder<InputBox>& b) {
    b.property("label", &InputBox::getLabel, &InputBox::setLabel);
    b.property("text", &InputBox::getText, &InputBox::setText);
    b.property("editable", &InputBox::getEditable, &InputBox::setEditable);
    b.method("setLabel", &InputBox::setLabel);
    b.method("getLabel", &InputBox::getLabel);
    b.method("setText", &InputBox::setText);
    b.method("getText", &InputBox::getText);
    b.method("setEditable", &InputBox::setEditable);
    b.method("getEditable", &InputBox::getEditable);
    b.method("setFocus", &InputBox::setFocus);
    b.method("_on_LineEdit_text_entered", &InputBox::_on_LineEdit_text_entered);
    b.signal("_on_text_entered", {"new_text"});
}

void InputBox::setLabel(const Variant& value) { set_child_text(this, "Label", value); }
String InputBox::getLabel() const { return child_text(this, "Label"); }

void InputBox::setText(const Variant& value) {
    // An empty value is ignored, so the present text stays. Other values are converted to text and
    // cleaned before they are shown.
    if (auto* line = get_node_as<mx::LineEdit>("LineEdit"); line && !is_empty_value(value))
        line->set_text(clean_text(value.to_string()));
}
String InputBox::getText() const {
    auto* line = get_node_as<mx::LineEdit>("LineEdit");
    return line ? line->get_text() : String();
}

void InputBox::setEditable(const Variant& value) {
    // An empty value leaves the editable state unchanged.
    if (auto* line = get_node_as<mx::LineEdit>("LineEdit"); line && !is_empty_value(value))
        line->set_editable(value.to_bool());
}
bool InputBox::getEditable() const {
    auto* line = get_node_as<mx::LineEdit>("LineEdit");
    return !line || line->is_editable();
}

void InputBox::setFocus() {
    // Focus must go to the inner line, which takes the typing, not to this container.
    if (auto* line = get_node_as<mx::LineEdit>("LineEdit")) line->grab_focus();
}

// Passes on the text as the line reports it, without the clean_text step that setText applies.
void InputBox::_on_LineEdit_text_entered(const String& new_text) { emit_signal("_on_text_entered", new_text); }
