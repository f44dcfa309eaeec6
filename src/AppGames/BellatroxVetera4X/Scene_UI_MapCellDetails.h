// `Scene_UI_MapCellDetails`: the province map's details popup of the selected village or
// city: its name, its description, the 7 x 7 cells around it in its own tile layer, its
// picture and its six resource values.
#pragma once

#include "engine/ui/Control.h"

class Scene_UI_MapCellDetails : public mx::Control {
    MX_CLASS(Scene_UI_MapCellDetails, mx::Control)
public:
    void show();
    void setTexture(const mx::Variant& texture);
    void _on_ExitButton_button_up();
    // The popup's own tile of the main map's square around a cell (-1 for an empty place).
    static int squareTile(mx::Node* map, mx::Vector2 cell);
};
