// The labelled check box: caption, the box's own text and its ticked state.
#include "scenes/UI/Buttons/CheckBox.h"

#include "engine/core/Print.h"
#include "engine/ui/Button.h"
#include "scenes/UI/UiWidgetSupport.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Passes its properties straight to the "Label" and "CheckBox" children and keeps no copy, so a
// read reflects what the child holds at that moment, including ticks made by the user.
MX_REGISTER_CLASS(CheckBox)
void CheckBox::_bind(mx::ClassBinder<CheckBox>& b) {
    b.property("label", &CheckBox::getLabel, &CheckBox::setLabel);
    b.property("description", &CheckBox::getDescription, &CheckBox::setDescription);
    b.property("value", &CheckBox::getValue, &CheckBox::setValue);
    b.method("setLabel", &CheckBox::setLabel);
    b.method("getLabel", &CheckBox::getLabel);
    b.method("setDescription", &CheckBox::setDescription);
    b.method("getDescription", &CheckBox::getDescription);
    b.method("setValue", &CheckBox::setValue);
    b.method("getValue", &CheckBox::getValue);
    b.method("_on_CheckBox_button_up", &CheckBox::_on_CheckBox_button_up);
}

void CheckBox::setLabel(const Variant& value) { set_child_text(this, "Label", value); }
String CheckBox::getLabel() const { return child_text(this, "Label"); }

void CheckBox::setDescription(const Variant& value) {
    // The mx:: qualifier matters: plain CheckBox here is this widget, not the engine's control. An
    // empty value keeps the text the scene gave the box.
    if (auto* box = get_node_as<mx::CheckBox>("CheckBox"); box && !is_empty_value(value))
        box->set_text(clean_text(value.to_string()));
}
String CheckBox::getDescription() const {
    auto* box = get_node_as<mx::CheckBox>("CheckBox");
    return box ? box->get_text() : String();
}

void CheckBox::setValue(const Variant& value) {
    // An empty value leaves the tick as it is and does not clear it.
    if (auto* box = get_node_as<mx::CheckBox>("CheckBox"); box && !is_empty_value(value))
        box->set_pressed(value.to_bool());
}
bool CheckBox::getValue() const {
    auto* box = get_node_as<mx::CheckBox>("CheckBox");
    return box && box->is_pressed();
}

void CheckBox::_on_CheckBox_button_up() {
    // Only logs the state; code that needs the tick reads it through getValue.
    mx::print_line("CheckBox:_on_CheckBox_button_up:" + Variant(getValue()).to_string());
}
