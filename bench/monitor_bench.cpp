// The power-station monitor's polls answered by the simulated station: 1,000 and 10,000
// polls, each written on ff02, confirmed, and answered with the realtime frame in
// notifications of 20 bytes that the monitor joins and decodes in server mode; beside them
// the landed decoder alone on the same whole frames.
// Goals: time per poll within 3 times the decoder alone; 10,000 polls within 12 times 1,000.
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "bench/BenchGoals.h"
#include "bench/MonitorBenchScene.h"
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

namespace {

struct Monitor : mx::bench::MonitorScene {
    Monitor() : MonitorScene("monitor") {
        station->piece_size = 20;
        connect_station();
        monitor->_on_ServerModeButton_button_up();
        tree->step_frames(2);
        monitor->timeTriggerMs = -1;  // the bench writes the polls itself
    }
    // One poll as the tick writes it, and the station's answer delivered.
    void poll() {
        monitor->_on_SendTextButton_button_up();
        station->deliver_due();
    }
};

Monitor& monitor() {
    static Monitor m;
    return m;
}

void BM_PollsAnsweredInPieces(benchmark::State& state) {
    Monitor& m = monitor();
    const int polls = int(state.range(0));
    for (auto _ : state) {
        const int before = m.station->polls_answered;
        for (int i = 0; i < polls; ++i) m.poll();
        if (m.station->polls_answered - before != polls || m.monitor->lastReading.size() != 7)
            state.SkipWithError("a poll was not answered or not decoded");
    }
    state.counters["polls"] = polls;
}
BENCHMARK(BM_PollsAnsweredInPieces)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DecoderAloneOnWholeFrames(benchmark::State& state) {
    Monitor& m = monitor();
    const mx::PackedByteArray frame = m.station->realtime_frame();
    const int polls = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < polls; ++i) benchmark::DoNotOptimize(m.decoder->decode_msg_data(frame));
    }
}
BENCHMARK(BM_DecoderAloneOnWholeFrames)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return mx::bench::run_benchmarks_with_goals(argc, argv, [](const mx::bench::TimeReporter& r, mx::bench::Goals& g) {
        const double t1k = r.time_of_run("BM_PollsAnsweredInPieces/1000");
        const double t10k = r.time_of_run("BM_PollsAnsweredInPieces/10000");
        const double dec = r.time_of_run("BM_DecoderAloneOnWholeFrames/10000");
        g.add("poll_vs_decoder_alone", mx::bench::ratio(t10k, dec), "<=", 3.0);
        g.add("growth_1000_to_10000_polls", mx::bench::ratio(t10k, t1k), "<=", 12.0);
    });
}
