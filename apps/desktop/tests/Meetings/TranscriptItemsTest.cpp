// The transcript list's rows (lines with the resume markers merged in), the time text of a line, and line
// keys read from their text form.
#include "Meetings/SourceKey.hpp"
#include "Shared/TranscriptItem.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TranscriptEntry line(std::uint64_t seq, double offset) {
    TranscriptEntry e;
    e.id = TranscriptEntry::makeID(AudioChannel::Mic, seq);
    e.lineSeq = seq;
    e.offset = offset;
    return e;
}

ResumptionMarker marker(double offset, double at = 0) {
    return ResumptionMarker{feature::Date{at}, offset};
}

// "m10" for a marker at 10 s, "l5" for a line at 5 s.
std::vector<std::string> shape(const std::vector<TranscriptItem>& items) {
    std::vector<std::string> out;
    for (const TranscriptItem& item : items) {
        if (const auto* e = std::get_if<TranscriptEntry>(&item.value)) {
            out.push_back("l" + std::to_string(static_cast<int>(e->offset)));
        } else {
            out.push_back("m" +
                          std::to_string(static_cast<int>(std::get<ResumptionMarker>(item.value).offset)));
        }
    }
    return out;
}

}  // namespace

TEST(TranscriptItems, MarkersGoBeforeTheFirstLineAtOrAfterThem) {
    struct Case {
        const char* name;
        std::vector<TranscriptEntry> lines;
        std::vector<ResumptionMarker> markers;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"merge",
         {line(1, 5), line(2, 10), line(3, 20)},
         {marker(30), marker(0), marker(10)},
         {"m0", "l5", "m10", "l10", "l20"}},
        {"no lines", {}, {marker(0)}, {}},
        {"lines out of order stay as stored",
         {line(1, 20), line(2, 5), line(3, 40)},
         {marker(10)},
         {"m10", "l20", "l5", "l40"}},
        {"no markers", {line(1, 1)}, {}, {"l1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(TranscriptItem::merged(c.lines, c.markers)), c.rows);
    }
    // Equal offsets keep their stored order; the markers passed in stay as they were.
    const std::vector<ResumptionMarker> markers = {marker(10, 2), marker(3), marker(10, 1)};
    const auto items = TranscriptItem::merged({line(1, 10)}, markers);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(std::get<ResumptionMarker>(items[1].value).resumedAt.seconds, 2);
    EXPECT_EQ(std::get<ResumptionMarker>(items[2].value).resumedAt.seconds, 1);
    EXPECT_EQ(markers[1].offset, 3);
}

TEST(TranscriptTimestamp, MinutesAndSecondsThenHours) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0:00"},           {5.9, "0:05"},
        {59.999, "0:59"},      {60, "1:00"},
        {3599.5, "59:59"},     {3600, "1:00:00"},
        {3661, "1:01:01"},     {86400, "24:00:00"},
        {-3, "0:00"},          {std::nan(""), "0:00"},
        {360000, "100:00:00"}, {std::numeric_limits<double>::infinity(), transcriptTimestamp(9.2e18)},
    };
    for (const auto& [offset, text] : cases) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(transcriptTimestamp(offset), text);
    }
}

TEST(SourceKey, ReadsOnlyTheExactTextForm) {
    const std::string max = "18446744073709551615";
    struct Case {
        std::string text;
        std::optional<SourceKey> key;
    };
    const std::vector<Case> cases = {
        {"me:42", SourceKey{AudioChannel::Mic, 42}},
        {"them:7", SourceKey{AudioChannel::System, 7}},
        {"them:007", SourceKey{AudioChannel::System, 7}},
        {"me:0", SourceKey{AudioChannel::Mic, 0}},
        {"me:" + max, SourceKey{AudioChannel::Mic, 18446744073709551615ull}},
        {"me:18446744073709551616", std::nullopt},
        {"me:", std::nullopt},
        {":5", std::nullopt},
        {"me:+5", std::nullopt},
        {"me:-5", std::nullopt},
        {"me: 5", std::nullopt},
        {"me:5 ", std::nullopt},
        {"Me:5", std::nullopt},
        {"mic:5", std::nullopt},
        {"you:5", std::nullopt},
        {"me:5:6", std::nullopt},
        {"me5", std::nullopt},
        {"", std::nullopt},
        {"me:\xd9\xa5", std::nullopt},  // ARABIC-INDIC DIGIT FIVE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SourceKey::parse(c.text), c.key);
    }
    EXPECT_EQ(SourceKey::firstOf({"x", "me:5:6", "them:12", "me:1"}), (SourceKey{AudioChannel::System, 12}));
    EXPECT_EQ(SourceKey::firstOf({"x", ""}), std::nullopt);
    EXPECT_EQ((SourceKey{AudioChannel::System, 12}.lineID()),
              TranscriptEntry::makeID(AudioChannel::System, 12));
    EXPECT_NE(std::hash<SourceKey>{}({AudioChannel::Mic, 1}),
              std::hash<SourceKey>{}({AudioChannel::System, 1}));
}
