#include "Shared/TranscriptItem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

std::vector<TranscriptItem> TranscriptItem::merged(const std::vector<TranscriptEntry>& lines,
                                                   const std::vector<ResumptionMarker>& resumptions) {
    const std::vector<ResumptionMarker> markers = byOffset(resumptions);
    const std::vector<std::int32_t> rows = order(lines, markers);
    std::vector<TranscriptItem> items;
    items.reserve(rows.size());
    for (const std::int32_t at : rows) {
        if (at >= 0)
            items.push_back({lines[static_cast<std::size_t>(at)]});
        else
            items.push_back({markers[static_cast<std::size_t>(-1 - at)]});
    }
    return items;
}

std::vector<ResumptionMarker> TranscriptItem::byOffset(std::vector<ResumptionMarker> markers) {
    std::stable_sort(
        markers.begin(), markers.end(),
        [](const ResumptionMarker& a, const ResumptionMarker& b) { return a.offset < b.offset; });
    return markers;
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
