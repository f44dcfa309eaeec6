// `Scene_UI_ScreenProblems`: the expert system's problem tree. Folders and problems of the
// problem store are added, relabelled, deleted and found here; a problem's "Symptoms" and
// "Solutions" items open the symptom and solution screens for it.
#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Control.h"

namespace mx {
class TreeItem;
}
class TreeView;

class Scene_UI_ScreenProblems : public mx::Control {
    MX_CLASS(Scene_UI_ScreenProblems, mx::Control)
public:
    inline static const mx::String SCENE_SYMPTOMS = "scenes/Applications/AI_ExpertSystem/Scene_UI_ScreenSymptoms";
    inline static const mx::String SCENE_SOLUTIONS = "scenes/Applications/AI_ExpertSystem/Scene_UI_ScreenSolutions";

    // ---- settings ---------------------------------------------------------------------
    mx::String newProblemModelFileName = "res://assets/data/AI_ExpertSystem/ProblemTemplate.json";
    mx::String nodeProblemTexture = "";
    mx::String nodeSymptomTexture = "";
    mx::String nodeSolutionTexture = "";

    // ---- state ------------------------------------------------------------------------
    int64_t indexCounter = 0;

    void refreshProblems(const mx::Dictionary& dictionary, mx::TreeItem* parent);
    void showSymptomsScreen();
    void showSolutionsScreen();

    void _on_Scene__on_Scene_Loaded();
    void _on_Scene__on_Scene_Show();
    void _on_Tree_Panel__on_ItemList_item_selected(const mx::Variant& index);
    void _on_Tree_Panel__on_ItemList_item_doubleClick(const mx::Variant& index) {}
    void _on_AddFolderButton_button_up() { addNode(false); }
    void _on_AddProblemButton_button_up() { addNode(true); }
    void _on_RenameButton_button_up();
    void _on_DeleteButton_button_up();
    void _on_FindButton_button_up();
    void _on_InputMsgBox_YesNo__on_InputSelected(int index);
    void _on_InputBoxContainer_Panel__on_text_entered(const mx::String& new_text);
    void _on_Back_Button_button_up();

    // The tree view rebuilt from the store root.
    void rebuild();
    TreeView* treeView() const { return tree_.get(); }

private:
    void _ready();
    void addNode(bool problem);
    void select_item(mx::TreeItem* item);
    // The walk of refreshProblems with the key noted before it.
    void walk(const mx::Dictionary& level, mx::TreeItem* parent, const mx::Variant& selectedKey);
    mx::TreeItem* selected_tree_item() const;
    void show_input();
    void hide_input();

    mx::WeakRef<TreeView> tree_;
    mx::WeakRef<mx::Node> input_, title_;
    mx::WeakRef<mx::TreeItem> pendingRename_, pendingDelete_;
    bool pendingFind_ = false;
    mx::Ref<mx::Texture> problemTex_, symptomTex_, solutionTex_;
};
