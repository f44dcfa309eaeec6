// `ComboBox`: a caption ("Label") and a drop-down list ("OptionButton") filled, when ready,
// with four fixed entries, the first selected.
#pragma once

#include "engine/ui/Control.h"

class ComboBox : public mx::Control {
    MX_CLASS(ComboBox, mx::Control)
public:
    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void _on_OptionButton_item_selected(int index);

private:
    void _ready();
};
