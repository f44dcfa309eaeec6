// `UI_Settings`: the war-game settings screen. It shows what the title and the device are,
// the user id in an input box and eight check boxes of the user settings; Back applies them,
// writes the settings file and returns to the previous scene.
#pragma once

#include "engine/scene/Node.h"

class UI_Settings : public mx::Node {
    MX_CLASS(UI_Settings, mx::Node)
public:
    // The preview text of the title and the device.
    mx::String previewText() const;
    void _on_Back_Button_button_up();
    // Writes the screen's values into global_var (Back's first steps, without saving).
    void applySettings();

protected:
    void _ready();

private:
    mx::Node* widget(const mx::String& path) const;
};
