// The school class's level run without drawing: the teacher's and the player's door and board
// rules as a table, the love letter making the pupils' side the player's ally one way (the
// player walked onto it by the keys through the input queue), pupils and the teacher dropping
// what they carry when struck, pupils walking to the collectables they see, the behaviours
// idle while paused or under a node that is no actor; and a headless run checked by state, the
// same on two runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/io/ProjectSettings.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/Player.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/TopDown_Ludorium/SchoolClass/Behavior_CpuSpriteStudent.h"
#include "src/AppGames/TopDown_Ludorium/SchoolClass/Behavior_CpuSpriteTeacher.h"
#include "src/AppGames/TopDown_Ludorium/SchoolClass/Behavior_PlayerSprite.h"
#include "src/AppGames/TopDown_Ludorium/SchoolClass/SchoolDoors.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"
#include "tests/support/SceneLevel.h"

namespace {

using mx::Node;
using mx::String;
using mx::Variant;

// Checks the school class's rules at two levels: single handlers called directly on the
// behaviours, and whole stretches of the level run by frames. Level loads the scene, seeds the
// random numbers, steps two frames and keeps a stdout capture open for as long as it lives, while
// its lookups find units, sides, buildings and behaviours by name. Most tests then set the pause
// flag, the doors or the boards to a known state before they act, since a handler that does
// nothing can only be told from a working one by a visible change. The last test runs a full
// lesson twice and compares the results.
constexpr const char* LEVEL = "scenes/AppGames/TopDown_Ludorium/SchoolClass/Scene_TopDown_Level1";

struct Level : mx::test::SceneLevel {
    global_var* gv = nullptr;
    Level() : SceneLevel(LEVEL) {
        gv = dynamic_cast<global_var*>(tree->get_root()->get_node("global_var"));
        // The seed is set after the base constructor has run and before the first frames, so the
        // frames of each Level start from the same random sequence, whatever ran before.
        std::srand(5);
        testing::internal::CaptureStdout();
        if (scene) tree->step_frames(2);
    }
    // Ends the capture that the constructor or out left open. Two Levels must therefore not be
    // alive at the same time, as googletest allows only one stdout capture.
    ~Level() { testing::internal::GetCapturedStdout(); }
    Node* at(const String& path) const { return scene->get_node(path); }
    Node* building(const char* name) const { return at(String("World/Map/TileMap/MapBuildings/") + name); }
    Sprite* unit(const char* name) const { return dynamic_cast<Sprite*>(at(String("World/Units/") + name)); }
    Player* side(const char* name) const { return dynamic_cast<Player*>(at(String("World/Players/") + name)); }
    template <class B>
    B* behaviour(const char* unitName, const char* node) const {
        // Gives null when the node has another class than B, so callers assert the result before
        // using it. Node and class are given separately because they can differ, as with
        // school_class::Behavior_PlayerSprite under the plain name Behavior_PlayerSprite.
        return dynamic_cast<B*>(at(String("World/Units/") + unitName + "/" + node));
    }
    // Returns what was printed since the last call and opens a new capture at once, so that one is
    // always open for the destructor to end. Called with its result ignored, it clears earlier
    // text before the step under test.
    String out() {
        const std::string o = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return o;
    }
};

String board_text(Node* board) { return board->get_node("Label")->get("text").to_string(); }
// Keeps only the lowest layer bit: a collision_layer of 5 gives 1 and one of 4 gives 0, so other
// layers do not disturb the comparison.
int64_t body_bits(Node* door) { return door->get_node("StaticBody2D")->get("collision_layer").to_int() & 1; }

TEST(SchoolClass, TheTeachersAndThePlayersDoorAndBoardRules) {
    Level level;
    ASSERT_TRUE(level.scene);
    auto* teacher = level.behaviour<Behavior_CpuSpriteTeacher>("SpriteTeacher", "Behavior_CpuSpriteTeacher");
    auto* player = level.behaviour<school_class::Behavior_PlayerSprite>("SpritePlayer1", "Behavior_PlayerSprite");
    ASSERT_TRUE(teacher && player);
    EXPECT_EQ(teacher->getActor(), level.unit("SpriteTeacher"));
    Node* west = level.building("Building_Door_W");
    Node* east = level.building("Building_Door_E");
    Node* board = level.building("Building_Blackboard");
    Node* board2 = level.building("Building_Blackboard2");
    ASSERT_TRUE(west && east && board && board2);
    level.gv->GAME_PAUSE = false;
    // The west door and both boards get a known start. The east door is not set, so the first row
    // of the table relies on the scene having it closed.
    school_class::door_set_open(west, false);
    for (Node* b : {board, board2}) school_class::board_write(b, "");

    // One collision and the whole expected state after it. The rows build on each other: the west
    // door opened in the second row stays open until the player closes it in the eighth, and a
    // text stays on its board until it is overwritten. Moving or removing a row therefore changes
    // what the later ones must expect.
    struct Bump {
        const char* who;  // "teacher" or "player"
        Node* what;
        bool westClosedAfter, eastClosedAfter;
        const char* boardAfter;
        const char* board2After;
    };
    const Bump bumps[] = {
        {"teacher", east, true, true, "", ""},                         // not the teacher's door
        {"teacher", west, false, true, "", ""},                        // closed: she opens it
        {"teacher", west, false, true, "", ""},                        // open: it stays open
        {"teacher", board2, false, true, "", ""},                      // only the board named exactly
        {"teacher", board, false, true, "Today Exam!!!", ""},
        {"player", board2, false, true, "Today Exam!!!", "Anna!!!"},  // any board beginning so
        {"player", board, false, true, "Anna!!!", "Anna!!!"},
        {"player", west, true, true, "Anna!!!", "Anna!!!"},           // the player closes an open door
        {"player", east, true, false, "Anna!!!", "Anna!!!"},          // and opens a closed one
        {"player", east, true, true, "Anna!!!", "Anna!!!"},
    };
    // The handlers are called directly and no frame runs between them, so nothing but the bump can
    // change a door or a board. All the doors and boards are checked after each bump, which also
    // catches a change to the wrong one.
    for (const Bump& b : bumps) {
        const String id = String(b.who) + " bumps " + b.what->get_name();
        // Wrapping the name in a String compares the text; comparing the two char pointers would
        // compare addresses.
        if (String(b.who) == "teacher") teacher->_on_SpriteTeacher__on_Collision("MapCell", b.what, Variant());
        else player->_on_SpritePlayer1__on_Collision("MapCell", b.what, Variant());
        EXPECT_EQ(school_class::door_closed(west), b.westClosedAfter) << id;
        EXPECT_EQ(school_class::door_closed(east), b.eastClosedAfter) << id;
        EXPECT_EQ(body_bits(west), b.westClosedAfter ? 1 : 0) << id << ": the blocking body follows the door";
        EXPECT_EQ(west->get_node("Sprite_Opened")->get("visible").to_bool(), !b.westClosedAfter) << id;
        EXPECT_EQ(board_text(board), b.boardAfter) << id;
        EXPECT_EQ(board_text(board2), b.board2After) << id;
    }

    // Paused, the handlers do nothing.
    level.gv->GAME_PAUSE = true;
    // The eighth row left the west door closed, and unpaused the player would open it, as the
    // ninth row shows for the east door. That it stays closed is therefore due to the pause.
    player->_on_SpritePlayer1__on_Collision("MapCell", west, Variant());
    EXPECT_TRUE(school_class::door_closed(west));
}

TEST(SchoolClass, TheKeysWalkThePlayerOntoTheGirlsLetterAndThePupilsBecomeItsAlliesOneWay) {
    ASSERT_EQ(mx::ProjectSettings::get_singleton().load(), mx::OK);
    mx::ProjectSettings::get_singleton().register_input_actions();
    Level level;
    ASSERT_TRUE(level.scene);
    Player* human = level.side("Human");
    Player* pupils = level.side("Pupils");
    ASSERT_TRUE(human && pupils);
    // The hostile start is checked first, so that the alliance found later must come from the
    // letter.
    EXPECT_TRUE(pupils->isEnemyOf(human));
    Node* letter = level.at("World/Objects/ObjectCollectable_Love");
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->get("sprite_owner").to_object(), level.unit("SpriteGirl")) << "bound by its owner's name";
    level.out();
    mx::Input* input = mx::Input::get_singleton();
    // Both keys are held together for 30 frames, half a second, which takes the player up and to
    // the left onto the letter. No handler is called by hand here, so the movement and the
    // collision have to work as well.
    input->press_key(mx::KEY_LEFT);
    input->press_key(mx::KEY_UP);
    level.tree->step_frames(30);
    input->release_all();
    level.tree->step_frames(2);
    const String out = level.out();
    EXPECT_NE(out.find("Collected ObjectCollectable_Love owner=SpriteGirl does pace with Human"), String::npos) << out;
    // Being allied and being an enemy are asked separately and in both directions, since the
    // relation is kept per side: the pupils change, the human side does not.
    EXPECT_TRUE(pupils->isAlliedOf(human));
    EXPECT_FALSE(pupils->isEnemyOf(human));
    EXPECT_FALSE(human->isAlliedOf(pupils)) << "one way";
    EXPECT_TRUE(human->isEnemyOf(pupils));

    // A letter nobody owns.
    auto* player = level.behaviour<school_class::Behavior_PlayerSprite>("SpritePlayer1", "Behavior_PlayerSprite");
    Node* stray = mx::test::instance_scene("scenes/AppGames/TopDown_Ludorium/SchoolClass/ObjectCollectable_Love");
    stray->set_name("ObjectCollectable_Love2");
    level.gv->objectsNodeContainer->add_child(stray);
    // The letter is handed to the handler directly, so it needs no position. Its node name ends in
    // 2 but the expected trace does not, so that text is not the node's full name.
    player->_on_SpritePlayer1__on_Collision("Object", stray, Variant());
    EXPECT_NE(level.out().find("Collected ObjectCollectable_Love owner= NULL \n"), String::npos);
}

TEST(SchoolClass, StruckPupilsAndTheTeacherDropWhatTheyCarryAndPupilsWalkToCollectables) {
    Level level;
    ASSERT_TRUE(level.scene);
    level.gv->GAME_PAUSE = false;
    Sprite* boy = level.unit("SpriteBoy");
    Sprite* teacher = level.unit("SpriteTeacher");
    Sprite* player = level.unit("SpritePlayer1");
    auto* student = level.behaviour<Behavior_CpuSpriteStudent>("SpriteBoy", "Behavior_CpuSpriteStudent");
    auto* teaching = level.behaviour<Behavior_CpuSpriteTeacher>("SpriteTeacher", "Behavior_CpuSpriteTeacher");
    ASSERT_TRUE(boy && teacher && student && teaching);
    // Each of the two gets two coins of its own. The coins are named after their carrier, as
    // SpriteBoy_coin0 and SpriteBoy_coin1, so a dropped one can be found again by name.
    for (Sprite* s : {boy, teacher})
        for (int i = 0; i < 2; ++i) {
            Node* coin = mx::test::instance_scene("src/AppGames/ObjectCoin");
            coin->set_name(s->get_name() + "_coin" + std::to_string(i));
            level.gv->objectsNodeContainer->add_child(coin);
            s->actionPickupObject(coin);
        }
    EXPECT_EQ(boy->objectBag.size(), 2);
    level.out();
    student->_on_SpriteBoy__on_AttackedBySprite(player);
    teaching->_on_SpriteTeacher__on_AttackedBySprite(player);
    const String out = level.out();
    EXPECT_NE(out.find("attacked by SpritePlayer1"), String::npos) << out;
    EXPECT_EQ(boy->objectBag.size(), 0);
    EXPECT_EQ(teacher->objectBag.size(), 0);
    // An empty bag alone would also fit a coin that was destroyed. Finding it in the objects
    // container shows that it was put back into the level.
    EXPECT_TRUE(level.gv->objectsNodeContainer->get_node("SpriteBoy_coin1"));

    // Seeing: a collectable item draws the pupil to it, anything else does not.
    Node* box = mx::test::instance_scene("src/AppGames/Object");
    box->set_name("Box");
    box->set("position", mx::Vector2(700, 400));
    level.gv->objectsNodeContainer->add_child(box);
    // The target is cleared first, so that a nil target afterwards means neither the box nor the
    // teacher set one, and a later value can only come from the apple.
    boy->setTargetPos(Variant());
    student->_on_SpriteBoy__on_LookAround_In(box);
    student->_on_SpriteBoy__on_LookAround_In(teacher);
    EXPECT_TRUE(boy->fkTargetPos.is_nil());
    Node* apple = mx::test::instance_scene("src/AppGames/ObjectCoin");
    apple->set_name("Apple_9");
    apple->set("position", mx::Vector2(640, 416));
    level.gv->objectsNodeContainer->add_child(apple);
    // The handler is named after the girl but called on the boy's behaviour, and it is the boy's
    // target that changes: the sprite follows from the behaviour's own actor, not from the
    // handler's name.
    student->_on_SpriteGirl__on_LookAround_In(apple);
    EXPECT_EQ(boy->fkTargetPos, Variant(mx::Vector2(640, 416)));
}

TEST(SchoolClass, ABehaviourUnderANodeThatIsNoActorStaysInactive) {
    Level level;
    ASSERT_TRUE(level.scene);
    auto* holder = new mx::Node2D();
    holder->set_name("Desk");
    auto* b = new Behavior_CpuSpriteTeacher();
    b->set_name("Behavior_CpuSpriteTeacher");
    // The behaviour is put under its holder before the holder joins the scene, so on entering the
    // tree it already has Desk as its parent and can reject it.
    holder->add_child(b);
    level.out();
    level.scene->add_child(holder);
    EXPECT_NE(level.out().find("the parent Desk is not a 2D kinematic-body actor"), String::npos);
    EXPECT_EQ(b->getActor(), nullptr);
    // Unpaused and with the door closed, a teacher's behaviour would open it, as the table of
    // bumps shows. That it stays closed is due to the missing actor.
    level.gv->GAME_PAUSE = false;
    Node* west = level.building("Building_Door_W");
    school_class::door_set_open(west, false);
    b->_on_SpriteTeacher__on_Collision("MapCell", west, Variant());
    EXPECT_TRUE(school_class::door_closed(west));
}

TEST(SchoolClass, AClickInTheInventoryArmsTheSelectedPupilWithTheItem) {
    Level level;
    ASSERT_TRUE(level.scene);
    level.gv->GAME_PAUSE = false;
    Sprite* player = level.unit("SpritePlayer1");
    Node* apple = mx::test::instance_scene("src/AppGames/ObjectCoin");
    apple->set_name("Apple_9");
    level.gv->objectsNodeContainer->add_child(apple);
    // The order matters: the apple goes into the player's bag and the player is selected before
    // the click is sent, because the click names only the item and not who is to hold it.
    player->actionPickupObject(apple);
    player->_selectUnit(Variant());
    level.at("UserInterface/UserInterfaceCanvasLayer/Inventory")->emit_signal("_on_click", Variant(apple));
    EXPECT_EQ(player->bulletObj.to_object(), apple);
}

// Copies of the end state, so that it can be compared after the Level it came from is gone.
struct Lesson {
    mx::Vector2 teacher, boy, girl;
    bool westOpen = false;
    String board;
    int boyCarries = 0, girlCarries = 0;
};

// Runs 60 * 20 = 1200 frames, 20 seconds, without input and without touching GAME_PAUSE, so the
// level has to get going by itself. If the scene is not found the defaults come back, and the
// checks on the door and the board fail.
Lesson lesson() {
    Level level;
    Lesson l;
    if (!level.scene) return l;
    level.tree->step_frames(60 * 20);
    l.teacher = level.unit("SpriteTeacher")->getPosition();
    l.boy = level.unit("SpriteBoy")->getPosition();
    l.girl = level.unit("SpriteGirl")->getPosition();
    l.westOpen = !school_class::door_closed(level.building("Building_Door_W"));
    l.board = board_text(level.building("Building_Blackboard"));
    l.boyCarries = level.unit("SpriteBoy")->objectBag.size();
    l.girlCarries = level.unit("SpriteGirl")->objectBag.size();
    return l;
}

TEST(SchoolClass, AHeadlessLessonTheTeacherComesInAndWritesThePupilsFetchTheApples) {
    // The first Level is destroyed before the second is built, so the captures do not overlap and
    // both runs start from the same seed.
    const Lesson a = lesson(), b = lesson();
    EXPECT_TRUE(a.westOpen) << "the teacher opened her door";
    EXPECT_EQ(a.board, "Today Exam!!!");
    EXPECT_GT(a.teacher.x, 208) << "she is in the classroom";
    EXPECT_EQ(a.boyCarries, 1) << "the apple he saw";
    EXPECT_EQ(a.girlCarries, 1);
    // Positions must match exactly, so a change that makes the run depend on anything but the seed
    // and the frames is noticed here.
    EXPECT_EQ(a.teacher, b.teacher);
    EXPECT_EQ(a.boy, b.boy);
    EXPECT_EQ(a.girl, b.girl);
}

}  // namespace
