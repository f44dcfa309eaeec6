// The 3D camera rig in a small 3D scene bound by global_var: keyboard turns, glide and
// follow with their completion event, zoom requests and the weather rule, the zoom as the
// rig's scale, half-screen blocks on the ground plane, the state round trip, and the camera
// operations reaching the rig through the bound camera.
#include "scenes/Cameras/Scene_Camera3D.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/canvas/Node2D.h"
#include "engine/input/Input.h"
#include "engine/input/Keys.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"
#include "tests/support/AddNode.h"

using namespace mx;

// The game session's dead-actor listener list.
class Camera3DSessionDouble : public Node {
    MX_CLASS(Camera3DSessionDouble, Node)
public:
    Array spriteDeadListeners;
};
MX_REGISTER_CLASS(Camera3DSessionDouble)
void Camera3DSessionDouble::_bind(ClassBinder<Camera3DSessionDouble>& b) {
    b.property("spriteDeadListeners", &Camera3DSessionDouble::spriteDeadListeners);
}

// Counts the rig's events.
class Camera3DEvents : public Node {
    MX_CLASS(Camera3DEvents, Node)
public:
    int completed = 0;
    std::vector<std::pair<Vector3, Vector3>> changes;
    void on_completed() { ++completed; }
    void on_change(Vector3 last, Vector3 now) { changes.push_back({last, now}); }
};

MX_REGISTER_CLASS(Camera3DEvents)
void Camera3DEvents::_bind(ClassBinder<Camera3DEvents>& b) {
    b.method("on_completed", &Camera3DEvents::on_completed);
    b.method("on_change", &Camera3DEvents::on_change);
}

namespace {

class Camera3DTest : public testing::Test {
protected:
    void SetUp() override {
        Input::get_singleton()->release_all();
        tree_ = std::make_unique<SceneTree>();
        gv_ = new global_var();
        gv_->set_name("global_var");
        tree_->get_root()->add_child(gv_);
        scene_ = add<Node>(tree_->get_root(), "Scene");
        world_ = add<Node3D>(scene_, "World");
        units_ = add<Node3D>(world_, "Units");
        hero_ = add<Node3D>(units_, "Hero");
        hero_->set_translation(Vector3(300, 0, 40));
        session_ = add<Camera3DSessionDouble>(world_, "GameSession");
        Node* ui = add<Node>(add<Node>(scene_, "UserInterface"), "UserInterfaceCanvasLayer");
        weather_ = add<Node2D>(ui, "Weather");
        gv_->setTreeNodes();
        screen_ = gv_->getScreenResolution();
        events_ = add<Camera3DEvents>(tree_->get_root(), "Events");
    }
    void TearDown() override {
        Input::get_singleton()->release_all();
        tree_.reset();
    }
    template <class T>
    static T* add(Node* parent, const char* name) { return test::add_node<T>(parent, name); }
    // The rig from its scene, set up by `edit` before it enters the tree, then bound.
    Scene_Camera3D* rig(const std::function<void(Scene_Camera3D*)>& edit = {}) {
        auto packed = ResourceLoader::load_as<PackedScene>("scenes/Cameras/Scene_Camera3D");
        EXPECT_TRUE(packed);
        auto* r = dynamic_cast<Scene_Camera3D*>(packed ? packed->instance() : nullptr);
        EXPECT_TRUE(r);
        if (!r) return nullptr;
        if (edit) edit(r);
        world_->add_child(r);
        gv_->setTreeNodes();
        r->connect("cameraMoveTo_completed", events_, "on_completed");
        r->connect("_on_ChangeLoc", events_, "on_change");
        return r;
    }
    void frames(int n) { tree_->step_frames(n); }

    std::unique_ptr<SceneTree> tree_;
    global_var* gv_ = nullptr;
    Node *scene_ = nullptr, *world_ = nullptr, *units_ = nullptr;
    Node3D* hero_ = nullptr;
    Camera3DSessionDouble* session_ = nullptr;
    Node2D* weather_ = nullptr;
    Camera3DEvents* events_ = nullptr;
    Vector2 screen_;
};

bool near(const Vector3& a, const Vector3& b, double eps = 1e-6) { return (a - b).length() <= eps; }

TEST_F(Camera3DTest, KeysTurnThePivotAndTheGimbalWithoutLimit) {
    Scene_Camera3D* r = rig();
    Node3D* gimbal = r->gimbal.get();
    ASSERT_TRUE(gimbal && r->camera.get());
    Basis tilt0 = gimbal->get_transform().basis;
    Input* in = Input::get_singleton();
    // A for one second: a quarter turn to the left, seen from above (-z ahead becomes -x).
    in->press_key(KEY_A);
    frames(60);
    in->release_key(KEY_A);
    EXPECT_TRUE(near(r->get_transform().basis.xform(Vector3(0, 0, -1)), Vector3(-1, 0, 0)));
    // A and D together: nothing.
    Basis yaw = r->get_transform().basis;
    in->press_key(KEY_A);
    in->press_key(KEY_D);
    frames(30);
    in->release_all();
    EXPECT_TRUE(r->get_transform().basis.is_equal_approx(yaw));
    EXPECT_TRUE(gimbal->get_transform().basis.is_equal_approx(tilt0));
    // W for two seconds tilts the gimbal by half a turn, past straight up.
    in->press_key(KEY_W);
    frames(120);
    in->release_key(KEY_W);
    EXPECT_TRUE(gimbal->get_transform().basis.is_equal_approx(tilt0 * Basis::from_axis_angle(Vector3(1, 0, 0), M_PI), 1e-5));
    // S turns it back.
    in->press_key(KEY_S);
    frames(120);
    in->release_key(KEY_S);
    EXPECT_TRUE(gimbal->get_transform().basis.is_equal_approx(tilt0, 1e-5));
}

TEST_F(Camera3DTest, GlidesJumpsAndFollows) {
    Scene_Camera3D* r = rig();
    // A glide covers 2% of the way per frame and lands within 5 units, once.
    r->moveTo(Vector3(100, 0, 0));
    frames(1);
    EXPECT_TRUE(near(r->getPosition(), Vector3(2, 0, 0)));
    frames(200);
    EXPECT_EQ(r->getPosition(), Vector3(100, 0, 0));
    EXPECT_EQ(events_->completed, 1);
    // Without the glide the rig lands in the next frame; moveToNoAnim raises nothing.
    r->target_return_enabled = false;
    r->moveTo(Vector3(0, 50, 0));
    frames(3);
    EXPECT_EQ(r->getPosition(), Vector3(0, 50, 0));
    EXPECT_EQ(events_->completed, 2);
    r->moveToNoAnim(Vector3(7, 7, 7));
    frames(2);
    EXPECT_EQ(r->getPosition(), Vector3(7, 7, 7));
    EXPECT_EQ(events_->completed, 2);
    // Following an actor takes over from the target position; its zoom request is kept.
    r->attachToSprite(hero_, Vector3(1.5, 1.5, 1.5));
    frames(1);
    EXPECT_EQ(r->getPosition(), hero_->get_global_translation());
    EXPECT_EQ(r->target_zoom, Vector3(1.5, 1.5, 1.5));
    hero_->translate(Vector3(2, 0, 0));
    frames(1);
    EXPECT_EQ(r->getPosition(), hero_->get_global_translation());
    EXPECT_EQ(events_->completed, 4);
    // The actor's death, told through the game session, ends following.
    ASSERT_TRUE(session_->spriteDeadListeners.has(Variant(r)));
    r->spriteIsDead(hero_);
    EXPECT_FALSE(r->target_sprite_obj.get());
    hero_->translate(Vector3(2, 0, 0));
    frames(1);
    EXPECT_NE(r->getPosition(), hero_->get_global_translation());
}

TEST_F(Camera3DTest, TargetSpriteIsFollowedFromTheStart) {
    Scene_Camera3D* r = rig([](Scene_Camera3D* c) { c->target_sprite = "Hero"; });
    EXPECT_EQ(r->target_sprite_obj.get(), hero_);
    EXPECT_EQ(r->camera_default_position, hero_->get_global_translation());
    EXPECT_EQ(r->getPosition(), Vector3());  // it starts where the scene put it
    frames(1);
    EXPECT_GT(r->getPosition().x, 0);
    Scene_Camera3D* lost = rig([](Scene_Camera3D* c) {
        c->set_name("Other");
        c->target_sprite = "Nobody";
        c->set_translation(Vector3(1, 2, 3));
    });
    EXPECT_FALSE(lost->target_sprite_obj.get());
    EXPECT_EQ(lost->camera_default_position, Vector3(1, 2, 3));
}

TEST_F(Camera3DTest, ZoomRequestsClampAndScaleTheRig) {
    Scene_Camera3D* r = rig();
    Camera3D* cam = r->camera.get();
    real_t reach = (cam->get_global_translation() - r->getPosition()).length();
    // Clamped to the limits; the weather rule reads the request before clamping, in
    // editor mode too.
    gv_->editorMode = true;
    struct Case { Vector3 request, target; bool weather; };
    for (Case c : {Case{Vector3(3, 3, 3), Vector3(2, 2, 2), true}, Case{Vector3(1, 1, 1), Vector3(1, 1, 1), false},
                   Case{Vector3(1, 1, 2), Vector3(1, 1, 1), true}, Case{Vector3(0, 0, 0), Vector3(0.5, 0.5, 0.5), false}}) {
        r->zoomTo(c.request);
        EXPECT_EQ(r->target_zoom, c.target) << str(Variant(c.request));
        EXPECT_EQ(weather_->is_visible(), c.weather) << str(Variant(c.request));
    }
    // Switched off: the weather keeps its visibility; effects off: it is hidden.
    r->zoom_hide_weather = -1;
    weather_->set_visible(true);
    r->zoomTo(Vector3(0.5, 0.5, 0.5));
    EXPECT_TRUE(weather_->is_visible());
    gv_->GRFX_USE_EFFECTS = false;
    r->zoomTo(Vector3(2, 2, 2));
    EXPECT_FALSE(weather_->is_visible());
    // The glide ends on the target and the whole rig, the camera's reach included, grows.
    EXPECT_EQ(r->get_scale(), Vector3(1, 1, 1));
    frames(300);
    EXPECT_EQ(r->zoom, Vector3(2, 2, 2));
    EXPECT_EQ(r->get_scale(), Vector3(2, 2, 2));
    EXPECT_NEAR((cam->get_global_translation() - r->getPosition()).length(), 2 * reach, 1e-6);
    // reset puts the default zoom back at once and leaves the rig where it is.
    r->moveToNoAnim(Vector3(5, 0, 5));
    r->reset();
    EXPECT_EQ(r->zoom, Vector3(1, 1, 1));
    EXPECT_EQ(r->target_zoom, Vector3(1, 1, 1));
    EXPECT_EQ(r->get_scale(), Vector3(1, 1, 1));
    EXPECT_TRUE(r->target_pos.is_nil());
    frames(1);
    EXPECT_EQ(r->getPosition(), Vector3(5, 0, 5));
}

TEST_F(Camera3DTest, BlocksAreOnTheGroundPlane) {
    Scene_Camera3D* r = rig();
    ASSERT_GT(screen_.y, 0);
    r->target_return_enabled = false;
    r->moveTo(Vector3(0, 500, 0));  // up only: the same block
    frames(2);
    EXPECT_TRUE(events_->changes.empty());
    r->moveTo(Vector3(0, 500, screen_.y / 2 - 1));
    frames(2);
    EXPECT_TRUE(events_->changes.empty());
    r->moveTo(Vector3(0, 500, screen_.y / 2));
    frames(2);
    ASSERT_EQ(events_->changes.size(), 1u);
    EXPECT_EQ(events_->changes[0].first, Vector3());
    EXPECT_EQ(events_->changes[0].second, Vector3(0, 500, screen_.y / 2));
    EXPECT_EQ(r->getPositionScreenQuadrantCoords(), Vector2(0, 1));
    r->moveTo(Vector3(-1, 500, screen_.y / 2));
    frames(2);
    EXPECT_EQ(events_->changes.size(), 2u);
    EXPECT_EQ(r->getPositionScreenQuadrantCoords(), Vector2(-1, 1));
}

TEST_F(Camera3DTest, StateRoundTripGlidesToTheSavedPlace) {
    Scene_Camera3D* a = rig();
    a->moveToNoAnim(Vector3(40, 10, -20));
    a->zoomTo(Vector3(1.5, 1.5, 1.5));
    frames(300);
    Dictionary s = a->get_state().duplicate(false);
    EXPECT_EQ(s["type"], Variant("Map"));
    EXPECT_EQ(s["name"], Variant("Camera"));
    EXPECT_EQ(s["filename"], Variant("scenes/Cameras/Scene_Camera3D"));
    for (const char* k : {"pos_x", "pos_y", "pos_z", "camera_default_position_z", "camera_default_offset_z",
                          "camera_default_zoom_z", "zoom_x", "zoom_y", "zoom_z"})
        EXPECT_TRUE(s.has(k)) << k;
    EXPECT_EQ(s["pos_z"].to_real(), -20);
    EXPECT_EQ(s["zoom_z"].to_real(), 1.5);
    EXPECT_EQ(a->toString(), "Camera(pos=(40, 10, -20) offset=(0, 0, 0) zoom=(1.5, 1.5, 1.5))");

    Scene_Camera3D* b = rig([](Scene_Camera3D* c) { c->set_name("Restored"); });
    testing::internal::CaptureStdout();
    b->set_state(s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "World\\Restored:Camera: set_state Restored\n");
    EXPECT_EQ(b->zoom, Vector3(1.5, 1.5, 1.5));
    EXPECT_EQ(b->get_scale(), Vector3(1.5, 1.5, 1.5));
    EXPECT_EQ(b->getPosition(), Vector3());  // it glides there
    int before = events_->completed;
    frames(400);
    EXPECT_EQ(b->getPosition(), Vector3(40, 10, -20));
    EXPECT_EQ(events_->completed, before + 1);
}

TEST_F(Camera3DTest, TheBoundCameraHandsTheOperationsToTheRig) {
    Scene_Camera3D* r = rig();
    Node* bound = gv_->current_camera.get();
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound, r->camera.get());
    EXPECT_TRUE(bound->has_method("moveTo"));
    gv_->setCamera(hero_, Vector3(2, 2, 2));
    EXPECT_EQ(r->target_sprite_obj.get(), hero_);
    EXPECT_EQ(bound->get("target_zoom"), Variant(Vector3(2, 2, 2)));
    bound->set("ignoreGlobalSettings", true);
    EXPECT_TRUE(r->ignoreGlobalSettings);
    bound->call("moveToNoAnim", Vector3(1, 2, 3));
    EXPECT_EQ(bound->get("position"), Variant(Vector3(1, 2, 3)));
    gv_->resetCameraNoAnim();
    EXPECT_EQ(r->target_zoom, Vector3(1, 1, 1));
    EXPECT_TRUE(r->target_pos.is_nil());
    // Out of a rig it says so instead of failing silently.
    r->camera.get()->get_parent()->remove_child(r->camera.get());
    Node* lone = bound;
    testing::internal::CaptureStdout();
    lone->call("reset");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Camera: reset: no camera rig above this camera\n");
    lone->free();
}

}  // namespace
