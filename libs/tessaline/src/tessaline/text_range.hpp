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
