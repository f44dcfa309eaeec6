// The tree-to-list screen.
#include "scenes/UI/AppSettingsScreen/Scene_UI_TreeToList.h"

#include "engine/scene/SceneTree.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using namespace ui_kit;

// Finds the tree panel once, when ready, keeps it in the node_tree property, and hands Back to the
// global scene history.
MX_REGISTER_CLASS(Scene_UI_TreeToList)
void Scene_UI_TreeToList::_bind(mx::ClassBinder<Scene_UI_TreeToList>& b) {
    b.ready(&Scene_UI_TreeToList::_ready);
    b.property("node_tree", &Scene_UI_TreeToList::node_tree);
    b.method("_on_Back_Button_button_up", &Scene_UI_TreeToList::_on_Back_Button_button_up);
}

void Scene_UI_TreeToList::_ready() {
    // TREE_PATH starts at the root of the scene tree, not at this control.
    mx::Node* root = get_tree() ? get_tree()->get_root() : nullptr;
    node_tree = mx::Variant(root ? root->get_node(TREE_PATH) : nullptr);
}

void Scene_UI_TreeToList::_on_Back_Button_button_up() {
    if (global_var* g = gv()) g->goback_scene_deferred(false);
}
