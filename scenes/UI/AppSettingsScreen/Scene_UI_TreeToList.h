// `Scene_UI_TreeToList`: a tree view on the scene's user-interface layer; Back returns to
// the previous scene, keeping this one.
#pragma once

#include "engine/ui/Control.h"

class Scene_UI_TreeToList : public mx::Control {
    MX_CLASS(Scene_UI_TreeToList, mx::Control)
public:
    inline static const mx::String TREE_PATH = "Scene/UserInterface/UserInterfaceCanvasLayer/HSeparator/Middle/Tree_Panel";

    mx::Variant node_tree;

    void _on_Back_Button_button_up();

private:
    void _ready();
};
