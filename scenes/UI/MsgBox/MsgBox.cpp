// The message box, the yes/no box and the scrolling text box.
#include "scenes/UI/MsgBox/MsgBox.h"

#include "engine/ui/Label.h"
#include "engine/ui/RichTextLabel.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

MX_REGISTER_CLASS(MsgBoxPanel)
void MsgBoxPanel::_bind(mx::ClassBinder<MsgBoxPanel>& b) {}

void MsgBoxPanel::_draw() {
    mx::Rect2 r(mx::Vector2(), get_size());
    draw_rect(r, background);
    draw_rect(r.grow(-1), rim, false, 2);
}


// ---- MsgBox ---------------------------------------------------------------------------------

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
    node_label = Variant(get_node("Label"));
    node_smallimage = Variant(get_node("TextureRect"));
}

void MsgBox::setText(const Variant& value) { set_child_text(this, "Label", value, true); }
String MsgBox::getText() const { return child_text(this, "Label"); }
void MsgBox::_on_Close_Button_button_up() { hide(); }

// ---- InputMsgBox ----------------------------------------------------------------------------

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

// ---- MsgBoxTextScrolling --------------------------------------------------------------------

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
    if (!body || value.is_nil()) return;
    body->set_text(clean_text(value.to_string()));
    body->scroll_to_line(0);
}
String MsgBoxTextScrolling::getText() const { return child_text(this, "RichTextLabel"); }
void MsgBoxTextScrolling::setLabel(const Variant& value) { set_child_text(this, "Label", value); }
String MsgBoxTextScrolling::getLabel() const { return child_text(this, "Label"); }
void MsgBoxTextScrolling::show() { mx::Control::show(); }

void MsgBoxTextScrolling::_on_Exit_button_up() {
    hide();
    if (global_var* g = gv()) {
        g->uxModalMode = false;
        g->uxDisableZoom = false;
    }
    emit_signal("_on_MsgBoxTextScrolling_Exit_Button");
}
