// The first battle of Bellatrox Vetera: the picture of the scene run headless; the battle with
// the Roman side played by its order script on the virtual clock (the hand-over order of every
// turn, the autosaves, the same final state in two runs, a turn-5 autosave loaded back to the
// state of its hand-over); bad orders and a missing scenario; New Game of the title opening the
// battle list, whose first battle's New game opens the battle on the battle screen, where mouse
// clicks select, attack and move, the toolbar's Play hands the turn on, Settings goes and comes
// back, and its Menu goes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>
#include <cstdlib>
#include <functional>

#include "engine/canvas/Node2D.h"
#include "engine/input/Input.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"
#include "engine/render/Image.h"
#include "engine/scene/PackedScene.h"
#include "scenes/AppGames/BellatroxVetera/BattleStandInScreen.h"
#include "scenes/UI/ScreenMainMenu/ScreenMainMenu.h"
#include "src/AppGames/Bellatrox/Screen_Position2D.h"
#include "src/AppGames/Bellatrox/UI_Screen_LevelBattleTemplate.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_load_save.h"
#include "tests/support/NetQueueTree.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnv.h"

using mx::Node;
using mx::String;

namespace {

constexpr const char* BATTLE = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Template";
constexpr const char* ROME = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Rome";
constexpr const char* SCRIPTED = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Scripted";
constexpr const char* TITLE = "scenes/Motorix/Scene_UI_ScreenMainMenu";
constexpr const char* LIST = "scenes/AppGames/BellatroxVetera/Scene_UI_ListBattles";
constexpr const char* SAVE = "user://save_BellatroxVetera.json";

int count_of(const std::string& out, const std::string& part) {
    int n = 0;
    for (size_t p = out.find(part); p != std::string::npos; p = out.find(part, p + 1)) ++n;
    return n;
}

class BattleTest : public testing::Test {
protected:
    void TearDown() override {
        t.reset();
        ::unsetenv("MOTORIX_TECH_WEBSITE");
    }
    // The scene in a tree of its own with global_var and the network queue (the statistics of
    // a game start go to a closed port); `before` sets the scene up before it enters.
    void start(const char* scene, const std::function<void(Node*)>& before = {}) {
        t.reset();
        ::setenv("MOTORIX_TECH_WEBSITE", ("http://127.0.0.1:" + std::to_string(mx::test::closed_port())).c_str(), 1);
        t = std::make_unique<mx::test::NetQueueTree>();
        t->add_network_queue();
        gv = t->gv;
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(scene);
        ASSERT_TRUE(packed) << scene;
        root = packed->instance();
        screen = dynamic_cast<BattleStandInScreen*>(root->get_node("UserInterface/BattleStandInScreen"));
        if (before) before(root);
        t->tree.get_root()->add_child(root);
        frames(2);
    }
    void frames(int n) { t->tree.step_frames(n, 1.0 / 60); }
    // The start panel's button of a side pressed, as a click would, in the current scene.
    void press_side(const char* side) {
        Node* panel = gv->gameStartOption.get();
        Node* button = panel ? panel->get_node(String("HBoxContainer/Button_") + side) : nullptr;
        ASSERT_NE(button, nullptr) << side;
        button->emit_signal("button_up");
        frames(1);
        // The scenario's description that the choice opens, closed.
        if (Node* report = gv->reportWindow.get(); report && is_node_visible(report)) {
            report->get_node("Exit")->emit_signal("button_up");
            frames(1);
        }
    }
    WarGameSession* session() const { return dynamic_cast<WarGameSession*>(gv->gameSession.get()); }

    std::unique_ptr<mx::test::NetQueueTree> t;
    global_var* gv = nullptr;
    Node* root = nullptr;
    BattleStandInScreen* screen = nullptr;
};

struct ScriptedRun {
    std::vector<String> handOvers;
    String finalHash, turn5Save, out;
    bool sidesAct = false;
};

class ScriptedBattleTest : public BattleTest {
protected:
    ScriptedRun run() {
        ScriptedRun r;
        if (mx::FileAccess::file_exists(SAVE)) mx::DirAccess::remove(SAVE);
        testing::internal::CaptureStdout();
        start(SCRIPTED);
        size_t seen = 0;
        for (int f = 0; f < 60000 && screen && !gv->GAME_END; ++f) {
            frames(1);
            for (; seen < size_t(screen->handOvers.size()); ++seen) {
                const String e = mx::str(screen->handOvers[seen]);
                if (e.rfind("5:CELTIC:", 0) == 0) r.turn5Save = mx::FileAccess::get_file_as_string(SAVE);
            }
        }
        r.out = testing::internal::GetCapturedStdout();
        if (!screen) return r;
        for (const mx::Variant& v : screen->handOvers) r.handOvers.push_back(mx::str(v));
        r.finalHash = screen->battleStateHash();
        Node* roman = gv->playersNodeContainer.get()->get_node("ROMAN");
        r.sidesAct = roman && roman->has_method("isMyDayTurn");
        return r;
    }
};

TEST(BattlePicture, HeadlessRunShowsTheFieldTheThreeSidesAndTheToolbar) {
    const mx::test::ProgramShot run = mx::test::run_program_screenshot(ROME, 30, "battle");
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_TRUE(run.image) << run.out;
    const mx::Image& a = *run.image;
    ASSERT_EQ(a.get_width(), 1024);
    EXPECT_NE(run.out.find("BattleStandInScreen: the battle BellatroxVetera starts, ROMAN played by the user"),
              std::string::npos) << run.out;
    // Three quarters: a cell is 48 pixels; the river is column 8, the bridges rows 3 and 8.
    auto centre = [&](int col, int row) { return a.get_pixel(col * 48 + 24, row * 48 + 24); };
    auto bluish = [](mx::Color c) { return c.b > c.r + 0.3 && c.b > c.g + 0.15; };
    for (int row : {0, 2, 5, 10}) EXPECT_TRUE(bluish(centre(8, row))) << row;
    for (int row : {3, 8}) EXPECT_FALSE(bluish(centre(8, row))) << row;
    auto reddish = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 576; ++y)
            for (int x = x0; x < x1; ++x) {
                const mx::Color c = a.get_pixel(x, y);
                n += c.r > 0.6 && c.g < 0.35 && c.b < 0.35;
            }
        return n;
    };
    EXPECT_GT(reddish(0, 384), 1500) << "the Roman units";
    EXPECT_EQ(reddish(432, 768), 0);
    EXPECT_GT(mx::test::light_pixels(a, 776, 8, 240, 24), 40) << "the turn line";
    EXPECT_GT(mx::test::light_pixels(a, 776, 44, 240, 40), 40) << "Play and Menu";
    EXPECT_GT(mx::test::light_pixels(a, 8, 579, 600, 20), 40) << "the current player";
}

TEST_F(ScriptedBattleTest, TheOrderScriptPlaysTheBattleToItsEndTheSameWayTwice) {
    const ScriptedRun first = run();
    ASSERT_TRUE(screen);
    ASSERT_GE(first.handOvers.size(), 4u) << first.out;
    // Turn 0 is Rome's alone; then every turn: the Celts, the Germans, Rome, the close.
    static const char* order[] = {"CELTIC", "GERMANIC", "ROMAN"};
    EXPECT_EQ(first.handOvers[0].substr(0, 8), "0:ROMAN:");
    for (size_t i = 1; i < first.handOvers.size(); ++i) {
        const String want = std::to_string((i - 1) / 3 + 1) + ":" + order[(i - 1) % 3] + ":";
        EXPECT_EQ(first.handOvers[i].substr(0, want.size()), want) << i;
    }
    // Every hand-over saved; the run ended by a winner or at turn 30.
    EXPECT_EQ(count_of(first.out, "WarGameSession:execPlayNextTurn():Game Save:user://save_BellatroxVetera.json"),
              int(first.handOvers.size()) - 1);
    const bool limit = first.out.find("BattleStandInScreen: turn 30 reached") != std::string::npos;
    const bool winner = first.out.find("BattleStandInScreen: end of the battle") != std::string::npos;
    EXPECT_TRUE(limit || winner) << first.out.substr(first.out.size() > 3000 ? first.out.size() - 3000 : 0);
    if (limit) {
        EXPECT_EQ(first.handOvers.back().substr(0, 10), "30:CELTIC:");
    }
    // Each turn's report was read and closed; while no unit falls, no order is refused.
    EXPECT_EQ(count_of(first.out, "GameSession:closeDayTurn()"), int(first.handOvers.size() - 1 + 2) / 3);
    if (!first.sidesAct) {
        EXPECT_EQ(first.out.find("order skipped"), std::string::npos);
    }
    ASSERT_FALSE(first.turn5Save.empty()) << "the battle lasted past turn 5";

    const ScriptedRun second = run();
    EXPECT_EQ(second.handOvers, first.handOvers);
    EXPECT_EQ(second.finalHash, first.finalHash);
    // The recorded end of the battle while the sides' units stand idle (before the war
    // player lets them act); with acting sides the two runs above still agree.
    if (!first.sidesAct) {
        EXPECT_EQ(first.finalHash, "10784966461136994354") << screen->battleStateText();
    }

    // The autosave of the turn-5 hand-over, loaded into a fresh battle, gives that state.
    String turn5Hash;
    for (const String& e : first.handOvers)
        if (e.rfind("5:CELTIC:", 0) == 0) turn5Hash = e.substr(9);
    testing::internal::CaptureStdout();
    start(BATTLE);
    press_side("ROMAN");
    ASSERT_TRUE(screen && screen->started);
    ASSERT_EQ(mx::FileAccess::write_file_atomic(SAVE, first.turn5Save), mx::OK);
    gv->lib_IoLoadSave.get()->call("load_game");
    const std::string loaded = testing::internal::GetCapturedStdout();
    EXPECT_EQ(screen->battleStateHash(), turn5Hash) << screen->battleStateText() << loaded;
    EXPECT_EQ(session()->turnNumber, 5);
    EXPECT_EQ(session()->currentPlayer.get()->get_name(), "CELTIC");
}

TEST_F(BattleTest, BadOrdersAreSkippedWithOneLineEachAndTheGameGoesOn) {
    const String script = mx::test::make_temp_dir("orders") + "/orders.txt";
    ASSERT_EQ(mx::FileAccess::write_file_atomic(script, "# notes\n0 Legio_I move 3 7\n0 Nemo move 3 7\n"
                                                        "0 Legio_II move 40 2\nmarch on Rome\n0 Equites attack Nemo\n"
                                                        "0 Legio_III fly 2 2\n1 Legio_I move 3 8\n"),
              mx::OK);
    testing::internal::CaptureStdout();
    start(BATTLE, [&](Node* r) {
        r->get_node("UserInterface/BattleStandInScreen")->set("order_script", script);
        r->get_node("UserInterface/BattleStandInScreen")->set("human_side", String("ROMAN"));
        r->get_node("World/GameSession")->set("timeTriggerMs", int64_t(250));
    });
    ASSERT_TRUE(screen && screen->started);
    EXPECT_EQ(screen->ordersCount(), 5);
    for (int f = 0; f < 3000 && session()->turnNumber < 2; ++f) frames(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(out, "orders.txt:5: not an order"), 1) << out;
    EXPECT_EQ(count_of(out, "orders.txt:7: not an order"), 1) << out;
    EXPECT_EQ(count_of(out, "orders.txt:3: no unit Nemo of ROMAN on the map; order skipped"), 1) << out;
    EXPECT_EQ(count_of(out, "orders.txt:4: the cell (40, 2) is off the map; order skipped"), 1) << out;
    EXPECT_EQ(count_of(out, "orders.txt:6: no enemy unit Nemo on the map; order skipped"), 1) << out;
    EXPECT_GE(session()->turnNumber, 2) << "the game goes on";
}

TEST_F(BattleTest, AMissingScenarioShowsOneLineAndAMessageAndCloseLeavesTheBattle) {
    testing::internal::CaptureStdout();
    start(BATTLE, [](Node* r) {
        r->get_node("UserInterface/BattleStandInScreen")->set("scenario_file", String("assets/data/BellatroxVetera/nothing.xml"));
    });
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->started);
    Node* box = gv->msgBox.get();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(is_node_visible(box));
    EXPECT_EQ(mx::str(box->call("getText")), "The scenario assets/data/BellatroxVetera/nothing.xml cannot be read.");
    frames(3);
    EXPECT_TRUE(is_node_visible(box)) << "the battle waits for Close";
    box->call("_on_Close_Button_button_up");
    frames(2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count_of(out, "BattleStandInScreen: The scenario assets/data/BellatroxVetera/nothing.xml cannot be read."), 1)
        << out;
    EXPECT_TRUE(t->tree.is_quit_requested() || gv->current_scene.get() != root) << "gone back (to an empty stack here)";
}

TEST_F(BattleTest, WhenTheEnemySidesHaveNoUnitsTheEndPanelShowsAndItsExitLeaves) {
    testing::internal::CaptureStdout();
    start(BATTLE);
    press_side("ROMAN");
    ASSERT_TRUE(screen && screen->started);
    for (const char* side : {"CELTIC", "GERMANIC"}) {
        auto* p = dynamic_cast<Player*>(gv->playersNodeContainer.get()->get_node(side));
        ASSERT_NE(p, nullptr);
        for (const mx::Variant& v : p->unitsAtCommand.duplicate())
            if (auto* u = dynamic_cast<Unit*>(v.to_object())) u->setDamage(u->lifePoints + 1);
    }
    Node* win = gv->screenYouWin.get();
    ASSERT_NE(win, nullptr);
    for (int f = 0; f < 1200 && !is_node_visible(win); ++f) frames(1);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(is_node_visible(win)) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_TRUE(gv->GAME_END);
    EXPECT_EQ(mx::str(win->get_node("Label")->get("text")).rfind("ROMAN has won the battle", 0), 0u);
    EXPECT_NE(out.find("BattleStandInScreen: end of the battle at turn 0: ROMAN has won the battle"), std::string::npos);
    win->call("_on_Exit_button_up");
    frames(2);
    EXPECT_TRUE(t->tree.is_quit_requested() || gv->current_scene.get() != root) << "gone back (to an empty stack here)";
}

TEST_F(BattleTest, NewGameOpensTheBattleOnTheBattleScreenWhereClicksPlayAndSettingsActAndMenuGoesBack) {
    testing::internal::CaptureStdout();
    start(TITLE);
    Node* title = root;
    auto* menu = dynamic_cast<ScreenMainMenu*>(title->get_node("UserInterface/UserInterfaceCanvasLayer/ScreenMainMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->sceneToLoad_NewGame, LIST);
    menu->_on_NewGame_Button_button_up();
    for (int f = 0; f < 240 && gv->current_scene.get() == title; ++f) frames(1);
    // New Game opens the battle list; its first battle's row, then its New game.
    Node* list = gv->current_scene.get();
    ASSERT_NE(list, title);
    ASSERT_EQ(list->get_filename(), LIST);
    frames(2);
    const String buttons = "UserInterface/UserInterfaceCanvasLayer/HSeparator/Bottom/ButtonToolbar/Buttons/";
    list->get_node("UserInterface/UserInterfaceCanvasLayer/HSeparator/Middle/ListContainer_Panel")
        ->call("setSelectedItemIndex", int64_t(0));
    ASSERT_TRUE(is_node_visible(list->get_node(buttons + "NewGame_Button")));
    list->get_node(buttons + "NewGame_Button/TextureButton")->emit_signal("button_up");
    for (int f = 0; f < 240 && gv->current_scene.get() == list; ++f) frames(1);
    Node* battle = gv->current_scene.get();
    ASSERT_NE(battle, list);
    EXPECT_EQ(battle->get_filename(), BATTLE);
    frames(2);
    press_side("ROMAN");
    auto* s = dynamic_cast<BattleStandInScreen*>(battle->get_node("UserInterface/BattleStandInScreen"));
    ASSERT_TRUE(s && s->started);
    EXPECT_EQ(gv->playersNodeContainer.get()->get_child_count(), 3);
    auto* ui = dynamic_cast<UI_Screen_LevelBattleTemplate*>(battle->get_node("UserInterface"));
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(dynamic_cast<Bellatrox_Screen_Position2D*>(battle->get_node("World/Position2D")), nullptr);
    auto* war = dynamic_cast<WarMap*>(gv->map.get());
    auto* world = dynamic_cast<mx::Node2D*>(battle->get_node("World"));
    ASSERT_TRUE(war && world);
    // Mouse clicks in the window: a Roman unit, an enemy set beside it (the attack order),
    // another Roman unit, a free cell (the move order).
    mx::Input* in = mx::Input::get_singleton();
    in->release_all();
    const auto centre = [&](int row, int col) {
        return war->map_to_world(mx::Vector2(col, row)) + war->get_cell_size() / 2.0;
    };
    auto click = [&](int row, int col) {
        const mx::Vector2 screen = world->get_global_transform_with_canvas().xform(centre(row, col));
        in->press_mouse_button(mx::BUTTON_LEFT, screen);
        in->release_mouse_button(mx::BUTTON_LEFT, screen);
        frames(1);
    };
    auto unit_named = [&](const char* name) { return dynamic_cast<Unit*>(gv->unitArmyNodeContainer.get()->get_node(name)); };
    auto cell_of = [](Unit* u) { return std::pair<int, int>(int(u->getLoc()->row.to_int()), int(u->getLoc()->col.to_int())); };
    Unit* legio = unit_named("Legio_I");
    Unit* enemy = unit_named("Arverni");
    Unit* second = unit_named("Legio_II");
    ASSERT_TRUE(legio && enemy && second);
    const auto [row, col] = cell_of(legio);
    click(row, col);
    EXPECT_EQ(war->userSelectedUnit.get(), legio);
    enemy->setPosition(centre(row, col - 1));
    enemy->handleChangeLoc(centre(row, col - 1));
    click(row, col - 1);
    // The order holds, and the blow lands once the attack animation reaches its damage key.
    EXPECT_EQ(legio->fkUnitToAttack.to_object(), enemy);
    const int64_t enemyLife = enemy->lifePoints;
    for (int f = 0; f < 120 && enemy->lifePoints == enemyLife; ++f) frames(1);
    EXPECT_LT(enemy->lifePoints, enemyLife);
    EXPECT_EQ(legio->lastAttackedUnit.to_object(), enemy);
    const auto [row2, col2] = cell_of(second);
    click(row2, col2);
    EXPECT_EQ(war->userSelectedUnit.get(), second);
    click(row2, col2 + 1);
    EXPECT_EQ(second->fkTargetPos.to_vector2(), centre(row2, col2 + 1));
    std::vector<String> log;
    for (const mx::Variant& v : ui->inputActionLog) log.push_back(mx::str(v));
    for (const char* token : {"TOUCH:SPRITE:Legio_I", "ATTACK:SPRITE:Arverni", "MOVE:SPRITE:Legio_II"})
        EXPECT_NE(std::find(log.begin(), log.end(), token), log.end()) << token;
    // The toolbar's Play hands the turn to the computer.
    Node* play = battle->get_node("UserInterface/UserInterfaceCanvasLayer/ToolbarDesktop/Button_Play");
    ASSERT_NE(play, nullptr);
    play->emit_signal("button_up");
    frames(2);
    EXPECT_NE(session()->currentPlayer.get()->get_name(), "ROMAN");
    // Settings opens the war-game settings; Back returns to the same battle.
    Node* sessionBefore = gv->gameSession.get();
    battle->get_node("UserInterface/UserInterfaceCanvasLayer/ToolbarDesktop/Button_Settings")->emit_signal("button_up");
    for (int f = 0; f < 240 && gv->current_scene.get() == battle; ++f) frames(1);
    Node* settings = gv->current_scene.get();
    ASSERT_NE(settings, battle);
    EXPECT_EQ(settings->get_filename(), "src/AppGames/Bellatrox/UI_Settings");
    ASSERT_NE(settings->get_node("UI_Settings/Back_Button"), nullptr);
    settings->get_node("UI_Settings/Back_Button")->emit_signal("button_up");
    for (int f = 0; f < 240 && gv->current_scene.get() != battle; ++f) frames(1);
    ASSERT_EQ(gv->current_scene.get(), battle);
    EXPECT_TRUE(s->started);
    EXPECT_EQ(gv->gameSession.get(), sessionBefore);
    EXPECT_EQ(gv->playersNodeContainer.get()->get_child_count(), 3);
    battle->get_node("UserInterface/UserInterfaceCanvasLayer/ToolbarDesktop/Button_Menu")->emit_signal("button_up");
    frames(3);
    // Menu goes back to the list, the list's Back to the title.
    EXPECT_EQ(gv->current_scene.get(), list);
    list->get_node(buttons + "Back_Button/TextureButton")->emit_signal("button_up");
    frames(3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("BattleStandInScreen: playing the battle dictionary handed over: BellatroxVetera"),
              std::string::npos);
    EXPECT_EQ(gv->current_scene.get(), title);
}

}  // namespace

namespace {

// The other editions' battles, each under its own title keyname, its first side played by its
// order script on the virtual clock, to their end: a winner, or turn 12 with every unit standing
// while the sides' units stand idle (before the war player lets them act).
TEST_F(BattleTest, EachEditionsScriptedBattleRunsToItsEnd) {
    struct Edition {
        const char* key;
        const char* human;
        const char* enemy;
    };
    for (const Edition& e : {Edition{"BellatroxAquilon", "FRANCE", "AUSTRIAN"},
                             Edition{"BellatroxFerrox", "AMERICAN", "GERMANY"},
                             Edition{"BellatroxPacterra", "ITALY-SARDINIA", "REGALIS"}}) {
        SCOPED_TRACE(e.key);
        const std::string scene = "scenes/AppGames/" + std::string(e.key) + "/Scene_Level_Battle_Scripted";
        testing::internal::CaptureStdout();
        start(scene.c_str());
        ASSERT_TRUE(screen && screen->started) << testing::internal::GetCapturedStdout();
        EXPECT_EQ(gv->APPLICATION_TITLE_KEYNAME, e.key);
        EXPECT_EQ(screen->ordersCount(), 36);
        for (int f = 0; f < 20000 && !gv->GAME_END; ++f) frames(1);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string tail = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        ASSERT_TRUE(gv->GAME_END) << tail;
        auto* human = dynamic_cast<Player*>(gv->playersNodeContainer.get()->get_node(e.human));
        auto* enemy = dynamic_cast<Player*>(gv->playersNodeContainer.get()->get_node(e.enemy));
        ASSERT_TRUE(human && enemy);
        EXPECT_EQ(gv->playersNodeContainer.get()->get_child_count(), 2);
        EXPECT_FALSE(human->cpu);
        EXPECT_TRUE(enemy->cpu);
        // The turns alternate: the first side's turn 0, then the other's and the first's.
        ASSERT_GE(screen->handOvers.size(), 3) << tail;
        EXPECT_EQ(mx::str(screen->handOvers[0]).rfind("0:" + std::string(e.human) + ":", 0), 0u);
        for (int i = 1; i < screen->handOvers.size(); ++i) {
            const std::string want = std::to_string((i + 1) / 2) + ":" + (i % 2 ? e.enemy : e.human) + ":";
            EXPECT_EQ(mx::str(screen->handOvers[i]).rfind(want, 0), 0u) << i << " " << mx::str(screen->handOvers[i]);
        }
        // Only the orders of a unit that has fallen are skipped.
        for (size_t p = out.find("order skipped"); p != std::string::npos; p = out.find("order skipped", p + 1)) {
            const size_t line = out.rfind('\n', p) + 1;
            const size_t from = out.find("no unit ", line), to = out.find(" of ", from);
            ASSERT_TRUE(from < p && to < p) << out.substr(line, p - line);
            const std::string name = out.substr(from + 8, to - from - 8);
            EXPECT_NE(gv->unitsDeadNode.get()->get_node(String(name)), nullptr) << name;
        }
        const bool winner = out.find("BattleStandInScreen: end of the battle") != std::string::npos;
        if (winner) {
            EXPECT_TRUE(human->lostGame != enemy->lostGame) << tail;
        } else {
            EXPECT_NE(out.find("BattleStandInScreen: turn 12 reached"), std::string::npos) << tail;
            EXPECT_EQ(session()->turnNumber, 12);
            EXPECT_FALSE(human->lostGame || enemy->lostGame);
            // Each of the six units is at its side's command or among the dead.
            EXPECT_LE(human->unitsAtCommand.size(), 4);
            EXPECT_LE(enemy->unitsAtCommand.size(), 2);
            EXPECT_EQ(human->unitsAtCommand.size() + enemy->unitsAtCommand.size() +
                          gv->unitsDeadNode.get()->get_child_count(),
                      6);
        }
    }
}

}  // namespace
