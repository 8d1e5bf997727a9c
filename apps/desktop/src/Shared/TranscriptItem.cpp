#include "Shared/TranscriptItem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

std::vector<TranscriptItem> TranscriptItem::merged(const std::vector<TranscriptEntry>& lines,
                                                   const std::vector<ResumptionMarker>& resumptions) {
    std::vector<TranscriptItem> items;
    if (lines.empty()) return items;  // a marker never shows on its own
    std::vector<ResumptionMarker> markers = resumptions;
    std::stable_sort(
        markers.begin(), markers.end(),
        [](const ResumptionMarker& a, const ResumptionMarker& b) { return a.offset < b.offset; });
    items.reserve(lines.size() + markers.size());
    std::size_t next = 0;
    for (const TranscriptEntry& line : lines) {
        while (next < markers.size() && markers[next].offset <= line.offset)
            items.push_back({markers[next++]});
        items.push_back({line});
    }
    return items;
}

std::string transcriptTimestamp(double offset) {
    if (!(offset > 0)) offset = 0;  // negative and NaN alike
    // Beyond 2^63 seconds no sample position reaches; clamp rather than overflow the conversion.
    const double capped = std::min(std::trunc(offset), 9.2e18);
    const auto s = static_cast<std::int64_t>(capped);
    char buffer[48];
    if (s < 3600) {
        std::snprintf(buffer, sizeof buffer, "%d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld:%02d:%02d", static_cast<long long>(s / 3600),
                      static_cast<int>((s / 60) % 60), static_cast<int>(s % 60));
    }
    return buffer;
}
