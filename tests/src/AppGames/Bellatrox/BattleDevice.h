// A device playing the first battle's scene headless in a tree of its own, with global_var
// and the network queue, and the clicks of its start panel. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "tests/support/TestWebServer.h"
#include "scenes/AppGames/BellatroxVetera/BattleStandInScreen.h"
#include "src/AppGames/Bellatrox/UI_Buttons_GameStartOption.h"
#include "src/AppGames/Bellatrox/UI_Screen_LevelBattleTemplate.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "tests/support/NetQueueTree.h"

namespace battle_device {

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using Panel = Bellatrox_UI_Buttons_GameStartOption;

inline constexpr const char* BATTLE = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Template";
inline constexpr const char* SCENARIO = "assets/data/BellatroxVetera/gameMap_BellatroxVetera.xml";
inline constexpr const char* SAVE = "user://save_BellatroxVetera.json";
inline const String MP_PATH = "UserInterface/UserInterfaceCanvasLayer/NetworkMultiplayer";

inline int count_of(const std::string& out, const std::string& part) {
    int n = 0;
    for (size_t p = out.find(part); p != std::string::npos; p = out.find(part, p + 1)) ++n;
    return n;
}

inline std::vector<String> strings(const Array& a) {
    std::vector<String> out;
    for (const Variant& v : a) out.push_back(mx::str(v));
    return out;
}

// One device: global_var, the network queue and the battle scene, in a tree of its own.
struct Device {
    mx::test::NetQueueTree t;
    global_var* gv = nullptr;
    Node* root = nullptr;
    BattleStandInScreen* screen = nullptr;
    Panel* panel = nullptr;

    explicit Device(const std::function<void(Device&)>& before = {}) {
        mx::SceneTree::Active active(t.tree);
        t.add_network_queue();
        gv = t.gv;
        gv->SEND_STATS = false;
        // The start panel's host list asks the web service in network mode: a closed local port.
        gv->TECH_WEBSITE = "http://127.0.0.1:" + std::to_string(mx::test::closed_port());
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(BATTLE);
        root = packed ? packed->instance() : nullptr;
        if (!root) return;
        screen = dynamic_cast<BattleStandInScreen*>(root->get_node("UserInterface/BattleStandInScreen"));
        if (before) before(*this);
        t.tree.get_root()->add_child(root);
        t.tree.set_current_scene(root);
        panel = dynamic_cast<Panel*>(root->get_node("UserInterface/UserInterfaceCanvasLayer/GameStartOptions"));
        frames(2);
    }
    void frames(int n) { t.tree.step_frames(n, 1.0 / 60); }
    WarGameSession* session() const { return dynamic_cast<WarGameSession*>(gv->gameSession.get()); }
    Node* button(const String& name) const { return panel->get_node("HBoxContainer/Button_" + name); }
    // A click on a button of the panel: the hot-seat and network buttons act when pressed.
    void press(const String& name) {
        mx::SceneTree::Active active(t.tree);
        Node* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        b->emit_signal(name == "HotSeatMode" || name == "NetworkMode" ? "button_down" : "button_up");
        frames(1);
    }
    // The scenario's description that a side's choice opens, closed as the user would.
    void close_description() {
        if (Node* report = gv->reportWindow.get(); report && is_node_visible(report)) {
            mx::SceneTree::Active active(t.tree);
            report->get_node("Exit")->emit_signal("button_up");
            frames(1);
        }
    }
    Player* side(const char* name) const { return dynamic_cast<Player*>(gv->playersNodeContainer.get()->get_node(name)); }
    String modes() const {
        String s;
        for (const char* n : {"ROMAN", "CELTIC", "GERMANIC"}) s += String(n) + (side(n)->cpu ? "=cpu " : "=human ");
        return s;
    }
    std::vector<String> touches() const {
        std::vector<String> out;
        auto* ui = dynamic_cast<UI_Screen_LevelBattleTemplate*>(root->get_node("UserInterface"));
        for (const String& s : strings(ui->inputActionLog))
            if (s.rfind("TOUCH:UI:", 0) == 0) out.push_back(s);
        return out;
    }
};

}  // namespace battle_device
