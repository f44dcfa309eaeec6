// The car race's level run without drawing: both computer cars lap the track by their own path
// following under their behaviour node, the player's car waits for the keys, and the screen
// traces the load and the garage's clicks; X drives the player's car.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/io/ProjectSettings.h"
#include "engine/scene/SceneTree.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/AppGames/TopDown_Ludorium/CarRacing/Behavior_CpuCar.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

namespace {

// Runs the car race's level and watches it from outside: through the cars' signals and positions,
// and through the text that the interface prints. Level builds the tree and opens a stdout capture
// before the scene loads, and each test closes that capture itself before it checks the text. Laps
// are counted by listeners connected before the long run, the garage is triggered by its signal,
// and the player's car by a held key.
constexpr const char* LEVEL = "scenes/AppGames/TopDown_Ludorium/CarRacing/Scene_TopDown_Level1";

// The level in a tree of its own, the trace being captured.
struct Level {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    mx::Node* scene = nullptr;
    // The capture starts before the scene is added so that the messages of the load are in it.
    // Nothing in Level ends it, so a test has to fetch the output once before it opens another
    // capture.
    Level() {
        mx::test::add_global_var(*tree);
        testing::internal::CaptureStdout();
        scene = mx::test::add_scene(*tree, LEVEL);
    }
};

TEST(CarRacing, TheComputerCarsLapTheTrackAndThePlayersCarWaitsForTheKeys) {
    Level level;
    ASSERT_TRUE(level.scene);
    mx::SceneTree* tree = level.tree.get();
    mx::Node* scene = level.scene;
    std::map<mx::String, int> laps;
    for (const char* name : {"CpuCarBlue", "CpuCarRed"}) {
        auto* car = dynamic_cast<SpritePhysic*>(scene->get_node(mx::String("World/Units/") + name));
        ASSERT_NE(car, nullptr) << name;
        auto* behaviour = dynamic_cast<Behavior_CpuCar*>(car->get_node("Behavior_CpuCar"));
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->actor.get(), car) << "the behaviour takes its parent as its actor";
        // Adds 1 for a finished path whose only argument is "Track" and 0 for anything else. The
        // size is tested first, so an empty argument list is never indexed. The name is captured
        // by value because the loop variable changes, the map by reference so that the counts
        // reach the test.
        car->connect_fn("_on_PathFinished", nullptr,
                        [&laps, name](const mx::Array& a) { laps[name] += a.size() == 1 && a[0] == mx::Variant("Track"); });
    }
    auto* player = dynamic_cast<SpritePhysic*>(scene->get_node("World/Units/PlayerCar"));
    ASSERT_NE(player, nullptr);
    const mx::Vector2 start = player->getPosition();
    tree->step_frames(60 * 60);
    const std::string out = testing::internal::GetCapturedStdout();
    // Both messages stand in one search string, so they must be adjacent and in this order.
    EXPECT_NE(out.find("UI_Screen_User_Interface: _on_Scene__on_Scene_Loaded()\nUI_Screen_Skeleton: _on_Scene__on_Scene_Loaded()"),
              std::string::npos)
        << "the screen's trace, then the skeleton's loaded step";
    // Indexing a name that has no entry inserts 0, so a car that never finished a lap fails the
    // check in the ordinary way.
    EXPECT_GE(laps["CpuCarBlue"], 2);
    EXPECT_GE(laps["CpuCarRed"], 2);
    EXPECT_LT(player->getPosition().distance_to(start), 8) << "no keys, no drive";
}

TEST(CarRacing, AClickInTheGarageNamesTheCarAndItsType) {
    Level level;
    ASSERT_TRUE(level.scene);
    mx::SceneTree* tree = level.tree.get();
    mx::Node* scene = level.scene;
    tree->step_frames(2);
    // Drops the text of the load and the first frames, then opens a new capture, so that the
    // output below belongs to the click alone.
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    scene->get_node("UserInterface/UserInterfaceCanvasLayer/Garage")
        ->emit_signal("_on_click", mx::Variant(scene->get_node("World/Units/CpuCarRed")));
    const std::string out = testing::internal::GetCapturedStdout();
    // The trace says type=Sprite, although the lap test finds this same node to be a SpritePhysic.
    EXPECT_NE(out.find("_on_Garage__on_click() CpuCarRed type=Sprite"), std::string::npos) << out;
}

TEST(CarRacing, XDrivesThePlayersCarThroughTheInputQueue) {
    // Settings are loaded and actions registered before the level exists, so the key already has
    // its action when the car reads it.
    ASSERT_EQ(mx::ProjectSettings::get_singleton().load(), mx::OK);
    mx::ProjectSettings::get_singleton().register_input_actions();
    Level level;
    ASSERT_TRUE(level.scene);
    mx::SceneTree* tree = level.tree.get();
    mx::Node* scene = level.scene;
    tree->step_frames(2);
    auto* player = dynamic_cast<SpritePhysic*>(scene->get_node("World/Units/PlayerCar"));
    ASSERT_NE(player, nullptr);
    const mx::Vector2 start = player->getPosition();
    // The key stays down for 60 frames, one second, until release_all. The car has to move more
    // than 20 units, well above the 8 tolerated for a car left alone.
    mx::Input::get_singleton()->press_key(mx::KEY_X);
    tree->step_frames(60);
    mx::Input::get_singleton()->release_all();
    tree->step_frames(1);
    testing::internal::GetCapturedStdout();
    EXPECT_GT(player->getPosition().distance_to(start), 20) << player->toString();
}

}  // namespace
