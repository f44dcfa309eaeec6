// Reading the settings file at start-up: a 10 MB file of 400,000 keys in one section, read
// by global_var's load_settings (the store's parse and the settings dictionary), the store's
// load alone, and a bare reference (the file read and split into an unordered_map of
// key and value texts). Goal: load_settings within three times the reference (well under a
// second on a developer machine).
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include "bench/BenchGoals.h"
#include "engine/io/ConfigFile.h"
#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"

namespace {

constexpr int KEYS = 400000;

struct World {
    World() {
        auto dir = std::filesystem::temp_directory_path() / ("motorix-bench-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        user_dir = dir.string();
        mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
        mx::Paths::set_user_dir(user_dir);
        std::string text = "[user]\n\nUSERNAMELABEL=\"bench\"\n\n[bulk]\n\n";
        for (int i = 0; i < KEYS; ++i) text += "key_" + std::to_string(i) + "=\"value text number " + std::to_string(i) + "\"\n";
        path = user_dir + "/config.cfg";
        std::ofstream(path, std::ios::binary) << text;
        bytes = text.size();
    }
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(user_dir, ec);
    }
    std::string user_dir, path;
    size_t bytes = 0;
};

World& world() {
    static World w;
    return w;
}


void BM_ReferenceReadAndSplitIntoAMap(benchmark::State& state) {
    const std::string& path = world().path;
    for (auto _ : state) {
        std::string text = mx::FileAccess::get_file_as_string(path);
        std::unordered_map<std::string, std::string> keys;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            size_t eq = text.find('=', pos);
            if (eq != std::string::npos && eq < end) keys.emplace(text.substr(pos, eq - pos), text.substr(eq + 1, end - eq - 1));
            pos = end + 1;
        }
        benchmark::DoNotOptimize(keys.size());
    }
}
BENCHMARK(BM_ReferenceReadAndSplitIntoAMap)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConfigFileLoad(benchmark::State& state) {
    const std::string& path = world().path;
    for (auto _ : state) {
        mx::ConfigFile cfg;
        if (cfg.load(path) != mx::OK) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(cfg.get_value("bulk", "key_1"));
    }
}
BENCHMARK(BM_ConfigFileLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_global_var_load_settings(benchmark::State& state) {
    world();
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<mx::SceneTree>();
        global_var* gv = nullptr;
        {
            mx::bench::QuietStdout quiet;
            gv = new global_var();
            gv->set_name("global_var");
            tree->get_root()->add_child(gv);
        }
        state.ResumeTiming();
        int result = 0;
        {
            mx::bench::QuietStdout quiet;
            result = gv->load_settings();
        }
        state.PauseTiming();
        if (result != global_var::LOAD_SUCCESS || gv->get_setting("bulk", "key_399999").to_string().empty())
            state.SkipWithError("settings not loaded");
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_global_var_load_settings)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("settings file: %zu bytes, %d keys\n", world().bytes, KEYS);
    mx::bench::TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ms = [&](const char* name) { return reporter.time_of_run(name) * 1e3; };
    const double ref = ms("BM_ReferenceReadAndSplitIntoAMap/iterations:3"), store = ms("BM_ConfigFileLoad/iterations:3"),
                 load = ms("BM_global_var_load_settings/iterations:3");
    if (ref > 0 && store > 0) std::printf("store load: %.1f ms, %.1fx the reference's %.1f ms\n", store, store / ref, ref);
    if (ref > 0 && load > 0) std::printf("load_settings: %.1f ms, %.1fx the reference's %.1f ms\n", load, load / ref, ref);
    // Linear in the keys: a small multiple of the bare read and split, whatever the machine's
    // speed (seen: 0.74 s against 0.49 s on a shared 15-core machine; minutes when quadratic).
    mx::bench::Goals goals;
    goals.add("settings_load_400k_keys_vs_reference", mx::bench::ratio(load, ref), "<", 3, 1);
    goals.print();
    benchmark::Shutdown();
    return 0;
}
