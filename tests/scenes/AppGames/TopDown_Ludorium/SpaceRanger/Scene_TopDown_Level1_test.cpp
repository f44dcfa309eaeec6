// The space ranger's level run without drawing: the keys through the input queue fly the
// ranger onto the ship, which offers the Y button; the select key boards the ship and drives
// it, again sets the ranger down, and the next cell takes Y away. The button rules as a table
// of what the ranger touches; the alien's seeded drift the same on two runs.
#include <gtest/gtest.h>


#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/io/ProjectSettings.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/BaseButton.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/TopDown_Ludorium/SpaceRanger/Behavior_PlayerSprite.h"
#include "src/global_var.h"
#include "tests/support/SceneLevel.h"

namespace {

using mx::Node;
using mx::String;
using mx::Variant;

constexpr const char* LEVEL = "scenes/AppGames/TopDown_Ludorium/SpaceRanger/Scene_TopDown_Level1";

// Each test builds its own Level. The constructor may leave scene null when the level fails to
// load, so a test checks level.scene before it calls unit(), which dereferences it.
struct Level : mx::test::SceneLevel {
    global_var* gv = nullptr;
    Level() : SceneLevel(LEVEL) {
        gv = dynamic_cast<global_var*>(tree->get_root()->get_node("global_var"));
        if (scene) tree->step_frames(2);
    }
    // Input is a singleton that outlives the Level. A failed ASSERT leaves the test while a key
    // may still be held, and without this release that key would carry over into the next Level.
    ~Level() { mx::Input::get_singleton()->release_all(); }
    // Null when the node is missing or is no Sprite.
    Sprite* unit(const char* name) const { return dynamic_cast<Sprite*>(scene->get_node(String("World/Units/") + name)); }
    // Which of X, Y, A and B are enabled, as "XYAB" with "-" for a disabled one.
    String buttons() const {
        String s;
        for (const char* b : {"X", "Y", "A", "B"}) {
            // The list order fixes the place of each letter in the result. A missing button gives
            // the same "-" as a disabled one: with Y disabled the result is "X-AB".
            auto* button = dynamic_cast<mx::BaseButton*>(gv->JoypadButtons->get_node(String("joypad_") + b));
            s += button && !button->is_disabled() ? b : "-";
        }
        return s;
    }
};

TEST(SpaceRanger, TheButtonsFollowWhatTheRangerTouches) {
    Level level;
    ASSERT_TRUE(level.scene);
    ASSERT_TRUE(level.gv->JoypadButtons.get());
    auto* ranger = dynamic_cast<space_ranger::Behavior_PlayerSprite*>(
        level.scene->get_node("World/Units/Ranger/Behavior_PlayerSprite"));
    ASSERT_NE(ranger, nullptr);
    EXPECT_EQ(ranger->getActor(), level.unit("Ranger"));
    EXPECT_EQ(level.buttons(), "X-AB") << "placed: a cell entered";
    level.gv->GAME_PAUSE = false;
    Node* rock = level.scene->get_node("World/Objects");
    struct Touch {
        const char* what;
        Node* node;
        const char* after;
    };
    // The rows build on each other. The second expects Y to stay on only because the ship row
    // before it switched Y on, the alien row takes it away, and the last row shows that it can
    // come back.
    const Touch touches[] = {
        {"the ship", level.unit("SpaceShip"), "XYAB"},
        {"a node that is no actor", rock, "XYAB"},
        {"the alien", level.unit("Alien"), "X-AB"},
        {"the ship again", level.unit("SpaceShip"), "XYAB"},
    };
    for (const Touch& t : touches) {
        // The collision handler is called directly, so nothing has to fly and the result depends
        // on the touched node alone.
        ranger->_on_Collision("Sprite", t.node, Variant());
        EXPECT_EQ(level.buttons(), t.after) << t.what;
    }
    // The last row left Y enabled, so its loss here comes from this call.
    ranger->_on_ChangeLoc(Variant(), Variant(mx::Vector2(100, 100)));
    EXPECT_EQ(level.buttons(), "X-AB") << "another cell";
}

TEST(SpaceRanger, TheKeysFlyTheRangerOntoTheShipBoardItDriveItAndLeaveIt) {
    ASSERT_EQ(mx::ProjectSettings::get_singleton().load(), mx::OK);
    // The actions are registered before the Level is built. The other tests press no key and do
    // without this step.
    mx::ProjectSettings::get_singleton().register_input_actions();
    Level level;
    ASSERT_TRUE(level.scene);
    Sprite* ranger = level.unit("Ranger");
    Sprite* ship = level.unit("SpaceShip");
    ASSERT_TRUE(ranger && ship);
    mx::Input* input = mx::Input::get_singleton();
    input->press_key(mx::KEY_RIGHT);
    level.tree->step_frames(120);
    // The key is let go before the state is read, and two more frames run so that the release is
    // handled too.
    input->release_all();
    level.tree->step_frames(2);
    EXPECT_EQ(level.buttons(), "XYAB") << "touching the ship: " << mx::str(Variant(ranger->getPosition()));

    input->press_key(mx::KEY_SPACE);
    level.tree->step_frames(2);
    input->release_all();
    level.tree->step_frames(2);
    // Boarding moves the ranger's node under the ship. The rest of the test drives the ship, so a
    // failure here ends it.
    ASSERT_EQ(ranger->get_parent(), ship->get_node("VehiclePassengers")) << "boarded";
    EXPECT_FALSE(ranger->is_visible());
    // The base for two checks: without a key the ship must still be exactly here after 70 frames,
    // and with the up key y must then drop by more than 100, since y grows downwards. From y = 500
    // it would have to pass 400.
    const mx::Vector2 from = ship->getPosition();
    level.tree->step_frames(70);  // the ship's 1000 ms freeze on boarding runs out
    EXPECT_EQ(ship->getPosition(), from);
    input->press_key(mx::KEY_UP);
    level.tree->step_frames(60);
    input->release_all();
    level.tree->step_frames(2);
    EXPECT_LT(ship->getPosition().y, from.y - 100) << "the ship flies on the keys";

    input->press_key(mx::KEY_SPACE);
    level.tree->step_frames(2);
    input->release_all();
    level.tree->step_frames(2);
    EXPECT_EQ(ranger->get_parent(), level.gv->unitArmyNodeContainer.get()) << "set down";
    EXPECT_TRUE(ranger->is_visible());
    level.tree->step_frames(70);
    input->press_key(mx::KEY_DOWN);
    level.tree->step_frames(40);
    input->release_all();
    level.tree->step_frames(2);
    EXPECT_EQ(level.buttons(), "X-AB") << "a step into another cell";
}

TEST(SpaceRanger, TheAliensSeededDriftRepeats) {
    // Both runs build and destroy their own Level, so they share no scene. A level that did not
    // load gives an empty list, which the size check catches before front() and back() are used.
    auto drift = [] {
        Level level;
        std::vector<mx::Vector2> at;
        if (!level.scene) return at;
        // Eight samples 60 frames apart. The first is taken after 60 frames and not at the start,
        // so the drift check compares frame 60 with frame 480 of this loop.
        for (int s = 0; s < 8; ++s) {
            level.tree->step_frames(60);
            at.push_back(level.unit("Alien")->getPosition());
        }
        return at;
    };
    const auto a = drift(), b = drift();
    ASSERT_EQ(a.size(), 8u);
    EXPECT_NE(a.front(), a.back()) << "the alien drifts";
    // Compares the whole lists without tolerance, which also covers the length of b.
    EXPECT_EQ(a, b);
}

}  // namespace
