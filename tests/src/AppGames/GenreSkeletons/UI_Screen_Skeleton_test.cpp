// The game screens' base: the build toolbar's conditions and its progress waits (the bar
// ends, the unit goes first, the screen leaves), the status widgets, the end panels shown
// once, the automatic start, and the variants running the base's handlers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/scene/SceneTree.h"
#include "engine/ui/Label.h"
#include "scenes/UI/Counter/Counter.h"
#include "scenes/UI/Counter/Counter_Toolbar.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/GameSession_support.h"
#include "src/AppGames/GenreSkeletons/3D/UI_Screen_Skeleton_3D.h"
#include "src/AppGames/GenreSkeletons/UI_Screen_Skeleton.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "src/lib/Lib_Map.h"
#include "tests/support/GameTree.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using session_support::as_node;

// A side that evaluates its strength, as the war side does.
class StrengthPlayer : public Player {
    MX_CLASS(StrengthPlayer, Player)
public:
    // A number that no test sets as game points, so its appearance in the end panel shows that the
    // text came from this method.
    int64_t getStrenghtEvaluation() const { return 777; }
};
MX_REGISTER_CLASS(StrengthPlayer)
void StrengthPlayer::_bind(mx::ClassBinder<StrengthPlayer>& b) {
    // Binding makes the method reachable by name through a plain Player, which does not declare it
    // in this test.
    b.method("getStrenghtEvaluation", &StrengthPlayer::getStrenghtEvaluation);
}

namespace {

constexpr const char* SCENE = "tests/src/AppGames/GenreSkeletons/fixtures/SkeletonTest";
constexpr const char* WORKER = "tests/src/AppGames/GenreSkeletons/fixtures/Worker";

// Each test goes through start(), which loads the scene and fills the pointers, and then usually
// play(), which starts a game with Red. The helpers that capture output must not be nested,
// because gtest allows one stdout capture at a time: worker(), click(), play() and frames() cannot
// be called inside printed().
class SkeletonTest : public testing::Test {
public:
    void SetUp() override {
        tree_ = std::make_unique<mx::SceneTree>();
        gv = mx::test::add_global_var(*tree_);
    }
    void TearDown() override { tree_.reset(); }

    // The scene in the tree; `before` may change its nodes before they are ready.
    void start(const std::function<void(Node*)>& before = {}) {
        // The capture covers loading, becoming ready and the first frame, so log holds the setup
        // messages that the automatic start tests search.
        testing::internal::CaptureStdout();
        scene = mx::test::instance_scene(SCENE);
        ASSERT_TRUE(scene);
        if (before) before(scene);
        tree_->get_root()->add_child(scene);
        tree_->step_frames(1);
        log = testing::internal::GetCapturedStdout();
        // The pointers are read after the scene has joined the tree, because global_var gets its
        // node references from the scene during that step.
        screen = dynamic_cast<UI_Screen_Skeleton*>(scene->get_node("UserInterface"));
        session = dynamic_cast<GameSession*>(gv->gameSession.get());
        map = dynamic_cast<Map*>(gv->map.get());
        bar = dynamic_cast<Counter_Toolbar*>(gv->counter_Toolbar.get());
        // ASSERT_TRUE needs a function that returns void, which is why start() hands its results
        // over in fields.
        ASSERT_TRUE(screen && session && map && bar);
        map->map_size = Vector2(16, 16);
        // The third argument is the action's name. The hook is made after the first frame, so
        // actions raised during setup are not collected.
        gv->position2D_node->connect_fn("_on_Input_Action", nullptr, [this](const Array& a) {
            actions.push_back(a[2].to_string());
        });
    }
    // The game started with Red played here.
    void play() {
        printed([&] {
            session->setCurrentPlayer(red());
            session->initGame();
            session->execGameStart();
        });
        // A toolbar click is ignored while the game is paused or ended, so both flags are cleared
        // by hand before a test clicks.
        gv->GAME_PAUSE = false;
        gv->GAME_END = false;
    }
    // The default is 1/60 second for a frame, so 60 frames are one virtual second.
    String frames(int n, double delta = 1.0 / 60) {
        testing::internal::CaptureStdout();
        tree_->step_frames(n, delta);
        return testing::internal::GetCapturedStdout();
    }
    String printed(const std::function<void()>& fn) {
        testing::internal::CaptureStdout();
        fn();
        return testing::internal::GetCapturedStdout();
    }
    // Slots count from 1, while the bar's arrays count from 0: slot 5 is createCondition[4]. In
    // the test scene slot 1 makes a worker at a point, 2 a house at the selected unit, 3 builds at
    // the selected cell, 4 names a class that does not load, 5 is disabled and 6 makes an item at
    // the unit.
    String click(int slot) {
        return printed([&] { bar->onSlotClick(slot, bar->getSlot(slot)); });
    }
    Player* red() const { return dynamic_cast<Player*>(gv->playersNodeContainer->get_node("Red")); }
    Node* worker(Vector2 at, const char* owner = "Red") {
        Node* w = mx::test::instance_scene(WORKER);
        // Position and owner are set before add_child(), so the unit already has them when it
        // becomes ready.
        w->set("position", at);
        w->set("ownerPlayerName", owner);
        printed([&] { gv->unitArmyNodeContainer->add_child(w); });
        return w;
    }
    // Counts whatever sits in the container, including a map cell that a test puts there itself.
    int buildings() const { return gv->mapBuildingsNodeContainer->get_child_count(); }
    // Returns the actions since the last call, joined by spaces, and empties the list, so each
    // check sees just what came after the one before.
    String take_actions() {
        String s;
        for (const String& a : actions) s += (s.empty() ? "" : " ") + a;
        actions.clear();
        return s;
    }

    // Owns the scene and global_var. The raw pointers below point into it and are stale after
    // TearDown() until start() has run again.
    std::unique_ptr<mx::SceneTree> tree_;
    global_var* gv = nullptr;
    Node* scene = nullptr;
    UI_Screen_Skeleton* screen = nullptr;
    GameSession* session = nullptr;
    Map* map = nullptr;
    Counter_Toolbar* bar = nullptr;
    String log;
    std::vector<String> actions;
};

TEST_F(SkeletonTest, TheToolbarArmsCancelsOrRefusesByConditionAndSelection) {
    start();
    play();
    // A disabled counter changes only the stored condition.
    gv->editorCreateCondition = 3;
    click(5);
    EXPECT_EQ(gv->editorCreateCondition, global_var::CREATE_DISABLED);
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(take_actions(), "");

    // A point counter arms the mode, clears the selection and highlights; a second click
    // cancels it.
    Node* guard = gv->unitArmyNodeContainer->get_node("RedGuard");
    // A unit is selected first so that the null check after the click shows the toolbar cleared
    // it.
    map->setUserSelectedUnit(guard);
    click(1);
    EXPECT_TRUE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(map->userSelectedUnit.get(), nullptr);
    EXPECT_EQ(gv->editorSelectedObjectType, "Sprite");
    EXPECT_EQ(gv->editorSelectedObjectClass.to_string(), WORKER);
    EXPECT_EQ(take_actions(), "TOOLBAR:Worker");
    // The same slot again cancels, and the condition, the type and the mode all go back, so the
    // next click starts from a clean state.
    click(1);
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(gv->editorCreateCondition, global_var::CREATE_DISABLED);
    EXPECT_EQ(gv->editorSelectedObjectType, "");
    EXPECT_EQ(take_actions(), "TOOLBAR_SELECT_NONE");

    // At the selected unit, with none selected: the point mode instead.
    click(2);
    EXPECT_TRUE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(take_actions(), "TOOLBAR:House");
    click(2);
    take_actions();

    // Near the selected unit: the mode is armed and the selection kept.
    bar->createCondition[4] = global_var::CREATE_NEAR_SELSPRITE;
    bar->objectToCreateSceneClass[4] = Variant(WORKER);
    map->setUserSelectedUnit(guard);
    click(5);
    EXPECT_TRUE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(map->userSelectedUnit.get(), guard);
    EXPECT_EQ(take_actions(), "TOOLBAR:Worker");
    click(5);
    take_actions();
    map->setUserSelectedUnit(nullptr);

    // At the selected cell, with none selected: the message and the mode stays off.
    String out = click(3);
    EXPECT_NE(out.find("alertWindow:Select a map cell before using this action."), String::npos) << out;
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(take_actions(), "TOOLBAR_SELECT_NONE");

    // A class that does not load: the template cache's line, the mode stays off.
    out = click(4);
    EXPECT_NE(out.find("NoSuchClass"), String::npos) << out;
    EXPECT_FALSE(gv->inGameSpriteCreateMode);
    EXPECT_EQ(take_actions(), "");

    // Ignored while modal, paused or ended, and for a computer's turn.
    struct Guard {
        const char* what;
        std::function<void()> set, reset;
    };
    const Guard guards[] = {
        {"modal", [&] { gv->uxModalMode = true; }, [&] { gv->uxModalMode = false; }},
        {"paused", [&] { gv->GAME_PAUSE = true; }, [&] { gv->GAME_PAUSE = false; }},
        {"ended", [&] { gv->GAME_END = true; }, [&] { gv->GAME_END = false; }},
        {"computer", [&] { red()->cpu = true; }, [&] { red()->cpu = false; }},
        {"no player", [&] { session->currentPlayer = nullptr; }, [&] { session->currentPlayer = red(); }},
    };
    for (const Guard& g : guards) {
        g.set();
        // Slot 1 would arm the mode in a normal game, as shown above, so a mode that stays off
        // comes from the state just set.
        click(1);
        EXPECT_FALSE(gv->inGameSpriteCreateMode) << g.what;
        g.reset();
    }
    // Checked once after the loop: an action from any of the five clicks would still be in the
    // list.
    EXPECT_EQ(take_actions(), "");
}

TEST_F(SkeletonTest, AHouseAtTheWorkerWaitsForItsBarThenConsumesTheWorker) {
    start();
    play();
    Node* w = worker(Vector2(300, 300));
    map->setUserSelectedUnit(w);
    // Read before the click, so the later difference of 30 covers the whole course, whether the
    // cost is taken at the click or at the end.
    const int64_t money = red()->money;
    click(2);
    EXPECT_EQ(screen->pendingClickWaits(), 1);
    EXPECT_EQ(buildings(), 0);
    EXPECT_EQ(map->userSelectedUnit.get(), nullptr);  // the worker is deselected while it builds
    EXPECT_EQ(take_actions(), "");
    // 30 frames are half a second, too short for the bar. The 240 frames after them add four
    // seconds, in which it must end.
    frames(30);  // the game runs on meanwhile
    EXPECT_EQ(buildings(), 0);
    const String out = frames(240);
    ASSERT_EQ(buildings(), 1) << out;
    Node* house = gv->mapBuildingsNodeContainer->get_child(0);
    // The worker stands at 300, 300 but the house at 288, 288, so the place is adjusted and not
    // simply copied from the unit.
    EXPECT_EQ(house->get("position").to_vector2(), Vector2(288, 288));
    EXPECT_EQ(as_node(house->get("ownerPlayer")), red());
    EXPECT_EQ(red()->money, money - 30);
    // The worker is used up once the house stands, and the action is raised at that point too;
    // right after the click the list was still empty.
    EXPECT_FALSE(w->call("isAliveUnit").to_bool());
    EXPECT_EQ(screen->pendingClickWaits(), 0);
    EXPECT_NE(take_actions().find("TOOLBAR:House"), String::npos);
}

TEST_F(SkeletonTest, AWorkerWhoseHouseIsRefusedAfterTheWaitIsNotUsedUp) {
    start();
    play();
    Node* w = worker(Vector2(300, 300));
    map->setUserSelectedUnit(w);
    click(2);
    ASSERT_EQ(screen->pendingClickWaits(), 1);
    // 5 is less than the house's cost of 30, so the creation fails at the end of the bar although
    // the click was accepted. The cost has to be looked at again after the wait.
    red()->money = 5;  // spent while the bar ran
    // 300 frames are five seconds, more than the 270 frames in which the same house was finished
    // in the test above.
    const String out = frames(300);
    EXPECT_EQ(buildings(), 0);
    // The unit is consumed after a successful creation and not before, or it would be lost here
    // with nothing to show for it.
    EXPECT_TRUE(w->call("isAliveUnit").to_bool());
    EXPECT_NE(out.find("nothing was created at " + w->get_name() + "; it is not used up"), String::npos) << out;
}

TEST_F(SkeletonTest, AWaitEndsWithOneLineAndNothingWhenItsUnitOrTheScreenGoesFirst) {
    start();
    play();
    // end() breaks the wait from outside, and line is the reason that must then be printed.
    struct Case {
        const char* what;
        std::function<void(Node* unit)> end;
        const char* line;
    };
    const Case cases[] = {
        {"the unit is freed", [](Node* u) { u->call("mem_free"); }, "ended: it left the tree; nothing created"},
        {"the unit dies", [](Node* u) { u->call("die"); }, "ended: it died first; nothing created"},
        {"the screen leaves",
         [&](Node*) { screen->get_parent()->remove_child(screen); },
         "ended: the screen left the tree; nothing created"},
    };
    for (const Case& c : cases) {
        Node* w = worker(Vector2(300, 300));
        map->setUserSelectedUnit(w);
        click(2);
        ASSERT_EQ(screen->pendingClickWaits(), 1) << c.what;
        // The ending line may come from the call itself or from a later frame, so both outputs are
        // joined before counting.
        String out = printed([&] { c.end(w); });
        out += frames(300);
        EXPECT_EQ(buildings(), 0) << c.what;
        EXPECT_EQ(screen->pendingClickWaits(), 0) << c.what;
        size_t lines = 0;
        // Exactly one line is wanted: a second would mean that the same wait was ended twice, for
        // example by the unit and again when the bar's time ran out.
        for (size_t at = out.find("progress wait of"); at != String::npos; at = out.find("progress wait of", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.line), String::npos) << c.what << "\n" << out;
        // remove_child() only detaches the screen. Putting it back gives it to the tree again, so
        // it is freed with the scene.
        if (!screen->is_inside_tree()) scene->add_child(screen);
        // A pause left over from this case would make the next case's click do nothing.
        gv->GAME_PAUSE = false;
    }
}

TEST_F(SkeletonTest, WithoutABarTheThingIsMadeAtOnceAndACellCounterBuildsAtTheSelectedCell) {
    start();
    play();
    // An item at a worker that has no bar to run: no progress flag, made at once.
    Node* w = worker(Vector2(100, 100));
    map->setUserSelectedUnit(w);
    // The container may already hold objects from the scene, so the check compares with this
    // number and not with zero.
    const int items = gv->objectsNodeContainer->get_child_count();
    click(6);
    EXPECT_EQ(gv->objectsNodeContainer->get_child_count(), items + 1);
    EXPECT_EQ(screen->pendingClickWaits(), 0);

    // A house at a selected cell far from others, after the cell's bar.
    auto* cell = dynamic_cast<MapCell*>(mx::test::instance_scene("src/AppGames/MapCell"));
    cell->set_name("Field");
    cell->set_position(Vector2(640, 640));
    printed([&] { gv->mapBuildingsNodeContainer->add_child(cell); });
    // Switches off the distance check for this cell, so the refusal that follows comes from the
    // collision and not from the distance.
    cell->placeCheckDistFromBuildings = false;
    map->setUserSelectedMapCell(cell);
    // Its own house would collide with it: the layer refuses and the toolbar is cleared.
    String out = click(3);
    EXPECT_NE(out.find("it collides with Field"), String::npos) << out;
    EXPECT_EQ(take_actions().find("TOOLBAR_SELECT_NONE") != String::npos, true);
    // The one child is Field, which was put in the buildings container above; the refused house
    // adds none.
    EXPECT_EQ(buildings(), 1);
}

TEST_F(SkeletonTest, TheStatusWidgetsShowThePlayerTheDateAndTheCostsAndOnlyWhatExists) {
    start();
    // Before play() there is no current player: the label says so and the player panel is hidden.
    printed([&] { session->updateUI(); });
    Node* label = gv->screenBottomLabel.get();
    EXPECT_EQ(label->get("text").to_string(), "Current player is NULL debug=False");
    EXPECT_FALSE(gv->currentPlayerInfo->get("visible").to_bool());
    play();
    red()->gamePoints = 42;
    printed([&] { session->updateUI(); });
    EXPECT_EQ(label->get("text").to_string(), "Current player is " + red()->toString() + " debug=False");
    Node* panel = gv->currentPlayerInfo.get();
    EXPECT_TRUE(panel->get("visible").to_bool());
    // Compares the objects themselves, so the panel has to use the player's own texture and not a
    // copy of it.
    EXPECT_EQ(panel->get("texture").to_object(), red()->get_node("TextureRect")->get("texture").to_object());
    EXPECT_EQ(panel->get_node("Label")->get("text").to_string(), "42");
    EXPECT_EQ(gv->labelDateTime->call("getLabel").to_string(), "2025-01-31");
    EXPECT_EQ(bar->getSlot(1)->node_number->get_text(), "10");  // the worker's cost
    EXPECT_EQ(bar->getSlot(2)->node_number->get_text(), "30");

    // Without the date label, the panel and the toolbars only the label is written.
    for (Node* n : {gv->labelDateTime.get(), gv->currentPlayerInfo.get(), gv->counter_Toolbar.get()}) {
        n->get_parent()->remove_child(n);
        n->free();
    }
    red()->gamePoints = 7;
    printed([&] { session->updateUI(); });
    EXPECT_EQ(label->get("text").to_string(), "Current player is " + red()->toString() + " debug=False");
}

TEST_F(SkeletonTest, TheEndPanelsAreShownOnceWithTheWinnersPoints) {
    struct Case {
        const char* what;
        std::function<void(SkeletonTest&)> set;
        const char* youWin;  // the you-win text, or "" for the game-over panel
    };
    const Case cases[] = {
        {"the person won",
         [](SkeletonTest& t) {
             t.red()->gamePoints = 12;
             t.printed([&] { t.gv->unitArmyNodeContainer->get_node("BlueScout")->call("mem_free"); });
         },
         "Red\n\nwon the game!\n\nGame points: 12"},
        {"the person lost", [](SkeletonTest& t) { t.red()->lostGame = true; }, ""},
        {"a demo game won by a plain side",
         [](SkeletonTest& t) {
             // No person plays in a demo, so the panel names the winning side. Blue is a plain
             // Player without a strength method, so its 5 game points are shown.
             t.session->currentPlayer = nullptr;
             t.session->demoMode = true;
             auto* blue = dynamic_cast<Player*>(t.gv->playersNodeContainer->get_node("Blue"));
             blue->gamePoints = 5;
             t.red()->lostGame = true;
         },
         "Blue\n\nwon the game!\n\nGame points: 5"},
    };
    for (const Case& c : cases) {
        // Each case needs an untouched game, since a game over is shown once. The first pass
        // simply replaces the tree that gtest's own SetUp() made, and TearDown() closes each
        // round.
        SetUp();
        start();
        play();
        c.set(*this);
        // Calls the handler directly, so the result does not depend on when the session would
        // raise the signal.
        printed([&] { screen->_on_GameSession__on_GameOver(); });
        Node* win = gv->screenYouWin.get();
        Node* over = gv->screenGameOver.get();
        EXPECT_TRUE(gv->GAME_END) << c.what;
        EXPECT_TRUE(gv->GAME_PAUSE) << c.what;
        if (*c.youWin) {
            EXPECT_TRUE(win->get("visible").to_bool()) << c.what;
            EXPECT_EQ(win->get_node("Label")->get("text").to_string(), c.youWin) << c.what;
        } else {
            EXPECT_TRUE(over->get("visible").to_bool()) << c.what;
            EXPECT_FALSE(win->get("visible").to_bool()) << c.what;
        }
        // Not shown again.
        win->set("visible", false);
        over->set("visible", false);
        printed([&] { screen->_on_GameSession__on_GameOver(); });
        EXPECT_FALSE(win->get("visible").to_bool()) << c.what;
        EXPECT_FALSE(over->get("visible").to_bool()) << c.what;
        TearDown();
    }
    // A war-like side shows its strength.
    SetUp();
    start([](Node* s) {
        // Added before the scene is ready, so Green is found as a side along with the players of
        // the scene.
        auto* p = new StrengthPlayer();
        p->set_name("Green");
        s->get_node("World/Players")->add_child(p);
    });
    play();
    session->currentPlayer = nullptr;
    session->demoMode = true;
    auto* green = dynamic_cast<Player*>(gv->playersNodeContainer->get_node("Green"));
    // Gives Green a unit on the map before the end is judged.
    worker(Vector2(500, 500), "Green");
    green->wonTheGame = true;
    printed([&] { screen->_on_GameSession__on_GameOver(); });
    // 777 is the value from getStrenghtEvaluation(), so where a side has that method it takes the
    // place of the game points.
    EXPECT_EQ(gv->screenYouWin->get_node("Label")->get("text").to_string(), "Green\n\nwon the game!\n\nGame points: 777");
}

TEST_F(SkeletonTest, AutoStartTakesTheFirstSideOrStartsWithoutOne) {
    start([](Node* s) { s->get_node("UserInterface")->set("auto_start_game", true); });
    EXPECT_TRUE(session->gameStarted) << log;
    // No player was chosen by the test, so Red is here because it comes first among the sides.
    EXPECT_EQ(session->getCurrentPlayer(), red());
    EXPECT_NE(log.find("--> prepareUIfor_GameStart()"), String::npos) << log;
    TearDown();
    SetUp();
    start([](Node* s) {
        s->get_node("UserInterface")->set("auto_start_game", true);
        Node* players = s->get_node("World/Players");
        // Each player is detached before it is freed, so the container is empty when the screen
        // looks for a side.
        for (Node* p : players->get_children()) {
            players->remove_child(p);
            p->free();
        }
    });
    EXPECT_NE(log.find("UI_Screen_Skeleton: Auto start is selected but no player can be found!"), String::npos) << log;
    EXPECT_NE(log.find("--> prepareUIfor_GameStart()"), String::npos) << log;
    // A missing side gives a message but does not stop the start.
    EXPECT_TRUE(session->gameStarted) << log;
}

TEST_F(SkeletonTest, AtTheStartFogOfWarIsLiftedAroundThePlayersActorsAndBuildings) {
    // Each build of the map prints one "time_build_ms:" entry, so counting them in the output
    // tells how often the map was built.
    auto count_builds = [](const String& out) {
        int n = 0;
        for (size_t at = out.find("time_build_ms:"); at != String::npos; at = out.find("time_build_ms:", at + 1)) ++n;
        return n;
    };
    // Indexed by the fog flag: [0] without fog, [1] with it.
    int builds[2] = {};
    for (bool fog : {false, true}) {
        SetUp();
        start([](Node* s) {
            // The map layer is added under the name TileMap_Geo before the scene is ready, and
            // global_var's mapGeoNode then leads to it.
            auto* geo = new Lib_Map();
            geo->set_name("TileMap_Geo");
            s->get_node("World/Map")->add_child(geo);
        });
        auto* geo = dynamic_cast<Lib_Map*>(gv->mapGeoNode.get());
        ASSERT_TRUE(geo);
        map->draw_fogOfWar = fog;
        // A known pivot to compare with afterwards: a reveal moves it to the revealed place for a
        // moment and has to restore it.
        geo->quadrantPivot = gv->current_camera.get();
        auto* home = dynamic_cast<MapCell*>(mx::test::instance_scene("src/AppGames/MapCell"));
        // Set before the cell joins the tree, so it counts as Red's building; the second reveal is
        // for this cell.
        home->ownerPlayerName = "Red";
        printed([&] { gv->mapBuildingsNodeContainer->add_child(home); });
        testing::internal::CaptureStdout();
        session->setCurrentPlayer(red());
        session->initGame();
        session->execGameStart();
        builds[fog] = count_builds(testing::internal::GetCapturedStdout());
        EXPECT_TRUE(geo->draw_visibleTiles_mode);
        EXPECT_EQ(geo->quadrantPivot.get(), gv->current_camera.get());  // put back after each reveal
        TearDown();
    }
    SetUp();
    // The starts with and without fog share their ordinary builds. Subtracting leaves those made
    // for the reveals: one for RedGuard and one for the home cell.
    EXPECT_EQ(builds[1] - builds[0], 2) << "the guard and the home";
}

TEST_F(SkeletonTest, TheShownSceneResumesOnlyAnInitialisedPausedGame) {
    start();
    // The game is paused but was never initialised, so showing the scene must not start it.
    gv->GAME_PAUSE = true;
    String out = printed([&] { screen->_on_Scene__on_Scene_Show(); });
    EXPECT_EQ(out.find("prepareUIfor_GameStart"), String::npos) << out;
    play();
    gv->GAME_PAUSE = true;
    // Called by name this time, which also checks that the handler is bound, as a signal
    // connection by name needs.
    out = printed([&] { screen->call("_on_Scene__on_Scene_Show"); });
    EXPECT_NE(out.find("prepareUIfor_GameStart"), String::npos) << out;
    EXPECT_FALSE(gv->GAME_PAUSE);
    // The 3D screen runs the same base handler and takes the 3D camera's moves.
    UI_Screen_Skeleton_3D s3;
    EXPECT_TRUE(s3.has_method("_on_Camera__on_ChangeLoc"));
    EXPECT_TRUE(s3.has_method("_on_Counter_Toolbar__on_Click"));
}

}  // namespace
