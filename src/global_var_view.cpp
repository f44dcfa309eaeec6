// `global_var`, well-known nodes and view: binding the scene template's nodes, camera,
// unit controller and manifest, centring, input hit tests, screen size and the VR switch.
#include "src/global_var.h"

#include "engine/core/Print.h"
#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneTree.h"
#include "engine/vr/VRServer.h"
#include "src/Singletons.h"
#include "src/global_var_util.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
using mx::print_line;
using namespace global_var_detail;

namespace {

// The order matters: find_controller returns the first of these that the holder has, so a plain
// "UnitController" wins over the numbered ones.
const char* const CONTROLLER_NAMES[] = {"UnitController", "UnitController1", "UnitController2", "UnitController3",
                                        "UnitController4"};

mx::Node* find_controller(mx::Node* holder) {
    if (!holder) return nullptr;
    for (const char* n : CONTROLLER_NAMES)
        if (mx::Node* c = holder->get_node(n)) return c;
    return nullptr;
}

void set_if_property(mx::Node* n, const char* name, const Variant& v) {
    if (n && n->has_property(name)) n->set(name, v);
}

// Reads the rectangle by method name, so controls and 2D nodes both work. Null, or a node with
// none of these methods, gives an empty rectangle at the origin, and rect_holds finds no point
// inside that.
mx::Rect2 node_global_rect(mx::Node* n) {
    if (!n) return mx::Rect2();
    if (n->has_method("get_global_rect")) return n->call("get_global_rect").to_rect2();
    mx::Vector2 pos = n->has_method("get_global_position") ? n->call("get_global_position").to_vector2() : mx::Vector2();
    return mx::Rect2(pos, node_size(n));
}
// Left and top edges are inside, right and bottom are not: a rectangle at (10, 10) of size (20,
// 20) holds (10, 10) but not (30, 15). Two controls side by side therefore do not both claim a
// point on their common edge.
bool rect_holds(mx::Rect2 r, mx::Vector2 p) {
    return p.x >= r.position.x && p.y >= r.position.y && p.x < r.position.x + r.size.x &&
           p.y < r.position.y + r.size.y;
}
void make_camera_current(mx::Node* cam, bool on) {
    if (!cam) return;
    const char* m = on ? "make_current" : "clear_current";
    if (cam->has_method(m)) cam->call(m);
}

}  // namespace

// A null root gives null, so setTreeNodes can chain lookups below nodes that the scene lacks.
mx::Node* global_var::getTreeNode(mx::Node* root, const String& pathNode) const {
    return root ? root->get_node(pathNode) : nullptr;
}

// Must run after the scene is under the root, as in goback_scene_deferred. The references are
// assigned whether or not their paths exist, so one that this scene lacks becomes empty instead of
// pointing into the scene before. Code that uses them must therefore expect null.
void global_var::setTreeNodes() {
    mx::Node* root = tree_root_of(this);
    auto at = [&](const char* path) { return getTreeNode(root, path); };
    // The running scene is taken to be the root's last child. When that is global_var itself,
    // there is no scene.
    mx::Node* last = root && root->get_child_count() > 0 ? root->get_child(root->get_child_count() - 1) : nullptr;
    current_scene = last == this ? nullptr : last;

    lib_IoLoadSave = at("Scene/Lib/Lib_IoLoadSave");
    audioPlayer = at("Scene/AudioStreamPlayer");
    backgroundMusic = at("Scene/BackgroundMusic");
    resourcePreloader = at("Scene/ResourcePreloader");
    email_service_lib = at("Scene/EmailService");
    gameSession = at("Scene/World/GameSession");
    mx::Node* holder = at("Scene/World/SelectedUnitControls");
    unitNodeContainer = holder;
    mx::Node* world = at("Scene/World");
    unitArmyNodeContainer = getTreeNode(world, "Units");
    unitCivilsNodeContainer = getTreeNode(world, "UnitsCivils");
    unitAnimalsNodeContainer = getTreeNode(world, "UnitsAnimals");
    bulletsNodeContainer = getTreeNode(world, "Bullets");
    objectsNodeContainer = getTreeNode(world, "Objects");
    unitsDeadNode = getTreeNode(world, "UnitsDead");
    mx::Node* tileMap = at("Scene/World/Map/TileMap");
    map = tileMap;
    mapNavigationPaths = getTreeNode(tileMap, "NavigationPaths");
    mapEditor = getTreeNode(tileMap, "TileMap_Editor");
    mapGeoNode = at("Scene/World/Map/TileMap_Geo");
    mapBackground = at("Scene/World/Map/Background");
    mapBackColorRect = at("Scene/World/Map/BackColorRect");
    mx::Node* pointer = at("Scene/World/Position2D");
    position2D_node = pointer;
    mx::Node* walls = at("Scene/World/Map/TileMap_Wall");
    mapWalls = walls;
    mapWalls_mapEditor = getTreeNode(walls, "TileMap_Editor");
    // The detector may sit in one of two places; the one below Position2D wins. The same pattern
    // serves the first-person unit, the VR rig, the fade and the header further down.
    mx::Node* drag = getTreeNode(pointer, "DragDetector");
    dragDetector = drag ? drag : at("Scene/World/Map/TileMap_Geo/DragDetector");
    swipeDetector = getTreeNode(pointer, "SwipeDetector");
    pinchDetector = getTreeNode(pointer, "PinchDetector");
    mapBuildingsNodeContainer = at("Scene/World/Map/TileMap/MapBuildings");
    mapNatureNodeContainer = at("Scene/World/Map/TileMap/MapNature");
    mapGrid = at("Scene/World/Map/TileMap_Grid");
    mapIndicators = at("Scene/World/Map/TileMap_Indicators");
    mapRoads = at("Scene/World/Map/TileMap/TileMap_Roads");
    playersNodeContainer = at("Scene/World/Players");
    mx::Node* fps = at("Scene/FpsPlayerUnit");
    fpsPlayerUnit = fps ? fps : at("Scene/World/Units/FpsPlayerUnit");
    mx::Node* rig = at("Scene/VROrigin");
    vrOriginNode = rig ? rig : at("Scene/World/VROrigin");
    // The camera carried with the unit controls comes first, then a 2D camera of the world, then
    // the one on the gimbal. setVRMode may replace this choice later.
    mx::Node* cam = getTreeNode(holder, "Camera2D");
    if (!cam) cam = at("Scene/World/Camera2D");
    if (!cam) cam = at("Scene/World/Camera/Gimbal/Camera");
    current_camera = cam;
    current_unit_controller = getTreeNode(holder, "UnitController");
    current_unit_tileMap = at("Scene/World/Map/TileMap_Unit");
    current_unit_manifest = at("Scene/UserInterface/UserInterfaceCanvasLayer/Unit_Manifest");
    userInterface = at("Scene/UserInterface");
    mx::Node* ui = at("Scene/UserInterface/UserInterfaceCanvasLayer");
    userInterfaceCanvasLayer = ui;
    mx::Node* fade = at("Scene/FadeIn");
    effectFadeIn = fade ? fade : getTreeNode(ui, "FadeIn");

    // The nodes of the user-interface layer; all empty without the layer.
    auto on_ui = [&](const char* path) { return getTreeNode(ui, path); };
    networkMultiplayer = on_ui("NetworkMultiplayer");
    inventory_node = on_ui("Inventory");
    screenWeather = on_ui("Weather");
    screenMiniMapGeo = on_ui("MiniMapGeo");
    mainMenu = on_ui("ScreenMainMenu");
    gameStartOption = on_ui("GameStartOptions");
    tutorial_node = on_ui("Tutorial");
    panelTextBox = on_ui("Panel_Debug/VBoxContainer/RichTextLabel");
    msgBox = on_ui("MsgBox");
    msgBoxInputYesNo = on_ui("InputMsgBox_YesNo");
    screenBottomLabel = on_ui("MsgInterface_Label");
    // deviceToolbar is filled only when "HSeparator/Toolbar" is missing. A scene that has that
    // toolbar therefore leaves label_turn empty, and its date label must sit directly on the
    // layer.
    mx::Node* deviceToolbar = nullptr;
    mx::Node* bar = on_ui("HSeparator/Toolbar");
    if (!bar) {
        deviceToolbar = on_ui(OS_TYPE == "Desktop" ? "ToolbarDesktop" : "ToolbarMobile");
        bar = deviceToolbar;
    }
    toolbar = bar;
    mx::Node* header = on_ui("Infobar");
    Scene_UI_Header_Toolbar = header ? header : on_ui("Scene_UI_Header_Toolbar");
    counter_Toolbar = on_ui("Counter_Toolbar");
    counter_Toolbar2 = on_ui("Counter_Toolbar2");
    counter_Toolbar3 = on_ui("Counter_Toolbar3");
    mx::Node* dateLabel = on_ui("LabelDateTime");
    labelDateTime = dateLabel ? dateLabel : getTreeNode(deviceToolbar, "LabelDateTime");
    label_turn = getTreeNode(deviceToolbar, "Label_Turn");
    mx::Node* progress = on_ui("Bar");
    progress_bar = progress;
    node_progressBar_TextureProgress = getTreeNode(progress, "TextureProgress");
    currentPlayerInfo = on_ui("CurrentPlayerInfo");
    authenticatedUserNode = on_ui("AuthenticatedUser");
    reportWindow = on_ui("ReportWindow");
    screenSplash = on_ui("SplashScreen");
    screenGameOver = on_ui("GameOver");
    screenYouWin = on_ui("YouWin");
    JoypadController = on_ui("JoypadController");
    JoypadButtons = on_ui("JoypadButtons");

    editorSelectedObjectType = "";
    editorSelectedObjectClass = Variant();

    // Nodes added to the containers at run time belong to the world.
    for (mx::WeakRef<mx::Node>* c : {&unitArmyNodeContainer, &unitCivilsNodeContainer, &unitAnimalsNodeContainer,
                                     &bulletsNodeContainer, &objectsNodeContainer, &unitsDeadNode})
        if (mx::Node* n = c->get()) n->set_owner(world);

    if (mx::Node* f = effectFadeIn.get()) set_node_position(f, mx::Vector2());

    // With DEBUG on, one line names the references this scene left empty.
    if (!DEBUG) return;
// The macro pairs a member's name with its address, so the name in the log cannot drift from the
// member. A new reference must be added to this list by hand to be reported.
#define REF(member) std::pair<const char*, const mx::WeakRef<mx::Node>*>(#member, &member)
    const std::pair<const char*, const mx::WeakRef<mx::Node>*> refs[] = {
        REF(lib_IoLoadSave), REF(audioPlayer), REF(backgroundMusic), REF(resourcePreloader), REF(email_service_lib),
        REF(gameSession), REF(unitNodeContainer), REF(unitArmyNodeContainer), REF(unitCivilsNodeContainer),
        REF(unitAnimalsNodeContainer), REF(bulletsNodeContainer), REF(objectsNodeContainer), REF(unitsDeadNode),
        REF(map), REF(mapNavigationPaths), REF(mapEditor), REF(mapGeoNode), REF(mapBackground),
        REF(mapBackColorRect), REF(position2D_node), REF(mapWalls), REF(mapWalls_mapEditor), REF(dragDetector),
        REF(swipeDetector), REF(pinchDetector), REF(mapBuildingsNodeContainer), REF(mapNatureNodeContainer),
        REF(mapGrid), REF(mapIndicators), REF(mapRoads), REF(playersNodeContainer), REF(fpsPlayerUnit),
        REF(vrOriginNode), REF(current_camera), REF(current_unit_controller), REF(current_unit_tileMap),
        REF(current_unit_manifest), REF(userInterface), REF(userInterfaceCanvasLayer), REF(effectFadeIn),
        REF(networkMultiplayer), REF(inventory_node), REF(screenWeather), REF(screenMiniMapGeo), REF(mainMenu),
        REF(gameStartOption), REF(tutorial_node), REF(panelTextBox), REF(msgBox), REF(msgBoxInputYesNo),
        REF(screenBottomLabel), REF(toolbar), REF(Scene_UI_Header_Toolbar), REF(counter_Toolbar),
        REF(counter_Toolbar2), REF(counter_Toolbar3), REF(labelDateTime), REF(label_turn), REF(progress_bar),
        REF(node_progressBar_TextureProgress), REF(currentPlayerInfo), REF(authenticatedUserNode), REF(reportWindow),
        REF(screenSplash), REF(screenGameOver), REF(screenYouWin), REF(JoypadController), REF(JoypadButtons)};
#undef REF
    String unbound;
    for (const auto& [name, ref] : refs)
        if (!ref->get()) unbound += (unbound.empty() ? "" : ", ") + String(name);
    if (!unbound.empty()) printDebug("global_var:setTreeNodes() unbound: " + unbound);
}

// Null lets go of the unit and resets the camera. A nil zoomToSet is passed on as it is, which
// leaves the zoom to attachToSprite.
void global_var::setCamera(mx::Node* unit, const Variant& zoomToSet) {
    mx::Node* cam = current_camera.get();
    if (!cam) return;
    if (!unit) {
        if (cam->has_method("reset")) cam->call("reset");
        return;
    }
    if (cam->has_method("attachToSprite")) cam->call("attachToSprite", unit, zoomToSet);
}

void global_var::resetCameraNoAnim() {
    mx::Node* cam = current_camera.get();
    if (cam && cam->has_method("resetNoAnim")) cam->call("resetNoAnim");
}

// Hands the controller to a unit, or with null returns it to the holder SelectedUnitControls. It
// is one node that changes parents, so it is detached from the old parent before it is added to
// the new one.
void global_var::setController(mx::Node* unit) {
    mx::Node* holder = unitNodeContainer.get();
    mx::Node* ctrl = nullptr;
    if (unit) {
        // A unit's own controller wins over the one in the holder. If neither exists,
        // current_unit_controller becomes empty and the unit gets none.
        ctrl = find_controller(unit);
        if (!ctrl) ctrl = find_controller(holder);
        current_unit_controller = ctrl;
    } else {
        ctrl = current_unit_controller.get();
        // Without the holder the controller would be left with no parent: it stays put.
        if (!holder) return;
    }
    if (!ctrl) return;
    if (mx::Node* p = ctrl->get_parent()) p->remove_child(ctrl);
    if (!unit) {
        holder->add_child(ctrl);
        // The controller back in the holder has no unit to steer, so its target is cleared;
        // otherwise it would keep naming the unit it left.
        set_if_property(ctrl, "spriteToControl", Variant());
        return;
    }
    unit->add_child(ctrl);
    set_if_property(ctrl, "spriteToControl", Variant(static_cast<const mx::Object*>(unit)));
    if (ctrl->has_method("choosePlayerSpriteToLimitMovements")) ctrl->call("choosePlayerSpriteToLimitMovements");
    // The controller decides whether the camera follows. The nil zoom differs from moveController,
    // which passes the camera's present zoom when it has one.
    if (ctrl->has_property("setCamera") && ctrl->get("setCamera").to_bool()) {
        print_line("global_var.setController:set camera from controller to " + unit->get_name());
        setCamera(unit, Variant());
    }
}

// Moves the controller from one unit to another. Only with both units given is it searched on the
// first, and the holder is not tried as in setController: a source without a controller empties
// current_unit_controller and nothing moves. Otherwise the current controller is used.
void global_var::moveController(mx::Node* unit, mx::Node* unitDest) {
    mx::Node* ctrl = nullptr;
    if (unit && unitDest) {
        ctrl = find_controller(unit);
        current_unit_controller = ctrl;
    } else {
        ctrl = current_unit_controller.get();
    }
    if (!ctrl) return;
    mx::Node* from = ctrl->get_parent();
    if (from) from->remove_child(ctrl);
    if (!unitDest) {
        // Left detached, as asked; freed with the scene.
        parkedNodes_.emplace_back(current_scene, ctrl);
        return;
    }
    unitDest->add_child(ctrl);
    set_if_property(ctrl, "spriteToControl", Variant(static_cast<const mx::Object*>(unitDest)));
    if (ctrl->has_property("setCamera") && ctrl->get("setCamera").to_bool()) {
        print_line("global_var.setController:set camera from controller to " + unitDest->get_name());
        mx::Node* cam = current_camera.get();
        setCamera(unitDest, cam && cam->has_property("zoom") ? cam->get("zoom") : Variant());
    }
}

// Null puts the panel back at its default position. With autozoom it is shifted by one map cell
// right and up: from (10, 200) with cells of 64 to (74, 136). Without autozoom it goes to the
// right edge at half height: a panel 300 wide on 1280 by 720 lands at (980, 360).
void global_var::setUnitManifest(mx::Node* unit) {
    mx::Node* panel = current_unit_manifest.get();
    if (!panel) return;
    mx::Vector2 base = panel->has_property("default_rect_position") ? panel->get("default_rect_position").to_vector2()
                                                                     : mx::Vector2();
    if (!unit) {
        set_node_position(panel, base);
        return;
    }
    if (VIDEO_AUTOZOOM) {
        mx::Node* m = map.get();
        mx::Vector2 cell = m && m->has_property("cell_size") ? m->get("cell_size").to_vector2() : mx::Vector2();
        set_node_position(panel, base + mx::Vector2(cell.x, -cell.y));
    } else {
        mx::Vector2 screen = getScreenResolution();
        set_node_position(panel, mx::Vector2(screen.x - node_size(panel).x, screen.y / 2));
    }
}

void global_var::centerTileMapOnUnit(mx::Node* unit, mx::Node* tileMap) {
    if (!tileMap) return;
    if (!unit) {
        set_node_position(tileMap, mx::Vector2());
        return;
    }
    mx::Vector2 center;
    if (unit->has_method("getPositionCenter"))
        center = unit->call("getPositionCenter").to_vector2();
    else if (unit->has_method("get_position"))
        center = unit->call("get_position").to_vector2();
    int64_t quadrant = tileMap->has_property("cell_quadrant_size") ? tileMap->get("cell_quadrant_size").to_int() : 16;
    mx::Vector2 cell = tileMap->has_property("cell_size") ? tileMap->get("cell_size").to_vector2() : mx::Vector2(64, 64);
    double half = double(quadrant / 2);
    // Half a quadrant and half a cell are taken off the unit's centre. With 16 cells of 64 by 64
    // and a unit at (1000, 600), half is 8 and the map goes to (1000 - 512 - 32, 600 - 512 - 32) =
    // (456, 56).
    set_node_position(tileMap, center - mx::Vector2(half * cell.x, half * cell.y) - cell / 2.0);
}

// A size of (200, 100) around (500, 300) gives the position (400, 250). The last parameter is not
// used.
void global_var::centerRectOnLoc(mx::Node* obj, mx::Vector2 centerVecPx, mx::Node*) {
    if (!obj) return;
    set_node_position(obj, centerVecPx - node_size(obj) / 2.0);
}

// The exact opposite of rect_holds: left and top edges count as inside, right and bottom as
// outside.
bool global_var::is_outside_bounds(mx::Vector2 pos, mx::Vector2 size, mx::Vector2 point) const {
    return point.x < pos.x || point.y < pos.y || point.x >= pos.x + size.x || point.y >= pos.y + size.y;
}

bool global_var::is_outside_component_bounds(mx::Node* component, mx::Vector2 point) const {
    mx::Rect2 r = node_global_rect(component);
    return is_outside_bounds(r.position, r.size, point);
}

bool global_var::isMyInputEvent(mx::Vector2 screenPxPosition, mx::Node* node) const {
    if (!node) return false;
    // The world pointer takes any position while it is visible: its area is not tested.
    if (node == position2D_node.get() && is_node_visible(node)) return true;
    if (!is_node_visible(node) || !rect_holds(node_global_rect(node), screenPxPosition)) return false;
    mx::Node* parent = node->get_parent();
    // The parent must be the interface layer or visible itself. The layer is compared by identity,
    // so it passes whatever is_node_visible says of it. A node without a parent takes no input.
    return parent && (parent == userInterfaceCanvasLayer.get() || is_node_visible(parent));
}

namespace {

// No ancestor of the node below the user-interface layer is hidden: a control of a hidden
// panel takes no touch.
bool ancestors_shown(const mx::Node* n, const mx::Node* layer) {
    // Ancestors without a "visible" property are passed over. The walk ends at the layer, or at
    // the top of the tree when the node is not below the layer.
    for (const mx::Node* p = n->get_parent(); p && p != layer; p = p->get_parent())
        if (p->has_property("visible") && !is_node_visible(p)) return false;
    return true;
}

}  // namespace

// True when a shown control of the group "UI" lies under the point. Unlike isMyInputEvent it
// checks the whole chain of ancestors, so a button deep inside a hidden panel does not swallow a
// touch.
bool global_var::isUIInputEvent(mx::Vector2 screenPxPosition) const {
    if (!get_tree()) return false;
    for (mx::Node* n : get_tree()->get_nodes_in_group("UI")) {
        if (!is_node_visible(n) || !rect_holds(node_global_rect(n), screenPxPosition)) continue;
        mx::Node* parent = n->get_parent();
        if (parent && (parent == userInterfaceCanvasLayer.get() || is_node_visible(parent)) &&
            ancestors_shown(n, userInterfaceCanvasLayer.get()))
            return true;
    }
    return false;
}

// Returns the first hit in group order and tests only the node's own visibility, not its parents'.
// It can therefore name a node for a point where isUIInputEvent says false.
mx::Node* global_var::getUIInputEvent(mx::Vector2 screenPxPosition) const {
    if (!get_tree()) return nullptr;
    for (mx::Node* n : get_tree()->get_nodes_in_group("UI"))
        if (is_node_visible(n) && rect_holds(node_global_rect(n), screenPxPosition)) return n;
    return nullptr;
}

// Hidden nodes are found too; with equal names the first in group order wins.
mx::Node* global_var::getUINode(const String& name) const {
    if (!get_tree()) return nullptr;
    for (mx::Node* n : get_tree()->get_nodes_in_group("UI"))
        if (n->get_name() == name) return n;
    return nullptr;
}

mx::Vector2 global_var::getScreenResolution() const {
    mx::Node* scene = current_scene.get();
    if (scene && scene->has_method("getScreenResolution")) return scene->call("getScreenResolution").to_vector2();
    return projectResolution;
}

// Works in two steps: first the VR interface is started or dropped, then the cameras and bodies
// are switched. The second step looks at VR, not at the argument, so a failed start that leaves VR
// nil ends in the first-person view.
void global_var::setVRMode(bool value) {
    print_line(String("setVRMode: ") + (value ? "True" : "False"));
    if (!value) {
        VR = Variant();
    } else if (OS_TYPE == "Mobile") {
        // A mobile interface already held in VR is kept, so a repeated call does not initialise it
        // twice.
        if (VR.is_nil()) {
            auto iface = mx::VRServer::find_interface("Native Mobile");
            if (iface && iface->initialize()) {
                VR = Variant(std::static_pointer_cast<mx::Object>(iface));
                print_line("GlobalVar:Mobile VR inited");
            }
        }
    } else {
        auto iface = mx::VRServer::find_interface("OpenVR");
        if (!iface) print_line("setVRMode: no VR interface is installed; the first-person view stays");
        if (iface && iface->initialize()) {
            VR = Variant(std::static_pointer_cast<mx::Object>(iface));
            // Vertical sync off and 90 frames a second belong to the VR runtime's window.
            print_line("GlobalVar:Open VR inited");
        }
    }
    mx::Node* rig = vrOriginNode.get();
    mx::Node* fps = fpsPlayerUnit.get();
    // A node without a parent is skipped, so a second call does not park it twice. The entry ties
    // it to the current scene, so free_scene_mem can free it with that scene.
    auto park = [this](mx::Node* n) {
        if (mx::Node* p = n->get_parent()) {
            p->remove_child(n);
            parkedNodes_.emplace_back(current_scene, n);
        }
    };
    if (!VR.is_nil()) {
        if (fps) {
            // The camera gives up its current state while it is still in the tree, before park
            // detaches the unit.
            make_camera_current(fps->get_node("Head/Camera"), false);
            park(fps);
        }
        if (rig) {
            mx::Node* cam = rig->get_node("Player_Camera");
            make_camera_current(cam, true);
            if (cam) current_camera = cam;
        }
    } else {
        if (rig) {
            make_camera_current(rig->get_node("Player_Camera"), false);
            park(rig);
        }
        if (fps) {
            mx::Node* cam = fps->get_node("Head/Camera");
            make_camera_current(cam, true);
            if (cam) current_camera = cam;
            // The mouse is captured only when there is a first-person unit; the VR branch leaves
            // the mouse mode as it is.
            mx::Input::get_singleton()->set_mouse_mode(mx::Input::MOUSE_MODE_CAPTURED);
        }
    }
}
