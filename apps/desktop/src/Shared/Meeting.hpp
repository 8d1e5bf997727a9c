// The application's values of a meeting and its transcript, as every screen shows them, and the texts the
// screens derive from a meeting's dates. Plain values: no references to the core.
#pragma once

#include "Shared/SharedText.hpp"
#include "Shared/Speaker.hpp"
#include "SyncRecords.hpp"

#include <feature/date.hpp>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

using AudioChannel = client_core::AudioChannel;

struct Meeting {
    // Someone else who recorded the meeting.
    struct Recorder {
        std::optional<QUuid> id;  // none once their account is gone
        std::string name;
        std::uint32_t color = 0;  // 0xRRGGBB
        friend bool operator==(const Recorder&, const Recorder&) = default;
    };

    QUuid id;
    std::string title;  // as stored; may be empty (see shownTitle)
    feature::Date startedAt;
    feature::Date endedAt;
    double duration = 0;  // seconds
    SharedText notes;     // Markdown, shared by the copies of the meeting
    QUuid teamID;
    std::optional<QUuid> folderID;
    std::int64_t notesVersion = 0;
    std::optional<Recorder> recordedBy;  // none when the signed-in person recorded it
    std::optional<std::string> lastEditedBy;
    std::optional<QUuid> lastEditedByID;

    // The title trimmed of white space and new lines, or the localised "New note" when nothing is left.
    std::string shownTitle() const;

    friend bool operator==(const Meeting&, const Meeting&) = default;
};

struct TranscriptEntry {
    QUuid id;               // makeID(channel, lineSeq)
    std::string meetingId;  // as the core gives it
    Speaker speaker = Speaker::me;
    double offset = 0;  // seconds from the meeting's start
    std::string text;
    std::uint64_t lineSeq = 0;
    bool committed = false;
    bool suspect = false;

    // Byte 0 the channel (1 mic, 2 system), bytes 8 to 15 the sequence number big-endian, the rest 0; no
    // version or variant bits. The same line has the same id whichever way it arrives.
    static QUuid makeID(AudioChannel channel, std::uint64_t lineSeq);
    // The entry of a core line, live or stored.
    static TranscriptEntry from(const client_core::TranscriptLine& line);

    friend bool operator==(const TranscriptEntry&, const TranscriptEntry&) = default;
};

struct ResumptionMarker {
    feature::Date resumedAt;
    double offset = 0;  // seconds from the meeting's start
    friend bool operator==(const ResumptionMarker&, const ResumptionMarker&) = default;
};

// One row of a transcript list.
struct TranscriptItem {
    std::variant<TranscriptEntry, ResumptionMarker> value;

    // The entry's id in upper case, or "resumed." and the marker's offset ("resumed.60.0").
    std::string id() const;
    // The rows of a transcript list (TranscriptItem.cpp): each line in stored order, each marker before the
    // first line at or after its offset; markers past the last line wait for a later one.
    static std::vector<TranscriptItem> merged(const std::vector<TranscriptEntry>& lines,
                                              const std::vector<ResumptionMarker>& resumptions);
    // The same rows as indices, for markers already in order of their offsets: a line's index in `lines`
    // (any sized list of entries), or -1 less the marker's index in `markers`.
    template <class Lines>
    static std::vector<std::int32_t> order(const Lines& lines, std::span<const ResumptionMarker> markers) {
        std::vector<std::int32_t> rows;
        if (lines.empty()) return rows;  // a marker never shows on its own
        rows.reserve(lines.size() + markers.size());
        std::size_t next = 0;
        std::int32_t i = 0;
        for (const TranscriptEntry& line : lines) {
            while (next < markers.size() && markers[next].offset <= line.offset)
                rows.push_back(-1 - static_cast<std::int32_t>(next++));
            rows.push_back(i++);
        }
        return rows;
    }
    // The markers in order of their offsets, markers at one offset as given.
    static std::vector<ResumptionMarker> byOffset(std::vector<ResumptionMarker> markers);

    friend bool operator==(const TranscriptItem&, const TranscriptItem&) = default;
};

// The meetings of one calendar day in the home list, latest start first.
struct DaySection {
    feature::Date day;  // the start of the day
    std::string title;
    std::vector<Meeting> meetings;

    // Latest day first; an empty list gives no sections.
    static std::vector<DaySection> sections(const std::vector<Meeting>& meetings, feature::Date now,
                                            const feature::Calendar& calendar, const feature::Locale& locale);
};

// "Today", "Yesterday", or the weekday, day and month ("Monday, December 14").
std::string dayTitle(feature::Date day, feature::Date now, const feature::Calendar& calendar,
                     const feature::Locale& locale);
// The day title, the start's short time and, with a duration, its whole minutes as hours and minutes,
// joined by " · ".
std::string eyebrowText(feature::Date start, std::optional<double> duration, feature::Date now,
                        const feature::Calendar& calendar, const feature::Locale& locale);
// The medium date without time ("Dec 14, 2026").
std::string shortDateText(feature::Date date, const feature::Calendar& calendar,
                          const feature::Locale& locale);
