// What the benches with goal lines share: a console reporter that also keeps each benchmark's
// mean real time per iteration, in milliseconds, by its full name ("BM_Name/64").
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

class TimesReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0 && r.run_type == Run::RT_Iteration)
                seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    // -1 when the benchmark did not run.
    double ms(const std::string& name) const {
        auto it = seconds.find(name);
        return it == seconds.end() ? -1.0 : it->second * 1e3;
    }
};
