// The console report of a benchmark program that ends with a line of its own. Every figure handed to the
// closing line is the median over the repetitions of its run (`--benchmark_repetitions`), never the last
// repetition nor a spread statistic; a single run is its own median.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The repetitions of each run by its name (the aggregates' suffixes left off), and their medians.
class Medians {
  public:
    using Run = benchmark::BenchmarkReporter::Run;

    void add(const Run& run) {
        if (run.error_occurred) return;
        const std::string name = run.run_name.str();
        if (run.run_type == Run::RT_Aggregate) {
            // Only the aggregates reach the reporter under --benchmark_report_aggregates_only.
            if (run.aggregate_name == "median") {
                Figures& m = reported_[name];
                m.cpu = {run.GetAdjustedCPUTime()};
                m.real = {run.GetAdjustedRealTime()};
                for (const auto& [key, counter] : run.counters) m.counters[key] = {counter.value};
            }
            return;
        }
        Figures& r = repetitions_[name];
        r.cpu.push_back(run.GetAdjustedCPUTime());
        r.real.push_back(run.GetAdjustedRealTime());
        for (const auto& [key, counter] : run.counters) r.counters[key].push_back(counter.value);
    }

    // The median CPU time, real time or counter of the run `name`; 0 when it did not run (a filter left it
    // out).
    double cpu(const std::string& name) const { return median(figures(name), &Figures::cpu); }
    double real(const std::string& name) const { return median(figures(name), &Figures::real); }
    double counter(const std::string& name, const std::string& key) const {
        const Figures* f = figures(name);
        if (!f) return 0;
        auto it = f->counters.find(key);
        return it == f->counters.end() ? 0 : middle(it->second);
    }
    // The names of the runs seen, in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, f] : repetitions_) out.push_back(name);
        for (const auto& [name, f] : reported_)
            if (!repetitions_.count(name)) out.push_back(name);
        return out;
    }

  private:
    struct Figures {
        std::vector<double> cpu, real;
        std::map<std::string, std::vector<double>> counters;
    };
    const Figures* figures(const std::string& name) const {
        if (auto it = repetitions_.find(name); it != repetitions_.end()) return &it->second;
        if (auto it = reported_.find(name); it != reported_.end()) return &it->second;
        return nullptr;
    }
    static double middle(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    static double median(const Figures* f, std::vector<double> Figures::*which) {
        return f ? middle(f->*which) : 0;
    }

    std::map<std::string, Figures> repetitions_;
    std::map<std::string, Figures> reported_;
};

// The console report, the medians kept, and a closing function called with them once all runs are reported.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    explicit MedianReporter(std::function<void(const Medians&)> closing) : closing_(std::move(closing)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) medians_.add(run);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        closing_(medians_);
    }

  private:
    std::function<void(const Medians&)> closing_;
    Medians medians_;
};

// Runs the program's benchmarks with that report; the body of its main.
inline int runWithMedians(int argc, char** argv, std::function<void(const Medians&)> closing) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter(std::move(closing));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// The median CPU times by run name.
using CpuTimes = Medians;
using ClosingLineReporter = MedianReporter;

// The median CPU time of the run named `name`; 0 when it did not run.
inline double cpuTime(const Medians& times, const std::string& name) {
    return times.cpu(name);
}

inline int runWithClosingLine(int argc, char** argv, std::function<void(const Medians&)> closing) {
    return runWithMedians(argc, argv, std::move(closing));
}

}  // namespace bench
