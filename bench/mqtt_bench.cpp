// MQTT publications to mosquitto on loopback: N QoS 0 messages of 200 bytes through the
// `Lib_mqtt` session (writePublishMsg: checks, packet building, log lines, the engine's TCP
// stream) against writing the same packets, built beforehand, on a plain blocking socket to
// the same broker, in the same run. Each round ends when the broker has answered a PINGREQ
// sent after the last message, so both sides count until the broker has taken everything.
// Goals: the session's messages a second at least half the plain socket's (10,000
// messages), and 10,000 messages taking at most 12 times as long as 1,000.
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "bench/BenchGoals.h"
#include "bench/MqttPlainSocket.h"
#include "engine/core/Clock.h"
#include "engine/net/StreamPeerTCP.h"
#include "engine/scene/SceneTree.h"
#include "src/lib/Lib_mqtt.h"
#include "src/lib/LinksSupport.h"
#include "tests/support/TestMosquitto.h"

namespace {

const mx::String TOPIC = "motorix/bench";
const mx::String MESSAGE(200, 'm');

mx::test::TestMosquitto* broker() {
    static auto* b = [] {
        auto* m = new mx::test::TestMosquitto();
        if (!m->start()) std::fprintf(stderr, "mqtt_bench: mosquitto did not start\n");
        return m;
    }();
    return b;
}

// The session, logged in and subscribed, in a tree of its own.
struct Session {
    mx::SceneTree tree;
    Lib_mqtt* node = nullptr;
    bool ok = false;
    Session() {
        links::set_print_sink([](const mx::String&) {});
        node = new Lib_mqtt();
        node->client_id = "motorix-bench-session";
        node->port = broker()->plain_port;
        node->msg_topic = "motorix/bench-in";
        node->autoReconnect = true;
        node->timeTriggerMs = 0;
        tree.get_root()->add_child(node);
        for (int i = 0; i < 2000 && !node->isFullyConnected(); ++i) {
            tree.step_frames(1);
            usleep(500);
        }
        ok = node->isFullyConnected();
        links::set_print_sink(nullptr);
    }
};

// Waits for the broker's PINGRESP (208 0) on the session's stream.
bool session_sync(Lib_mqtt& m) {
    auto& s = *m.get_stream();
    s.put_data(mqtt::pingreq_packet());
    uint8_t b[2];
    for (int i = 0; i < 200000; ++i) {
        s.poll();
        if (s.get_data(b, 2) == mx::OK) return b[0] == 208;
        if (i > 1000) usleep(50);
    }
    return false;
}

Session& session() {
    static Session s;
    return s;
}

// The plain socket, with the packet it writes built beforehand.
struct Plain : mx::bench::MqttPlainSocket {
    mx::PackedByteArray packet = mqtt::build_publish(TOPIC, MESSAGE, false, 0, 0);
    Plain() : MqttPlainSocket(broker()->plain_port, "motorix-bench-plain") {}
};

Plain& plain() {
    static Plain p;
    return p;
}

void BM_SessionPublish(benchmark::State& state) {
    Session& s = session();
    if (!s.ok) {
        state.SkipWithError("the session did not connect");
        return;
    }
    const int n = int(state.range(0));
    for (auto _ : state) {
        mx::bench::QuietStdout quiet;
        for (int i = 0; i < n; ++i) s.node->writePublishMsg(TOPIC, MESSAGE, false, 0);
        if (!session_sync(*s.node)) state.SkipWithError("no PINGRESP");
    }
    state.counters["msgs_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SessionPublish)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainSocketPublish(benchmark::State& state) {
    Plain& p = plain();
    if (p.fd < 0) {
        state.SkipWithError("the plain socket did not log in");
        return;
    }
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) p.send_all(p.packet);
        if (!p.sync()) state.SkipWithError("no PINGRESP");
    }
    state.counters["msgs_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainSocketPublish)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](mx::bench::TimeReporter& rep, mx::bench::Goals& goals) {
        const double session10k = rep.time_of_run("BM_SessionPublish/10000/real_time");
        const double session1k = rep.time_of_run("BM_SessionPublish/1000/real_time");
        const double plain10k = rep.time_of_run("BM_PlainSocketPublish/10000/real_time");
        goals.add("session_rate_vs_plain_socket", mx::bench::ratio(plain10k, session10k), ">=", 0.5);
        goals.add("growth_1000_to_10000", mx::bench::ratio(session10k, session1k), "<=", 12.0);
        delete broker();
    });
}
