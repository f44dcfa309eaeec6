// The main 2D camera: glide and follow with their completion events, zoom clamps and the
// weather rule, the wheel and middle button with the UI guards, half-screen blocks, reset and
// the dead-actor listener, and the state round trip.
#include "scenes/Cameras/Scene_Camera.h"

#include "engine/core/Json.h"
#include "engine/ui/ColorRect.h"
#include "tests/scenes/Cameras/CameraFixture.h"

// Counts the camera's events.
class CameraEvents : public mx::Node {
    MX_CLASS(CameraEvents, mx::Node)
public:
    int n = 0;
    std::vector<std::pair<mx::Vector2, mx::Vector2>> moves;
    void count() { ++n; }
    void moved(mx::Vector2 a, mx::Vector2 b) { moves.push_back({a, b}); }
};
MX_REGISTER_CLASS(CameraEvents)
void CameraEvents::_bind(mx::ClassBinder<CameraEvents>& b) {
    b.method("count", &CameraEvents::count);
    b.method("moved", &CameraEvents::moved);
}

namespace camera_test {
namespace {

using mx::Vector2;

class SceneCameraTest : public CameraFixture {
protected:
    Scene_Camera* camera(Vector2 at = Vector2(), const mx::String& follow = "") {
        auto* c = new Scene_Camera();
        c->set_name("Camera2D");
        c->set_position(at);
        c->target_sprite = follow;
        scene->add_child(c);
        return c;
    }
    void arrivals(Scene_Camera* c) {
        counter_ = add<CameraEvents>(scene, "Events");
        c->connect("cameraMoveTo_completed", counter_, "count");
        c->connect("_on_ChangeLoc", counter_, "moved");
    }
    CameraEvents* counter_ = nullptr;
};

TEST_F(SceneCameraTest, GlidesByAFixedFractionSnapsAndReportsArrivalOnce) {
    Scene_Camera* c = camera();
    arrivals(c);
    c->moveTo(Vector2(1000, 0));
    frames();
    EXPECT_NEAR(c->get_position().x, 20, 1e-9);  // 2 % of the way in one frame
    frames();
    EXPECT_NEAR(c->get_position().x, 20 + 980 * 0.02, 1e-9);
    int n = 0;
    while (c->get_position() != Vector2(1000, 0) && n++ < 1000) frames();
    EXPECT_EQ(counter_->n, 1);
    frames(5);
    EXPECT_EQ(counter_->n, 1);  // the target stays set; nothing more is raised
    EXPECT_EQ(c->target_pos, mx::Variant(Vector2(1000, 0)));
    // Without gliding the camera lands in the next frame, once; moveToNoAnim raises nothing.
    c->target_return_enabled = false;
    c->moveTo(Vector2(-300, 40));
    frames(3);
    EXPECT_EQ(c->get_position(), Vector2(-300, 40));
    EXPECT_EQ(counter_->n, 2);
    c->moveToNoAnim(Vector2(5, 5));
    frames(3);
    EXPECT_EQ(c->get_position(), Vector2(5, 5));
    EXPECT_EQ(counter_->n, 2);
}

TEST_F(SceneCameraTest, FollowsAnActorFromTheStartAndUntilItDiesOrAReset) {
    mx::Node2D* a = actor("Knight", Vector2(400, 100));
    Scene_Camera* c = camera(Vector2(0, 0), "Knight");
    arrivals(c);
    EXPECT_EQ(c->target_sprite_obj.get(), a);
    EXPECT_EQ(c->camera_default_position, Vector2(400, 100));
    EXPECT_EQ(c->get_position(), Vector2(0, 0));  // starts where the scene put it
    for (int i = 0; i < 400 && c->get_position() != a->get_position(); ++i) frames();
    EXPECT_EQ(c->get_position(), Vector2(400, 100));
    int before = counter_->n;
    // An actor moving less than 5 px a frame keeps the camera on it: one arrival a moved frame.
    for (int i = 0; i < 4; ++i) {
        a->set_position(a->get_position() + Vector2(3, 0));
        frames();
    }
    frames(2);
    EXPECT_EQ(counter_->n, before + 4);
    EXPECT_EQ(c->get_position(), Vector2(412, 100));
    // attachToSprite with no zoom leaves the target zoom alone; with one it zooms.
    mx::Node2D* b = actor("Archer", Vector2(0, 0));
    c->attachToSprite(b, mx::Variant());
    EXPECT_EQ(c->target_zoom, Vector2(1, 1));
    c->attachToSprite(a, Vector2(1.5, 1.5));
    EXPECT_EQ(c->target_zoom, Vector2(1.5, 1.5));
    // The death of another actor changes nothing; that of the followed one resets.
    c->spriteIsDead(b);
    EXPECT_EQ(c->target_sprite_obj.get(), a);
    c->spriteIsDead(a);
    EXPECT_EQ(c->target_sprite_obj.get(), nullptr);
    EXPECT_EQ(c->target_zoom, Vector2(1, 1));
    // reset leaves the camera where it is and clears the target position.
    c->moveTo(Vector2(900, 900));
    frames();
    Vector2 at = c->get_position();
    c->reset();
    frames(3);
    EXPECT_EQ(c->get_position(), at);
    EXPECT_TRUE(c->target_pos.is_nil());
}

TEST_F(SceneCameraTest, ZoomClampsAndTheWeatherRule) {
    Scene_Camera* c = camera();
    struct Case {
        Vector2 request;
        double hide_at;
        bool effects, editor;
        double target;
        bool visible;  // weather afterwards, starting visible
    } cases[] = {
        // (1, 3) is above (1, 1): x is equal, so y decides.
        {{1.0, 1.0}, 1.0, true, false, 1.0, false},  {{1.5, 1.5}, 1.0, true, false, 1.5, true},
        {{0.0, 0.0}, 1.0, true, false, 0.5, false},  {{2.5, 2.5}, 1.0, true, false, 2.0, true},
        {{1.0, 3.0}, 1.0, true, false, 1.0, true},  {{0.2, 0.2}, -1, true, false, 0.5, true},
        {{1.8, 1.0}, 1.0, false, false, 1.8, false}, {{1.8, 1.0}, 1.0, true, true, 1.8, false},
    };
    for (auto& k : cases) {
        weather->set_visible(true);
        c->zoom_hide_weather = k.hide_at;
        gv->GRFX_USE_EFFECTS = k.effects;
        gv->editorMode = k.editor;
        c->zoomTo(k.request);
        EXPECT_EQ(c->target_zoom, Vector2(k.target, k.target)) << k.request.x;
        EXPECT_EQ(weather->is_visible(), k.visible) << k.request.x << " " << k.hide_at;
    }
    gv->GRFX_USE_EFFECTS = true;
    gv->editorMode = false;
    // The zoom glides by 2 % of the difference a frame and snaps within 0.05.
    c->zoomTo(Vector2(2, 2));
    c->set_zoom(Vector2(1, 1));
    frames();
    EXPECT_NEAR(c->get_zoom().x, 1.02, 1e-9);
    for (int i = 0; i < 300 && c->get_zoom() != Vector2(2, 2); ++i) frames();
    EXPECT_EQ(c->get_zoom(), Vector2(2, 2));
}

TEST_F(SceneCameraTest, WheelAndMiddleButtonWithTheGuards) {
    Scene_Camera* c = camera();
    mouse(mx::BUTTON_WHEEL_DOWN);
    EXPECT_EQ(c->target_zoom, Vector2(1.5, 1.5));
    mouse(mx::BUTTON_WHEEL_DOWN, Vector2(500, 300), false);  // releases do nothing
    EXPECT_EQ(c->target_zoom, Vector2(1.5, 1.5));
    // A step starts from the zoom as it glides, not from the target.
    Vector2 now = c->get_zoom();
    mouse(mx::BUTTON_WHEEL_UP);
    EXPECT_NEAR(c->target_zoom.x, std::max(0.5, now.x - 0.5 + 0), 0.03);
    // At zoom 0.5 a wheel-up step asks for 0: the zoom stays 0.5 and the weather hides.
    c->set_zoom(Vector2(0.5, 0.5));
    weather->set_visible(true);
    mouse(mx::BUTTON_WHEEL_UP);
    EXPECT_EQ(c->target_zoom, Vector2(0.5, 0.5));
    EXPECT_FALSE(weather->is_visible());
    c->set_zoom(Vector2(2, 2));
    mouse(mx::BUTTON_WHEEL_DOWN);
    EXPECT_EQ(c->target_zoom, Vector2(2, 2));
    EXPECT_TRUE(weather->is_visible());
    // Middle button: back to the default zoom, unless a guard holds or the UI is under it.
    c->target_zoom = Vector2(1.7, 1.7);
    gv->uxDisableZoom = true;
    mouse(mx::BUTTON_MIDDLE);
    EXPECT_EQ(c->target_zoom, Vector2(1.7, 1.7));
    gv->uxDisableZoom = false;
    gv->uxModalMode = true;
    mouse(mx::BUTTON_WHEEL_DOWN);
    EXPECT_EQ(c->target_zoom, Vector2(1.7, 1.7));
    gv->uxModalMode = false;
    auto* panel = add<mx::ColorRect>(ui, "Panel");
    panel->set_position(Vector2(0, 0));
    panel->set_size(Vector2(200, 100));
    panel->add_to_group("UI");
    mouse(mx::BUTTON_MIDDLE, Vector2(50, 50));
    EXPECT_EQ(c->target_zoom, Vector2(1.7, 1.7));
    mouse(mx::BUTTON_MIDDLE, Vector2(500, 300));
    EXPECT_EQ(c->target_zoom, Vector2(1, 1));
    EXPECT_EQ(c->get_zoom(), Vector2(1, 1));
}

TEST_F(SceneCameraTest, HalfScreenBlocksAndTheViewCorners) {
    Scene_Camera* c = camera(Vector2(W / 2 - 1, 10));
    arrivals(c);
    c->target_return_enabled = false;
    c->moveTo(Vector2(W / 2, 10));
    frames(2);
    ASSERT_EQ(counter_->moves.size(), 1u);
    EXPECT_EQ(counter_->moves[0].first, Vector2(W / 2 - 1, 10));
    EXPECT_EQ(counter_->moves[0].second, Vector2(W / 2, 10));
    c->moveTo(Vector2(W / 2 - 1, 10));
    frames(2);
    EXPECT_EQ(counter_->moves.size(), 2u);
    c->moveTo(Vector2(-1, 10));  // negative coordinates: block -1
    frames(2);
    EXPECT_EQ(counter_->moves.size(), 3u);
    EXPECT_EQ(c->getPositionScreenQuadrantCoords(), Vector2(-1, 0));
    // Corners and centre for both anchors.
    c->moveToNoAnim(Vector2(100, 100));
    c->set_offset(Vector2(10, 0));
    c->set_zoom(Vector2(2, 2));
    EXPECT_EQ(c->get_global_center_position(), Vector2(110, 100));
    EXPECT_EQ(c->get_global_topleftCorner_position(), Vector2(110 - W, 100 - H));
    EXPECT_EQ(c->get_global_bottomrightCorner_position(), Vector2(110 + W, 100 + H));
    c->set_anchor_mode(mx::Camera2D::ANCHOR_MODE_FIXED_TOP_LEFT);
    EXPECT_EQ(c->get_global_center_position(), Vector2(110 + W, 100 + H));
    EXPECT_EQ(c->get_global_topleftCorner_position(), Vector2(110, 100));
    EXPECT_EQ(c->toString(), "Camera2D(pos=(100, 100) offset=(10, 0) zoom=(2, 2))");
}

TEST_F(SceneCameraTest, StateRoundTripGlidesToTheSavedPlace) {
    Scene_Camera* a = camera(Vector2(300, 200));
    a->set_zoom(Vector2(1.5, 1.5));
    a->setInitialPosition(Vector2(7, 8));
    mx::Dictionary d = a->get_state();
    EXPECT_EQ(d.keys(), (mx::Array{"filename", "name", "type", "parent", "pos_x", "pos_y", "camera_default_position_x",
                                   "camera_default_position_y", "camera_default_offset_x", "camera_default_offset_y",
                                   "camera_default_zoom_x", "camera_default_zoom_y", "zoom_x", "zoom_y"}));
    EXPECT_EQ(mx::str(d["type"]), "Map");
    // Saved and read back as JSON: every number comes back a real.
    mx::Dictionary saved = mx::JSON::parse(mx::JSON::print(d)).result.to_dictionary();
    a->queue_free();
    frames();
    Scene_Camera* b = camera(Vector2(0, 0));
    arrivals(b);
    b->set_state(saved);
    EXPECT_EQ(b->get_zoom(), Vector2(1.5, 1.5));
    EXPECT_EQ(b->target_zoom, Vector2(1.5, 1.5));
    EXPECT_EQ(b->camera_default_position, Vector2(7, 8));
    EXPECT_EQ(b->get_position(), Vector2(0, 0));  // it glides from where it stands
    for (int i = 0; i < 400 && counter_->n == 0; ++i) frames();
    EXPECT_EQ(b->get_position(), Vector2(300, 200));
    EXPECT_EQ(counter_->n, 1);
}

}  // namespace
}  // namespace camera_test
