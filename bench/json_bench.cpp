// JSON speed on a save-like document of about 5 MB: the engine's parser and printer
// against nlohmann::ordered_json and simdjson's DOM parser, in the same run.
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "bench/BenchGoals.h"
#include "engine/core/Json.h"

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
// Set only when the header is found; without it the nlohmann benchmarks are left out and the rest
// still builds.
#define HAVE_NLOHMANN 1
#endif
#if __has_include(<simdjson.h>)
#include <simdjson.h>
#define HAVE_SIMDJSON 1
#endif

namespace {

// Deterministic pseudo-random numbers, so every run measures the same text.
struct Lcg {
    // The fixed start value makes each new generator repeat the same sequence.
    uint64_t s = 0x2545F4914F6CDD1DULL;
    uint32_t next() {
        // Unsigned arithmetic wraps modulo 2^64, which is the generator's modulus.
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the top 31 bits, because the low bits of a generator with a power-of-two modulus
        // repeat after short periods.
        return uint32_t(s >> 33);
    }
    // Gives 0 to n - 1, so n must be positive: zero would divide by zero. A draw of 10 with n = 4
    // gives 2.
    int below(int n) { return int(next() % uint32_t(n)); }
    // Gives a value from 0 up to but not including scale, in steps of a millionth of it: a
    // remainder of 250000 with scale 3000 gives 750.
    double real(double scale) { return double(next() % 1000000) / 1000000.0 * scale; }
};

// Node paths mapped to state dictionaries, as a save file holds them.
mx::Dictionary make_save(size_t target_bytes) {
    static const char* kinds[] = {"Infantry", "Cavalry", "Archer", "Artillery", "Scout", "General"};
    static const char* owners[] = {"player", "enemy", "neutral"};
    Lcg rng;
    mx::Dictionary save;
    size_t approx = 0;
    // Stops at the first unit that brings the estimate to the target. At roughly 365 bytes a unit,
    // 5,000,000 bytes take about 13,700 units.
    for (int i = 0; approx < target_bytes; ++i) {
        const char* kind = kinds[rng.below(6)];
        // The index makes each name unique, and with it the key below, so no unit overwrites an
        // earlier one.
        std::string name = std::string(kind) + std::to_string(i);
        mx::Dictionary st;
        st["filename"] = "scenes/Units/" + std::string(kind);
        st["name"] = name;
        st["type"] = "Unit";
        st["parent"] = "/root/Scene/World/Units";
        st["pos_x"] = double(rng.below(4000)) + 0.5 * rng.below(2);
        st["pos_y"] = rng.real(3000.0);
        st["life"] = rng.below(101);
        st["lifeDayLastTick_moved"] = rng.below(100000);
        st["owner"] = owners[rng.below(3)];
        st["visible"] = rng.below(4) != 0;
        st["target"] = mx::Variant();
        mx::Array path;
        // The length is drawn once, in the loop's initialiser: 0 to 4 coordinate pairs, so some
        // paths are empty arrays.
        for (int k = rng.below(5); k > 0; --k) path.push_back(mx::Array{rng.below(64), rng.below(64)});
        st["path"] = path;
        // Braced lists are evaluated left to right, so the draws keep their order; adding or
        // moving one changes all the values drawn after it. Each seventh label, from unit 0 on,
        // holds accented letters and quotes, so string escaping is measured too.
        st["stats"] = mx::Dictionary{{"attack", rng.below(20)},
                                     {"defense", rng.real(10.0)},
                                     {"morale", rng.real(1.0)},
                                     {"label", i % 7 == 0 ? "Fanteria d'élite \"Ø\"" : "regular"}};
        st["orders"] = mx::Array{"move", "hold"};
        std::string key = "/root/Scene/World/Units/" + name;
        // An estimate: the key's real length plus a flat 330 for the state, which saves printing
        // each unit just to measure it.
        approx += key.size() + 330;
        save[key] = st;
    }
    return save;
}

// Generated and printed on the first call, then kept for the whole run, so all the parsers read
// identical bytes and the returned reference stays valid.
const std::string& save_text() {
    static const std::string text = mx::JSON::print(make_save(5 * 1000 * 1000));
    return text;
}

void BM_EngineParse(benchmark::State& state) {
    const std::string& text = save_text();
    for (auto _ : state) {
        mx::JSONParseResult r = mx::JSON::parse(text);
        benchmark::DoNotOptimize(r.result);
        // A parse error marks the benchmark as failed, so a fast failure cannot pass for a fast
        // parse.
        if (r.error != mx::OK) state.SkipWithError(r.error_string.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_EngineParse)->Unit(benchmark::kMillisecond);

void BM_EnginePrint(benchmark::State& state) {
    // Parsed once outside the loop, so only printing is timed.
    mx::Variant doc = mx::JSON::parse(save_text()).result;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = mx::JSON::print(doc);
        // Throughput when printing counts the bytes written. The size is saved here because the
        // string is gone when the iteration ends.
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_EnginePrint)->Unit(benchmark::kMillisecond);

void BM_EnginePrintPretty(benchmark::State& state) {
    mx::Variant doc = mx::JSON::parse(save_text()).result;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = mx::JSON::print(doc, "\t");
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    // Indentation makes this text longer than the compact one, so compare the two by time rather
    // than by bytes per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_EnginePrintPretty)->Unit(benchmark::kMillisecond);

#ifdef HAVE_NLOHMANN
void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = save_text();
    for (auto _ : state) {
        // The ordered type keeps keys in insertion order. Malformed text would throw here, so
        // there is no error to check.
        auto j = nlohmann::ordered_json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_NlohmannDump(benchmark::State& state) {
    auto j = nlohmann::ordered_json::parse(save_text());
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = j.dump();
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);

void BM_NlohmannDumpPretty(benchmark::State& state) {
    auto j = nlohmann::ordered_json::parse(save_text());
    size_t bytes = 0;
    for (auto _ : state) {
        // One tab for each level, to match the engine's "\t" indent.
        std::string out = j.dump(1, '\t');
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_NlohmannDumpPretty)->Unit(benchmark::kMillisecond);
#endif

#ifdef HAVE_SIMDJSON
void BM_SimdjsonParse(benchmark::State& state) {
    // simdjson reads past the end of its input and needs padding there; the padded copy is made
    // before timing starts.
    simdjson::padded_string text(save_text());
    // Kept across iterations so its buffers are reused. The element parsed below points into this
    // parser and is valid only until the next parse.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        auto err = parser.parse(text).get(doc);
        if (err) state.SkipWithError(simdjson::error_message(err));
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMillisecond);
#endif

void print_ratio(const mx::bench::TimeReporter& rep, const char* label, const char* engine, const char* other) {
    double e = rep.time_of(engine), o = rep.time_of(other);
    // Prints nothing when either time is zero or negative, which also keeps the division below
    // from dividing by zero.
    if (e <= 0 || o <= 0) return;
    // Times are in seconds, hence the 1e3. With e = 0.010 and o = 0.025 the line shows 10.00 ms,
    // 25.00 ms and 2.50x.
    std::printf("%s: engine %.2f ms, other %.2f ms, engine is %.2fx as fast\n", label, e * 1e3, o * 1e3, o / e);
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv; whatever is left over ends the run with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // This first call also builds the text, before any benchmark runs.
    std::printf("document: %zu bytes\n", save_text().size());
    mx::bench::TimeReporter reporter;
    // The reporter collects the times, so the ratios and goals below must come after this call.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratio(reporter, "parse vs nlohmann::ordered_json", "BM_EngineParse", "BM_NlohmannParse");
    print_ratio(reporter, "print vs nlohmann::ordered_json dump", "BM_EnginePrint", "BM_NlohmannDump");
    print_ratio(reporter, "pretty print vs nlohmann::ordered_json dump(1, tab)", "BM_EnginePrintPretty",
                "BM_NlohmannDumpPretty");
    print_ratio(reporter, "parse vs simdjson DOM", "BM_EngineParse", "BM_SimdjsonParse");
    // Goal: parsing and printing at least twice as fast as nlohmann::ordered_json.
    mx::bench::Goals goals;
    auto speedup = [&](const char* engine, const char* other) {
        // The other library's time goes on top, so larger is better: 30 ms against the engine's 12
        // ms gives 2.5, which meets a goal of 2.0.
        return mx::bench::ratio(reporter.time_of(other), reporter.time_of(engine));
    };
    goals.add("parse_speed_vs_nlohmann", speedup("BM_EngineParse", "BM_NlohmannParse"), ">=", 2.0);
    goals.add("print_speed_vs_nlohmann", speedup("BM_EnginePrint", "BM_NlohmannDump"), ">=", 2.0);
    goals.add("pretty_print_speed_vs_nlohmann", speedup("BM_EnginePrintPretty", "BM_NlohmannDumpPretty"), ">=", 2.0);
    goals.print();
    benchmark::Shutdown();
    // The status is 0 even when a goal is missed; the result is only in the printed goal lines.
    return 0;
}
