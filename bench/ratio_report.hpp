// The console report of a benchmark program that ends with a line of its own: the CPU time of every run, by
// name, handed to a closing function once all runs are reported.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using CpuTimes = std::map<std::string, double>;

// The CPU time of the run named `name`; 0 when it did not run (a filter left it out).
inline double cpuTime(const CpuTimes& times, const std::string& name) {
    auto it = times.find(name);
    return it == times.end() ? 0.0 : it->second;
}

class ClosingLineReporter : public benchmark::ConsoleReporter {
  public:
    explicit ClosingLineReporter(std::function<void(const CpuTimes&)> closing)
        : closing_(std::move(closing)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        closing_(times_);
    }

  private:
    std::function<void(const CpuTimes&)> closing_;
    CpuTimes times_;
};

// Runs the program's benchmarks with that report; the body of its main.
inline int runWithClosingLine(int argc, char** argv, std::function<void(const CpuTimes&)> closing) {
    benchmark::Initialize(&argc, argv);
    ClosingLineReporter reporter(std::move(closing));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
