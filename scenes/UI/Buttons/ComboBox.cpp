// The labelled combo box.
#include "scenes/UI/Buttons/ComboBox.h"

#include "engine/core/Print.h"
#include "engine/ui/OptionButton.h"
#include "scenes/UI/UiWidgetSupport.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Fills the drop-down with its fixed entries when ready and logs each choice made; the caption
// goes directly to the "Label" child.
MX_REGISTER_CLASS(ComboBox)
void ComboBox::_bind(mx::ClassBinder<ComboBox>& b) {
    b.ready(&ComboBox::_ready);
    b.property("label", &ComboBox::getLabel, &ComboBox::setLabel);
    b.method("setLabel", &ComboBox::setLabel);
    b.method("getLabel", &ComboBox::getLabel);
    b.method("_on_OptionButton_item_selected", &ComboBox::_on_OptionButton_item_selected);
}

void ComboBox::_ready() {
    auto* options = get_node_as<mx::OptionButton>("OptionButton");
    if (!options) return;
    // Drops entries that came with the scene, so the indexes run from 0 to 3 in the order below.
    options->clear();
    for (const char* entry :
         {"We shall go this way", "We shall go that way", "which way shall we go?", "I think we're lost"})
        options->add_item(entry);
    // Comes after the entries are added, since index 0 must exist to be selected.
    options->select(0);
}

void ComboBox::setLabel(const Variant& value) { set_child_text(this, "Label", value); }
String ComboBox::getLabel() const { return child_text(this, "Label"); }

void ComboBox::_on_OptionButton_item_selected(int index) {
    // Looked up again for each event; without the list the log line ends in an empty text.
    auto* options = get_node_as<mx::OptionButton>("OptionButton");
    mx::print_line("OptionButton:_on_OptionButton_item_selected:" +
                   (options ? options->get_item_text(index) : String()));
}
