// The tutorial overlay: task list, matching of input actions and the pointer.
#include "scenes/UI/Tutorial/Scene_UI_Tutorial.h"

#include "scenes/UI/WebServiceReply.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_io_jsonParser.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

// Leads the player through a list of tasks, each an instruction and a condition written as text.
// The input handlers all end in _on_Position2D__on_Input_Action, which turns the touched target
// into a reference text, compares it with the current condition and, on a match, moves on to the
// next task and its pointer. The three task arrays run in parallel under the index currentTask, so
// they must be changed together. Nothing advances unless both this overlay and the global
// tutorialMode are on.
MX_REGISTER_CLASS(Scene_UI_Tutorial)
void Scene_UI_Tutorial::_bind(mx::ClassBinder<Scene_UI_Tutorial>& b) {
    b.property("enabled", &Scene_UI_Tutorial::enabled);
    b.property("dataFile", &Scene_UI_Tutorial::dataFile);
    b.property("currentTask", &Scene_UI_Tutorial::currentTask);
    b.method("setDataTable", &Scene_UI_Tutorial::setDataTable);
    b.method("movePointerToNode", &Scene_UI_Tutorial::movePointerToNode);
    b.method("attachLocalPointerTo", &Scene_UI_Tutorial::attachLocalPointerTo);
    b.method("_on_Position2D__on_Input_Action", &Scene_UI_Tutorial::_on_Position2D__on_Input_Action);
    b.method("_on_ToolbarDesktop__on_Input_Action", &Scene_UI_Tutorial::_on_ToolbarDesktop__on_Input_Action);
    b.method("_on_ToolbarMobile__on_Input_Action", &Scene_UI_Tutorial::_on_ToolbarMobile__on_Input_Action);
    b.method("_on_ScreenMainMenu__on_Input_Action", &Scene_UI_Tutorial::_on_ScreenMainMenu__on_Input_Action);
    b.method("_on_Counter_Toolbar__on_Click", &Scene_UI_Tutorial::_on_Counter_Toolbar__on_Click);
    b.ready(&Scene_UI_Tutorial::_ready);
}

Scene_UI_Tutorial::Scene_UI_Tutorial() {
    // These two tasks stay in force when dataFile is empty; setDataTable() replaces all three
    // arrays.
    tasksInstructions = Array{"Complete the current task. The instruction are the followings.", "Second and last task"};
    tasksConditions = Array{"TOUCH:LOC:1,1", "TOUCH:SPRITE:Soldier_ROMAN72"};
    tasksDone = Array{false, false};
}

mx::Node* Scene_UI_Tutorial::pointer() const { return pointer_.get(); }

void Scene_UI_Tutorial::_ready() {
    // Kept as a reference because attachLocalPointerTo() moves the pointer under other nodes,
    // where the path "Pointer" no longer leads to it.
    pointer_ = get_node("Pointer");
    if (dataFile.empty()) return;
    setDataTable(jsonParser()->json_2_dictionary(dataFile));
}

void Scene_UI_Tutorial::setDataTable(const Variant& dictionary) {
    tasksInstructions.clear();
    tasksConditions.clear();
    tasksDone.clear();
    mx::Node* label = get_node("HSeparator/LabelCurrentTask");
    wr::set_text(label, "");
    if (dictionary.is_dictionary())
        for (const auto& e : dictionary.to_dictionary()) {
            // Each value is an array of instruction and condition; its key is not used. A missing
            // element becomes an empty text, which keeps the arrays equally long.
            Array task = e.second.to_array();
            tasksInstructions.push_back(mx::str(task.get(0, "")));
            tasksConditions.push_back(mx::str(task.get(1, "")));
            tasksDone.push_back(false);
        }
    // With no tasks the label stays blank, and the range checks on currentTask turn away every
    // action.
    if (tasksInstructions.empty()) return;
    currentTask = 0;
    wr::set_text(label, mx::str(tasksInstructions[0]));
}

String Scene_UI_Tutorial::referenceOf(const Variant& ref) {
    if (ref.is_string()) return ref.to_string();
    if (ref.get_type() == Variant::VECTOR2) {
        mx::Vector2 cell = ref.to_vector2();
        // Row first, to agree with the text of a map cell below: the position (3, 5) gives "5,3".
        // Fractions are cut off.
        return std::to_string(int64_t(cell.y)) + "," + std::to_string(int64_t(cell.x));
    }
    mx::Object* o = ref.to_object();
    auto* n = dynamic_cast<mx::Node*>(o);
    if (!n) return "";
    if (n->has_method("getType") && mx::str(n->call("getType")) == "MapCell")
        return mx::str(n->get("row")) + "," + mx::str(n->get("col"));
    return n->get_name();
}

bool Scene_UI_Tutorial::meets(const String& condition, const String& type, const String& targetType, const String& ref) {
    const String prefix = type + ":" + targetType + ":";
    if (prefix + ref == condition) return true;
    // The loose rule applies to conditions that contain a comma: "TOUCH:SPRITE:A,B" is met by a
    // SPRITE touch on "A" or on "B", as the reference is sought as plain text in the condition. An
    // empty reference would be found in any text, hence the first test.
    return !ref.empty() && condition.find(',') != String::npos && condition.rfind(prefix, 0) == 0 &&
           condition.find(ref) != String::npos;
}

void Scene_UI_Tutorial::_on_Position2D__on_Input_Action(const String& type, const String& targetType,
                                                        const Variant& targetRef) {
    global_var* g = get_global_var();
    if (!enabled || !g || !g->tutorialMode || currentTask < 0 || currentTask >= tasksConditions.size()) return;
    const String ref = referenceOf(targetRef);
    mx::Node* position = g->position2D_node.get();
    if (position && position->get("DEBUG").to_bool())
        wr::print("Scene_UI_Tutorial:_on_Position2D__on_Input_Action:" + type + ":" + targetType + ":" + ref);
    if (!meets(mx::str(tasksConditions[currentTask]), type, targetType, ref)) return;
    // Hidden before the step to the next task, because movePointerToNode() returns without
    // touching the pointer when the next condition names a cell or a list.
    wr::show(pointer(), false);
    tasksDone.set(currentTask, true);
    ++currentTask;
    if (currentTask < tasksConditions.size()) {
        wr::set_text(get_node("HSeparator/LabelCurrentTask"), mx::str(tasksInstructions[currentTask]));
        movePointerToNode();
        set_visible(true);
        return;
    }
    // currentTask now equals the number of tasks. Both switches go off, so later actions return at
    // the first check.
    enabled = false;
    g->tutorialMode = false;
    set_visible(false);
}

void Scene_UI_Tutorial::_on_Counter_Toolbar__on_Click(const Variant& obj) {
    auto* n = dynamic_cast<mx::Node*>(obj.to_object());
    // The reference itself contains a colon, so a matching condition reads
    // "TOUCH:UI:Counter_Toolbar:" plus the node's name. movePointerToNode() takes just the third
    // part of it and therefore points at the node "Counter_Toolbar".
    _on_Position2D__on_Input_Action("TOUCH", "UI", "Counter_Toolbar:" + (n ? n->get_name() : String()));
}

void Scene_UI_Tutorial::attachLocalPointerTo(const Variant& node) {
    mx::Node* p = pointer();
    if (!p) return;
    auto* target = dynamic_cast<mx::Node*>(node.to_object());
    // Anything that is not a node brings the pointer back under this overlay.
    if (!target) target = this;
    if (p->get_parent() == target) return;
    // A node has one parent at a time, so it must leave the old one before it is added to the new
    // one.
    if (p->get_parent()) p->get_parent()->remove_child(p);
    target->add_child(p);
}

void Scene_UI_Tutorial::movePointerToNode() {
    global_var* g = get_global_var();
    if (!g || currentTask < 0 || currentTask >= tasksConditions.size()) return;
    Array parts = textParser()->splitAlsoBlankToken(mx::str(tasksConditions[currentTask]), ":");
    const String name = mx::str(parts.get(2, ""));
    // A comma means a cell such as "1,1" or a list of names, for which there is no single node to
    // point at.
    if (name.find(',') != String::npos) return;
    mx::Node* target = name.empty() ? nullptr : g->find_scene_node(name);
    mx::Node* p = pointer();
    if (!target || !p) {
        wr::print("Scene_UI_Tutorial:movePointerToNode:Node not found = " + name);
        wr::show(p, false);
        return;
    }
    attachLocalPointerTo(Variant(static_cast<const mx::Object*>(target)));
    // A "data_dict" property separates targets in the game world from widgets: they get a
    // different pointer offset, and the camera is sent to them as well.
    const bool world = target->has_property("data_dict");
    if (p->has_method("set_position")) p->call("set_position", world ? mx::Vector2(-75, 50) : mx::Vector2(0, 50));
    if (world) g->setCamera(target, mx::Vector2(1, 1));
    wr::show(p, true);
}
