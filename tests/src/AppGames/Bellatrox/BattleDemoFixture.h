// The battle screens' fixture: the battle demo scene (Germany against America on the demo
// scenario) in a tree of its own with global_var and the network queue, run in a temporary
// working directory (the battle summary is written there). Touches are given as the pointer
// layer gets them: the layer placed on the cell's centre, then its intake.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "scenes/Demo/BattleDemo.h"
#include "src/AppGames/Bellatrox/Screen_Position2D.h"
#include "src/AppGames/Bellatrox/UI_Screen_LevelBattleTemplate.h"
#include "src/AppGames/Bellatrox/UI_Toolbar_Button.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "tests/support/NetQueueTree.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestWebServer.h"

// A camera with what the layer asks of one: its zoom, its target and the global switch.
class BattleCameraDouble : public mx::Node2D {
    MX_CLASS(BattleCameraDouble, mx::Node2D)
public:
    mx::Vector2 zoom{1, 1}, target_zoom{1, 1};
    bool ignoreGlobalSettings = false;
    int zooms = 0;
    void zoomTo(const mx::Variant& v) {
        target_zoom = zoom = v.to_vector2();
        ++zooms;
    }
};

namespace battle_test {

constexpr const char* DEMO = "scenes/Demo/BattleDemo";

class BattleDemoTest : public testing::Test {
protected:
    void SetUp() override {
        cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(mx::test::make_temp_dir("battle_screens"));
        ::setenv("MOTORIX_TECH_WEBSITE", ("http://127.0.0.1:" + std::to_string(mx::test::closed_port())).c_str(), 1);
    }
    void TearDown() override {
        t.reset();
        ::unsetenv("MOTORIX_TECH_WEBSITE");
        std::filesystem::current_path(cwd_);
    }
    // The scene loaded and entered; `before` changes it (or global_var) before it enters.
    void load(const std::function<void(mx::Node*)>& before = {}) {
        t = std::make_unique<mx::test::NetQueueTree>();
        t->add_network_queue();
        gv = t->gv;
        gv->VIDEO_AUTOZOOM = false;
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(DEMO);
        ASSERT_TRUE(packed);
        root = packed->instance();
        ASSERT_TRUE(root);
        if (before) before(root);
        t->tree.get_root()->add_child(root);
        frames(2);
        screen = dynamic_cast<UI_Screen_LevelBattleTemplate*>(root->get_node("UserInterface"));
        layer = dynamic_cast<Bellatrox_Screen_Position2D*>(root->get_node("World/Position2D"));
        toolbar = dynamic_cast<UI_Toolbar_Button*>(root->get_node("UserInterface/UserInterfaceCanvasLayer/ToolbarDesktop"));
        war = dynamic_cast<WarMap*>(gv->map.get());
        ASSERT_TRUE(screen && layer && toolbar && war);
    }
    // Both sides human (0) or the side of that index with the other the computer's.
    void start(int side = 0) {
        dynamic_cast<BattleDemo*>(root->get_node("BattleDemo"))->startBattle(side);
        frames(1);
        war->deselectAllUserSelected();
        screen->inputActionLog.clear();
    }
    void frames(int n) { t->tree.step_frames(n, 1.0 / 60); }
    WarGameSession* session() const { return dynamic_cast<WarGameSession*>(gv->gameSession.get()); }
    Unit* unit(const char* name) const {
        return dynamic_cast<Unit*>(gv->unitArmyNodeContainer.get()->get_node(name));
    }
    Player* side(const char* name) const {
        return dynamic_cast<Player*>(gv->playersNodeContainer.get()->get_node(name));
    }
    mx::Vector2 centre(int row, int col) const {
        return war->map_to_world(mx::Vector2(col, row)) + war->get_cell_size() / 2.0;
    }
    void touch(int row, int col) {
        layer->set_global_position(war->to_global(centre(row, col)));
        layer->handleInputEvent(mx::InputEventRef());
    }
    // The unit's cell as "row,col".
    std::string cell_of(mx::Node* u) const {
        const mx::Vector2 c = war->world_to_map(dynamic_cast<mx::Node2D*>(u)->get_position());
        return std::to_string(int(c.y)) + "," + std::to_string(int(c.x));
    }
    std::vector<std::string> log() const {
        std::vector<std::string> out;
        for (const mx::Variant& v : screen->inputActionLog) out.push_back(v.to_string());
        return out;
    }
    // Frames until the unit has no target left (at most five seconds).
    void settle(Unit* u) {
        frames(10);
        for (int i = 0; i < 300 && u && u->isBusy(); ++i) frames(1);
    }
    // A camera double bound as the current camera, with auto-zoom on.
    BattleCameraDouble* camera(double z) {
        auto* cam = new BattleCameraDouble();
        cam->set_name("CameraDouble");
        cam->zoom = cam->target_zoom = mx::Vector2(z, z);
        root->add_child(cam);
        gv->current_camera = cam;
        gv->VIDEO_AUTOZOOM = true;
        return cam;
    }

    std::unique_ptr<mx::test::NetQueueTree> t;
    global_var* gv = nullptr;
    mx::Node* root = nullptr;
    UI_Screen_LevelBattleTemplate* screen = nullptr;
    Bellatrox_Screen_Position2D* layer = nullptr;
    UI_Toolbar_Button* toolbar = nullptr;
    WarMap* war = nullptr;

private:
    std::filesystem::path cwd_;
};

}  // namespace battle_test
