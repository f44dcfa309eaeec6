// The titled text editor.
#include "scenes/UI/TextBox/InputTextBox.h"

#include "engine/ui/Label.h"
#include "engine/ui/TextEdit.h"
#include "scenes/UI/UiWidgetSupport.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Offers a label and an editor as the two properties "label" and "text", with the child controls
// as the only storage. Setters clean the text before writing it, so a getter may return something
// other than what was set.
MX_REGISTER_CLASS(InputTextBox)
void InputTextBox::_bind(mx::ClassBinder<InputTextBox>& b) {
    b.property("label", &InputTextBox::getLabel, &InputTextBox::setLabel);
    b.property("text", &InputTextBox::getText, &InputTextBox::setText);
    b.method("setLabel", &InputTextBox::setLabel);
    b.method("getLabel", &InputTextBox::getLabel);
    b.method("setText", &InputTextBox::setText);
    b.method("getText", &InputTextBox::getText);
}

void InputTextBox::setLabel(const Variant& value) {
    // Nil leaves the present title alone; an empty string does replace it.
    if (auto* l = get_node_as<mx::Label>("VBoxContainer/Label"); l && !value.is_nil())
        l->set_text(clean_text(value.to_string()));
}
String InputTextBox::getLabel() const {
    auto* l = get_node_as<mx::Label>("VBoxContainer/Label");
    // A missing child reads as empty text, the same as an empty title.
    return l ? l->get_text() : String();
}
void InputTextBox::setText(const Variant& value) {
    // Same rule as the title: nil keeps what the user has typed.
    if (auto* e = get_node_as<mx::TextEdit>("VBoxContainer/TextEdit"); e && !value.is_nil())
        e->set_text(clean_text(value.to_string()));
}
String InputTextBox::getText() const {
    auto* e = get_node_as<mx::TextEdit>("VBoxContainer/TextEdit");
    return e ? e->get_text() : String();
}
