// The list-details screen.
#include "scenes/UI/AppSettingsScreen/Scene_UI_ListDetails.h"

#include "engine/scene/SceneTree.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::Variant;
using namespace ui_kit;

// The screen looks up its widgets once in _ready() and keeps them as bound properties, so other
// code can reach them by name. Its two buttons pass control to global_var, one to go back and one
// to open the new-game scene. When the scene is loaded, the list's current selection goes through
// the same handler as a pick by the user. That step reads node_list, so _ready() has to run first.
MX_REGISTER_CLASS(Scene_UI_ListDetails)
void Scene_UI_ListDetails::_bind(mx::ClassBinder<Scene_UI_ListDetails>& b) {
    b.ready(&Scene_UI_ListDetails::_ready);
    b.property("node_list", &Scene_UI_ListDetails::node_list);
    b.property("node_poster", &Scene_UI_ListDetails::node_poster);
    b.property("node_textBox", &Scene_UI_ListDetails::node_textBox);
    b.property("node_newGame", &Scene_UI_ListDetails::node_newGame);
    b.method("_on_Back_Button_button_up", &Scene_UI_ListDetails::_on_Back_Button_button_up);
    b.method("_on_NewGame_Button_button_up", &Scene_UI_ListDetails::_on_NewGame_Button_button_up);
    b.method("_on_Scene__on_Scene_Loaded", &Scene_UI_ListDetails::_on_Scene__on_Scene_Loaded);
    b.method("_on_ListContainer_Panel__on_ItemList_item_selected",
             &Scene_UI_ListDetails::_on_ListContainer_Panel__on_ItemList_item_selected);
}

void Scene_UI_ListDetails::_ready() {
    mx::Node* root = get_tree() ? get_tree()->get_root() : nullptr;
    // Paths start at the tree root, not at this node, so the lookup depends on where the interface
    // sits in the whole tree. Without a root the properties hold a null object.
    auto at = [root](const mx::String& rel) { return Variant(root ? root->get_node(UI_PATH + rel) : nullptr); };
    // These assignments replace whatever was stored in the four properties before the node became
    // ready.
    node_list = at("Middle/ListContainer_Panel");
    node_poster = at("Middle/Poster");
    node_textBox = at("Middle/TextBoxPlus");
    node_newGame = at("Bottom/ButtonToolbar/Buttons/NewGame_Button");
}

void Scene_UI_ListDetails::_on_Back_Button_button_up() {
    // Without the global object both buttons do nothing.
    if (global_var* g = gv()) g->goback_scene_deferred(false);
}

void Scene_UI_ListDetails::_on_NewGame_Button_button_up() {
    if (global_var* g = gv()) g->goto_scene_fadeIn(NEW_GAME_SCENE);
}

void Scene_UI_ListDetails::_on_Scene__on_Scene_Loaded() {
    // A nil result means that the list gave no index, and the handler is then not called. The
    // check comes before to_int(), so that a missing answer isn't taken for a row number.
    Variant index = call_if(node_list.to_object(), "getSelectedItemIndex");
    if (!index.is_nil()) _on_ListContainer_Panel__on_ItemList_item_selected(int(index.to_int()));
}

void Scene_UI_ListDetails::_on_ListContainer_Panel__on_ItemList_item_selected(int) {}
