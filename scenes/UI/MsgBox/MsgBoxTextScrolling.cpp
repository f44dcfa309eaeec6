// The scrolling text box.
#include "scenes/UI/MsgBox/MsgBoxTextScrolling.h"

#include "engine/ui/RichTextLabel.h"
#include "scenes/UI/UiWidgetSupport.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Shows a title and a long text that scrolls. Both are written directly into the child nodes and
// read back from them, so the box holds no copy. The exit button closes the box, clears the UI
// guards and then raises a signal.
MX_REGISTER_CLASS(MsgBoxTextScrolling)
void MsgBoxTextScrolling::_bind(mx::ClassBinder<MsgBoxTextScrolling>& b) {
    b.property("label", &MsgBoxTextScrolling::getLabel, &MsgBoxTextScrolling::setLabel);
    b.method("setText", &MsgBoxTextScrolling::setText);
    b.method("getText", &MsgBoxTextScrolling::getText);
    b.method("setLabel", &MsgBoxTextScrolling::setLabel);
    b.method("getLabel", &MsgBoxTextScrolling::getLabel);
    b.method("show", &MsgBoxTextScrolling::show);
    b.method("_on_Exit_button_up", &MsgBoxTextScrolling::_on_Exit_button_up);
    b.signal("_on_MsgBoxTextScrolling_Exit_Button");
}

void MsgBoxTextScrolling::setText(const Variant& value) {
    auto* body = get_node_as<mx::RichTextLabel>("RichTextLabel");
    // Nil leaves the present text alone; an empty string does replace it.
    if (!body || value.is_nil()) return;
    body->set_text(clean_text(value.to_string()));
    // A new text starts at its top, even if the old one was scrolled down.
    body->scroll_to_line(0);
}
String MsgBoxTextScrolling::getText() const { return child_text(this, "RichTextLabel"); }
void MsgBoxTextScrolling::setLabel(const Variant& value) { set_child_text(this, "Label", value); }
String MsgBoxTextScrolling::getLabel() const { return child_text(this, "Label"); }
void MsgBoxTextScrolling::show() { mx::Control::show(); }

void MsgBoxTextScrolling::_on_Exit_button_up() {
    // Listeners run last, so one that shows the box again, or sets a guard, is not undone by the
    // steps here.
    hide();
    clear_ui_guards();
    emit_signal("_on_MsgBoxTextScrolling_Exit_Button");
}
