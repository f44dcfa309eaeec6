// global_var on the current scene: binding the well-known nodes, the UI modes on the
// template scene, alerts, label formatting, the controller, bounds, files and bit masks.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>

#include "engine/canvas/Camera2D.h"
#include "engine/canvas/Node2D.h"
#include "engine/ui/Control.h"
#include "engine/input/Input.h"
#include "engine/io/DirAccess.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/vr/VRServer.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestWebServer.h"

using mx::Array;
using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

// A scene template with a manifest, for "OBJ_SCENE" labels.
class ManifestDouble : public mx::Node2D {
    MX_CLASS(ManifestDouble, mx::Node2D)
public:
    int states = 0;
    // The counter goes up on each call, and the empty dictionary gives the caller a valid value
    // with no entries.
    Dictionary get_state() {
        ++states;
        return {};
    }
    // This text differs from what toString returns, so FormatLabelString can tell which of the two
    // methods a label ended up calling.
    String toStringManifest() const { return "Archer: 4 attack"; }
    String toString() const { return "Archer"; }
};
MX_REGISTER_CLASS(ManifestDouble)
void ManifestDouble::_bind(mx::ClassBinder<ManifestDouble>& b) {
    b.method("get_state", &ManifestDouble::get_state);
    b.method("toStringManifest", &ManifestDouble::toStringManifest);
    b.method("toString", &ManifestDouble::toString);
}

// A joystick that can be switched off.
class JoyDouble : public mx::Node2D {
    MX_CLASS(JoyDouble, mx::Node2D)
public:
    // Bound as a property below, because UiModeTable holds the joypad as a plain Node and switches
    // it with set("disabled", ...).
    bool disabled = false;
};
MX_REGISTER_CLASS(JoyDouble)
void JoyDouble::_bind(mx::ClassBinder<JoyDouble>& b) { b.property("disabled", &JoyDouble::disabled); }

// A controller with the fields setController fills.
class ControllerDouble : public mx::Node {
    MX_CLASS(ControllerDouble, mx::Node)
public:
    // A Variant rather than a node pointer, so that the released state can be told apart as nil
    // once the controller is back with its holder.
    Variant spriteToControl;
    // Off by default, so ControllerMovesBetweenActors moves controllers without asking for the
    // camera; ViewControl turns it on to see the camera follow.
    bool setCamera = false;
};
MX_REGISTER_CLASS(ControllerDouble)
void ControllerDouble::_bind(mx::ClassBinder<ControllerDouble>& b) {
    b.property("spriteToControl", &ControllerDouble::spriteToControl);
    b.property("setCamera", &ControllerDouble::setCamera);
}

// A camera that records what it is asked.
class CameraDouble : public mx::Node2D {
    MX_CLASS(CameraDouble, mx::Node2D)
public:
    // Kept in call order with the unit's name joined on, so one comparison checks the method, its
    // order and its target.
    std::vector<String> calls;
    // Holds the zoom of the last attach alone, so an earlier value is overwritten even when the
    // later call passes nil.
    Variant lastZoom;
    void reset() { calls.push_back("reset"); }
    void resetNoAnim() { calls.push_back("resetNoAnim"); }
    void attachToSprite(mx::Node* unit, const Variant& zoom) {
        // A null unit is recorded with an empty name instead of being dereferenced.
        calls.push_back("attachToSprite " + (unit ? unit->get_name() : String()));
        lastZoom = zoom;
    }
};
MX_REGISTER_CLASS(CameraDouble)
void CameraDouble::_bind(mx::ClassBinder<CameraDouble>& b) {
    b.method("reset", &CameraDouble::reset);
    b.method("resetNoAnim", &CameraDouble::resetNoAnim);
    b.method("attachToSprite", &CameraDouble::attachToSprite);
}

namespace {

// Given without an extension, as the loader takes it here; FilesAndImages finds the same scene on
// disk with ".scene" added.
const char* TEMPLATE = "scenes/Template/SceneTemplate";

// Each test gets its own tree with a fresh global_var under the root and no scene. A test that
// needs nodes calls start(), which loads the scene, lets the test change it, and runs a frame so
// that the members of global_var are bound before it returns.
class GlobalVarScene : public testing::Test {
protected:
    // global_var goes in before any scene, so it is already in the tree when a scene becomes ready
    // and binds its nodes. From add_child on, the tree owns it and gv_ is only a borrowed pointer.
    void SetUp() override {
        tree_ = std::make_unique<mx::SceneTree>();
        gv_ = new global_var();
        gv_->set_name("global_var");
        tree_->get_root()->add_child(gv_);
    }
    // Destroys the tree with all it holds, after which gv_ dangles. A test may already have reset
    // the tree itself; a second reset of an empty unique_ptr does nothing.
    void TearDown() override { tree_.reset(); }
    // The scene instanced, changed by `edit` before it enters the tree, then run a frame.
    Node* start(const String& path, const std::function<void(Node*)>& edit = {}) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(path);
        EXPECT_TRUE(packed);
        Node* scene = packed->instance();
        // The edit must run before add_child: the binding happens as the scene enters the tree, so
        // nodes swapped or removed later would not be seen without another call to setTreeNodes().
        if (edit) edit(scene);
        // One scene at a time, as the scene changes keep it.
        if (Node* before = last_.get()) before->free();
        last_ = scene;
        tree_->get_root()->add_child(scene);
        // One frame lets the ready step finish, which binds the members and enters the main-menu
        // mode that the tests start from.
        tree_->step_frames(1);
        return scene;
    }
    // Reads the node's own flag and ignores its parents, so a button inside a hidden menu can
    // still count as visible. A null node counts as hidden, so a false result does not prove that
    // the node exists.
    static bool vis(Node* n) { return n && n->get("visible").to_bool(); }
    // Puts a test double in the place of a scene node, with the same name and the same children,
    // so that lookups by path still work. The path must exist and the double must not have a
    // parent yet. The double becomes the last child of the parent, so the order of siblings can
    // change.
    static void replace(Node* scene, const String& path, Node* by) {
        Node* old = scene->get_node(path);
        Node* parent = old->get_parent();
        // Walks a copy of the list, since remove_child changes the original while the loop runs.
        for (Node* c : std::vector<Node*>(old->get_children())) {
            old->remove_child(c);
            by->add_child(c);
        }
        // The old node leaves before the double takes its name, so the parent does not hold two
        // children with the same name. It is freed last because its name is still read here.
        parent->remove_child(old);
        by->set_name(old->get_name());
        parent->add_child(by);
        old->free();
    }
    std::unique_ptr<mx::SceneTree> tree_;
    global_var* gv_ = nullptr;
    // A weak reference, so a scene that was freed in some other way reads as null here and is not
    // freed twice.
    mx::WeakRef<Node> last_;
};

TEST_F(GlobalVarScene, TemplateBindsEveryWellKnownNode) {
    Node* scene = start(TEMPLATE);
    EXPECT_EQ(gv_->current_scene.get(), scene);
    // Read by name through get(), so the test covers both the binding and the property that
    // exposes it. The name is printed on failure, as the loop would otherwise not show which entry
    // was empty.
    const char* bound[] = {"lib_IoLoadSave", "audioPlayer", "backgroundMusic", "resourcePreloader",
                           "email_service_lib", "gameSession", "unitNodeContainer", "unitArmyNodeContainer",
                           "unitCivilsNodeContainer", "unitAnimalsNodeContainer", "bulletsNodeContainer",
                           "objectsNodeContainer", "unitsDeadNode", "map", "mapNavigationPaths", "mapEditor",
                           "mapGeoNode", "mapBackground", "mapBackColorRect", "position2D_node", "mapWalls",
                           "mapWalls_mapEditor", "dragDetector", "swipeDetector", "pinchDetector",
                           "mapBuildingsNodeContainer", "mapNatureNodeContainer", "mapGrid", "mapIndicators",
                           "mapRoads", "playersNodeContainer", "current_camera", "current_unit_controller",
                           "current_unit_tileMap", "current_unit_manifest", "userInterface",
                           "userInterfaceCanvasLayer", "networkMultiplayer", "inventory_node", "screenWeather",
                           "screenMiniMapGeo", "mainMenu", "gameStartOption", "tutorial_node", "panelTextBox",
                           "msgBox", "msgBoxInputYesNo", "screenBottomLabel", "toolbar",
                           "Scene_UI_Header_Toolbar", "counter_Toolbar", "counter_Toolbar2", "counter_Toolbar3",
                           "labelDateTime", "label_turn", "progress_bar", "node_progressBar_TextureProgress",
                           "currentPlayerInfo", "authenticatedUserNode", "reportWindow", "screenSplash",
                           "screenGameOver", "screenYouWin", "JoypadController", "JoypadButtons", "effectFadeIn"};
    for (const char* name : bound) EXPECT_TRUE(gv_->get(name).to_object()) << name;
    // The template has neither node, so these two have to stay empty; they are also the two names
    // in the DEBUG line expected below.
    for (const char* name : {"fpsPlayerUnit", "vrOriginNode"})
        EXPECT_FALSE(gv_->get(name).to_object()) << name;
    // The desktop toolbar is chosen while OS_TYPE has its starting value;
    // BindingFallsBackInTheTableOrder sets "Mobile" and gets ToolbarMobile.
    EXPECT_EQ(gv_->toolbar.get(), scene->get_node("UserInterface/UserInterfaceCanvasLayer/ToolbarDesktop"));
    EXPECT_EQ(gv_->audioPlayer.get()->get_class(), "Lib_audioPlayer_server");
    EXPECT_EQ(gv_->email_service_lib.get()->get_class(), "Lib_email");
    // Containers belong to the world, so nodes added at run time do too.
    EXPECT_EQ(gv_->unitArmyNodeContainer.get()->get_owner(), scene->get_node("World"));

    // With DEBUG on the binding names what it left empty, in the table's order; off, nothing.
    testing::internal::CaptureStdout();
    // This call runs inside the capture with DEBUG off. The output is later compared as a whole,
    // so a single character printed here would fail the test.
    gv_->setTreeNodes();
    gv_->DEBUG = true;
    gv_->setTreeNodes();
    gv_->DEBUG = false;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "global_var:setTreeNodes() unbound: fpsPlayerUnit, vrOriginNode\n");
}

TEST_F(GlobalVarScene, RebindingEmptiesWhatTheSceneLacks) {
    start(TEMPLATE);
    ASSERT_TRUE(gv_->msgBox.get());
    // A leftover value from the first scene, set so that the empty string expected after the
    // rebinding shows that it was cleared.
    gv_->editorSelectedObjectType = "Tower";
    // A scene without the user-interface layer, with the toolbar under "HSeparator".
    Node* second = start(TEMPLATE, [](Node* s) {
        Node* ui = s->get_node("UserInterface");
        Node* layer = ui->get_node("UserInterfaceCanvasLayer");
        ui->remove_child(layer);
        layer->free();
        // With the camera gone from its usual place, the binding has to fall back to the Camera2D
        // added directly under World.
        s->get_node("World/SelectedUnitControls")->remove_child(s->get_node("World/SelectedUnitControls/Camera2D"));
        auto* cam = new mx::Node2D();
        cam->set_name("Camera2D");
        s->get_node("World")->add_child(cam);
    });
    // The new scene has to be the last child of the root, with the first one already freed, so the
    // checks below concern the right scene.
    ASSERT_EQ(tree_->get_root()->get_child(tree_->get_root()->get_child_count() - 1), second);
    // These members pointed into the first scene, which no longer exists. Each has to become empty
    // instead of keeping its old node when the new scene has no match.
    EXPECT_FALSE(gv_->msgBox.get());
    EXPECT_FALSE(gv_->mainMenu.get());
    EXPECT_FALSE(gv_->toolbar.get());
    EXPECT_FALSE(gv_->label_turn.get());
    EXPECT_EQ(gv_->current_camera.get(), second->get_node("World/Camera2D"));
    EXPECT_EQ(gv_->editorSelectedObjectType, "");

    Node* third = start(TEMPLATE, [](Node* s) {
        Node* layer = s->get_node("UserInterface/UserInterfaceCanvasLayer");
        auto* sep = new mx::Node2D();
        sep->set_name("HSeparator");
        auto* bar = new mx::Node2D();
        bar->set_name("Toolbar");
        sep->add_child(bar);
        layer->add_child(sep);
    });
    // ToolbarDesktop is still in this scene, so the result shows that "HSeparator/Toolbar" comes
    // before it in the order of tries.
    EXPECT_EQ(gv_->toolbar.get(), third->get_node("UserInterface/UserInterfaceCanvasLayer/HSeparator/Toolbar"));
    // The turn label is looked up below the toolbar that was chosen. The new bar has no children,
    // so the label stays empty although the other toolbars are still there.
    EXPECT_FALSE(gv_->label_turn.get());
}

// The later tries of a row when the scene lacks the first one.
TEST_F(GlobalVarScene, BindingFallsBackInTheTableOrder) {
    auto add = [](Node* s, const String& parent, const String& name) {
        auto* n = new mx::Node2D();
        n->set_name(name);
        s->get_node(parent)->add_child(n);
    };
    // Detaches the node before freeing it, so that the parent does not keep a dead child.
    auto drop = [](Node* s, const String& path) {
        Node* n = s->get_node(path);
        n->get_parent()->remove_child(n);
        n->free();
    };
    // Has to be set before start(), because the toolbar is chosen while the scene is being bound.
    gv_->OS_TYPE = "Mobile";
    Node* scene = start(TEMPLATE, [&](Node* s) {
        drop(s, "World/Position2D/DragDetector");
        add(s, "World/Map/TileMap_Geo", "DragDetector");
        drop(s, "World/SelectedUnitControls/Camera2D");
        // Three nested nodes offer two candidates, World/Camera and World/Camera/Gimbal/Camera.
        // The case below expects the inner one, so a match on the outer node alone would fail.
        add(s, "World", "Camera");
        add(s, "World/Camera", "Gimbal");
        add(s, "World/Camera/Gimbal", "Camera");
        add(s, "World/Units", "FpsPlayerUnit");
        add(s, "World", "VROrigin");
        add(s, "UserInterface/UserInterfaceCanvasLayer", "FadeIn");
        drop(s, "UserInterface/UserInterfaceCanvasLayer/Infobar");
        add(s, "UserInterface/UserInterfaceCanvasLayer", "Scene_UI_Header_Toolbar");
        // The label is moved from the layer into the mobile toolbar, so finding it depends on the
        // toolbar having been bound by device type.
        drop(s, "UserInterface/UserInterfaceCanvasLayer/LabelDateTime");
        add(s, "UserInterface/UserInterfaceCanvasLayer/ToolbarMobile", "LabelDateTime");
    });
    struct Case {
        const char* member;
        const char* path;
    } cases[] = {
        {"dragDetector", "World/Map/TileMap_Geo/DragDetector"},
        {"current_camera", "World/Camera/Gimbal/Camera"},
        {"fpsPlayerUnit", "World/Units/FpsPlayerUnit"},
        {"effectFadeIn", "UserInterface/UserInterfaceCanvasLayer/FadeIn"},
        {"Scene_UI_Header_Toolbar", "UserInterface/UserInterfaceCanvasLayer/Scene_UI_Header_Toolbar"},
        {"toolbar", "UserInterface/UserInterfaceCanvasLayer/ToolbarMobile"},  // by the device type
        {"label_turn", "UserInterface/UserInterfaceCanvasLayer/ToolbarMobile/Label_Turn"},
        {"labelDateTime", "UserInterface/UserInterfaceCanvasLayer/ToolbarMobile/LabelDateTime"},
    };
    for (const auto& c : cases) EXPECT_EQ(gv_->get(c.member).to_object(), scene->get_node(c.path)) << c.member;
    // The rig was found under the world; without VR the ready step took it off the scene.
    Node* rig = gv_->vrOriginNode.get();
    ASSERT_TRUE(rig);
    EXPECT_EQ(rig->get_name(), "VROrigin");
    EXPECT_FALSE(rig->get_parent());
    // The first-person view captured the pointer.
    EXPECT_EQ(mx::Input::get_singleton()->get_mouse_mode(), mx::Input::MOUSE_MODE_CAPTURED);
    // The input object is shared by the whole process, so the pointer is given back here;
    // otherwise later tests would start with it captured.
    mx::Input::get_singleton()->set_mouse_mode(mx::Input::MOUSE_MODE_VISIBLE);
}

// Visibility of the well-known UI nodes after each mode, on the template.
TEST_F(GlobalVarScene, UiModeTable) {
    // The joypad nodes become doubles because the test needs a "disabled" property that it can
    // switch.
    auto withJoys = [this](Node* s) {
        replace(s, "UserInterface/UserInterfaceCanvasLayer/JoypadController", new JoyDouble());
        replace(s, "UserInterface/UserInterfaceCanvasLayer/JoypadButtons", new JoyDouble());
    };
    Node* scene = start(TEMPLATE, withJoys);
    auto ui = [&](const char* p) { return scene->get_node(String("UserInterface/UserInterfaceCanvasLayer/") + p); };
    Node* menu = ui("ScreenMainMenu");
    Node* options = ui("GameStartOptions");
    Node* best = ui("GameStartOptions/NetworkBestScore");
    Node* bar = gv_->toolbar.get();
    Node* inv = ui("Inventory");
    Node* counter = ui("Counter_Toolbar");
    Node* unitMap = gv_->current_unit_tileMap.get();
    Node* report = ui("ReportWindow");
    Node* indicators = gv_->mapIndicators.get();
    Node* dead = gv_->unitsDeadNode.get();
    Node* weather = ui("Weather");
    Node* editorBar = ui("ToolbarEditor");
    Node* joy = ui("JoypadController");
    Node* buttons = ui("JoypadButtons");
    Node* newGame = menu->get_node("UserInterfaceCanvasLayer/Toolbar/Buttons/NewGame_Button");
    Node* cont = menu->get_node("UserInterfaceCanvasLayer/Toolbar/Buttons/ContinueGame_Button");

    // The ready step entered the main-menu mode.
    EXPECT_TRUE(vis(menu));
    EXPECT_FALSE(vis(options));
    EXPECT_FALSE(vis(best));

    gv_->CONTROLLER_JOY = true;
    // Only the stick is disabled and the buttons are left on, so the different results below show
    // that each node's own flag is looked at, besides CONTROLLER_JOY.
    joy->set("disabled", true);
    gv_->uxModalMode = true;
    gv_->prepareUIfor_GameStart();
    EXPECT_FALSE(gv_->uxModalMode);
    EXPECT_FALSE(gv_->uxDisableZoom);
    EXPECT_FALSE(vis(menu));
    // The menu itself is hidden, but its buttons are already set for the next time it opens: once
    // a game has started, it offers to continue instead of starting a new one.
    EXPECT_FALSE(vis(newGame));
    EXPECT_TRUE(vis(cont));
    EXPECT_FALSE(vis(options));
    EXPECT_TRUE(vis(bar));
    EXPECT_TRUE(vis(inv));
    EXPECT_TRUE(vis(counter));
    EXPECT_FALSE(vis(unitMap));
    EXPECT_FALSE(vis(report));
    EXPECT_FALSE(vis(joy));  // disabled
    EXPECT_TRUE(vis(buttons));

    // Pausing must set GAME_PAUSE and clear uxModalMode, so both start from the opposite value.
    gv_->GAME_PAUSE = false;
    gv_->uxModalMode = true;
    gv_->prepareUIfor_GamePause();
    EXPECT_TRUE(gv_->GAME_PAUSE);
    EXPECT_FALSE(gv_->uxModalMode);
    EXPECT_TRUE(gv_->uxDisableZoom);
    EXPECT_TRUE(vis(menu));
    for (Node* n : {options, best, bar, inv, counter, unitMap, report, joy, buttons}) EXPECT_FALSE(vis(n)) << n->get_name();

    gv_->GAME_PAUSE = false;
    gv_->prepareUIfor_GameEditor();
    EXPECT_TRUE(gv_->GAME_PAUSE);
    // The pause mode above left this flag true, so false here means that the editor mode cleared
    // it.
    EXPECT_FALSE(gv_->uxDisableZoom);
    EXPECT_FALSE(gv_->VIDEO_AUTOZOOM);
    EXPECT_TRUE(vis(menu));  // unchanged
    EXPECT_TRUE(vis(editorBar));
    EXPECT_TRUE(vis(indicators));
    for (Node* n : {options, bar, inv, counter, unitMap, report, dead, weather}) EXPECT_FALSE(vis(n)) << n->get_name();

    gv_->VIDEO_AUTOZOOM = true;
    gv_->GAME_PAUSE = false;
    // The editor mode hid the weather. It is shown again so that the check below can tell "left
    // alone" from "hidden".
    weather->set("visible", true);
    gv_->prepareUIfor_StartGameSetupMode();
    EXPECT_TRUE(gv_->GAME_PAUSE);
    EXPECT_FALSE(gv_->VIDEO_AUTOZOOM);
    EXPECT_TRUE(vis(unitMap));
    EXPECT_TRUE(vis(indicators));
    EXPECT_TRUE(vis(weather));  // unchanged
    for (Node* n : {options, bar, counter, report, dead}) EXPECT_FALSE(vis(n)) << n->get_name();

    gv_->prepareUIfor_GameMainMenu();
    EXPECT_TRUE(vis(menu));
    EXPECT_FALSE(vis(options));

    // The joypad: the main menu hides it while it is on; the game hides it while it is off.
    joy->set("disabled", false);
    gv_->prepareUIfor_GameStart();
    ASSERT_TRUE(vis(joy));
    gv_->prepareUIfor_GameMainMenu();
    EXPECT_FALSE(vis(joy));
    EXPECT_FALSE(vis(buttons));
    gv_->CONTROLLER_JOY = false;
    // Shown by hand first, because the main menu has just hidden it and the check after the next
    // mode would otherwise pass without any work being done.
    joy->set("visible", true);
    gv_->prepareUIfor_GameStart();
    EXPECT_FALSE(vis(joy));
    EXPECT_FALSE(vis(buttons));
}

TEST_F(GlobalVarScene, PauseWithoutMainMenuTouchesOnlyGuardsAndJoypad) {
    Node* scene = start(TEMPLATE, [](Node* s) {
        Node* layer = s->get_node("UserInterface/UserInterfaceCanvasLayer");
        Node* menu = layer->get_node("ScreenMainMenu");
        layer->remove_child(menu);
        menu->free();
    });
    Node* options = gv_->gameStartOption.get();
    EXPECT_TRUE(vis(options));  // shown by the main-menu mode without a menu
    // Brings the toolbar and the inventory into view, which gives the pause something it could
    // hide. With a menu present it does hide them, as UiModeTable checks; without one they have to
    // stay.
    gv_->prepareUIfor_GameStart();
    ASSERT_TRUE(vis(gv_->toolbar.get()));
    ASSERT_TRUE(vis(gv_->inventory_node.get()));
    gv_->prepareUIfor_GamePause();
    EXPECT_TRUE(gv_->GAME_PAUSE);
    EXPECT_TRUE(vis(gv_->toolbar.get()));
    EXPECT_TRUE(vis(gv_->inventory_node.get()));
    (void)scene;
}

TEST_F(GlobalVarScene, AlertsReachTheBoxesAndAlwaysStandardOutput) {
    Node* scene = start(TEMPLATE);
    auto text = [](Node* n) { return n->get("text").to_string(); };
    testing::internal::CaptureStdout();
    gv_->alertWindow("Saved");
    gv_->alertInputWindow_YesNo("Download?");
    gv_->alertScreenBottomLabel("bottom");
    // DEBUG is still off, so this text must reach neither standard output nor the panel, whose
    // whole content is compared below.
    gv_->printDebug("hidden");
    gv_->DEBUG = true;
    gv_->printDebug("one");
    gv_->printDebug("two");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("alertWindow:Saved\n"), std::string::npos) << out;
    EXPECT_NE(out.find("alertInputWindow_YesNo:Download?\n"), std::string::npos) << out;
    // The bottom label is shown on screen only; unlike the two alerts before it, it is not echoed
    // to standard output.
    EXPECT_EQ(out.find("bottom"), std::string::npos) << out;
    EXPECT_EQ(out.find("hidden"), std::string::npos) << out;
    EXPECT_NE(out.find("one\ntwo\n"), std::string::npos) << out;
    Node* box = gv_->msgBox.get();
    EXPECT_TRUE(vis(box));
    EXPECT_EQ(text(box->get_node("Label")), "Saved");
    EXPECT_TRUE(vis(gv_->msgBoxInputYesNo.get()));
    EXPECT_EQ(text(gv_->msgBoxInputYesNo.get()->get_node("Label")), "Download?");
    EXPECT_EQ(text(gv_->screenBottomLabel.get()), "bottom");
    // Each debug line is added with a line break in front, so the text starts with one: "" becomes
    // "\none" and then "\none\ntwo".
    EXPECT_EQ(text(gv_->panelTextBox.get()), "\none\ntwo");

    // Without the boxes: standard output only.
    Node* layer = scene->get_node("UserInterface/UserInterfaceCanvasLayer");
    layer->get_parent()->remove_child(layer);
    layer->free();
    // Called by hand, as no new scene enters the tree to trigger it. It stands before the capture
    // because DEBUG is still on and the list of unbound names would otherwise be part of the
    // captured text.
    gv_->setTreeNodes();
    testing::internal::CaptureStdout();
    gv_->alertWindow("Offline");
    gv_->alertWindowTxtImage("Pic", Variant());
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("alertWindow:Offline\n"), std::string::npos) << out;
    EXPECT_NE(out.find("alertWindowTxtImage:Pic\n"), std::string::npos) << out;
}

TEST_F(GlobalVarScene, FormatLabelString) {
    gv_->setApplicationTitle("Big War");
    gv_->USERABSOLUTEID_HW = "u42";
    // The longer keyword begins with the shorter one, so it has to be replaced first. In the other
    // order the first half would read "Big War_KEYNAME". The key form is the title without its
    // space.
    EXPECT_EQ(gv_->format_label_string("APPLICATION_TITLE_KEYNAME/APPLICATION_TITLE").to_string(), "BigWar/Big War");
    EXPECT_EQ(gv_->format_label_string("id=USERABSOLUTEID").to_string(), "id=u42");
    // Values that are not text pass through: nil stays nil and the number 7 stays a number.
    EXPECT_TRUE(gv_->format_label_string(Variant()).is_nil());
    EXPECT_EQ(gv_->format_label_string(Variant(7)).to_int(), 7);
    // Only positive numbers get a sign added; zero stays bare and a negative number already
    // carries its own.
    EXPECT_EQ(gv_->format_numeric_string(5), "+5");
    EXPECT_EQ(gv_->format_numeric_string(0), "0");
    EXPECT_EQ(gv_->format_numeric_string(-3), "-3");

    const char* unit = "tests/src/fixtures/Scene/ManifestUnit";
    // The part between OBJ_SCENE and OBJ_PATH names the method to call on the loaded scene, and
    // its result replaces the whole label.
    Variant manifest = gv_->format_label_string(String("OBJ_SCENE.toStringManifest()OBJ_PATH=") + unit);
    EXPECT_EQ(manifest.to_string(), "Archer: 4 attack");
    // Without a method in the label, the text comes from toString.
    EXPECT_EQ(gv_->format_label_string(String("OBJ_SCENE OBJ_PATH=") + unit).to_string(), "Archer");

    // Paths that do not load, and paths outside the resources, come back unchanged.
    std::string userScene = mx::Paths::globalize("user://Evil.scene");
    // A real scene file with a registered class, so the refusal below comes from where the file
    // lies and not from its absence.
    std::ofstream(userScene) << "[node name=\"Evil\" class=\"ManifestDouble\"]\n";
    // Four cases: a resource that does not exist, a user path, the same file by its absolute path,
    // and a path that climbs out with "..". The substr removes the six characters of ".scene",
    // because label paths carry no extension.
    for (String path : {String("scenes/NoSuch"), String("user://Evil"), String(userScene.substr(0, userScene.size() - 6)),
                        String("../outside/Evil")}) {
        String label = "OBJ_SCENE.toStringManifest()OBJ_PATH=" + path;
        testing::internal::CaptureStdout();
        Variant r = gv_->format_label_string(label);
        std::string out = testing::internal::GetCapturedStdout();
        // A refused path has two effects that are checked together: the label comes back exactly
        // as given, and the log names the path.
        EXPECT_EQ(r.to_string(), label) << path;
        EXPECT_NE(out.find("format_label_string:getClassTemplateFromShareMem failed OBJ_PATH=" + path), std::string::npos)
            << out;
    }
}

TEST_F(GlobalVarScene, ControllerMovesBetweenActors) {
    Node* scene = start(TEMPLATE, [this](Node* s) {
        replace(s, "World/SelectedUnitControls/UnitController", new ControllerDouble());
    });
    Node* holder = gv_->unitNodeContainer.get();
    Node* parked = holder->get_node("UnitController");
    Node* units = gv_->unitArmyNodeContainer.get();
    auto* archer = new mx::Node2D();
    archer->set_name("Archer");
    units->add_child(archer);
    auto* rider = new mx::Node2D();
    rider->set_name("Rider");
    auto* own = new ControllerDouble();
    // Named differently from the parked "UnitController", so a unit's own controller has to be
    // recognised without that exact name.
    own->set_name("UnitController2");
    rider->add_child(own);
    units->add_child(rider);

    // A unit that brings its own controller keeps it: the controller stays where it is, and only
    // the current controller and its target change.
    gv_->setController(rider);  // its own controller
    EXPECT_EQ(gv_->current_unit_controller.get(), own);
    EXPECT_EQ(own->get_parent(), rider);
    EXPECT_EQ(own->spriteToControl.to_object(), rider);

    gv_->setController(archer);  // none of its own: the holder's comes over
    EXPECT_EQ(gv_->current_unit_controller.get(), parked);
    EXPECT_EQ(parked->get_parent(), archer);
    EXPECT_EQ(parked->get("spriteToControl").to_object(), archer);

    // Passing null hands the controller back: it returns to the holder and its target is cleared,
    // so it no longer refers to the archer.
    gv_->setController(nullptr);  // back to the holder
    EXPECT_EQ(parked->get_parent(), holder);
    EXPECT_TRUE(parked->get("spriteToControl").is_nil());

    gv_->moveController(rider, archer);  // boarding: the rider's controller goes along
    EXPECT_EQ(own->get_parent(), archer);
    EXPECT_EQ(own->spriteToControl.to_object(), archer);
    (void)scene;
}

// The camera calls, the manifest and unit-layer placement, and the pointer on the interface.
TEST_F(GlobalVarScene, ViewControl) {
    // Created outside the edit so that the test keeps a typed pointer to it; after replace() the
    // scene owns it.
    auto* cam = new CameraDouble();
    Node* scene = start(TEMPLATE, [this, cam](Node* s) {
        replace(s, "World/SelectedUnitControls/Camera2D", cam);
        auto* ctl = new ControllerDouble();
        // Set before the scene enters the tree; this switch is what makes setController below call
        // the camera as well.
        ctl->setCamera = true;
        replace(s, "World/SelectedUnitControls/UnitController", ctl);
    });
    ASSERT_EQ(gv_->current_camera.get(), cam);
    auto* archer = new mx::Node2D();
    archer->set_name("Archer");
    gv_->unitArmyNodeContainer.get()->add_child(archer);
    // No unit means the camera is reset, while a unit means it is attached with the given zoom.
    gv_->setCamera(nullptr, Variant());
    gv_->setCamera(archer, 1.5);
    gv_->resetCameraNoAnim();
    testing::internal::CaptureStdout();
    gv_->setController(archer);  // its camera switch is on: the camera follows, no zoom
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("global_var.setController:set camera from controller to Archer"), std::string::npos) << out;
    // Exactly four calls, so setController added one attach and nothing else.
    ASSERT_EQ(cam->calls.size(), 4u);
    EXPECT_EQ(cam->calls[0], "reset");
    EXPECT_EQ(cam->calls[1], "attachToSprite Archer");
    EXPECT_EQ(cam->calls[2], "resetNoAnim");
    EXPECT_EQ(cam->calls[3], "attachToSprite Archer");
    // The earlier attach left 1.5 here, so nil shows that the controller's call overwrote it and
    // passed no zoom.
    EXPECT_TRUE(cam->lastZoom.is_nil());

    // The manifest panel beside the screen's right edge, half-way down, without auto-zoom.
    auto* panel = dynamic_cast<mx::Control*>(gv_->current_unit_manifest.get());
    ASSERT_TRUE(panel);
    panel->set_size(mx::Vector2(200, 100));
    gv_->VIDEO_AUTOZOOM = false;
    gv_->setUnitManifest(archer);
    mx::Vector2 screen = gv_->getScreenResolution();
    // The panel's width is taken from the screen's width, but its height is not taken off the
    // half. On a 1000 by 600 screen the 200 wide panel would stand at (800, 300).
    EXPECT_EQ(panel->get_position(), mx::Vector2(screen.x - 200, screen.y / 2));
    gv_->setUnitManifest(nullptr);
    EXPECT_EQ(panel->get_position(), mx::Vector2());

    // The unit layer's cell (8, 8) over the unit's cell: quadrant 16, cells of 64.
    auto* cell = new mx::Node2D();
    cell->set_position(mx::Vector2(640, 320));
    scene->add_child(cell);
    auto* layer = dynamic_cast<mx::Node2D*>(gv_->current_unit_tileMap.get());
    gv_->centerTileMapOnUnit(cell, layer);
    // The middle of cell (8, 8) lies 8 * 64 + 32 = 544 from the layer's origin on both axes.
    // Taking that from (640, 320) gives (96, -224), which puts that middle exactly on the unit.
    EXPECT_EQ(layer->get_position(), mx::Vector2(640 - 8 * 64 - 32, 320 - 8 * 64 - 32));
    gv_->centerTileMapOnUnit(nullptr, layer);
    EXPECT_EQ(layer->get_position(), mx::Vector2());
    // The 200 by 100 panel is centred by half its size: 300 - 100 = 200 and 300 - 50 = 250.
    gv_->centerRectOnLoc(panel, mx::Vector2(300, 300), nullptr);
    EXPECT_EQ(panel->get_position(), mx::Vector2(200, 250));

    // Group "UI": visible, holding the point, on the layer or under a visible parent.
    Node* uiLayer = gv_->userInterfaceCanvasLayer.get();
    auto* button = new mx::Control();
    button->set_name("PlayButton");
    button->set_position(mx::Vector2(10, 10));
    button->set_size(mx::Vector2(50, 20));
    button->add_to_group("UI");
    uiLayer->add_child(button);
    auto* box = new mx::Control();
    // Only the outer box is hidden; the control inside keeps its own visible flag, so a test of
    // that flag alone would accept the touch.
    box->set_visible(false);
    auto* inner = new mx::Control();
    inner->set_position(mx::Vector2(100, 100));
    inner->set_size(mx::Vector2(10, 10));
    inner->add_to_group("UI");
    box->add_child(inner);
    uiLayer->add_child(box);
    // The button covers x from 10 up to 60 and y from 10 up to 30. Its top left corner belongs to
    // it, the far edges do not.
    EXPECT_TRUE(gv_->isUIInputEvent(mx::Vector2(10, 10)));
    EXPECT_FALSE(gv_->isUIInputEvent(mx::Vector2(60, 15)));  // right edge
    EXPECT_FALSE(gv_->isUIInputEvent(mx::Vector2(105, 105)));  // its parent is hidden
    EXPECT_EQ(gv_->getUIInputEvent(mx::Vector2(105, 105)), inner);  // the parent is not tested here
    // A control whose parent shows but whose grandparent is hidden takes no touch either.
    auto* row = new mx::Control();
    auto* deep = new mx::Control();
    deep->set_position(mx::Vector2(200, 200));
    deep->set_size(mx::Vector2(10, 10));
    deep->add_to_group("UI");
    row->add_child(deep);
    box->add_child(row);
    EXPECT_FALSE(gv_->isUIInputEvent(mx::Vector2(205, 205)));
    box->set_visible(true);
    // The same point is accepted once the box is shown, so the refusal before came from the hidden
    // grandparent and not from the position.
    EXPECT_TRUE(gv_->isUIInputEvent(mx::Vector2(205, 205)));
    box->set_visible(false);
    EXPECT_EQ(gv_->getUINode("PlayButton"), button);
    EXPECT_TRUE(gv_->isMyInputEvent(mx::Vector2(20, 20), button));
    EXPECT_TRUE(gv_->isMyInputEvent(mx::Vector2(-5, -5), gv_->position2D_node.get()));
    button->set_visible(false);
    EXPECT_FALSE(gv_->isUIInputEvent(mx::Vector2(20, 20)));
    EXPECT_FALSE(gv_->isMyInputEvent(mx::Vector2(20, 20), button));
}

TEST_F(GlobalVarScene, BoundsAndVrSwitch) {
    mx::Vector2 pos(10, 20), size(30, 40);
    struct Case {
        // The far edges count as outside: x runs from 10 up to but not including 40, y from 20 up
        // to but not including 60. So (39.9, 59.9) is inside, while x = 40 or y = 60 is out.
        mx::Vector2 p;
        bool outside;
    } cases[] = {{{10, 20}, false}, {{39.9, 59.9}, false}, {{40, 30}, true}, {{20, 60}, true}, {{9.9, 30}, true}};
    for (const auto& c : cases) EXPECT_EQ(gv_->is_outside_bounds(pos, size, c.p), c.outside) << c.p.x << "," << c.p.y;

    start(TEMPLATE);
    mx::Node* cam = gv_->current_camera.get();
    // Any value that is not nil will do; it makes the clearing by setVRMode(false) visible.
    gv_->VR = 1;
    gv_->setVRMode(false);  // no player, no rig: only VR changes
    EXPECT_TRUE(gv_->VR.is_nil());
    EXPECT_EQ(gv_->current_camera.get(), cam);
    // Switching on fails when no interface is registered, and VR has to stay nil rather than
    // report a mode that is not running.
    gv_->setVRMode(true);  // no VR interface on these machines
    EXPECT_TRUE(gv_->VR.is_nil());
    // A scene that wants VR, with an interface, a rig and a first-person player: the
    // rig's camera takes over when the scene is ready.
    auto fake = std::make_shared<mx::VRInterface>("OpenVR");
    mx::VRServer::add_interface(fake);
    Node* scene = start(TEMPLATE, [](Node* s) {
        s->set("VR_Mode", true);
        // Returns the node it added, so that calls can be nested to build a chain such as
        // FpsPlayerUnit/Head/Camera.
        auto child = [](Node* parent, const char* name, Node* n) {
            n->set_name(name);
            parent->add_child(n);
            return n;
        };
        child(s, "VROrigin", new mx::Node2D());
        child(s->get_node("VROrigin"), "Player_Camera", new mx::Camera2D());
        child(child(child(s, "FpsPlayerUnit", new mx::Node2D()), "Head", new mx::Node2D()), "Camera", new mx::Camera2D());
    });
    auto* rigCam = dynamic_cast<mx::Camera2D*>(scene->get_node("VROrigin/Player_Camera"));
    // Taken from the member, because the player is already off the scene and cannot be reached by
    // a path.
    Node* fps = gv_->fpsPlayerUnit.get();
    ASSERT_TRUE(rigCam && fps);
    EXPECT_EQ(gv_->VR.to_object(), fake.get());
    EXPECT_EQ(gv_->current_camera.get(), rigCam);
    EXPECT_TRUE(rigCam->is_current());
    EXPECT_FALSE(fps->get_parent());  // kept in memory, off the scene
    // Interfaces are registered for the whole process, so this one is removed; left in place, it
    // would let later tests switch VR on.
    mx::VRServer::remove_interface(fake);
    // The parked player goes with global_var (after the scenes of its stack).
    mx::WeakRef<Node> parked(fps);
    // The parked player has no parent, so freeing the scene alone would not reach it; global_var
    // has to free it when it goes. From here on gv_ must not be used.
    tree_.reset();
    EXPECT_FALSE(parked.is_valid());
}

TEST_F(GlobalVarScene, FilesAndImages) {
    namespace fs = std::filesystem;
    String dir = mx::Paths::globalize("user://listing");
    fs::create_directories(dir + "/sub");
    // A folder whose content must not be listed: three files are written, but only two are
    // expected.
    fs::create_directories(dir + "/.import");
    std::ofstream(dir + "/a.xml") << "a";
    std::ofstream(dir + "/sub/b.xml") << "b";
    std::ofstream(dir + "/.import/c.xml") << "c";
    Array files = gv_->dir_contents("user://listing/");
    ASSERT_EQ(files.size(), 2);
    // The files of a folder come before those of its subfolders, and each entry keeps the prefix
    // it was asked with.
    EXPECT_EQ(files[0].to_string(), "user://listing/a.xml");
    EXPECT_EQ(files[1].to_string(), "user://listing/sub/b.xml");
    testing::internal::CaptureStdout();
    // A folder that does not exist gives an empty list and a message, not a failure.
    EXPECT_EQ(gv_->dir_contents("user://nothing/").size(), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("An error occurred when trying to access the path."),
              std::string::npos);

    // Sizes come back in whole megabytes of 1,000,000 bytes, rounded down: 1,999,999 gives 1. With
    // units of 1,048,576 bytes, 2,000,000 would also give 1 instead of 2.
    for (auto [bytes, mb] : {std::pair{999999, 0}, std::pair{1999999, 1}, std::pair{2000000, 2}}) {
        // The unnamed stream closes at the end of this statement, so all bytes are on disk before
        // the size is read. Opening it again also empties the file from the round before.
        std::ofstream(dir + "/big.bin", std::ios::binary) << std::string(size_t(bytes), 'x');
        EXPECT_EQ(gv_->file_size("user://listing/big.bin"), mb) << bytes;
    }
    // A missing file also gives 0, the same result as a file below one megabyte, so file_exist is
    // needed to tell them apart.
    EXPECT_EQ(gv_->file_size("user://listing/none.bin"), 0);
    EXPECT_TRUE(gv_->file_exist("user://listing/a.xml"));
    EXPECT_TRUE(gv_->file_exist("scenes/Template/SceneTemplate.scene"));
    gv_->file_delete("user://listing/a.xml");
    EXPECT_FALSE(gv_->file_exist("user://listing/a.xml"));
    gv_->dir_create("user://made/deep/er");
    EXPECT_TRUE(gv_->dir_exist("user://made/deep/er"));

    auto img = mx::Image::create_image(4, 2, mx::Image::FORMAT_RGBA8);
    // One green pixel in the last column and row, so a flipped or shifted image would fail the
    // check after loading.
    img->set_pixel(3, 1, mx::Color(0, 1, 0, 1));
    gv_->saveImageFile(Variant(std::static_pointer_cast<mx::Object>(mx::ImageTexture::from_image(img))),
                       "user://saved.png");
    Variant tex = gv_->loadImageFile("user://saved.png");
    auto* t = dynamic_cast<mx::Texture*>(tex.to_object());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->get_size(), mx::Vector2(4, 2));
    // The bytes stand for red, green, blue and alpha in that order: 00, FF, 00, FF is opaque
    // green.
    EXPECT_EQ(t->get_data()->get_pixel_rgba32(3, 1), 0x00FF00FFu);
    // The rectangle starts at column 1 and is 3 wide, so it ends exactly at the image's right
    // edge, 1 + 3 = 4.
    Variant cropped = gv_->crop_texture(tex, mx::Rect2(1, 0, 3, 2));
    auto* crop = dynamic_cast<mx::Texture*>(cropped.to_object());
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->get_size(), mx::Vector2(3, 2));
    EXPECT_TRUE(gv_->loadImageFile("user://none.png").is_nil());

    // The splash calls need the screenSplash node, while the file checks above work without a
    // scene.
    start(TEMPLATE);
    testing::internal::CaptureStdout();
    gv_->splashScreenImage("user://none.png");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("splashScreenImage: File not exist: user://none.png"),
              std::string::npos);
    EXPECT_FALSE(vis(gv_->screenSplash.get()));
    gv_->splashScreenImage("user://saved.png");
    EXPECT_TRUE(vis(gv_->screenSplash.get()));
}

// The broadcast image through the data layer: shown only after a good download.
TEST_F(GlobalVarScene, SplashImageFromTheWeb) {
    mx::test::TestWebServer server;
    ASSERT_TRUE(server.start());
    auto img = mx::Image::create_image(20, 10, mx::Image::FORMAT_RGBA8);
    ASSERT_EQ(img->save_png(server.files_dir + "/splash.png"), mx::OK);
    auto* net = new Lib_network_DataLayer();
    net->set_name("network_DataLayer");
    tree_->get_root()->add_child(net);
    start(TEMPLATE);
    Node* splash = gv_->screenSplash.get();
    ASSERT_TRUE(splash);
    // Both conditions are needed: an empty queue alone could still leave a download running, and
    // the checks would come too early.
    auto idle = [&] { return mx::test::run_until(*tree_, [net] { return net->queue.empty() && !net->downloading; }); };

    // A marker date that must survive a failed download and change after a good one. The failure
    // is tried first, while the splash is still hidden.
    gv_->USERLASTDATEACCESS = "20000101";
    gv_->splashScreenImage_Http(server.http("/files/missing.png"));
    ASSERT_TRUE(idle());
    EXPECT_FALSE(vis(splash));
    EXPECT_EQ(gv_->USERLASTDATEACCESS, "20000101");

    gv_->splashScreenImage_Http(server.http("/files/splash.png"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(vis(splash));
    EXPECT_NE(gv_->USERLASTDATEACCESS, "20000101");
    EXPECT_TRUE(mx::FileAccess::file_exists(gv_->TEMP_IMAGE_DOWNLOAD_FILE));
    // Placed at an eighth of the space the image leaves free.
    mx::Vector2 size = splash->call("get_size").to_vector2();
    // For example, 1000 pixels of project width and an image 200 wide leave 800 free, which puts
    // the image at x = 100.
    EXPECT_EQ(splash->call("get_position").to_vector2(), (gv_->projectResolution - size) / 8.0);
}

TEST_F(GlobalVarScene, BitMasksAndDictionaryWalks) {
    // The highest bit comes first, padded with zeros to the width asked for: 5 is 4 + 1, so bits 2
    // and 0 are set.
    EXPECT_EQ(gv_->bitmask_to_string(5, 8), "00000101");
    // Bits are counted from 0, so bit 1 is worth 2: taking it from 7 leaves 5, and setting bit 3
    // in 0 gives 8.
    EXPECT_EQ(gv_->bitmask_bit_disable(7, 1), 5);
    EXPECT_EQ(gv_->bitmask_bit_enable(0, 3), 8);
    EXPECT_TRUE(gv_->bitmask_bit_istrue(4, 2));
    EXPECT_FALSE(gv_->bitmask_bit_istrue(4, 1));

    // Takes the children by value and adds the node's own label under both "Label" and "Key", so
    // children and text sit in the same dictionary.
    auto node = [](const char* label, Dictionary below = {}) {
        below["Label"] = label;
        below["Key"] = label;
        return below;
    };
    // Three labels contain "pump". The one under "<json>" must be passed over. "Water Pump" is
    // found before "Oil pump" although it lies a level deeper, so a branch is searched to its end
    // before the next one, and letter case does not matter.
    Dictionary tree{{"<json>", node("pump header")},
                    {"Plant", node("Plant", {{"Hydraulics", node("Hydraulics", {{"WP", node("Water Pump")}})},
                                             {"Other", node("Oil pump")}})}};
    // The search must clear this earlier selection, so it starts with a value.
    gv_->sharedMemoryDictionary["userDataModelSelectedObject"] = 3;
    Variant found = gv_->findDictNodeInDictionary(tree, "pump");
    EXPECT_EQ(found.to_dictionary().get("Label").to_string(), "Water Pump");
    EXPECT_TRUE(gv_->sharedMemoryDictionary.get("userDataModelSelectedObject").is_nil());
    EXPECT_TRUE(gv_->findDictNodeInDictionary(Dictionary(), "pump").is_nil());

    testing::internal::CaptureStdout();
    // Covers three forms of output: a plain entry, the value under txtContent being replaced by
    // filler so that "secret" is not what the line shows, and a nested dictionary indented by two
    // spaces.
    gv_->printDictionaryTree(Dictionary{{"a", 1}, {"txtContent", "secret"}, {"d", Dictionary{{"b", "x"}}}}, "");
    gv_->printDictionaryTree(Dictionary(), "");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("a=1 type:"), std::string::npos) << out;
    EXPECT_NE(out.find("txtContent=blah blah type:"), std::string::npos) << out;
    EXPECT_NE(out.find("d type (Dict):"), std::string::npos) << out;
    EXPECT_NE(out.find("  b=x type:"), std::string::npos) << out;
    EXPECT_NE(out.find("The dictionary is null!"), std::string::npos) << out;
}

TEST_F(GlobalVarScene, RenameChildrenBetweenSidesAndPlayers) {
    Node* scene = start(TEMPLATE);
    Node* parent = new mx::Node2D();
    for (const char* n : {"ALLIED", "ENEMY"}) {
        auto* c = new mx::Node2D();
        c->set_name(n);
        parent->add_child(c);
    }
    scene->add_child(parent);
    // The session's players, in order.
    Node* session = gv_->gameSession.get();
    Array players;
    for (const char* n : {"A", "B"}) {
        auto* p = new mx::Node();
        p->set_name(n);
        gv_->playersNodeContainer.get()->add_child(p);
        // Cast to the base object first, as the Variant stores an object pointer.
        players.push_back(Variant(static_cast<const mx::Object*>(p)));
    }
    session->set("players", players);
    // Names are given by position: the first child takes the first player's name and the second
    // child the second's.
    gv_->renameChildrenNodesAsPlayerNames(parent, "Army_", true);
    EXPECT_EQ(parent->get_child(0)->get_name(), "A");
    EXPECT_EQ(parent->get_child(1)->get_name(), "B");
    EXPECT_TRUE(vis(parent->get_child(0)));
    // With this data the first child keeps the name "A", and passing false does not hide a child
    // that was shown before.
    gv_->renameChildrenNodesAsAlliedEnemy(parent, "Army_", false);
    EXPECT_EQ(parent->get_child(0)->get_name(), "A");
    EXPECT_TRUE(vis(parent->get_child(1)));

    // Player B has the same name that the second child was given above; the lookup has to return
    // the player.
    EXPECT_EQ(gv_->find_scene_node("B"), players[1].to_object());
    gv_->remove_all_children(parent);
    // Counted without running a frame, so the children have to leave the parent at once.
    EXPECT_EQ(parent->get_child_count(), 0);
}

}  // namespace
