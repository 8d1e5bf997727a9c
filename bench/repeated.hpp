// Figures that a benchmark program keeps over the repetitions of one run, by name, and their medians: what
// a program prints at its end stands for every repetition, not only the last one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class Repeated {
  public:
    void add(const std::string& name, double value) { values_[name].push_back(value); }

    std::size_t count(const std::string& name) const {
        auto found = values_.find(name);
        return found == values_.end() ? 0 : found->second.size();
    }

    // The middle value (the mean of the two middle ones for an even count); none without values.
    std::optional<double> median(const std::string& name) const {
        auto found = values_.find(name);
        if (found == values_.end() || found->second.empty()) return std::nullopt;
        std::vector<double> v = found->second;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

  private:
    std::map<std::string, std::vector<double>> values_;
};

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

// Nearest-rank percentiles of the samples.
inline Percentiles percentiles(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples[std::min(samples.size() - 1,
                                static_cast<std::size_t>(q * static_cast<double>(samples.size())))];
    };
    return {at(0.50), at(0.99), samples.back()};
}

}  // namespace bench
