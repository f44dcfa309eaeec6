// The multi-target camera: the fitting zoom of two far targets, the clamp for close ones, the
// glide towards the mean, target management, freed targets, and the limits from the map.
#include "scenes/Cameras/MultiTargetCamera2D.h"

#include "engine/tilemap/TileMap.h"
#include "tests/scenes/Cameras/CameraFixture.h"

namespace camera_test {
namespace {

using mx::Vector2;

class MultiTargetCameraTest : public CameraFixture {
protected:
    MultiTargetCamera2D* camera(Vector2 at, const mx::String& a = "", const mx::String& b = "") {
        auto* c = new MultiTargetCamera2D();
        c->set_name("MultiTargetCamera2D");
        c->set_position(at);
        c->target_sprite_1 = a;
        c->target_sprite_2 = b;
        scene->add_child(c);
        return c;
    }
};

TEST_F(MultiTargetCameraTest, FitsTwoFarTargetsAndGlidesTowardsTheirMean) {
    actor("Red", Vector2(0, 300));
    actor("Blue", Vector2(2 * W, 300));
    MultiTargetCamera2D* c = camera(Vector2(W, 300), "Red", "Blue");
    EXPECT_EQ(c->targets.size(), 2);
    // Between them at their height: 2 W + 800 wide, 401 high, so z = 2 + 800 / W.
    double z = 2 + 800 / W;
    EXPECT_NEAR(c->fitting_zoom(), z, 1e-12);
    frames();
    EXPECT_NEAR(c->get_zoom().x, 1 + (z - 1) * 0.05, 1e-9);
    frames();
    EXPECT_NEAR(c->get_zoom().x, 1 + (z - 1) * (1 - 0.95 * 0.95), 1e-9);
    EXPECT_EQ(c->get_position(), Vector2(W, 300));
    // Far apart beyond the limit: clamped to 5. Close together: never below 1.
    c->get_parent()->get_node_as<mx::Node2D>("Units/Blue")->set_position(Vector2(20 * W, 300));
    EXPECT_NEAR(c->fitting_zoom(), 5, 1e-12);
    c->get_parent()->get_node_as<mx::Node2D>("Units/Blue")->set_position(Vector2(10, 310));
    // Half the way to the mean each frame; the camera's own place stays inside the fit.
    Vector2 before = c->get_position(), mean(5, 305);
    frames();
    EXPECT_NEAR(c->get_position().x, before.x + (mean.x - before.x) * 0.5, 1e-9);
    EXPECT_GT(c->fitting_zoom(), 1);
    frames(40);
    EXPECT_EQ(c->fitting_zoom(), 1);
}

TEST_F(MultiTargetCameraTest, TargetsOnceEachFreedOnesDroppedAndTheMapLimits) {
    auto* map = add<mx::TileMap>(scene, "TileMap");
    map->set_cell_size(Vector2(64, 64));
    map->set_cell(3, 1, 0);
    map->set_cell(9, 4, 0);
    gv->map = map;
    MultiTargetCamera2D* c = camera(Vector2(100, 100), "Nobody");
    EXPECT_TRUE(c->targets.empty());
    EXPECT_EQ(c->get_limit_left(), 3 * 64);
    EXPECT_EQ(c->get_limit_right(), 10 * 64);
    // With no targets nothing moves.
    frames(3);
    EXPECT_EQ(c->get_position(), Vector2(100, 100));
    EXPECT_EQ(c->get_zoom(), Vector2(1, 1));
    mx::Node2D* a = actor("A", Vector2(300, 100));
    c->add_target(a);
    c->add_target(a);
    EXPECT_EQ(c->targets.size(), 1);
    c->remove_target(actor("B", Vector2()));
    EXPECT_EQ(c->targets.size(), 1);
    a->queue_free();
    frames(2);
    EXPECT_TRUE(c->targets.empty());
    // A map whose cells start at column 0 gives a left limit of 0.
    map->set_cell(0, 0, 0);
    MultiTargetCamera2D* d = camera(Vector2());
    EXPECT_EQ(d->get_limit_left(), 0);
}

}  // namespace
}  // namespace camera_test
