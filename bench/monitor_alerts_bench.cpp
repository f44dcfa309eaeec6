// The power-station monitor's readings end to end in server mode: 1,000 and 10,000 whole
// realtime frames (the battery varying between them) decoded, checked, judged by the alert
// rules, their DATA rows queued on the data layer and the reading published through the
// monitor's MQTT client to mosquitto on loopback; beside them the landed decoder on the
// same frames and the same payloads built with the landed packet builder and written on a
// plain blocking socket to the same broker. Each round ends when the broker has answered a
// PINGREQ sent after the last message.
// Goals: time per reading within 3 times the reference; 10,000 readings within 12 times 1,000.
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/MonitorBenchScene.h"
#include "bench/MqttPlainSocket.h"
#include "engine/core/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "engine/ui/BaseButton.h"
#include "scenes/Applications/UtilariumBluetooth/MainScene.h"
#include "src/global_var.h"
#include "src/lib/Bluetooth/BluettiACMax/Bluetooth_Bluetti_AcMax.h"
#include "src/lib/Bluetooth/SimulatedBleStation.h"
#include "src/lib/Lib_mqtt.h"
#include "src/lib/Lib_network_DataLayer.h"
#include "src/lib/LinksSupport.h"
#include "tests/support/TestMosquitto.h"

namespace {

const mx::String TOPIC = "IOT/AC200M2237000012345";

mx::test::TestMosquitto* broker() {
    static auto* b = [] {
        auto* m = new mx::test::TestMosquitto();
        if (!m->start()) std::fprintf(stderr, "monitor_alerts_bench: mosquitto did not start\n");
        return m;
    }();
    return b;
}

// Frames of a battery between the thresholds' sides, so the rules take both branches.
std::vector<mx::PackedByteArray> frames() {
    std::vector<mx::PackedByteArray> out;
    for (int battery = 31; battery <= 98; battery += 3)
        out.push_back(SimulatedBleStation::make_realtime_frame("AC200M", 1017, "22370000", 122, 0, 2115, 0, 0, battery));
    return out;
}

// Waits for the broker's PINGRESP on a stream, reading past the readings that come back on
// the client's own topic.
bool stream_sync(mx::StreamPeer& s) {
    s.put_data(mqtt::pingreq_packet());
    mqtt::FrameReader reader;
    mx::PackedByteArray packet;
    for (int i = 0; i < 400000; ++i) {
        s.poll();
        while (reader.read(s, mx::Clock::ticks_msec(), packet))
            if (packet[0] == 208) return true;
        if (i > 1000) usleep(50);
    }
    return false;
}

// The monitor's scene in server mode on the simulated station, its MQTT client logged in.
struct Monitor : mx::bench::MonitorScene {
    Monitor()
        : MonitorScene("alerts", [this](mx::Node* scene) {
              auto* layer = new Lib_network_DataLayer();
              layer->set_name("network_DataLayer");
              tree->get_root()->add_child(layer);
              auto* client = scene->get_node_as<Lib_mqtt>("NetworkMqtt");
              client->port = broker()->plain_port;
              client->timeTriggerMs = 0;
          }) {
        net = tree->get_root()->get_node_as<Lib_network_DataLayer>("network_DataLayer");
        mqtt = monitor->get_parent()->get_node_as<Lib_mqtt>("NetworkMqtt");
        if (auto* b = dynamic_cast<mx::BaseButton*>(monitor->find_node("MqttStatus", true, false))) b->set_pressed_no_signal(true);
        connect_station();
        monitor->_on_ServerModeButton_button_up();
        for (int i = 0; i < 4000 && !mqtt->isFullyConnected(); ++i) {
            tree->step_frames(1);
            usleep(500);
        }
        ok = mqtt->isFullyConnected() && monitor->serverMode;
        monitor->timeTriggerMs = -1;  // the bench hands the readings over itself
        net->cancel();
    }
    Lib_network_DataLayer* net = nullptr;
    Lib_mqtt* mqtt = nullptr;
    bool ok = false;
};

Monitor& monitor() {
    static Monitor m;
    return m;
}

using Plain = mx::bench::MqttPlainSocket;

Plain& plain() {
    static Plain p(broker()->plain_port, "motorix-bench-alerts-plain");
    return p;
}

void BM_ReadingsEndToEnd(benchmark::State& state) {
    Monitor& m = monitor();
    if (!m.ok) {
        state.SkipWithError("the monitor's MQTT client did not connect");
        return;
    }
    const std::vector<mx::PackedByteArray> fs = frames();
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const mx::PackedByteArray& f = fs[size_t(i) % fs.size()];
            m.monitor->serverMode_frame(f, m.decoder->decode_msg_data(f));
        }
        if (!m.mqtt->get_stream() || !stream_sync(*m.mqtt->get_stream())) {
            state.SkipWithError("no PINGRESP");
            break;
        }
        state.PauseTiming();
        const bool queued = m.net->queue.size() >= int(fs.size());
        m.net->cancel();
        state.ResumeTiming();
        if (!queued) {
            state.SkipWithError("the DATA rows were not queued");
            break;
        }
    }
    state.counters["readings"] = n;
}
BENCHMARK(BM_ReadingsEndToEnd)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecoderAndPlainSocket(benchmark::State& state) {
    Monitor& m = monitor();
    Plain& p = plain();
    if (p.fd < 0) {
        state.SkipWithError("the plain socket did not log in");
        return;
    }
    const std::vector<mx::PackedByteArray> fs = frames();
    std::vector<mx::String> payloads;
    for (const auto& f : fs) payloads.push_back(MainScene::mqtt_payload(m.decoder->decode_msg_realtime_dataDict(f)));
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const size_t k = size_t(i) % fs.size();
            benchmark::DoNotOptimize(m.decoder->decode_msg_data(fs[k]));
            p.send_all(mqtt::build_publish(TOPIC, payloads[k], false, 0, 0));
        }
        if (!p.sync()) state.SkipWithError("no PINGRESP");
    }
}
BENCHMARK(BM_DecoderAndPlainSocket)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& g) {
        const double t1k = r.time_of_run("BM_ReadingsEndToEnd/1000/real_time");
        const double t10k = r.time_of_run("BM_ReadingsEndToEnd/10000/real_time");
        const double ref = r.time_of_run("BM_DecoderAndPlainSocket/10000/real_time");
        g.add("reading_vs_decoder_and_plain_socket", mx::bench::ratio(t10k, ref), "<=", 3.0);
        g.add("growth_1000_to_10000_readings", mx::bench::ratio(t10k, t1k), "<=", 12.0);
        delete broker();
    });
}
