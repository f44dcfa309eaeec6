// `Scene_UI_Frame`: what the army and unit popups share: the choice of one image of a
// faction folder (a left-button release only), the cursor that marks it, the close button,
// and the build of a unit on the war map's selected location.
#pragma once

#include "engine/input/InputEvents.h"
#include "engine/ui/Control.h"

class WarMap;

class Scene_UI_Frame : public mx::Control {
    MX_CLASS(Scene_UI_Frame, mx::Control)
public:
    inline static const mx::String NOTHING_SELECTED = "Nothing selected!";

    // ---- fields -------------------------------------------------------------------------
    mx::WeakRef<mx::Node> cursor_node;
    mx::String selectedUnitType = "";
    mx::String selectedUnitPlayer = "";
    mx::Variant selectedUnitTexture;

    // The selection step: (input event, faction, image name).
    void selectImage(const mx::InputEventRef& event, const mx::String& faction, const mx::String& imageName);
    void _on_Close_Button_button_up();
    bool isSelected() const;

protected:
    void _ready();
    // The folder of the images ("GENERALS" or "UNITS").
    virtual mx::String imageFolder() const { return "UNITS"; }
    // What a choice stores; the image node is the tapped one.
    virtual void storeChoice(mx::Node* image, const mx::String& imageName);
    // The war map a Buy acts on: nullptr when nothing is chosen ("Nothing selected!") or the
    // scene has no war map (silently).
    WarMap* mapForBuy();
    // The war map's new unit of a type on its selected location, for the selected faction,
    // prepared for the running scenario; nullptr (with the reason told) when none is built.
    mx::Node* buildAtSelectedLoc(const mx::String& typeKey);
};
