// The power-station monitor's scene in a headless tree with global_var, a per-test user
// directory (so each test starts with no settings file), the simulated station installed
// as the platform's plug-in, and the lines the monitor logs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/bluetooth/BlePlugin.h"
#include "engine/core/Clock.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "scenes/Applications/UtilariumBluetooth/MainScene.h"
#include "src/global_var.h"
#include "src/lib/Bluetooth/SimulatedBleStation.h"
#include "src/lib/Lib_mqtt.h"
#include "tests/src/lib/LinksCapture.h"
#include "tests/support/TestEnv.h"

namespace monitor_test {

inline const mx::String SERVICE = "0000ff00-0000-1000-8000-00805f9b34fb";
inline const mx::String NOTIFY = "0000ff01-0000-1000-8000-00805f9b34fb";
inline const mx::String WRITE = "0000ff02-0000-1000-8000-00805f9b34fb";

class MonitorTest : public testing::Test {
protected:
    void SetUp() override { mx::Paths::set_user_dir(mx::test::make_temp_dir("monitor")); }
    void TearDown() override {
        close();
        mx::BlePlugin::install(nullptr);
    }

    using Setup = std::function<void(MainScene&)>;
    enum Plugin { STATION, NO_PLUGIN };  // NO_PLUGIN: the monitor's own simulation
    // Opens the monitor's scene (a new run of the application: a new global_var, the
    // settings file read again); the station stays the same between runs. With `with_mqtt`
    // a "NetworkMqtt" client stands under the scene root.
    void open(const Setup& setup = {}, Plugin plugin = STATION, bool with_mqtt = false) {
        struct {
            bool station, mqtt;
            Setup setup;
        } o{plugin == STATION, with_mqtt, setup};
        close();
        if (o.station && !station) station = std::make_shared<SimulatedBleStation>();
        mx::BlePlugin::install(o.station ? station : nullptr);
        tree = std::make_unique<mx::SceneTree>();
        gv = new global_var();
        gv->set_name("global_var");
        tree->get_root()->add_child(gv);
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Applications/UtilariumBluetooth/MainScene");
        ASSERT_TRUE(packed);
        scene = packed->instance();
        monitor = scene->get_node_as<MainScene>("MainScene");
        ASSERT_TRUE(monitor);
        // The scene's own client gives way: a test chooses whether one stands there.
        if (mx::Node* own = scene->get_node("NetworkMqtt")) {
            scene->remove_child(own);
            own->free();
        }
        if (o.mqtt) {
            mqtt = new Lib_mqtt();
            mqtt->set_name("NetworkMqtt");
            mqtt->disabled = true;
            scene->add_child(mqtt);
        } else {
            mqtt = nullptr;
        }
        if (o.setup) o.setup(*monitor);
        tree->get_root()->add_child(scene);
        frames(1);
    }
    void close() {
        tree.reset();
        monitor = nullptr;
        scene = nullptr;
    }
    void frames(int n = 1) { tree->step_frames(n); }
    // Advances the virtual clock by `ms` in frames of at most 100 ms.
    void run_ms(int ms) {
        while (ms > 0) {
            int step = ms > 100 ? 100 : ms;
            tree->step_frames(1, step / 1000.0);
            ms -= step;
        }
    }
    template <class T = mx::Node>
    T* ui(const mx::String& name) const {
        return dynamic_cast<T*>(monitor->get_node("VBoxContainer")->find_node(name, true, false));
    }
    bool enabled(const char* name) const { return !ui<mx::BaseButton>(name)->is_disabled(); }
    void tick(const char* name, bool on) { ui<mx::BaseButton>(name)->set_pressed_no_signal(on); }
    // The decoded reading's value of a field, "" when none.
    mx::String reading(const mx::String& field) const {
        for (const mx::Variant& p : monitor->lastReading) {
            mx::Array pair = p.to_array();
            if (pair.size() == 2 && pair[0].to_string() == field) return pair[1].to_string();
        }
        return "";
    }
    mx::String config_text() const { return mx::FileAccess::get_file_as_string("user://config.cfg"); }
    int count_lines_ending(const mx::String& tail) const {
        int n = 0;
        for (const auto& l : log.lines) n += l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
        return n;
    }
    // Connected to the station and subscribed to its notify characteristic, by the scene's
    // notify pair, after a scan and a choice of the device.
    void connect_station() {
        monitor->_on_ScanButton_button_up();
        frames(2);
        ASSERT_EQ(monitor->devices.size(), 1);
        monitor->_on_FoundDevicesList_item_selected(0);
        monitor->_on_ConnectButton_button_up();
        frames(3);
        ASSERT_TRUE(monitor->blu_connected);
        ASSERT_TRUE(station->subscribed);
    }

    LinksCapture log;
    mx::Ref<SimulatedBleStation> station;
    std::unique_ptr<mx::SceneTree> tree;
    global_var* gv = nullptr;
    mx::Node* scene = nullptr;
    MainScene* monitor = nullptr;
    Lib_mqtt* mqtt = nullptr;
};

}  // namespace monitor_test
