// A (location, length) pair of UTF-16 code-unit offsets, the unit every position in the engine counts.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace tessaline {

struct Range {
    qsizetype location = 0;
    qsizetype length = 0;

    constexpr qsizetype end() const { return location + length; }
    constexpr bool contains(qsizetype p) const { return p >= location && p < end(); }
    constexpr Range shifted(qsizetype by) const { return {location + by, length}; }
    friend constexpr bool operator==(const Range&, const Range&) = default;
};

// The overlap of two ranges; length 0 when they do not meet.
constexpr Range intersection(Range a, Range b) {
    const qsizetype s = std::max(a.location, b.location);
    const qsizetype e = std::min(a.end(), b.end());
    return e > s ? Range{s, e - s} : Range{s, 0};
}

// The platform's "not found" location.
inline constexpr qsizetype kNotFound = std::numeric_limits<qsizetype>::max();

}  // namespace tessaline

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tessaline {

// The syntax markers of one construct: never more than four, held inline so tokens and nodes copy
// without allocating.
class Markers {
  public:
    static constexpr std::size_t kCapacity = 4;

    Markers() = default;
    Markers(std::initializer_list<Range> ranges) {
        for (Range r : ranges) push_back(r);
    }
    explicit Markers(const std::vector<Range>& ranges) {
        for (Range r : ranges) push_back(r);
    }

    void push_back(Range r) {
        if (count_ < kCapacity) items_[count_++] = r;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Range& operator[](std::size_t i) { return items_[i]; }
    const Range& operator[](std::size_t i) const { return items_[i]; }
    const Range& front() const { return items_[0]; }
    Range* begin() { return items_.data(); }
    Range* end() { return items_.data() + count_; }
    const Range* begin() const { return items_.data(); }
    const Range* end() const { return items_.data() + count_; }

    friend bool operator==(const Markers& a, const Markers& b) {
        return a.count_ == b.count_ && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const Markers& a, const std::vector<Range>& b) {
        return a.count_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

  private:
    std::array<Range, kCapacity> items_{};
    std::uint8_t count_ = 0;
};

}  // namespace tessaline
