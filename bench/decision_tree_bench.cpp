// Decision-tree training speed: 20,000 generated rows of 8 categorical input columns and an
// output, written as a ".data" file and read back as the owners do; the tree is trained on
// the first four fifths and scored on the held-out fifth. The reference, in the same run:
// scikit-learn's entropy tree fitted on the same file by bench/decision_tree_vs_sklearn.py
// (Debian's python3-sklearn). Goal: faster than scikit-learn at equal or better accuracy.
// The run ends with one goal line per goal (bench/BenchGoals.h).
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/BenchGoals.h"
#include "engine/core/Variant.h"
#include "src/lib/AI/Lib_AI_DecisionTree.h"
#include "src/lib/Lib_math_dataset.h"

namespace {

constexpr int ROWS = 20000, INPUTS = 8;

// The output follows three of the columns, with one row in ten given a random output.
mx::Array generate_rows() {
    std::mt19937 rng(20241231);
    const int cardinality[INPUTS] = {3, 4, 5, 3, 6, 4, 3, 5};
    const char* outputs[] = {"no", "yes", "maybe"};
    mx::Array rows;
    for (int r = 0; r < ROWS; ++r) {
        mx::Array row;
        int v[INPUTS];
        for (int c = 0; c < INPUTS; ++c) {
            v[c] = int(rng() % unsigned(cardinality[c]));
            row.push_back("c" + std::to_string(c) + "v" + std::to_string(v[c]));
        }
        int out = (v[0] + v[2] * (v[4] % 2) + (v[1] > 1 ? 1 : 0)) % 3;
        if (rng() % 10 == 0) out = int(rng() % 3);
        row.push_back(outputs[out]);
        rows.push_back(row);
    }
    return rows;
}

std::string data_path() {
    const char* env = std::getenv("MX_DTREE_CSV");
    return env && *env ? env : "/tmp/motorix_dtree_bench.data";
}

struct Data {
    mx::Array names, train, test;
};

Data& data() {
    static Data* d = [] {
        const std::string path = data_path();
        Lib_math_dataset made;
        made.data = generate_rows();
        made.buildColnamesFromData();
        made.saveData(path, true);
        Lib_math_dataset ds;
        ds.loadData(path, true);
        auto* out = new Data();
        out->names = ds.dataColNames;
        const int cut = ds.data.size() * 4 / 5;
        for (int i = 0; i < ds.data.size(); ++i) (i < cut ? out->train : out->test).push_back(ds.data[i]);
        std::printf("data file: %s (%d training rows, %d held out)\n", path.c_str(), out->train.size(),
                    out->test.size());
        return out;
    }();
    return *d;
}

// For the shell: the text in single quotes.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// scikit-learn's best fit time in ms and held-out accuracy on the same file; NaN for both
// when the script or scikit-learn is missing.
std::pair<double, double> sklearn_reference() {
    // Run by its own first line, which names Debian's python3.
    const std::string cmd = quoted(std::string(MOTORIX_SOURCE_DIR) + "/bench/decision_tree_vs_sklearn.py") +
                            " --sklearn-only " + quoted(data_path());
    std::pair<double, double> ref{NAN, NAN};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return ref;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::fputs(line, stdout);
        double ms = 0, acc = 0;
        if (std::sscanf(line, "sklearn fit_ms=%lf %*s %*s %*s accuracy=%lf", &ms, &acc) == 2) ref = {ms, acc};
    }
    if (::pclose(p) != 0) std::printf("no scikit-learn reference (Debian package python3-sklearn)\n");
    return ref;
}

void BM_BuildDecisionTree(benchmark::State& state) {
    Data& d = data();
    Lib_AI_DecisionTree dt;
    dt.isDynamicUpdatingDecisionTree = state.range(0) != 0;
    for (auto _ : state) {
        auto root = dt.buildDecisionTree(d.train, nullptr, d.names);
        benchmark::DoNotOptimize(root.get());
    }
}
BENCHMARK(BM_BuildDecisionTree)->Arg(0)->Arg(1)->ArgName("kept_tables")->Unit(benchmark::kMillisecond);

void BM_LookupHeldOut(benchmark::State& state) {
    Data& d = data();
    Lib_AI_DecisionTree dt;
    auto root = dt.buildDecisionTree(d.train, nullptr, d.names);
    for (auto _ : state) {
        for (const mx::Variant& row : d.test) benchmark::DoNotOptimize(dt.calcOutput(row.to_array(), root, d.names));
    }
}
BENCHMARK(BM_LookupHeldOut)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Data& d = data();
    // One timed fit, the best of five, for the comparison script to read.
    Lib_AI_DecisionTree dt;
    double best_ms = 1e300;
    Lib_AI_DecisionTree::NodePtr root;
    for (int i = 0; i < 5; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        root = dt.buildDecisionTree(d.train, nullptr, d.names);
        auto t1 = std::chrono::steady_clock::now();
        best_ms = std::min(best_ms, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    int hits = 0;
    const int outCol = d.names.size() - 1;
    for (const mx::Variant& row : d.test) hits += dt.calcOutput(row.to_array(), root, d.names) == row.to_array()[outCol];
    const double accuracy = double(hits) / d.test.size();
    std::printf("motorix fit_ms=%.3f accuracy=%.4f\n", best_ms, accuracy);
    std::fflush(stdout);
    const auto [sk_ms, sk_acc] = sklearn_reference();
    if (!std::isnan(sk_ms)) std::printf("time ratio motorix/sklearn fit: %.3f\n", best_ms / sk_ms);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    mx::bench::Goals goals;
    goals.add("fit_time_vs_sklearn", std::isnan(sk_ms) ? NAN : best_ms / sk_ms, "<", 1.0, 3);
    goals.add("accuracy_minus_sklearn", std::isnan(sk_acc) ? NAN : accuracy - sk_acc, ">=", 0.0, 4);
    goals.print();
    benchmark::Shutdown();
    return 0;
}
