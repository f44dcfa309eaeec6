// The message box.
#include "scenes/UI/MsgBox/MsgBox.h"

#include "scenes/UI/UiWidgetSupport.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Shows a text in a closable panel: the text goes straight to the child label, and the close
// button only hides the box, so it can be shown again with its text kept.
MX_REGISTER_CLASS(MsgBox)
void MsgBox::_bind(mx::ClassBinder<MsgBox>& b) {
    b.ready(&MsgBox::_ready);
    b.property("node_label", &MsgBox::node_label);
    b.property("node_smallimage", &MsgBox::node_smallimage);
    b.method("setText", &MsgBox::setText);
    b.method("getText", &MsgBox::getText);
    b.method("_on_Close_Button_button_up", &MsgBox::_on_Close_Button_button_up);
}

void MsgBox::_ready() {
    // Filled at ready for outside readers; `setText()` and `getText()` find the label by its path
    // instead.
    node_label = Variant(get_node("Label"));
    node_smallimage = Variant(get_node("TextureRect"));
}

void MsgBox::setText(const Variant& value) { set_child_text(this, "Label", value, true); }
String MsgBox::getText() const { return child_text(this, "Label"); }
void MsgBox::_on_Close_Button_button_up() { hide(); }
