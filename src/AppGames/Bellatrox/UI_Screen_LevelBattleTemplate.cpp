// The battle screen; see UI_Screen_LevelBattleTemplate.h.
#include "src/AppGames/Bellatrox/UI_Screen_LevelBattleTemplate.h"

#include <filesystem>

#include "engine/core/Print.h"
#include "engine/input/Input.h"
#include "engine/io/FileAccess.h"
#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/ui/Screen_Position2D_support.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::print_line;

// Drives a battle scene from loading to its end. Loading fetches the default scenario if none is
// in shared memory, builds the map, and then opens the editor, starts the battle at once or shows
// the start panel. During play, clicks on the counter toolbar arm or leave buy mode, and UI
// updates refresh the money and cost counters. On game over and on exit the battle is summarised
// into a JSON file. Nearly all state is shared through global_var, whose nodes may be absent, so
// most steps test for null and are skipped without it.
MX_REGISTER_CLASS(UI_Screen_LevelBattleTemplate)

void UI_Screen_LevelBattleTemplate::_bind(mx::ClassBinder<UI_Screen_LevelBattleTemplate>& b) {
// P and M register a member under its own C++ name, so renaming a member here also renames it for
// scripts and signal connections.
#define P(name) b.property(#name, &UI_Screen_LevelBattleTemplate::name)
#define M(name) b.method(#name, &UI_Screen_LevelBattleTemplate::name)
    P(defaultScenarioFile); P(defaultScenarioTitle); P(VIDEO_AUTOZOOM_ORIGINAL); P(inputActionLog);
    M(_on_Scene__on_Scene_Loaded); M(_on_Scene__on_Scene_Show); M(_on_Scene__on_Scene_Exit);
    M(_on_Counter_Toolbar__on_Click); M(_on_GameSession__on_UpdateUI); M(_on_GameSession__on_GameOver);
    M(_on_Position2D__on_Input_Action); M(_on_NetworkMultiplayer_notify_player_connected);
    M(_on_NetworkMultiplayer_notify_player_disconnected); M(_on_ReportWindow__on_MsgBoxTextScrolling_Exit_Button);
    M(_on_Camera2D_cameraMoveTo_completed); M(_on_Exit_button_up); M(showScenarioDescription);
    M(updateGameStartToolbar); M(updateSharedMem); M(paratrooperClassOf);
#undef P
#undef M
    // mapScaleText() and targetText() are static, so they are bound through lambdas that unpack
    // the arguments. Left-out arguments become a cell size of 128 and a zoom of 1.
    b.method_v("mapScaleText", [](UI_Screen_LevelBattleTemplate&, const Array& a) {
        return Variant(mapScaleText(a.size() > 0 ? a[0].to_real() : 128, a.size() > 1 ? a[1].to_real() : 1));
    });
    // A call without arguments is treated as a nil target and gives an empty text.
    b.method_v("targetText", [](UI_Screen_LevelBattleTemplate&, const Array& a) {
        return Variant(targetText(a.empty() ? Variant() : a[0]));
    });
    b.ready(&UI_Screen_LevelBattleTemplate::_ready);
    b.process(&UI_Screen_LevelBattleTemplate::_process);
}

namespace {

// Null as well when the session is of another type, in which case the loading steps that need a
// war session are skipped.
WarGameSession* session_of(global_var* g) { return g ? dynamic_cast<WarGameSession*>(g->gameSession.get()) : nullptr; }
Player* current_player(global_var* g) {
    WarGameSession* s = session_of(g);
    return s ? s->getCurrentPlayer() : nullptr;
}
// Looks the path up below the user interface canvas layer; null when there is no layer.
Node* layer_node(global_var* g, const char* path) {
    Node* layer = g ? g->userInterfaceCanvasLayer.get() : nullptr;
    return layer ? layer->get_node(path) : nullptr;
}
void set_text(Node* n, const String& text) {
    if (n && n->has_property("text")) n->set("text", text);
}
Variant texture_of(Node* n) { return n && n->has_property("texture") ? n->get("texture") : Variant(); }

}  // namespace

// ---- texts ------------------------------------------------------------------------------------

String UI_Screen_LevelBattleTemplate::mapScaleText(double k, double z) {
    // The three distances are one, two and three times k * z. With k = 128 and z = 1 the labels
    // stand for 128, 256 and 384 km; with z = 0.5 they stand for 64, 128 and 192. The line breaks
    // space them out down a single label, so changing their number shifts the figures against the
    // scale.
    auto km = [](double v) { return mx::str(Variant(v)) + "Km"; };
    const String six = "\n\n\n\n\n\n";
    return "0\n10\n20\n\n\n70\n\n" + km(k * z) + six + "\n" + km(k * z * 2) + six + "\n" + km(k * z * 3);
}

// The order of the tests matters: a string is passed through, then a value that is no node is
// printed as it is, with nil giving an empty text. A MapCell is tested before the general node
// case, so that a cell at row 4, column 7 gives "4,7" and not its node name.
String UI_Screen_LevelBattleTemplate::targetText(const Variant& ref) {
    if (ref.is_string()) return ref.to_string();
    Node* n = dynamic_cast<Node*>(ref.to_object());
    if (!n) return ref.is_nil() ? String() : mx::str(ref);
    if (auto* cell = dynamic_cast<MapCell*>(n)) return mx::str(cell->row) + "," + mx::str(cell->col);
    return n->get_name();
}

// ---- ready and loading ------------------------------------------------------------------------

void UI_Screen_LevelBattleTemplate::_ready() {
    // Kept so that leaving the scene can put the global setting back, whatever the battle did to
    // it.
    if (global_var* g = get_global_var()) VIDEO_AUTOZOOM_ORIGINAL = g->VIDEO_AUTOZOOM;
}

void UI_Screen_LevelBattleTemplate::_on_Scene__on_Scene_Loaded() {
    global_var* g = get_global_var();
    if (!g) return;
    Dictionary shared = g->sharedMemoryDictionary;
    // A battle counts as present only if GAME_METADATA is a dictionary with a "Content" entry. One
    // that is already there is kept, and the default scenario is loaded only in its absence. This
    // has to happen before the map is built.
    const bool hasBattle = shared.has("GAME_METADATA") && shared["GAME_METADATA"].is_dictionary() &&
                           shared["GAME_METADATA"].to_dictionary().has("Content");
    if (!hasBattle && !defaultScenarioFile.empty())
        if (auto* io = dynamic_cast<Lib_io_load_save*>(g->lib_IoLoadSave.get()))
            io->load_game_xmlWargame(defaultScenarioFile,
                                     defaultScenarioTitle.empty() ? defaultScenarioFile : defaultScenarioTitle);
    // 1.1
    if (auto* war = dynamic_cast<WarMap*>(g->map.get())) war->build();
    else if (auto* m = dynamic_cast<Map*>(g->map.get())) m->build();
    // 1.2
    if (WarGameSession* s = session_of(g)) {
        // The legend is filled only when a camera exists, because the scale label is computed from
        // the camera's zoom.
        if (Node* legend = layer_node(g, "MapLegend"); legend && g->current_camera.get()) {
            set_text(legend->get_node("MapNameLogo_Label"), g->gameSession_scenarioFullNameDescr);
            updateScaleLabel();
        }
        // Set before the start panel and the tutorial node are dealt with below, since both read
        // it.
        g->tutorialMode = isTutorialLabel(g->gameSession_scenarioFullNameDescr);
        if (Node* weather = g->screenWeather.get(); weather && g->GRFX_USE_EFFECTS) {
            // Puts the fog's origin at the left, one screen height down: (0, 1080) on a device
            // 1080 high.
            if (Node* fog = weather->get_node("Fog"))
                fog->set("rect_position", mx::Vector2(0, g->deviceResolution.y));
            set_node_visible(weather, true);
        }
        // Three ways on from here: the editor wins over auto start, and auto start wins over the
        // start panel.
        if (g->editorMode) {
            g->prepareUIfor_GameEditor();
        } else if (auto_start_game) {
            Node* players = g->playersNodeContainer.get();
            auto* first = players && players->get_child_count() > 0 ? dynamic_cast<Player*>(players->get_child(0)) : nullptr;
            if (first) {
                // The first child of the player container is the one to be played. All sides are
                // set to the computer first and this one is set by name afterwards; the other way
                // round the blanket setting would come last.
                s->setCurrentPlayer(first);
                s->initGameScenario(g->gameSession_initDate);
                s->setPlayerModeAllCpu();
                s->setPlayerMode(first->get_name());
            } else {
                print_line("UI_Screen_Skeleton: Auto start is selected but no player can be found!");
            }
            g->prepareUIfor_GameStart();
        } else {
            g->prepareUIfor_GamePause();
            // Modal mode makes the counter toolbar ignore clicks while the start panel is open. It
            // is set after the call above, so it holds whatever that call does to the flag.
            g->uxModalMode = true;
            if (Node* panel = g->gameStartOption.get()) {
                updateGameStartToolbar();
                set_node_visible(panel, true);
                if (Node* best = panel->get_node("NetworkBestScore"); best && g->GAME_SAVE_USER_CUTOMIZED)
                    set_node_visible(best, false);
                // Runs after updateGameStartToolbar() and decides on Load alone: hidden first,
                // then shown only outside tutorial mode and with a save file on disk.
                if (Node* load = panel->get_node("HBoxContainer/Button_Load")) {
                    set_node_visible(load, false);
                    if (!g->tutorialMode && mx::FileAccess::file_exists(g->GAME_SAVE_PATH)) set_node_visible(load, true);
                }
            }
        }
    }
    // 1.3
    if (Node* tutorial = g->tutorial_node.get()) {
        if (g->tutorialMode) {
            set_node_visible(tutorial, true);
            if (tutorial->has_method("movePointerToNode")) tutorial->call("movePointerToNode");
        } else {
            set_node_visible(tutorial, false);
        }
    }
    // 1.4
    if (Node* pinch = g->pinchDetector.get(); pinch && pinch->has_property("disabled"))
        pinch->set("disabled", g->VIDEO_AUTOZOOM);
}

// Gives each side its own button in the row. The player buttons are hidden first, in tutorial mode
// the whole row, and then those that get a player are shown again.
void UI_Screen_LevelBattleTemplate::updateGameStartToolbar() {
    global_var* g = get_global_var();
    Node* panel = g ? g->gameStartOption.get() : nullptr;
    Node* row = panel ? panel->get_node("HBoxContainer") : nullptr;
    if (!row) return;
    for (int i = 0; i < row->get_child_count(); ++i) {
        Node* c = row->get_child(i);
        // rfind with start position 0 is a test for the prefix, so a name with "Button_Player"
        // further in does not match.
        if (g->tutorialMode || c->get_name().rfind("Button_Player", 0) == 0) set_node_visible(c, false);
    }
    Node* players = g->playersNodeContainer.get();
    int index = 1;
    for (int i = 0; players && i < players->get_child_count(); ++i) {
        Node* p = players->get_child(i);
        // index numbers the buttons from 1 and moves on only when one has been assigned.
        Node* button = row->get_node("Button_Player" + std::to_string(index));
        if (!button) continue;
        // With sides Red and Blue, Button_Player1 becomes Button_Red and Button_Player2 becomes
        // Button_Blue. The handler for a connected network player finds the button by this name,
        // so the two patterns must stay the same.
        button->set_name("Button_" + p->get_name());
        if (Node* image = button->get_node("TextureRect"); image && image->has_property("texture"))
            image->set("texture", texture_of(p->get_node("TextureRect")));
        set_node_visible(button, true);
        // In tutorial mode only the first side can be chosen.
        if (g->tutorialMode && index != 1) set_node_visible(button, false);
        ++index;
    }
}

void UI_Screen_LevelBattleTemplate::updateScaleLabel() {
    global_var* g = get_global_var();
    auto* m = g ? dynamic_cast<Map*>(g->map.get()) : nullptr;
    Node* cam = g ? g->current_camera.get() : nullptr;
    Node* legend = layer_node(g, "MapLegend");
    if (!m || !cam || !legend) return;
    // Only the x part of the zoom is used, so the label assumes the same zoom on both axes.
    const double z = cam->get("zoom").to_vector2().x;
    set_text(legend->get_node("MapScale/Label"), mapScaleText(m->map_cell_size_km, z));
}

// The zoom may differ once a camera move is done, so the scale is worked out again.
void UI_Screen_LevelBattleTemplate::_on_Camera2D_cameraMoveTo_completed() {
    global_var* g = get_global_var();
    if (g && g->userInterfaceCanvasLayer.get() && g->current_camera.get()) updateScaleLabel();
}

// ---- shown, exit, description -----------------------------------------------------------------

void UI_Screen_LevelBattleTemplate::_on_Scene__on_Scene_Show() {
    // Picks the screen state from the session: the editor first, then paused for as long as no
    // session has been initialised, otherwise the running game. A scene shown again in mid-battle
    // therefore goes on instead of returning to the paused state.
    global_var* g = get_global_var();
    if (!g) return;
    WarGameSession* s = session_of(g);
    if (g->editorMode) g->prepareUIfor_GameEditor();
    else if (!s || !s->gameInited) g->prepareUIfor_GamePause();
    else g->prepareUIfor_GameStart();
}

void UI_Screen_LevelBattleTemplate::_on_Scene__on_Scene_Exit() {
    // Undoes any change to the global setting made during the battle, so that it does not carry
    // over into other scenes.
    if (global_var* g = get_global_var()) g->VIDEO_AUTOZOOM = VIDEO_AUTOZOOM_ORIGINAL;
    updateSharedMem();
}

void UI_Screen_LevelBattleTemplate::showScenarioDescription() {
    global_var* g = get_global_var();
    Node* report = g ? g->reportWindow.get() : nullptr;
    if (!report) return;
    Dictionary shared = g->sharedMemoryDictionary;
    if (!shared.has("GAME_METADATA")) return;
    Dictionary content = shared["GAME_METADATA"].to_dictionary()["Content"].to_dictionary();
    // A scenario without a description opens no window, and modal mode is left as it was.
    if (!content.has("mapDescription_obj")) return;
    g->uxModalMode = true;
    // The text goes in before the window is shown. A report node without a show() method is just
    // made visible.
    if (report->has_method("setText")) report->call("setText", content["mapDescription_obj"]);
    if (report->has_method("show")) report->call("show");
    else set_node_visible(report, true);
}

void UI_Screen_LevelBattleTemplate::_on_ReportWindow__on_MsgBoxTextScrolling_Exit_Button() {
    if (global_var* g = get_global_var()) g->prepareUIfor_GameStart();
}

void UI_Screen_LevelBattleTemplate::_on_Exit_button_up() {
    if (global_var* g = get_global_var()) g->goback_scene_deferred(true);
}

// ---- the battle summary -----------------------------------------------------------------------

void UI_Screen_LevelBattleTemplate::updateSharedMem() {
    global_var* g = get_global_var();
    if (!g) return;
    Dictionary shared = g->sharedMemoryDictionary;
    if (!shared.has("GAME_METADATA") || !shared["GAME_METADATA"].is_dictionary()) return;
    Dictionary meta = shared["GAME_METADATA"].to_dictionary();
    if (!meta.has("Content") || !meta["Content"].is_dictionary()) return;
    Dictionary content = meta["Content"].to_dictionary();
    Dictionary players, units;
    if (Node* box = g->playersNodeContainer.get())
        for (int i = 0; i < box->get_child_count(); ++i) {
            Node* p = box->get_child(i);
            // Entries are keyed by node name. A node without data_dict still gets an empty entry,
            // so the summary lists every child of the container.
            players[p->get_name()] = p->has_property("data_dict") ? p->get("data_dict") : Variant(Dictionary());
        }
    if (Node* box = g->unitArmyNodeContainer.get())
        for (int i = 0; i < box->get_child_count(); ++i) {
            Node* u = box->get_child(i);
            // An ActorCore is read through its member directly; other nodes have to offer
            // data_dict as a property.
            if (auto* actor = dynamic_cast<ActorCore*>(u)) units[u->get_name()] = actor->data_dict;
            else units[u->get_name()] = u->has_property("data_dict") ? u->get("data_dict") : Variant(Dictionary());
        }
    Dictionary summary;
    // Copied key by key into a new dictionary, so that "Players" and "Units" are set on the
    // summary and replace entries of the same name there, not in the scenario's own content.
    for (const Variant& k : content.keys()) summary[k] = content[k];
    summary["Players"] = players;
    summary["Units"] = units;
    meta["ContentGameOver"] = summary;
    const String text = jsonParser()->dictionary_2_json(Variant(summary), "");
    // In the working directory, not the project's resources.
    std::error_code ec;
    // The error_code form does not throw. If the working directory cannot be found, the path falls
    // back to SUMMARY_FILE.
    const std::filesystem::path here = std::filesystem::current_path(ec);
    const String path = ec ? SUMMARY_FILE : (here / "templateGameOver.json").string();
    if (mx::FileAccess::write_file_atomic(path, text) != mx::OK)
        print_line("Lib_AutomaticTextParser: Error writing file:" + SUMMARY_FILE);
}

void UI_Screen_LevelBattleTemplate::_on_GameSession__on_GameOver() {
    // The summary is written before the base class handles the end of the game, so it holds the
    // state at that moment.
    updateSharedMem();
    UI_Screen_Skeleton::_on_GameSession__on_GameOver();
}

// ---- the buy toolbar --------------------------------------------------------------------------

Variant UI_Screen_LevelBattleTemplate::paratrooperClassOf(Node* player) const {
    global_var* g = get_global_var();
    auto* m = g ? dynamic_cast<WarMap*>(g->map.get()) : nullptr;
    if (!m || !player) return Variant();
    const Variant key = Variant(String("ParaSoldier_") + player->get_name());
    if (!m->class_mapping_dict.has(key) || !m->class_mapping_dict[key].is_string()) return Variant();
    return m->class_mapping_dict[key];
}

// Reports a toolbar change as a touch on the UI, emitted from the Position2D node, so listeners
// get it in the same form as other input actions.
void UI_Screen_LevelBattleTemplate::raiseToolbarAction(const String& ref) {
    global_var* g = get_global_var();
    if (Node* layer = g ? g->position2D_node.get() : nullptr)
        layer->emit_signal("_on_Input_Action", global_var::INPUT_ACTION_TYPE_TOUCH,
                           global_var::INPUT_ACTION_TYPETARGET_UI, ref);
}

// Clears all that armBuy() sets: the mode flag, the highlighted counter and the chosen type and
// class. It reads global_var without a test, so callers must have made sure it exists.
void UI_Screen_LevelBattleTemplate::leaveBuyMode() {
    global_var* g = get_global_var();
    g->inGameSpriteCreateMode = false;
    if (auto* t = dynamic_cast<Counter_Toolbar*>(g->counter_Toolbar.get())) t->setSelectedNone();
    g->editorSelectedObjectType = "";
    g->editorSelectedObjectClass = Variant();
    if (auto* m = dynamic_cast<Map*>(g->map.get())) m->userSelectedUnit.reset();
}

// Arms buy mode for the class when the current player can pay; else shows why.
bool UI_Screen_LevelBattleTemplate::armBuy(Node* toolbar, Node* counter, const Variant& cls, const String& kind) {
    global_var* g = get_global_var();
    Player* p = current_player(g);
    // The template is an instance used to read the price and category; the class to create is
    // fetched separately once the price can be paid.
    Node* tmpl = dynamic_cast<Node*>(g->getClassTemplateFromShareMem(cls.to_string()).to_object());
    if (!p || !tmpl) {
        print_line(WHO + "_on_Counter_Toolbar__on_Click() the class " + cls.to_string() + " has no template");
        return false;
    }
    if (p->checkCost(tmpl)) {
        g->editorSelectedObjectType = kind;
        g->editorSelectedObjectClass = g->getClassFromShareMem(cls.to_string());
        if (auto* t = dynamic_cast<Counter_Toolbar*>(toolbar)) t->setSelectedIndex(counter);
        g->inGameSpriteCreateMode = true;
        // Drops the selected unit, so that buying and commanding a unit are not active together.
        if (auto* m = dynamic_cast<Map*>(g->map.get())) m->userSelectedUnit.reset();
        raiseToolbarAction("TOOLBAR:" + pointer_support::category_of(tmpl));
        return true;
    }
    // Buy mode is left before the alert appears, so no earlier choice stays armed behind it.
    leaveBuyMode();
    g->alertWindow(p->checkCostMessageStr(tmpl));
    return false;
}

void UI_Screen_LevelBattleTemplate::_on_Counter_Toolbar__on_Click(Node* obj) {
    global_var* g = get_global_var();
    // Clicks count only in a running game without a modal window, and below only while a human
    // side has the turn.
    if (!g || g->uxModalMode || g->GAME_PAUSE || g->GAME_END) return;
    Player* p = current_player(g);
    if (!p || p->getCpu() || !obj) return;
    print_line(WHO + "_on_Counter_Toolbar__on_Click()" + obj->get_name());
    // While buy mode is on, a click on any counter just ends it. Changing from one item to another
    // thus takes two clicks.
    if (g->inGameSpriteCreateMode) {
        leaveBuyMode();
        raiseToolbarAction("TOOLBAR_SELECT_NONE");
        return;
    }
    auto* toolbar = dynamic_cast<Counter_Toolbar*>(g->counter_Toolbar.get());
    if (obj->get_name() == "Counter2") {
        const Variant path = paratrooperClassOf(p);
        if (path.is_nil()) {
            // A side without paratroopers: the counter stays inactive.
            print_line(WHO + "_on_Counter_Toolbar__on_Click() no ParaSoldier_" + p->get_name() + " in the type table");
            return;
        }
        g->getClassFromShareMem(path.to_string());
        // The class list counts from 0 and the counters from 1, so Counter2 uses entry 1 and
        // Counter3 entry 2. The paratrooper entry is set on each click because it depends on whose
        // turn it is.
        if (toolbar) toolbar->objectToCreateSceneClass[1] = path;
        armBuy(toolbar, obj, path, "Unit");
    } else if (obj->get_name() == "Counter3") {
        // Unlike the paratroopers, this class comes from the toolbar itself and is the same for
        // both sides; a nil, non-string or empty entry leaves the counter without effect.
        const Variant cls = toolbar ? toolbar->objectToCreateSceneClass[2] : Variant();
        if (cls.is_nil()) return;
        const String path = cls.is_string() ? cls.to_string() : String();
        if (path.empty()) return;
        armBuy(toolbar, obj, path, "Bullet");
    }
}

void UI_Screen_LevelBattleTemplate::_on_GameSession__on_UpdateUI() {
    UI_Screen_Skeleton_TopDown::_on_GameSession__on_UpdateUI();
    global_var* g = get_global_var();
    Player* p = current_player(g);
    auto* toolbar = g ? dynamic_cast<Counter_Toolbar*>(g->counter_Toolbar.get()) : nullptr;
    if (!p || !toolbar) return;
    // Slot 1 shows the current player's money, slots 2 and 3 the prices of what they sell.
    if (Counter* c1 = toolbar->getSlot(1)) c1->setValue(Variant(p->money));
    if (Counter* c2 = toolbar->getSlot(2)) {
        const Variant path = paratrooperClassOf(p);
        Node* tmpl = path.is_nil() ? nullptr : dynamic_cast<Node*>(g->getClassTemplateFromShareMem(path.to_string()).to_object());
        // A side without paratroopers gets an empty text here, which clears the price left from
        // the side before.
        c2->setValue(tmpl ? tmpl->get("cost") : Variant(String()));
    }
    const Variant cls3 = toolbar->objectToCreateSceneClass[2];
    if (Counter* c3 = toolbar->getSlot(3); c3 && cls3.is_string() && !cls3.to_string().empty())
        if (Node* tmpl = dynamic_cast<Node*>(g->getClassTemplateFromShareMem(cls3.to_string()).to_object()))
            c3->setValue(tmpl->get("cost"));
}

// ---- input actions, network, keys -----------------------------------------------------------

void UI_Screen_LevelBattleTemplate::_on_Position2D__on_Input_Action(const Variant& type, const Variant& targetType,
                                                                   const Variant& targetRef) {
    const String token = type.to_string() + ":" + targetType.to_string() + ":" + targetText(targetRef);
    print_line(WHO + "_on_Position2D__on_Input_Action:" + token);
    // Each action is logged before any filtering, in the form type:target type:target, for example
    // TOUCH:UI:Unit_Manifest. Only that one is acted on below; it opens the unit encyclopedia.
    inputActionLog.push_back(token);
    global_var* g = get_global_var();
    if (!g || type.to_string() != "TOUCH" || targetType.to_string() != "UI" || targetText(targetRef) != "Unit_Manifest")
        return;
    if (Node* layer = g->userInterfaceCanvasLayer.get()) {
        g->uxModalMode = true;
        if (Node* w = layer->get_node("ReportUnitsEncyclopedia")) {
            if (w->has_method("show")) w->call("show");
            else set_node_visible(w, true);
        }
    }
}

void UI_Screen_LevelBattleTemplate::_on_NetworkMultiplayer_notify_player_connected(const Variant& playerId,
                                                                                  const Variant& playerName) {
    print_line(WHO + "_on_NetworkMultiplayer_notify_player_connected:" + mx::str(playerId) + ":" + mx::str(playerName));
    global_var* g = get_global_var();
    // Hides the button of the side that has just been taken. It is found by the name that
    // updateGameStartToolbar() gave it.
    if (Node* panel = g ? g->gameStartOption.get() : nullptr)
        if (Node* b = panel->get_node("HBoxContainer/Button_" + mx::str(playerName))) set_node_visible(b, false);
}

void UI_Screen_LevelBattleTemplate::_on_NetworkMultiplayer_notify_player_disconnected(const Variant&, const Variant&) {}

// Works on any node by asking for its methods and properties. The state is set after die(), from
// the unit's own STATE_ACTION_DIE or else as the text "die", and the sprite is refreshed last so
// that it shows the new state.
void UI_Screen_LevelBattleTemplate::killUnit(Node* unit) {
    if (!unit) return;
    if (unit->has_method("die")) unit->call("die");
    if (unit->has_property("actionInProgress") && unit->has_property("STATE_ACTION_DIE"))
        unit->set("actionInProgress", unit->get("STATE_ACTION_DIE"));
    else if (unit->has_property("actionInProgress"))
        unit->set("actionInProgress", String("die"));
    if (unit->has_method("_updateAnimatedSprite")) unit->call("_updateAnimatedSprite");
}

void UI_Screen_LevelBattleTemplate::_process(double) {
    // The keys below work only with activateHackKeys set. They are polled each frame, so a key
    // held down repeats its action.
    if (!activateHackKeys) return;
    global_var* g = get_global_var();
    mx::Input* in = mx::Input::get_singleton();
    if (!g || !in) return;
    if (in->is_key_pressed(mx::KEY_L)) {
        print_line("WIN FORCED CONDITION !!!");
        // L kills the selected unit; with none selected killUnit() returns at once.
        if (auto* m = dynamic_cast<Map*>(g->map.get())) killUnit(m->userSelectedUnit.get());
    }
    if (in->is_key_pressed(mx::KEY_K)) {
        print_line("WIN FORCED CONDITION !!!");
        WarGameSession* s = session_of(g);
        if (!s) return;
        // K kills the units of every computer side and leaves human sides alone.
        for (const Variant& v : s->players) {
            auto* p = dynamic_cast<Player*>(v.to_object());
            if (!p || !p->getCpu()) continue;
            // Loops over a copy, because a dying unit may be taken off the player's list while the
            // loop runs.
            for (const Variant& u : p->unitsAtCommand.duplicate()) killUnit(dynamic_cast<Node*>(u.to_object()));
        }
    }
}
