// `Button_Generic`: a picture button with a caption that goes to a scene through the
// fade-in, or shows a node (optionally setting the UI guards), and may hide its parent.
#pragma once

#include "engine/ui/Control.h"

class Button_Generic : public mx::Control {
    MX_CLASS(Button_Generic, mx::Control)
public:
    mx::String onClickShowNode = "";
    mx::Variant onClickGoToScene;  // a scene path, a loaded scene, or nil
    bool onClickSetModal = false;
    bool onClickDisableZoom = false;
    bool onClickHideParent = false;

    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void setTexture(const mx::Variant& value);
    mx::Variant getTexture() const;
    mx::Node* findOnClickNode() const;
    void _on_TextureButton_button_up();

private:
    void _ready();
    mx::Rect2 captionRect_;  // the caption's place in the scene while widened
};
