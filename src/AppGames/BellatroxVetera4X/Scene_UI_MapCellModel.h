// `Scene_UI_MapCellModel`: the build popup of a worker's build toolbar: the model to build,
// the terrain under the worker, the model's costs against the current player's stock, and
// the player's answer, raised once as `_on_Exit(output)`.
#pragma once

#include "engine/ui/Control.h"

class Scene_UI_MapCellModel : public mx::Control {
    MX_CLASS(Scene_UI_MapCellModel, mx::Control)
public:
    // ---- fields, set by the opener ------------------------------------------------------
    mx::Variant objClassTemplate;
    mx::String terrainTypeName = "";
    mx::Variant terrainTypeTexture;
    bool output = false;

    void show();
    void setTexture(const mx::Variant& texture);
    void _on_Confirm_Button_button_up();
    void _on_ExitButton_button_up();

private:
    void close(bool answer);
    // Sets one indicator by its test; a failed test hides the confirm button.
    void indicate(const char* row, bool passes, const mx::Variant& shown);
};
