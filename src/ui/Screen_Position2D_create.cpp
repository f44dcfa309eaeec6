// The pointer-input layer's creation mode: one creation attempt at the next click on the
// map, the creation operations for the current player and their check.
#include "engine/core/Print.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Map_support.h"
#include "src/global_var.h"
#include "src/ui/Screen_Position2D.h"
#include "src/ui/Screen_Position2D_support.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using namespace pointer_support;

namespace {

// The chosen class's template: a scene path, or a loaded scene by its own path.
Node* template_of(global_var* gv, const Variant& cls) {
    // A string is used as the path itself and a scene object supplies its own; any other kind of
    // value leaves the path empty and ends in the message and null below.
    String path;
    if (cls.is_string()) path = cls.to_string();
    else if (auto scene = std::dynamic_pointer_cast<mx::PackedScene>(cls.to_shared_object())) path = scene->get_scene_path();
    if (path.empty()) {
        mx::print_line("Position2D:handleInGameSpriteCreateModeInputEvent: no class chosen to create");
        return nullptr;
    }
    return node_of(gv->getClassTemplateFromShareMem(path));
}

}  // namespace

// The event is never read: the cell and the candidates come from this node's global position, so
// that position has to be current before the call. A paused or ended game changes nothing.
void Screen_Position2D::handleInGameSpriteCreateModeInputEvent(const mx::InputEventRef&) {
    global_var* gv = get_global_var();
    Map* m = mapNode();
    if (!gv || !m || gv->GAME_PAUSE || gv->GAME_END) return;
    const Vector2 cell = m->world_to_map(get_global_position());
    Candidates c = findCandidates(get_global_position());
    // The map takes the row first, so a cell at x 3, y 5 is tested as (5, 3). Outside the map, or
    // while a unit is selected, the mode stays on and only the map update runs.
    if (m->isValidMapCell(int64_t(cell.y), int64_t(cell.x)) && !m->userSelectedUnit.get()) {
        if (gv->editorSelectedObjectType.empty()) return;
        const Variant cls = gv->editorSelectedObjectClass;
        Node* tmpl = template_of(gv, cls);
        // The creation operations below do not repeat this check, so it has to pass before any of
        // them is called.
        if (tmpl && checkCreateClassIn(tmpl, c.point)) {
            mx::print_line("Position2D:handleInGameSpriteCreateModeInputEvent:" + gv->editorSelectedObjectType);
            const String type = type_of(tmpl);
            if (type == "Object") {
                createObjectIn(cls, tmpl, c.point);
            } else if (type == "Bullet") {
                // A bullet is created, announced and possibly selected as an object first, and is
                // fired only if creation returned a node.
                if (Node* bullet = createObjectIn(cls, tmpl, c.point))
                    call_if_has(bullet, "fireTopDown", Variant(currentPlayer()), Variant(c.sprite), c.point);
            } else if (type == "MapCell") {
                createMapCellIn(cls, tmpl, c.point);
            } else {
                createSpriteIn(cls, tmpl, c.point);
            }
        }
        // One attempt, whatever its outcome.
        call_if_has(gv->counter_Toolbar.get(), "setSelectedNone");
        // The empty type is what the early return above tests, so another call creates nothing
        // until a type is chosen again.
        gv->editorSelectedObjectType = "";
        gv->editorSelectedObjectClass = Variant();
        gv->inGameSpriteCreateMode = false;
    }
    m->update();
}

// Shared ending of the three creation operations. A null node, meaning the player made nothing, is
// neither recorded nor announced. The action is recorded before the creation signal goes out, and
// the previous selection is dropped before the new node is selected, so that the new node is not
// deselected along with the rest.
Node* Screen_Position2D::finishCreation(Node* made, const String& kind, const char* createEvent,
                                        const char* selectMethod, const char* selectEvent) {
    if (!made) return nullptr;
    input_action(global_var::INPUT_ACTION_TYPE_CREATE, kind, Variant(made));
    emit_signal(createEvent, Variant(made));
    if (flag(made, "selectable")) {
        deselectAllUserSelected();
        call_if_has(made, selectMethod, Vector2(1, 1));
        emit_signal(selectEvent, Variant(made));
    }
    return made;
}

// The player does the making through a by-name call; with no player, or one lacking the operation,
// the empty answer becomes null and finishCreation stops there.
Node* Screen_Position2D::createSpriteIn(const Variant& objClass, Node* objClassTemplate, Vector2 destPosition) {
    Node* made = node_of(call_if_has(currentPlayer(), "createSpriteIn", objClass, Variant(objClassTemplate), destPosition));
    return finishCreation(made, global_var::INPUT_ACTION_TYPETARGET_SPRITE, "_on_CreateSprite", "_selectUnit",
                          "_on_SelectSprite");
}

// Serves both "Object" and "Bullet" templates, so bullets are recorded under the object kind too.
Node* Screen_Position2D::createObjectIn(const Variant& objClass, Node* objClassTemplate, Vector2 destPosition) {
    Node* made = node_of(call_if_has(currentPlayer(), "createObjectIn", objClass, Variant(objClassTemplate), destPosition));
    return finishCreation(made, global_var::INPUT_ACTION_TYPETARGET_OBJECT, "_on_CreateObject", "_selectObject",
                          "_on_SelectObject");
}

Node* Screen_Position2D::createMapCellIn(const Variant& objClass, Node* objClassTemplate, Vector2 destPosition) {
    Node* made =
        node_of(call_if_has(currentPlayer(), "createMapCellIn", objClass, Variant(objClassTemplate), destPosition));
    return finishCreation(made, global_var::INPUT_ACTION_TYPETARGET_MAPCELL, "_on_CreateMapCell", "_selectMapCell",
                          "_on_SelectMapCell");
}

// Tests run in order: cost, then the cell rule, then the needs of the place, and the first refusal
// ends the check. Only the last one opens an alert here.
bool Screen_Position2D::checkCreateClassIn(Node* objClassTemplate, Vector2 destPosition) {
    Node* player = currentPlayer();
    if (!player || !objClassTemplate) return false;
    if (!call_if_has(player, "checkCost", Variant(objClassTemplate)).to_bool()) return false;
    // Other kinds skip this test and go straight to the place's needs.
    if (type_of(objClassTemplate) == "MapCell" &&
        !call_if_has(player, "checkCreationMapCellIn", destPosition, Variant(objClassTemplate)).to_bool())
        return false;
    Map* m = mapNode();
    // A false answer refuses the place, and the template's `placeNeeds` mask is turned into text
    // for the alert. Without a map this test is skipped and the creation is allowed.
    if (m && !m->isNeededBySprite(destPosition, objClassTemplate)) {
        const String msg = "The object " + category_of(objClassTemplate) + " requires " +
                           m->cellTypeMaskToString(prop(objClassTemplate, "placeNeeds").to_int());
        if (global_var* gv = get_global_var()) gv->alertWindow(msg);
        return false;
    }
    return true;
}
