// The yes/no box.
#include "scenes/UI/MsgBox/InputMsgBox.h"

#include "scenes/UI/UiWidgetSupport.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

MX_REGISTER_CLASS(InputMsgBox)
void InputMsgBox::_bind(mx::ClassBinder<InputMsgBox>& b) {
    b.property("INPUT_NO", &InputMsgBox::k_<INPUT_NO>);
    b.property("INPUT_YES", &InputMsgBox::k_<INPUT_YES>);
    b.method("setText", &InputMsgBox::setText);
    b.method("getText", &InputMsgBox::getText);
    b.method("_on_Yes_button_up", &InputMsgBox::_on_Yes_button_up);
    b.method("_on_No_button_up", &InputMsgBox::_on_No_button_up);
    b.signal("_on_InputSelected", {"index"});
}

void InputMsgBox::setText(const Variant& value) { set_child_text(this, "Label", value, true); }
String InputMsgBox::getText() const { return child_text(this, "Label"); }
void InputMsgBox::_on_Yes_button_up() { answer(INPUT_YES); }
void InputMsgBox::_on_No_button_up() { answer(INPUT_NO); }

// The box hides before it tells its listeners, so a follow-up question a listener asks
// from its handler stays on screen.
void InputMsgBox::answer(int index) {
    hide();
    emit_signal("_on_InputSelected", index);
}
