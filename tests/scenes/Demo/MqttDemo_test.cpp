// The MQTT demo: headless against its own stub broker, its screenshot shows the light of a
// full connection and the retained message; pointed at mosquitto, it subscribes there and
// its publication reaches mosquitto_sub.
#include "scenes/Demo/MqttDemo.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/Label.h"
#include "src/lib/Lib_mqtt.h"
#include "src/lib/Lib_mqtt_server.h"
#include "tests/support/DemoRun.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestMosquitto.h"
#include "tests/support/TestWebServer.h"

namespace {

const mx::String RETAINED = "PUBLISH topic1: q2VyPjU8Yc0m1Xb7Rt9LkZ3wHs4Nf6Qa";

MqttDemo* load_demo(mx::SceneTree& tree) {
    auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("scenes/Demo/MqttDemo");
    if (!packed) return nullptr;
    auto* demo = dynamic_cast<MqttDemo*>(packed->instance());
    if (demo) tree.get_root()->add_child(demo);
    return demo;
}

bool shows(const MqttDemo& demo, const mx::String& line) {
    for (const auto& l : demo.shown())
        if (l == line) return true;
    return false;
}

TEST(MqttDemo, AgainstItsStubTheScreenshotShowsTheConnectionAndTheMessage) {
    {
        mx::SceneTree tree;
        MqttDemo* demo = load_demo(tree);
        ASSERT_NE(demo, nullptr);
        ASSERT_TRUE(mx::test::run_until(tree, [&] { return shows(*demo, RETAINED); }));
        EXPECT_TRUE(shows(*demo, "[ok] Connected,Authenticated to mqtt broker as motorix-mqtt-demo, subscribed to topic topic1"));
        EXPECT_TRUE(shows(*demo, "[..]  - Connected to mqtt broker, motorix-mqtt-demo authenticating."));
    }
    mx::Ref<mx::Image> shot = mx::test::run_demo_screenshot("scenes/Demo/MqttDemo", 120);
    ASSERT_TRUE(shot);
    // The status light is green, not the red of a waiting client.
    EXPECT_GT(mx::test::colour_pixels(*shot, {28, 82}, MqttDemo::CONNECTED_COLOR), 70);
    // Five lines of the log are written (the fifth is the retained message), no sixth.
    const int row = 22;  // the label's line height
    for (int i = 0; i < 6; ++i) {
        int lit = mx::test::colour_pixels_in(*shot, 16, 110 + i * row, 800, row, mx::Color::html("#a8e0b0"));
        if (i < 5) {
            EXPECT_GT(lit, 40) << "line " << i;
        } else {
            EXPECT_EQ(lit, 0) << "line " << i;
        }
    }
}

TEST(MqttDemo, PointedAtMosquittoItSubscribesAndPublishesThere) {
    mx::test::TestMosquitto broker;
    ASSERT_TRUE(broker.start());
    ::setenv("MOTORIX_MQTT_SERVER", "127.0.0.1", 1);
    ::setenv("MOTORIX_MQTT_PORT", std::to_string(broker.plain_port).c_str(), 1);
    ::setenv("MOTORIX_MQTT_TOPIC", "motorix/demo", 1);
    mx::test::TestMosquitto::Sub sub;
    ASSERT_TRUE(broker.start_sub(sub, "motorix/demo", 1));
    mx::SceneTree tree;
    MqttDemo* demo = load_demo(tree);
    ::unsetenv("MOTORIX_MQTT_SERVER");
    ::unsetenv("MOTORIX_MQTT_PORT");
    ::unsetenv("MOTORIX_MQTT_TOPIC");
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->get_node_as<mx::Label>("Broker")->get_text(),
              "Broker: 127.0.0.1:" + std::to_string(broker.plain_port) + "   topic: motorix/demo");
    ASSERT_TRUE(mx::test::run_until(tree, [&] { return demo->get_node_as<Lib_mqtt>("NetworkMqtt")->isFullyConnected(); }));
    EXPECT_EQ(demo->get_node_as<Lib_mqtt_server>("MqttServer")->get_listening_port(), 0);  // the stub stays off
    // Its publication reaches mosquitto_sub, and comes back to it through its subscription.
    const mx::String hello = "Hello from the Motorix MQTT demo #1";
    ASSERT_TRUE(mx::test::run_until(tree, [&] { return shows(*demo, "PUBLISH motorix/demo: " + hello); }));
    EXPECT_NE(sub.wait().find("motorix/demo " + hello), std::string::npos);
}

}  // namespace
