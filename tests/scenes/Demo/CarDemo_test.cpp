// The car demo's own steps, run without drawing: the car drives its navigation line lap
// after lap and stays on the map.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/SceneTree.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

namespace {

TEST(CarDemo, TheCarDrivesItsTrackLapAfterLap) {
    auto tree = std::make_unique<mx::SceneTree>();
    mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::add_scene(*tree, "scenes/Demo/CarDemo");
    ASSERT_TRUE(scene);
    auto* car = dynamic_cast<SpritePhysic*>(scene->get_node("World/Units/Car"));
    ASSERT_NE(car, nullptr);
    int laps = 0;
    car->connect_fn("_on_PathFinished", nullptr, [&](const mx::Array& a) { laps += a.size() == 1 && a[0] == mx::Variant("Track"); });
    const mx::Rect2 map_area(0, 0, 16 * 64, 9 * 64);
    bool stayed = true;
    for (int i = 0; i < 60 * 60; ++i) {
        tree->step_frames(1);
        stayed &= map_area.has_point(car->getPosition());
    }
    testing::internal::GetCapturedStdout();
    EXPECT_GE(laps, 2);
    EXPECT_TRUE(stayed) << car->toString();
    EXPECT_TRUE(car->isMoving());
}

}  // namespace
