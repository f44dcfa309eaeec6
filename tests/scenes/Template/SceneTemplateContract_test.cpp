// What the game scenes and the input map hold for the session, the players, the actors, the
// screens and the controllers: the input actions of both devices, and every game scene under
// scenes/ with its session, sides and containers; the template with all its named nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/io/ProjectSettings.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/Player.h"

using mx::Node;
using mx::String;

namespace {

TEST(SceneTemplateContract, TheInputMapHoldsBothDevicesActionsApart) {
    ASSERT_EQ(mx::ProjectSettings::get_singleton().load(), mx::OK);
    std::map<String, std::vector<String>> events;
    for (const auto& a : mx::ProjectSettings::get_singleton().get_input_actions()) events[a.name] = a.events;
    // Indexing the map creates an empty entry for an unknown name, so an action that is missing
    // fails just like one without events.
    ASSERT_FALSE(events["change_mouse_input"].empty());
    for (const char* base : {"up", "down", "left", "right", "select", "fight", "fight2", "cancel"}) {
        // For "fight" the pair is "ui_fight" for the first device and "ui2_fight" for the second.
        const String one = String("ui_") + base, two = String("ui2_") + base;
        ASSERT_FALSE(events[one].empty()) << one;
        ASSERT_FALSE(events[two].empty()) << two;
        // A key or a pad of one device never drives the other's twin.
        for (const String& e : events[one]) {
            EXPECT_EQ(std::count(events[two].begin(), events[two].end(), e), 0) << one << " and " << two << ": " << e;
            // rfind with position 0 is a prefix test. Pad events name their device after the "@",
            // and a pad event without the right one would answer to the wrong player.
            if (e.rfind("joy_", 0) == 0) {
                EXPECT_NE(e.find("@0"), String::npos) << one << ": " << e;
            }
        }
        // Only the device number needs checking here, as an event shared by both lists has already
        // been found from the other side.
        for (const String& e : events[two]) {
            if (e.rfind("joy_", 0) == 0) {
                EXPECT_NE(e.find("@1"), String::npos) << two << ": " << e;
            }
        }
    }
}

// The scene's nodes, instanced without a tree; nullptr for a scene that is not a game scene.
std::unique_ptr<Node, void (*)(Node*)> game_scene(const String& path) {
    // A path that cannot be loaded ends as nullptr, just like a scene of another kind, so callers
    // need a single check.
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(path);
    Node* root = packed ? packed->instance() : nullptr;
    // The node at this path is what marks a game scene; its type is left to the caller. Other
    // scenes are freed here, because the caller only sees nullptr and could not release them.
    if (root && !root->get_node("World/GameSession")) {
        root->free();
        root = nullptr;
    }
    // Nodes are released through free(), so the pointer carries its own deleter. In the loop below
    // this drops each scene before the next one is loaded.
    return {root, [](Node* n) {
                if (n) n->free();
            }};
}

TEST(SceneTemplateContract, EveryGameSceneHoldsItsSessionSidesAndContainers) {
    const std::filesystem::path base = std::filesystem::path(MOTORIX_SOURCE_DIR) / "scenes";
    std::vector<String> games;
    // The output is thrown away at the end; capturing it only keeps the scenes' own prints out of
    // the test log.
    testing::internal::CaptureStdout();
    for (const auto& e : std::filesystem::recursive_directory_iterator(base)) {
        if (e.path().extension() != ".scene") continue;
        // The loader takes project-relative paths without extension, such as
        // "scenes/Demo/SkeletonDemo".
        String path = std::filesystem::relative(e.path(), MOTORIX_SOURCE_DIR).replace_extension().string();
        auto scene = game_scene(path);
        if (!scene) continue;
        games.push_back(path);
        Node* root = scene.get();
        EXPECT_TRUE(dynamic_cast<GameSession*>(root->get_node("World/GameSession"))) << path;
        Node* players = root->get_node("World/Players");
        // Stops the test here, since the loop below dereferences this node. A container without
        // players passes, as only the children present are checked.
        ASSERT_TRUE(players) << path;
        for (Node* p : players->get_children()) {
            EXPECT_TRUE(dynamic_cast<Player*>(p)) << path << ": " << p->get_name();
            EXPECT_FALSE(p->get_name().empty()) << path;
        }
        for (const char* box : {"World/Units", "World/Objects", "World/UnitsDead"})
            EXPECT_TRUE(root->get_node(box)) << path << ": " << box;
    }
    testing::internal::GetCapturedStdout();
    // Two known scenes must be among those found; otherwise a walk that met no game scene would
    // pass without having checked anything.
    EXPECT_NE(std::find(games.begin(), games.end(), String("scenes/Template/SceneTemplate")), games.end());
    EXPECT_NE(std::find(games.begin(), games.end(), String("scenes/Demo/SkeletonDemo")), games.end());
}

TEST(SceneTemplateContract, TheTemplateHoldsEveryNodeTheScreensBind) {
    testing::internal::CaptureStdout();
    auto scene = game_scene("scenes/Template/SceneTemplate");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(scene);
    // Paths are resolved from the scene's own root, which is not in a tree, so they begin below
    // it.
    const String ui = "UserInterface/UserInterfaceCanvasLayer/";
    // The plain paths are wrapped in String so that the list has one element type, the same as the
    // concatenated ones.
    for (const String& path :
         {String("World/SelectedUnitControls"), String("World/SelectedUnitControls/UnitController"),
          String("World/SelectedUnitControls/Camera2D"), String("World/Map/TileMap/MapBuildings"),
          String("World/Map/TileMap/NavigationPaths"), String("World/Position2D"), ui + "MsgInterface_Label",
          ui + "CurrentPlayerInfo", ui + "CurrentPlayerInfo/Label", ui + "LabelDateTime", ui + "Infobar",
          ui + "Counter_Toolbar", ui + "Counter_Toolbar2", ui + "Counter_Toolbar3", ui + "GameOver", ui + "YouWin",
          ui + "YouWin/Label", ui + "ReportWindow", ui + "Bar", ui + "JoypadController", ui + "JoypadButtons",
          ui + "MiniMapGeo", ui + "Inventory", ui + "MsgBox"})
        EXPECT_TRUE(scene->get_node(path)) << path;
    // The lookup above accepts any kind of node; this one must also offer a property called
    // "texture".
    EXPECT_TRUE(scene->get_node(ui + "CurrentPlayerInfo")->has_property("texture"));
}

}  // namespace
