// The first-person template and VR starter roots: the first-person camera and the captured
// pointer with VR off (and on without an interface), the developer keys of a development
// build and their absence in a release build, the left click that captures again, the VR
// origin taking over with an interface, and the sphere count on its panel.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/io/ProjectSettings.h"
#include "engine/scene/SceneTree.h"
#include "engine/spatial/Camera3D.h"
#include "engine/vr/VRServer.h"
#include "scenes/AppGames/3D/FpsTemplateLevel.h"
#include "scenes/AppGames/3D/SpheresCounter.h"
#include "scenes/AppGames/3D/VRStarterLevel.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "src/controllers/3D/Head_Controller.h"
#include "src/global_var.h"
#include "tests/support/AddNode.h"

using namespace mx;

// The counter panel's stand-in: keeps what it was shown.
class SphereCounterDouble : public Node {
    MX_CLASS(SphereCounterDouble, Node)
public:
    // Values are kept in call order, so a test can check what was sent and also how often the
    // panel was updated.
    std::vector<int64_t> shown;
    void update_ui(int64_t n) { shown.push_back(n); }
};
MX_REGISTER_CLASS(SphereCounterDouble)
void SphereCounterDouble::_bind(ClassBinder<SphereCounterDouble>& b) {
    // Binding the method by name lets code that holds the panel only as a Node call it, which
    // matters here because the double shares no counter class with the real panel.
    b.method("update_ui", &SphereCounterDouble::update_ui);
}

namespace {

// SetUp makes a tree holding just the shared global_var, a test then picks a root and passes it to
// start(), and the input helpers step the tree so that results can be checked at once.
class LevelRootsTest : public testing::Test {
protected:
    // gtest calls this once per test, and the looping tests call it again to get a fresh tree for
    // each pass. Assigning tree_ destroys the previous tree with what it holds, and gv_ is pointed
    // at the new global_var. vr_ is left alone, so an interface added before a loop serves every
    // pass.
    void SetUp() override {
        ASSERT_EQ(ProjectSettings::get_singleton().load(), OK);
        ProjectSettings::get_singleton().register_input_actions();
        // The Input singleton outlives the tree, so held keys and a captured pointer from an
        // earlier level would otherwise carry over into this one.
        input()->release_all();
        input()->set_mouse_mode(Input::MOUSE_MODE_VISIBLE);
        tree_ = std::make_unique<SceneTree>();
        // Added ahead of any level, because the roots write VR, fpsPlayerUnit and current_camera
        // into it as they start.
        gv_ = test::add_node<global_var>(tree_->get_root(), "global_var");
        gv_->GAME_PAUSE = false;
    }
    void TearDown() override {
        // The tree goes first, so the level is destroyed while the interface it may be using is
        // still registered.
        tree_.reset();
        input()->release_all();
        input()->set_mouse_mode(Input::MOUSE_MODE_VISIBLE);
        // This flag is static: the release-build test sets it to false, and later tests would
        // inherit that without this line.
        FpsTemplateLevel::debug_build = true;
        // Null unless the test called useStandInVR().
        if (vr_) VRServer::remove_interface(vr_);
    }
    static Input* input() { return Input::get_singleton(); }

    // The root `scene` as "Scene" with a first-person unit and a VR origin, ready; what it printed.
    String start(Node* scene) {
        scene->set_name("Scene");
        unit_ = new Sprite3D();
        unit_->set_name("FpsPlayerUnit");
        head_ = new Head_Controller();
        head_->set_name("Head");
        fpsCam_ = new Camera3D();
        fpsCam_->set_name("Camera");
        head_->add_child(fpsCam_);
        unit_->add_child(head_);
        scene->add_child(unit_);
        auto* origin = new Node3D();
        origin->set_name("VROrigin");
        vrCam_ = new Camera3D();
        vrCam_->set_name("Player_Camera");
        origin->add_child(vrCam_);
        scene->add_child(origin);
        // Capturing starts before the scene joins the tree, so lines printed while the root
        // becomes ready are part of the returned text.
        testing::internal::CaptureStdout();
        // The unit, the origin and their cameras are already attached and named at this point, so
        // the root can find them as soon as it enters the tree.
        tree_->get_root()->add_child(scene);
        tree_->step_frames(1);
        return testing::internal::GetCapturedStdout();
    }
    // Steps one frame after the event, so its effect can be checked as soon as this returns.
    void send(const InputEventRef& e) {
        input()->parse_input_event(e);
        tree_->step_frames(1);
    }
    // Press and release each get a frame of their own, so one call is one complete key stroke and
    // the next call starts from a released action.
    void action(const char* name) {
        send(InputEventAction::make(name, true));
        send(InputEventAction::make(name, false));
    }
    void click() {
        send(InputEventMouseButton::make(BUTTON_LEFT, true, Vector2(50, 50)));
        send(InputEventMouseButton::make(BUTTON_LEFT, false, Vector2(50, 50)));
    }
    // Call this before start(), since the root chooses its camera while starting. One call per
    // test is enough, as TearDown removes a single interface.
    void useStandInVR() {
        vr_ = std::make_shared<VRInterface>("OpenVR");
        VRServer::add_interface(vr_);
    }

    // Owns the nodes attached to it. The raw pointers below are valid for the latest tree only:
    // SetUp refreshes gv_, and start() refreshes the unit, the head and both cameras.
    std::unique_ptr<SceneTree> tree_;
    global_var* gv_ = nullptr;
    Sprite3D* unit_ = nullptr;
    Head_Controller* head_ = nullptr;
    Camera3D* fpsCam_ = nullptr;
    Camera3D* vrCam_ = nullptr;
    Ref<VRInterface> vr_;
};

TEST_F(LevelRootsTest, VrOffOrWithoutAnInterfaceGivesTheFirstPersonCameraAndCapturesThePointer) {
    // No interface is registered in either pass, so asking for VR must end the same way as not
    // asking: gv_->VR stays nil and the first-person camera is current.
    for (bool vrAsked : {false, true}) {
        SetUp();
        auto* root = new FpsTemplateLevel();
        root->VR_Mode = vrAsked;
        start(root);
        EXPECT_TRUE(gv_->VR.is_nil()) << vrAsked;
        EXPECT_EQ(gv_->fpsPlayerUnit.get(), unit_);
        EXPECT_TRUE(fpsCam_->is_current()) << vrAsked;
        EXPECT_EQ(gv_->current_camera.get(), fpsCam_);
        EXPECT_EQ(input()->get_mouse_mode(), Input::MOUSE_MODE_CAPTURED) << vrAsked;
        EXPECT_EQ(unit_->get_parent(), root) << "the unit stays";
        // The camera's parent is the origin itself, so a null grandparent means the origin was
        // taken out of the scene with its camera still attached.
        EXPECT_EQ(vrCam_->get_parent()->get_parent(), nullptr) << "the VR origin is parked";
    }
}

TEST_F(LevelRootsTest, TheDeveloperKeysFreeAndCaptureThePointerAndCloseAndAClickCapturesAgain) {
    auto* root = new FpsTemplateLevel();
    const String out = start(root);
    EXPECT_NE(out.find("Fast Close enabled"), String::npos) << out;
    EXPECT_NE(out.find("'Esc' to close 'Shift + F1' to release mouse"), String::npos) << out;

    action("change_mouse_input");
    EXPECT_EQ(input()->get_mouse_mode(), Input::MOUSE_MODE_VISIBLE) << "freed";
    // Taken while the pointer is free; the same motion is sent twice below and compared with this
    // value, first expecting no change and then, once captured, a change.
    const Vector3 rot = head_->rot;
    send(InputEventMouseMotion::make(Vector2(60, 60), Vector2(200, 100)));
    EXPECT_EQ(head_->rot, rot) << "a free pointer does not turn the view";
    action("change_mouse_input");
    EXPECT_EQ(input()->get_mouse_mode(), Input::MOUSE_MODE_CAPTURED) << "captured again";
    // Frees the pointer a third time round, so that the click has something to capture.
    action("change_mouse_input");
    click();
    EXPECT_EQ(input()->get_mouse_mode(), Input::MOUSE_MODE_CAPTURED) << "the click captures";
    send(InputEventMouseMotion::make(Vector2(60, 60), Vector2(200, 100)));
    EXPECT_NE(head_->rot, rot) << "and the view turns again";

    EXPECT_FALSE(tree_->is_quit_requested());
    action("ui_cancel");
    EXPECT_TRUE(tree_->is_quit_requested()) << "Escape closes at once";
}

TEST_F(LevelRootsTest, AReleaseBuildIgnoresTheDeveloperKeysButAClickStillCaptures) {
    // Set before the root is made and started, so it is in force whenever the root reads it.
    FpsTemplateLevel::debug_build = false;
    auto* root = new FpsTemplateLevel();
    const String out = start(root);
    EXPECT_FALSE(root->fast_close) << "forced off";
    EXPECT_EQ(out.find("Fast Close"), String::npos) << out;
    action("change_mouse_input");
    EXPECT_EQ(input()->get_mouse_mode(), Input::MOUSE_MODE_CAPTURED) << "ignored";
    action("ui_cancel");
    EXPECT_FALSE(tree_->is_quit_requested()) << "ignored";
    // The developer key cannot free the pointer in this build, so the test does it directly before
    // clicking.
    input()->set_mouse_mode(Input::MOUSE_MODE_VISIBLE);
    click();
    EXPECT_EQ(input()->get_mouse_mode(), Input::MOUSE_MODE_CAPTURED);
}

TEST_F(LevelRootsTest, WithAnInterfaceBothRootsHandTheViewToTheVrOriginAndParkTheUnit) {
    useStandInVR();
    // Each pass builds a new tree through SetUp, while the interface registered above stays in
    // place for both roots.
    for (int which = 0; which < 2; ++which) {
        SetUp();
        Node* root = nullptr;
        if (which == 0) {
            auto* r = new FpsTemplateLevel();
            r->VR_Mode = true;
            root = r;
        } else {
            auto* r = new VRStarterLevel();
            r->VR_Mode = true;
            root = r;
        }
        start(root);
        // Compares identity: the root must publish the registered interface object itself, not
        // merely some non-nil value.
        EXPECT_EQ(gv_->VR.to_object(), vr_.get()) << which;
        EXPECT_TRUE(vrCam_->is_current()) << which;
        EXPECT_EQ(gv_->current_camera.get(), vrCam_) << which;
        EXPECT_EQ(unit_->get_parent(), nullptr) << which << ": the first-person unit is taken out";
        EXPECT_FALSE(fpsCam_->is_current()) << which;
    }
}

TEST_F(LevelRootsTest, RemoveSphereCountsDownAndUpdatesThePanelWhenThereIsOne) {
    auto* root = new VRStarterLevel();
    start(root);
    EXPECT_EQ(root->spheres_left, 10);
    root->remove_sphere();
    EXPECT_EQ(root->spheres_left, 9) << "no panel: only counts";
    auto* panel = test::add_node<SphereCounterDouble>(root, "Counter");
    // Assigned by hand, because the double does not register itself. The first removal came
    // earlier, so only the counts 8 and 7 reach it, not 9.
    root->sphere_ui = panel;
    root->remove_sphere();
    root->remove_sphere();
    EXPECT_EQ(root->spheres_left, 7);
    EXPECT_EQ(panel->shown, (std::vector<int64_t>{8, 7}));
}

TEST_F(LevelRootsTest, TheCounterPanelRegistersOnTheRootAndShowsTheCount) {
    auto* root = new VRStarterLevel();
    auto* panel = new SpheresCounter();
    panel->set_name("SpheresCounter");
    // The panel is in place before start(), and the test never sets sphere_ui: finding it there
    // afterwards shows that the link was made during start-up.
    root->add_child(panel);
    start(root);
    EXPECT_EQ(root->sphere_ui.get(), panel);
    EXPECT_EQ(panel->get_text(), "Spheres left: 10");
    root->remove_sphere();
    EXPECT_EQ(panel->get_text(), "Spheres left: 9");
}

}  // namespace
