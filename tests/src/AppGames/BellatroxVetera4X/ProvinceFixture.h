// The province scene in a tree of its own for the screen's and the popups' tests: the
// two-side scenario built and started with ROMAN played, the clock stepped frame by frame.
// Header-only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/canvas/Viewport.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Control.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/BellatroxVetera4X/UI_Screen_LevelStrategyMap.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"
#include "tests/support/GameTree.h"

// A working directory of the test's own while it lives: the hand-over's dump and the battle
// summary are written there, apart from other test programs running at the same time.
struct OwnWorkingDirectory {
    explicit OwnWorkingDirectory(const std::string& label) : before(std::filesystem::current_path()) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("mx_" + label + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        here = dir;
    }
    ~OwnWorkingDirectory() {
        std::error_code ec;
        std::filesystem::current_path(before, ec);
        std::filesystem::remove_all(here, ec);
    }
    std::filesystem::path before, here;
};

// An army's unit list by name, empty when it has none.
inline mx::Dictionary army_list(mx::Node* army, const mx::String& name) {
    mx::Variant v = ActorCore::of(army)->data_dict.get(name);
    return v.is_dictionary() ? v.to_dictionary() : mx::Dictionary();
}

// The entry `addUnitToArmy` makes for the first infantry recruit of an army of ROMAN.
inline mx::Dictionary first_infantry_entry(const mx::String& army) {
    mx::Dictionary e;
    e["name"] = "Infantry1";
    e["extends"] = "Soldier_ROMAN";
    e["player"] = "ROMAN";
    e["fkArmySprite"] = army;
    e["row"] = int64_t(8);
    e["col"] = int64_t(1);
    e["direction"] = "N";
    return e;
}

class ProvinceTest : public testing::Test {
public:
    static constexpr const char* SCENE = "scenes/AppGames/Bellatrox/BellatroxVetera4X/Scene_LevelStrategyMap";

    void SetUp() override {
        mx::Viewport* vp = mx::Viewport::get_singleton();
        vp->set_size(mx::Vector2(1024, 600));
        vp->set_canvas_transform(mx::Transform2D());
        mx::Input::get_singleton()->release_all();
        tree = std::make_unique<mx::SceneTree>();
        gv = mx::test::add_global_var(*tree);
        testing::internal::CaptureStdout();
        captured = true;
        scene = mx::test::add_scene(*tree, SCENE);
        ASSERT_TRUE(scene);
        frames(2);
        screen = dynamic_cast<UI_Screen_LevelStrategyMap*>(gv->userInterface.get());
        session = dynamic_cast<GameSession*>(gv->gameSession.get());
        map = dynamic_cast<WarMap*>(gv->map.get());
        roman = dynamic_cast<Player*>(gv->playersNodeContainer->get_node("ROMAN"));
        celtic = dynamic_cast<Player*>(gv->playersNodeContainer->get_node("CELTIC"));
        ASSERT_TRUE(screen && session && map && roman && celtic);
    }

protected:
    void TearDown() override {
        if (captured) testing::internal::GetCapturedStdout();
        mx::Input::get_singleton()->release_all();
    }
    // What the program printed since the last call.
    mx::String output() {
        mx::String out = captured ? testing::internal::GetCapturedStdout() : mx::String();
        testing::internal::CaptureStdout();
        return out;
    }
    void frames(int n) { tree->step_frames(n); }
    mx::Node* ui(const mx::String& path) const { return gv->userInterfaceCanvasLayer->get_node(path); }
    mx::Node* unit(const mx::String& name) const { return gv->unitArmyNodeContainer->get_node(name); }
    mx::Node* building(const mx::String& name) const { return gv->mapBuildingsNodeContainer->get_node(name); }
    mx::Node* tmpl(const mx::String& path) const {
        return dynamic_cast<mx::Node*>(gv->getClassTemplateFromShareMem(path).to_object());
    }
    bool shown(mx::Node* n) const { return n && n->get("visible").to_bool(); }
    // A left click through the input queue at a screen point, then two frames.
    void click(mx::Vector2 screenPoint) {
        mx::Input* in = mx::Input::get_singleton();
        in->move_mouse(screenPoint);
        in->press_mouse_button(mx::BUTTON_LEFT, screenPoint);
        in->release_mouse_button(mx::BUTTON_LEFT, screenPoint);
        frames(2);
    }
    void clickCell(int row, int col) { click(mx::Vector2(col * 64 + 32, row * 64 + 32)); }
    void clickControl(const mx::String& path) {
        auto* c = dynamic_cast<mx::Control*>(ui(path));
        ASSERT_TRUE(c) << path;
        const mx::Rect2 r = c->get_global_rect();
        click(r.position + r.size / 2);
    }

    std::unique_ptr<mx::SceneTree> tree;
    global_var* gv = nullptr;
    mx::Node* scene = nullptr;
    UI_Screen_LevelStrategyMap* screen = nullptr;
    GameSession* session = nullptr;
    WarMap* map = nullptr;
    Player *roman = nullptr, *celtic = nullptr;
    bool captured = false;
};
