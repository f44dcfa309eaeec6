// The scenario editor demo.
#include "scenes/Demo/ScenarioEditorDemo.h"

#include "engine/scene/SceneTree.h"
#include "scenes/UI/Grid/Grid.h"
#include "scenes/UI/List/List.h"
#include "src/AppGames/Bellatrox/Screen_Position2D.h"
#include "src/AppGames/Bellatrox/UI_Screen_ListBattlesUserCustomized.h"
#include "src/AppGames/Bellatrox/UI_Toolbar_Editor.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Node;
using mx::String;
using mx::Variant;

// Drives the scenario editor from start to finish as one coroutine: it paints and places on a
// battle map, shares the result, finds it in the shared list, downloads and likes it, and starts
// it. _ready launches run, which moves this node under the tree's root and then alternates between
// calling the screens' own handlers and waiting for scenes and network traffic. Nodes are looked
// up afresh after a scene change, as the earlier scene's pointers no longer serve. The stage
// property names the last part reached, and stop_at can end the run after the editor or the list.
MX_REGISTER_CLASS(ScenarioEditorDemo)

void ScenarioEditorDemo::_bind(mx::ClassBinder<ScenarioEditorDemo>& b) {
    b.ready(&ScenarioEditorDemo::_ready);
    b.property("scenario_file", &ScenarioEditorDemo::scenario_file);
    b.property("scenario_name", &ScenarioEditorDemo::scenario_name);
    b.property("battle_scene", &ScenarioEditorDemo::battle_scene);
    b.property("shared_scene", &ScenarioEditorDemo::shared_scene);
    b.property("stop_at", &ScenarioEditorDemo::stop_at);
    b.property("stage", &ScenarioEditorDemo::stage);
}

namespace {

const String UI = "UserInterface/UserInterfaceCanvasLayer/";

// A grid's row index of the row named `name`, or -1.
int row_named(Grid* grid, const String& name) {
    // A missing grid or container leaves rows null, which ends the loop before its first pass and
    // gives -1.
    mx::Control* rows = grid ? grid->getListContainer() : nullptr;
    for (int i = 0; rows && i < grid->getRowCount(); ++i)
        if (rows->get_child(i)->get_name() == name) return i;
    return -1;
}

}  // namespace

void ScenarioEditorDemo::say(const String& line) { mx::print_line("ScenarioEditorDemo: " + line); }

void ScenarioEditorDemo::_ready() {
    // Keeps run from being started twice, should ready come again once run has moved this node to
    // the root.
    if (arrived_) return;
    arrived_ = true;
    run();
}

mx::Task ScenarioEditorDemo::wait_idle(int frames) {
    Lib_network_DataLayer* net = get_network_DataLayer();
    // Ends as soon as the queue is empty and no download is running, or after the given number of
    // frames. The three frames below pass in any case, even without a network node.
    for (int i = 0; i < frames && net && (!net->queue.empty() || net->downloading); ++i) co_await mx::next_idle_frame();
    for (int i = 0; i < 3; ++i) co_await mx::next_idle_frame();
}

// The path is taken by value, so the coroutine holds its own copy across its waits. Running out of
// frames raises no error: the caller has to check that the nodes it needs are there.
mx::Task ScenarioEditorDemo::wait_for_scene(String path, int frames) {
    global_var* g = get_global_var();
    for (int i = 0; i < frames; ++i) {
        Node* scene = g ? g->current_scene.get() : nullptr;
        if (scene && scene->get_filename() == path && scene->is_inside_tree()) break;
        co_await mx::next_idle_frame();
    }
    co_await wait_idle(frames);
}

mx::Task ScenarioEditorDemo::run() {
    // Lets the ready call return first, so this node is not taken from its parent while the scene
    // is still being made ready.
    co_await mx::next_idle_frame();
    global_var* g = get_global_var();
    mx::SceneTree* tree = get_tree();
    if (!g || !tree) co_return;
    // The demo outlives the scenes it opens.
    get_parent()->remove_child(this);
    tree->get_root()->add_child(this);

    // 1. The first battle in editor mode.
    g->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
    // The scenario and the editor mode are set before the scene change, so the battle scene finds
    // both when it opens.
    if (auto* io = dynamic_cast<Lib_io_load_save*>(g->lib_IoLoadSave.get())) io->load_game_xmlWargame(scenario_file, "Demo");
    g->editorMode = true;
    g->prepareUIfor_GameEditor();
    g->goto_scene_fadeIn(battle_scene);
    co_await wait_for_scene(battle_scene, 600);
    co_await mx::wait_seconds(0.5);
    Node* battle = g->current_scene.get();
    auto* bar = battle ? battle->get_node_as<UI_Toolbar_Editor>(UI + "ToolbarEditor") : nullptr;
    auto* layer = battle ? battle->get_node_as<Bellatrox_Screen_Position2D>("World/Position2D") : nullptr;
    auto* war = dynamic_cast<WarMap*>(g->map.get());
    if (!bar || !layer || !war) {
        say("the battle scene has no editor toolbar, pointer layer or war map");
        co_return;
    }
    stage = "editor";
    say("editing " + g->gameSession_scenarioName);
    // Acts as a tap on a cell: the column is x and the row is y, and half a cell size leads to the
    // middle. The event passed is empty, so the layer's position has to be set first.
    auto touch = [&](int row, int col) {
        layer->set_global_position(war->to_global(war->map_to_world(mx::Vector2(col, row)) + war->get_cell_size() / 2.0));
        layer->handleInputEvent(mx::InputEventRef());
    };
    // Gives false when the palette has no such row; the callers then skip their touches, so
    // nothing is put down with an earlier choice.
    auto choose = [&](int palette, const String& name) {
        auto* grid = bar->get_node_as<Grid>(UI_Toolbar_Editor::PALETTES[palette]);
        const int i = row_named(grid, name);
        if (i >= 0) grid->setSelectedItemIndex(i);
        return i >= 0;
    };
    // 2. Paint, place, name.
    int painted = 0, placed = 0;
    if (choose(3, "Hill"))
        for (int col : {1, 2, 3, 4}) {
            touch(11, col);
            ++painted;
        }
    if (choose(3, "Bridge")) {
        touch(6, 8);
        ++painted;
    }
    // Units are counted by the container's growth, not by touches: with 5 children before and 8
    // after, placed is 3. The painted count, by contrast, adds one for each touch.
    const int before = g->unitArmyNodeContainer.get() ? g->unitArmyNodeContainer.get()->get_child_count() : 0;
    if (choose(0, "Soldier_ROMAN")) touch(10, 2), touch(10, 3);
    if (choose(1, "Knight_CELTIC")) touch(1, 12);
    placed = (g->unitArmyNodeContainer.get() ? g->unitArmyNodeContainer.get()->get_child_count() : 0) - before;
    say("painted " + std::to_string(painted) + " cells, placed " + std::to_string(placed) + " units");
    Node* editor = bar->get_node("SelectionObj_TileMap/ScenarioEditor");
    editor->get_node("InputBox_ScenarioName/LineEdit")->set("text", scenario_name);
    editor->get_node("InputTextBox_ScenarioDescription/VBoxContainer/TextEdit")
        ->set("text", String("Rome's legions hold the red ford: 100% \"wet\" feet_first."));
    if (stop_at == "editor") co_return;

    // 3. Share, then Back.
    bar->_on_Share_Button_button_up();
    co_await wait_idle(600);
    Node* box = g->msgBox.get();
    // A missing message box or label is reported as "no reply" and does not stop the run.
    say("shared: " + (box && box->get_node("Label") ? mx::str(box->get_node("Label")->get("text")) : String("no reply")));
    if (box) box->set("visible", false);
    // Back leaves the battle scene: what it wrote is read before that.
    bar->_on_Back_Button_button_up();
    say("saved " + bar->lastSavedFile);
    co_await mx::wait_seconds(0.2);

    // 4. The shared list: the new scenario downloaded and liked.
    g->goto_scene_fadeIn(shared_scene);
    co_await wait_for_scene(shared_scene, 600);
    Node* shared = g->current_scene.get();
    auto* screen = shared ? shared->get_node_as<UI_Screen_ListBattlesUserCustomized>(UI + "UI_Screen_ListBattlesUserCustomized")
                          : nullptr;
    auto* list = shared ? shared->get_node_as<List>(UI + "HSeparator/Middle/ListContainer_Panel") : nullptr;
    if (!screen || !list) {
        say("the shared-scenario list is missing");
        co_return;
    }
    stage = "list";
    say("listed " + std::to_string(list->ItemListLabels.size()) + " shared scenarios");
    // Stays -1 until a row matches, which also ends the loop, so the first match wins.
    int mine = -1;
    // The newest of that name: the list holds the newest first.
    for (int i = 0; i < list->ItemListValues.size() && mine < 0; ++i)
        if (mx::str(list->ItemListValues[i].to_array().get(UI_Screen_ListBattlesUserCustomized::COL_NAME, "")) ==
            scenario_name)
            mine = i;
    if (mine < 0) {
        say("the shared scenario " + scenario_name + " is not listed");
        co_return;
    }
    list->setSelectedItemIndex(mine);
    screen->_on_Download_Button_button_up();
    co_await wait_idle(600);
    // Selects the row again in case the reply has refilled the list; the index holds only while
    // the order of the rows stays the same.
    list->setSelectedItemIndex(mine);
    screen->_on_Like_Button_button_up();
    co_await wait_idle(600);
    list->setSelectedItemIndex(mine);
    say("downloaded and liked: " + mx::str(list->ItemListLabels.get(mine, "")));
    if (stop_at == "list") co_return;

    // 5. Play it.
    screen->_on_NewGame_Button_button_up();
    // This is the same path as in the first part, but the shared list is the current scene by now,
    // so the wait cannot end on the old battle.
    co_await wait_for_scene(battle_scene, 600);
    stage = "play";
    say("playing " + g->gameSession_scenarioName);
}
