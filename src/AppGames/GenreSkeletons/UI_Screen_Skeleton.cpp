// The game screens' base: map build and automatic start, resume, the build toolbar with its
// progress waits, the status widgets, the end panels, and the terrain and minimap that follow
// the camera and the player's actors.
#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton.h"

#include <algorithm>

#include "engine/core/Print.h"
#include "scenes/Cameras/Scene_Camera.h"
#include "scenes/MapGenerators/MiniMapGeo.h"
#include "engine/ui/Label.h"
#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/GameSession_support.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "src/lib/Date.h"
#include "src/lib/Lib_Map.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;
using session_support::as_node;

MX_REGISTER_CLASS(UI_Screen_Skeleton)

void UI_Screen_Skeleton::_bind(mx::ClassBinder<UI_Screen_Skeleton>& b) {
// The two macros turn the member's name into its registered text, so the bound name and the C++
// name cannot drift apart. They are undefined after the list because names this short would clash
// elsewhere.
#define P(name) b.property(#name, &UI_Screen_Skeleton::name)
#define M(name) b.method(#name, &UI_Screen_Skeleton::name)
    P(auto_start_game); P(activateHackKeys);
    M(_on_Scene__on_Scene_Loaded); M(_on_Scene__on_Scene_Show); M(_on_Scene__on_Scene_Exit);
    M(_on_Counter_Toolbar__on_Click); M(_on_Inventory__on_click); M(_on_Camera2D_cameraMoveTo_completed);
    M(_on_Camera2D__on_ChangeLoc); M(_on_GameSession__on_UpdateUI); M(_on_GameSession__on_GameOver);
    M(_on_GameSession__on_GameStart); M(_on_GameSession__on_ChangeLoc); M(_on_GameSession__on_ChangeLocType);
    M(handleCounterToolbarClick); M(deselectCounterToolbar); M(updateCounterToolbarObjectCosts);
    M(pendingClickWaits);
#undef P
#undef M
    // Binds the tree exit, where waiting builds are ended.
    b.exit_tree(&UI_Screen_Skeleton::_exit_tree);
}

namespace {

const String WHO = "UI_Screen_Skeleton: ";

// These lookups accept a null global state and return null when a node is missing or of another
// type, so callers can test the final result alone.
Map* map_of(global_var* g) { return g ? dynamic_cast<Map*>(g->map.get()) : nullptr; }
GameSession* session_of(global_var* g) { return g ? dynamic_cast<GameSession*>(g->gameSession.get()) : nullptr; }
Player* current_player(global_var* g) {
    GameSession* s = session_of(g);
    return s ? s->getCurrentPlayer() : nullptr;
}

// The isAliveUnit method decides if there is one, then the isAlive property; a node with neither
// counts as alive. Null counts as not alive.
bool alive(Node* n) {
    if (!n) return false;
    if (n->has_method("isAliveUnit")) return n->call("isAliveUnit").to_bool();
    return !n->has_property("isAlive") || n->get("isAlive").to_bool();
}

// The getType method takes precedence over the type property. The result is an empty text if
// neither exists or the node is null.
String type_of(Node* n) {
    if (n && n->has_method("getType")) return n->call("getType").to_string();
    return n && n->has_property("type") ? n->get("type").to_string() : String();
}

// The node must not be null; this helper does not check it.
Variant position_of(Node* n) {
    if (n->has_method("getPosition")) return n->call("getPosition");
    return n->get("position");
}

void set_label(Node* n, const String& text) {
    if (n && n->has_property("text")) n->set("text", text);
}

}  // namespace

// ---- scene --------------------------------------------------------------------------------

void UI_Screen_Skeleton::_on_Scene__on_Scene_Loaded() {
    print_line(WHO + "_on_Scene__on_Scene_Loaded()");
    global_var* g = get_global_var();
    if (!g) return;
    // The map is built whether or not the game starts by itself.
    if (Map* m = map_of(g)) m->build();
    if (!auto_start_game) return;
    g->printDebug(WHO + "auto start of the game");
    Node* players = g->playersNodeContainer.get();
    Node* first = players && players->get_child_count() > 0 ? players->get_child(0) : nullptr;
    // Cleared before setPlayerMode, which in a network game would write the chosen side onto the
    // signed-in user.
    g->netGameMode = false;
    if (GameSession* s = session_of(g)) {
        // Must precede setPlayerMode: once gameInited is true, that method leaves out its movement
        // limit for the units.
        s->initGame();
        s->netGameMode = false;
        if (first) {
            // The side is passed on by name, so the session has to find this same node again
            // through its map or players node.
            s->setPlayerMode(first->get_name());
            s->activatePlayerSprite(first);
        } else {
            print_line("UI_Screen_Skeleton: Auto start is selected but no player can be found!");
        }
    }
    g->prepareUIfor_GameStart();
}

void UI_Screen_Skeleton::_on_Scene__on_Scene_Show() {
    global_var* g = get_global_var();
    GameSession* s = session_of(g);
    // Resumes a paused game when its screen comes back. A session that has not been initialised
    // yet is left paused.
    if (g && g->GAME_PAUSE && s && s->gameInited) g->prepareUIfor_GameStart();
}

void UI_Screen_Skeleton::_exit_tree() {
    // Every click still waiting ends here, with nothing created.
    std::vector<int64_t> ids;
    // The ids are gathered first because ending a wait can resume its coroutine, which erases from
    // waits_ and would break a loop running over it.
    for (const Wait& w : waits_)
        if (w.outcome.empty()) ids.push_back(w.id);
    for (int64_t id : ids) endWait(id, "screen");
}

// ---- build toolbar --------------------------------------------------------------------------

void UI_Screen_Skeleton::_on_Counter_Toolbar__on_Click(Node* obj) {
    global_var* g = get_global_var();
    // Clicks are ignored during a modal dialog, a pause or after the end, and below also when no
    // human side is current.
    if (!g || g->uxModalMode || g->GAME_PAUSE || g->GAME_END) return;
    Player* p = current_player(g);
    if (!p || p->getCpu()) return;
    handleCounterToolbarClick(g->counter_Toolbar.get(), obj);
}

// Reports a toolbar choice on the pointer-input layer as a touch on the interface, with a
// reference such as "TOOLBAR:Tank" or "TOOLBAR_SELECT_NONE". Without that layer the report is
// dropped.
void UI_Screen_Skeleton::raiseToolbarAction(const String& ref) {
    global_var* g = get_global_var();
    if (Node* layer = g ? g->position2D_node.get() : nullptr)
        layer->emit_signal("_on_Input_Action", global_var::INPUT_ACTION_TYPE_TOUCH,
                           global_var::INPUT_ACTION_TYPETARGET_UI, ref);
}

void UI_Screen_Skeleton::deselectCounterToolbar(Node* counter_Toolbar) {
    global_var* g = get_global_var();
    if (!g) return;
    // The placing mode and the chosen class are cleared before the action is raised, so its
    // listeners already see that nothing is selected. This happens even if the node passed in is
    // not a toolbar.
    g->inGameSpriteCreateMode = false;
    if (auto* bar = dynamic_cast<Counter_Toolbar*>(counter_Toolbar)) bar->setSelectedNone();
    g->editorSelectedObjectType = "";
    g->editorSelectedObjectClass = Variant();
    g->editorCreateCondition = global_var::CREATE_DISABLED;
    print_line(WHO + "deselectCounterToolbar()");
    raiseToolbarAction("TOOLBAR_SELECT_NONE");
}

// Writes the build costs into the toolbar's counters. It runs on each interface update, so it
// remembers per toolbar and slot the template, the counter and what was last written, and touches
// a counter only when something differs.
void UI_Screen_Skeleton::updateCounterToolbarObjectCosts(Node* counter_Toolbar) {
    auto* bar = dynamic_cast<Counter_Toolbar*>(counter_Toolbar);
    global_var* g = get_global_var();
    if (!bar || !g) return;
    // Keyed by the toolbar's instance id, since several toolbars pass through here and their slots
    // must not share remembered values.
    std::array<Shown, Counter_Toolbar::SLOTS>& slots = shown_[bar->get_instance_id()];
    for (int i = 0; i < Counter_Toolbar::SLOTS; ++i) {
        const Variant& cls = bar->objectToCreateSceneClass[i];
        if (cls.is_nil() || (cls.is_string() && cls.to_string().empty())) continue;
        Shown& sh = slots[size_t(i)];
        // The shared template of a class path stays the same node: it is kept, not fetched again.
        Node* t = sh.tmpl.get();
        // A new template is fetched when the remembered node is gone or the slot now holds another
        // class.
        if (!t || sh.cls != cls) {
            t = as_node(g->getClassTemplateFromShareMem(cls.to_string()));
            sh.tmpl = t;
            sh.cls = cls;
        }
        if (!t || !t->has_property("cost")) continue;
        Counter* c = sh.counter.get();
        // Slots are numbered from 1 while the class array starts at 0, so index 0 belongs to slot
        // 1.
        if (!c) sh.counter = c = bar->getSlot(i + 1);
        if (!c) continue;
        // A counter that still shows the cost written last time is left as it is.
        const Variant cost = t->get("cost");
        mx::Label* number = c->node_number.get();
        // Both cost and text must match. If the cost is still 50 but something else has changed
        // the label from "50" to "0", the texts differ and the cost is written again.
        if (number && sh.value == cost && number->get_text() == sh.text) continue;
        c->setValue(cost);
        sh.value = cost;
        // The text is read back from the label rather than built here, because the counter decides
        // how a value is written; the next comparison needs that exact form.
        sh.text = number ? number->get_text() : String();
    }
}

// Picks the layer's creation call from the template's type. Returns the created node, or null when
// there is no layer or the call gives back no node.
Node* UI_Screen_Skeleton::createByType(const Variant& objClass, Node* objClassTemplate, Vector2 place) {
    global_var* g = get_global_var();
    Node* layer = g ? g->position2D_node.get() : nullptr;
    if (!layer) {
        print_line(WHO + "no pointer-input layer; nothing created");
        return nullptr;
    }
    const String type = type_of(objClassTemplate);
    // Any type other than "Object" or "MapCell", an empty one included, is created as a sprite.
    const char* op = type == "Object" ? "createObjectIn" : type == "MapCell" ? "createMapCellIn" : "createSpriteIn";
    return as_node(layer->call(op, objClass, Variant(objClassTemplate), place));
}

// Decides what a click on a build button does: nothing if the button is disabled, leave the
// placing mode if it is on, create at the selected unit or cell, or enter the placing mode. Both
// arguments come from the toolbar's click; a node that is not a toolbar ends the call.
void UI_Screen_Skeleton::handleCounterToolbarClick(Node* counter_Toolbar, Node* obj) {
    global_var* g = get_global_var();
    auto* bar = dynamic_cast<Counter_Toolbar*>(counter_Toolbar);
    if (!g || !bar) return;
    const Variant cls = bar->getSelectedObjectClass(obj);
    const int condition = bar->getSelectedObjectCondition(obj);
    g->editorCreateCondition = condition;
    print_line(WHO + "handleCounterToolbarClick() condition=" + std::to_string(condition) + " class=" + mx::str(cls));
    if (condition == global_var::CREATE_DISABLED) return;
    // While the placing mode is on, a click on any enabled button only cancels it; a further click
    // is needed to choose something else.
    if (g->inGameSpriteCreateMode) {
        deselectCounterToolbar(counter_Toolbar);
        return;
    }
    const bool hasClass = !cls.is_nil() && !(cls.is_string() && cls.to_string().empty());
    // Having a current player here is what allows at_holder to use current_player(g) without a
    // check.
    if (!current_player(g) || !hasClass) return;
    Node* tmpl = as_node(g->getClassTemplateFromShareMem(cls.to_string()));
    if (!tmpl) return;  // the template cache said why; the mode stays off
    g->editorSelectedObjectType = type_of(tmpl);
    g->editorSelectedObjectClass = cls;
    const bool progress = bar->getSelectedObjectActivateProgress(obj);
    const bool consume = bar->getKillSelSpriteAfterCreate(obj);
    Map* m = map_of(g);
    Node* layer = g->position2D_node.get();
    // Asks the layer whether this template may be created at the place; a missing layer counts as
    // a refusal.
    auto accepted = [&](Vector2 place) {
        return layer && layer->call("checkCreateClassIn", Variant(tmpl), place).to_bool();
    };
    // Creation at a selected unit or cell, at once or after its progress bar.
    auto at_holder = [&](Node* holder) {
        const Vector2 place = position_of(holder).to_vector2();
        if (!accepted(place)) {
            // A human side that cannot afford the choice is told what it lacks.
            if (const String lack = current_player(g)->checkCostMessageStr(tmpl); !lack.empty()) g->alertWindow(lack);
            deselectCounterToolbar(counter_Toolbar);
            return;
        }
        // The map expects a cell, so the world position is converted first. This happens before
        // creation, and for a delayed build before the wait begins.
        if (m) m->removeNearResourceConsumers(m->world_to_map(place));
        // With a progress bar the rest of the work moves to the coroutine, which does its own
        // creating, consuming and reporting; hence the return.
        if (progress) {
            createAfterProgress(holder, cls, tmpl, place, consume);
            return;
        }
        // The creation result is handed on so that the holder is given up only if something was
        // really made.
        consumeAfter(createByType(cls, tmpl, place), holder, consume);
        raiseToolbarAction("TOOLBAR:" + tmpl->get_name());
    };
    Node* unit = m ? m->userSelectedUnit.get() : nullptr;
    // Without a selected unit this condition is not an error: the code runs on to the placing mode
    // at the end. A missing map cell, in contrast, is answered with a message and a deselect.
    if (condition == global_var::CREATE_AT_SELSPRITE && unit) {
        at_holder(unit);
        return;
    }
    if (condition == global_var::CREATE_AT_SELMAPCELL) {
        Node* cell = m ? m->userSelectedMapCell.get() : nullptr;
        if (!cell) {
            g->alertWindow("Select a map cell before using this action.");
            deselectCounterToolbar(counter_Toolbar);
            return;
        }
        at_holder(cell);
        return;
    }
    // From here the choice waits for a place: the mode flag stays on until a second click or
    // deselectCounterToolbar clears it.
    g->inGameSpriteCreateMode = true;
    bar->setSelectedIndex(obj);
    // When a free point is to be chosen, earlier selections on the map are dropped first.
    if (condition == global_var::CREATE_AT_SELPOINT && m) m->deselectAllUserSelected();
    raiseToolbarAction("TOOLBAR:" + tmpl->get_name());
}

// With the consume flag the unit or cell built at goes, but only once the thing exists: a
// creation refused after a wait (the money spent meanwhile) keeps it.
void UI_Screen_Skeleton::consumeAfter(Node* made, Node* holder, bool consume) {
    // A holder that is null or already dead is left alone, so it does not die twice.
    if (!consume || !alive(holder)) return;
    if (!made) {
        print_line(WHO + "nothing was created at " + holder->get_name() + "; it is not used up");
        return;
    }
    holder->call("die");
    holder->call("mem_free");
}

// The returned pointer leads into waits_ and must not be kept once an entry is added or erased;
// keep the id and search again.
UI_Screen_Skeleton::Wait* UI_Screen_Skeleton::findWait(int64_t id) {
    for (Wait& w : waits_)
        if (w.id == id) return &w;
    return nullptr;
}

// Ends one wait with a reason. The first reason counts: once an outcome is stored, later calls for
// the same id do nothing, as do calls for an id already erased.
void UI_Screen_Skeleton::endWait(int64_t id, const String& outcome) {
    Wait* w = findWait(id);
    if (!w || !w->outcome.empty()) return;
    // Stored before the signal is sent, because the end may come before the coroutine has begun to
    // wait; it then reads the outcome here instead of waiting for a signal already gone.
    w->outcome = outcome;
    if (Node* h = w->holder.get()) {
        // Both connections go at once, so a holder that is used up after a finished build does not
        // report its own exit as another end.
        h->disconnect_fn("_on_ProgressBarFinished", w->finishedHandle);
        h->disconnect_fn("tree_exiting", w->exitHandle);
    }
    // This may resume the coroutine, which erases the entry, so w must not be used after this
    // line.
    emit_signal("_click_wait_" + std::to_string(id), outcome);
}

// Runs a delayed build: it registers the wait, starts the holder's progress bar, sleeps until
// endWait gives a reason, and then creates the thing or prints why not. The arguments are taken by
// value because the caller has long returned when it resumes.
mx::Task UI_Screen_Skeleton::createAfterProgress(Node* holderNode, Variant objClass, Node* tmplNode, Vector2 place,
                                                 bool consume) {
    // The id gives each build a signal of its own, such as "_click_wait_7", so the end of one
    // build does not wake another.
    const int64_t id = ++nextWaitId_;
    const String signal = "_click_wait_" + std::to_string(id);
    add_user_signal(signal, {"outcome"});
    // The holder and the template can be freed during the wait, so after it they are reached
    // through weak references only.
    mx::WeakRef<Node> holder = holderNode, tmpl = tmplNode;
    // The name is copied now because the final message may be printed when the holder no longer
    // exists.
    const String holderName = holderNode->get_name();
    Wait w;
    w.id = id;
    w.holder = holderNode;
    w.finishedHandle =
        holderNode->connect_fn("_on_ProgressBarFinished", this, [this, id](const Array&) { endWait(id, "finished"); });
    w.exitHandle = holderNode->connect_fn("tree_exiting", this, [this, id](const Array&) { endWait(id, "freed"); });
    // The entry has to be in the list before the progress bar starts, since a bar that finishes at
    // once calls endWait, which searches the list.
    waits_.push_back(w);
    if (holderNode->has_method("_deselectMapCell")) holderNode->call("_deselectMapCell");
    else if (holderNode->has_method("_deselectUnit")) holderNode->call("_deselectUnit");
    // The map's selection is dropped too, so the next build click does not pick this busy unit as
    // its holder.
    if (Map* m = map_of(get_global_var()); m && m->userSelectedUnit.get() == holderNode) m->setUserSelectedUnit(nullptr);
    holderNode->call("activateProgressBar");
    // A holder without a bar has reported the end already.
    String outcome = findWait(id)->outcome;
    if (outcome.empty()) {
        const Array got = co_await mx::wait_signal(this, signal);
        outcome = got.empty() ? String() : got[0].to_string();
    }
    // Erased by id rather than by a remembered position, because other builds may have been added
    // or removed during the wait.
    waits_.erase(std::remove_if(waits_.begin(), waits_.end(), [id](const Wait& x) { return x.id == id; }),
                 waits_.end());
    Node* h = holder.get();
    Node* t = tmpl.get();
    // A bar can finish although its holder has died or vanished meanwhile; that must not create
    // anything.
    if (outcome == "finished" && (!h || !alive(h))) outcome = "dead";
    // The template is checked as well, so a finished wait can still end without a creation.
    if (outcome != "finished" || !t) {
        const char* why = outcome == "screen" ? "the screen left the tree"
                          : outcome == "dead" ? "it died first"
                          : !t               ? "its template is gone"
                                             : "it left the tree";
        print_line(WHO + "the progress wait of " + holderName + " ended: " + why + "; nothing created");
        co_return;
    }
    consumeAfter(createByType(objClass, t, place), h, consume);
    raiseToolbarAction("TOOLBAR:" + t->get_name());
}

// ---- inventory and camera ------------------------------------------------------------------

void UI_Screen_Skeleton::_on_Inventory__on_click(const Variant& obj) {
    // The chosen item goes to the selected unit as its bullet object; without a unit that accepts
    // one the click has no effect.
    Map* m = map_of(get_global_var());
    if (Node* unit = m ? m->userSelectedUnit.get() : nullptr; unit && unit->has_method("setBulletObj"))
        unit->call("setBulletObj", obj);
}

void UI_Screen_Skeleton::_on_Camera2D__on_ChangeLoc(const Variant&, const Variant&) {
    global_var* g = get_global_var();
    if (!g) return;
    Map* m = map_of(g);
    auto* geo = dynamic_cast<Lib_Map*>(g->mapGeoNode.get());
    Node* camera = g->current_camera.get();
    if (geo && geo->draw_map_useQuadrantPivotPointRef) {
        // Without fog the terrain follows the camera. With fog the pivot is left where it is,
        // usually on a unit that moved, and the camera's motion then does not redraw the tiles.
        if (m && !m->draw_fogOfWar && camera) geo->quadrantPivot = camera;
        if (camera && geo->quadrantPivot.get() == camera) {
            geo->updateTileMapAll();
            // The map is built after the tiles were updated, the same order as in the other places
            // that move the pivot.
            if (m) m->build();
        }
    }
    auto* mini = dynamic_cast<MiniMapGeo*>(g->screenMiniMapGeo.get());
    auto* cam = dynamic_cast<Scene_Camera*>(camera);
    if (mini && geo && cam) {
        const Vector2 c = cam->get_global_center_position();
        // The view's centre is turned into a tile coordinate and then into world coordinates,
        // which is the form handed to the minimap.
        const Vector2 tile = geo->pixel2tileRelativeCoord(c.x, c.y);
        mini->updateTileMapAll(geo->tileRelCoord2WorldCoords(tile.x, tile.y));
    }
    if (m) m->update();
}

// ---- status widgets --------------------------------------------------------------------------

void UI_Screen_Skeleton::_on_GameSession__on_UpdateUI() {
    global_var* g = get_global_var();
    if (!g) return;
    Player* p = current_player(g);
    const String debug = session_support::flag_text(g->DEBUG);
    if (g->screenBottomLabel.get())
        g->alertScreenBottomLabel("Current player is " + (p ? p->toString() : String("NULL")) + " debug=" + debug);
    // Without a current player the panel keeps what it shows.
    if (Node* panel = g->currentPlayerInfo.get(); panel && p) {
        panel->set("visible", true);
        Node* emblem = p->get_node("TextureRect");
        // A player without an emblem gives nil, which removes the former side's picture instead of
        // leaving it on the panel.
        const Variant tex = emblem && emblem->has_property("texture") ? emblem->get("texture") : Variant();
        if (panel->has_property("texture")) panel->set("texture", tex);
        set_label(panel->get_node("Label"), std::to_string(p->gamePoints));
    }
    if (Node* label = g->labelDateTime.get(); label && g->date)
        label->call("setLabel", g->date->getDateFormat("YYYY-MM-DD"));
    if (Node* header = g->Scene_UI_Header_Toolbar.get(); header && header->has_method("updateUI"))
        header->call("updateUI");
    // Toolbars that are absent fail the cast and are skipped. The costs come after the toolbar's
    // own update, so they are compared with the text that update left behind.
    for (Node* bar : {g->counter_Toolbar.get(), g->counter_Toolbar2.get(), g->counter_Toolbar3.get()}) {
        auto* t = dynamic_cast<Counter_Toolbar*>(bar);
        if (!t) continue;
        t->updateUI();
        updateCounterToolbarObjectCosts(t);
    }
}

// ---- end panels ------------------------------------------------------------------------------

void UI_Screen_Skeleton::showYouWin(Node* player, const Variant& points) {
    // The global state is not checked here; the caller has done so.
    global_var* g = get_global_var();
    if (Node* panel = g->screenYouWin.get()) {
        set_label(panel->get_node("Label"), player->get_name() + "\n\n" + HELP_MSG_GAMEWON + "\n\nGame points: " +
                                                mx::str(points));
        panel->set("visible", true);
    }
    // The end is marked and the game paused even when there is no panel to show. The flag also
    // makes _on_GameSession__on_GameOver ignore later signals.
    g->GAME_END = true;
    g->prepareUIfor_GamePause();
}

void UI_Screen_Skeleton::_on_GameSession__on_GameOver() {
    global_var* g = get_global_var();
    GameSession* s = session_of(g);
    if (!g || !s || g->GAME_END) return;  // a result is shown once
    Player* p = s->getCurrentPlayer();
    // Mirrors the session's own choice: a human current side sees its own result, and a demo is
    // searched for a winner only if no human side is current.
    if (p && !p->getCpu()) {
        if (p->isLostTheGame()) {
            if (Node* panel = g->screenGameOver.get()) panel->set("visible", true);
            g->GAME_END = true;
            g->prepareUIfor_GamePause();
        } else if (p->isWonTheGame()) {
            showYouWin(p, Variant(p->gamePoints));
        }
        return;
    }
    if (!s->demoMode) return;
    for (const Variant& v : s->players) {
        auto* w = dynamic_cast<Player*>(v.to_object());
        // The first playing winner in list order is shown, and the return below keeps a second one
        // from replacing it.
        if (!w || !w->playThisGame || !w->isWonTheGame()) continue;
        // Only a side that evaluates its strength shows it; a plain side shows its points.
        const Variant points =
            w->has_method("getStrenghtEvaluation") ? w->call("getStrenghtEvaluation") : Variant(w->gamePoints);
        showYouWin(w, points);
        return;
    }
}

// ---- terrain and fog of war ------------------------------------------------------------------

void UI_Screen_Skeleton::revealAround(Node* pivot) {
    // Uncovers the terrain around one node by making it the pivot for a single update. The caller
    // must have checked the global state; a missing terrain or pivot means nothing is done.
    global_var* g = get_global_var();
    auto* geo = dynamic_cast<Lib_Map*>(g->mapGeoNode.get());
    if (!geo || !pivot) return;
    // The former pivot is held weakly and put back at the end, so revealing many units in a row
    // leaves the view's pivot unchanged.
    mx::WeakRef<Node> kept = geo->quadrantPivot;
    geo->quadrantPivot = pivot;
    geo->updateTileMapAll();
    if (Map* m = map_of(g)) m->build();
    geo->quadrantPivot = kept;
}

void UI_Screen_Skeleton::_on_GameSession__on_GameStart() {
    global_var* g = get_global_var();
    auto* geo = g ? dynamic_cast<Lib_Map*>(g->mapGeoNode.get()) : nullptr;
    if (!geo) return;
    // The size is set before initQuadrantSize is called, so that call can take it into account.
    geo->cell_quadrant_size = 20;
    geo->initQuadrantSize();
    geo->draw_visibleTiles_mode = true;
    Map* m = map_of(g);
    // Without fog there is nothing to uncover, and the terrain settings above are all that is
    // needed.
    if (!m || !m->draw_fogOfWar) return;
    Player* p = current_player(g);
    if (p)
        for (const Variant& v : p->unitsAtCommand.duplicate())
            if (Node* a = as_node(v)) revealAround(a);
    for (const Variant& v : m->getMapCellBuildings()) {
        Node* c = as_node(v);
        if (!c) continue;
        // A building without an ownerPlayer property is treated as having no owner.
        Node* owner = c->has_property("ownerPlayer") ? as_node(c->get("ownerPlayer")) : nullptr;
        if (owner == p) revealAround(c);
    }
}

void UI_Screen_Skeleton::_on_GameSession__on_ChangeLoc(Node* sprite, const Variant& pos_last,
                                                       const Variant& newPos) {
    global_var* g = get_global_var();
    Map* m = map_of(g);
    Player* p = current_player(g);
    // Leaves at once unless there is fog, a moved sprite and a current player; a null global state
    // also ends here, since the map lookup then gives null.
    if (!m || !m->draw_fogOfWar || !sprite || !p) return;
    // Other sides' units must not uncover terrain, so only the current player's own moves go
    // further.
    if (!sprite->has_property("ownerPlayer") || as_node(sprite->get("ownerPlayer")) != p) return;
    if (auto* geo = dynamic_cast<Lib_Map*>(g->mapGeoNode.get())) {
        // Unlike in revealAround, the pivot stays on this sprite afterwards, so the view of the
        // terrain follows the unit that moved last.
        geo->quadrantPivot = sprite;
        geo->updateTileMapAll();
        m->build();
    }
    // The pointer layer hears of the move only if the selected unit made it; this works without a
    // terrain node too.
    if (Node* layer = g->position2D_node.get(); layer && m->userSelectedUnit.get() == sprite)
        layer->call("_on_ChangeLoc", Variant(sprite), pos_last, newPos);
}
