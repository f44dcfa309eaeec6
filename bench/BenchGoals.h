// What every bench program shares: a console reporter that keeps each benchmark's time per
// iteration and its counters, and the goal lines the program ends with, one per goal:
//   goal <name>: <measured> (target <op> <value>) met|missed
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mx::bench {

// Time per iteration (seconds) and counters of each benchmark by its function name: the
// median when the run is repeated (--benchmark_repetitions), else the single measurement.
class TimeReporter : public benchmark::ConsoleReporter {
public:
    // Without colours: no escape code is left in front of the lines printed after the table.
    TimeReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> seconds;
    std::map<std::string, double> by_run_name;  // the same times by full name ("BM_Name/64")
    std::map<std::string, std::map<std::string, double>> counters;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations <= 0) continue;
            const std::string& name = r.run_name.function_name;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            if (!median && medians_.count(name)) continue;
            seconds[name] = r.real_accumulated_time / double(r.iterations);
            by_run_name[r.run_name.str()] = seconds[name];
            for (const auto& [key, c] : r.counters) counters[name][key] = c.value;
            if (median) medians_.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Negative when the benchmark did not run (filtered out or failed).
    double time_of(const std::string& name) const {
        auto it = seconds.find(name);
        return it == seconds.end() ? -1 : it->second;
    }
    double time_of_run(const std::string& run_name) const {
        auto it = by_run_name.find(run_name);
        return it == by_run_name.end() ? -1 : it->second;
    }
    double counter_of(const std::string& name, const std::string& key) const {
        auto it = counters.find(name);
        if (it == counters.end()) return NAN;
        auto c = it->second.find(key);
        return c == it->second.end() ? NAN : c->second;
    }

private:
    std::set<std::string> medians_;
};

// Standard output goes to /dev/null while one lives (a service's log lines in a timed loop).
struct QuietStdout {
    QuietStdout() {
        std::fflush(stdout);
        saved = ::dup(1);
        int fd = ::open("/dev/null", O_WRONLY);
        ::dup2(fd, 1);
        ::close(fd);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
    int saved;
};

// The goals of one program, printed together at its end.
class Goals {
public:
    // `op` is one of "<", "<=", ">", ">="; `digits` the decimals shown. A measurement that
    // could not be made (NaN) is shown as "none" and counts as missed.
    void add(const std::string& name, double measured, const std::string& op, double target, int digits = 2) {
        goals_.push_back({name, measured, op, target, digits});
    }

    // Prints every goal line; true when all are met.
    bool print() const {
        bool all = true;
        std::fflush(stdout);
        for (const Goal& g : goals_) {
            const bool ok = met(g);
            all = all && ok;
            std::string shown = std::isnan(g.measured) ? "none" : fixed(g.measured, g.digits);
            std::printf("goal %s: %s (target %s %s) %s\n", g.name.c_str(), shown.c_str(), g.op.c_str(),
                        fixed(g.target, g.digits).c_str(), ok ? "met" : "missed");
        }
        std::fflush(stdout);
        return all;
    }

private:
    struct Goal {
        std::string name;
        double measured;
        std::string op;
        double target;
        int digits;
    };

    static bool met(const Goal& g) {
        if (std::isnan(g.measured)) return false;
        if (g.op == "<") return g.measured < g.target;
        if (g.op == "<=") return g.measured <= g.target;
        if (g.op == ">") return g.measured > g.target;
        if (g.op == ">=") return g.measured >= g.target;
        return false;
    }
    static std::string fixed(double v, int digits) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*f", digits, v);
        return buf;
    }

    std::vector<Goal> goals_;
};

// a / b, or NaN when either is missing.
inline double ratio(double a, double b) { return a > 0 && b > 0 ? a / b : NAN; }

// The main of a program whose goals come from its benchmarks' times: runs them, lets
// `add_goals` turn the times into goals, prints the goal lines last.
template <class AddGoals>
int run_benchmarks_with_goals(int argc, char** argv, AddGoals add_goals) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Goals goals;
    add_goals(reporter, goals);
    goals.print();
    benchmark::Shutdown();
    return 0;
}

}  // namespace mx::bench
