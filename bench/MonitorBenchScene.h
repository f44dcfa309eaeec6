// The power-station monitor's scene for the monitor benches: a user folder of its own, the
// virtual clock, the simulated station as the Bluetooth LE plug-in, global_var, and the
// monitor's scene; `before_enter` gets the scene instance before it enters the tree.
// `connect_station` scans, picks the station and connects.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "scenes/Applications/UtilariumBluetooth/MainScene.h"
#include "src/global_var.h"
#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"
#include "src/lib/Bluetooth/SimulatedBleStation.h"
#include "src/lib/LinksSupport.h"

namespace mx::bench {

struct MonitorScene {
    MonitorScene(const char* tag, const std::function<void(Node* scene)>& before_enter = {}) {
        auto dir = std::filesystem::temp_directory_path() /
                   ("motorix-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        user_dir = dir.string();
        Clock::set_virtual(true);
        Paths::set_resource_root(MOTORIX_SOURCE_DIR);
        Paths::set_user_dir(user_dir);
        links::set_print_sink([](const String&) {});
        station = std::make_shared<SimulatedBleStation>();
        BlePlugin::install(station);
        tree = std::make_unique<SceneTree>();
        auto* gv = new global_var();
        gv->set_name("global_var");
        tree->get_root()->add_child(gv);
        auto packed = ResourceLoader::load_as<PackedScene>("scenes/Applications/UtilariumBluetooth/MainScene");
        Node* scene = packed->instance();
        monitor = scene->get_node_as<MainScene>("MainScene");
        decoder = scene->get_node_as<Bluetooth_Bluetti_AcMax>("Decoder");
        if (before_enter) before_enter(scene);
        tree->get_root()->add_child(scene);
        tree->step_frames(1);
    }
    ~MonitorScene() {
        tree.reset();
        BlePlugin::install(nullptr);
        links::set_print_sink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(user_dir, ec);
    }
    void connect_station() {
        monitor->_on_ScanButton_button_up();
        tree->step_frames(2);
        monitor->_on_FoundDevicesList_item_selected(0);
        monitor->_on_ConnectButton_button_up();
        tree->step_frames(3);
    }

    std::string user_dir;
    std::shared_ptr<SimulatedBleStation> station;
    std::unique_ptr<SceneTree> tree;
    MainScene* monitor = nullptr;
    Bluetooth_Bluetti_AcMax* decoder = nullptr;
};

}  // namespace mx::bench
