// `Scene_UI_Tutorial`: the tutorial overlay. It shows the current task's instruction,
// points at the thing to touch, and advances when an input action meets the task's
// condition ("TYPE:TARGETTYPE:REF"); after the last task it ends the tutorial mode.
#pragma once

#include "engine/ui/Control.h"

class Scene_UI_Tutorial : public mx::Control {
    MX_CLASS(Scene_UI_Tutorial, mx::Control)
public:
    Scene_UI_Tutorial();

    bool enabled = true;
    mx::String dataFile;
    mx::Array tasksInstructions;
    mx::Array tasksConditions;
    mx::Array tasksDone;
    int currentTask = 0;

    void setDataTable(const mx::Variant& dictionary);
    void movePointerToNode();
    void attachLocalPointerTo(const mx::Variant& node);
    void _on_Position2D__on_Input_Action(const mx::String& type, const mx::String& targetType, const mx::Variant& targetRef);
    void _on_ToolbarDesktop__on_Input_Action(const mx::String& type, const mx::String& targetType,
                                             const mx::Variant& targetRef) {
        _on_Position2D__on_Input_Action(type, targetType, targetRef);
    }
    void _on_ToolbarMobile__on_Input_Action(const mx::String& type, const mx::String& targetType,
                                            const mx::Variant& targetRef) {
        _on_Position2D__on_Input_Action(type, targetType, targetRef);
    }
    void _on_ScreenMainMenu__on_Input_Action(const mx::String& type, const mx::String& targetType,
                                             const mx::Variant& targetRef) {
        _on_Position2D__on_Input_Action(type, targetType, targetRef);
    }
    void _on_Counter_Toolbar__on_Click(const mx::Variant& obj);

    // The reference text of an action's target: a text as it is, a map cell as row + ","
    // + column, a cell position (x column, y row) likewise, any other node by its name.
    static mx::String referenceOf(const mx::Variant& targetRef);
    // Whether an action meets a condition (exactly, or by the loose rule of a list).
    static bool meets(const mx::String& condition, const mx::String& type, const mx::String& targetType,
                      const mx::String& reference);

private:
    void _ready();
    mx::Node* pointer() const;
    mx::WeakRef<mx::Node> pointer_;
};
