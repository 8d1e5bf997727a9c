#include "Storage/StoreConversions.hpp"

#include "Base/Texts.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/StorageFailure.hpp"

#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace StoreConversions {

namespace {

StorageFailure invalidRecord() {
    return StorageFailure(StorageFailure::Case::invalidRecord);
}

template <typename Text>
std::optional<std::string> normalized(const std::optional<Text>& text) {
    if (!text) return std::nullopt;
    return Texts::nfc(*text);
}

bool ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text composed; ASCII is already, and is taken over as it is instead of copied.
std::string composed(std::string& text) {
    if (ascii(text)) return std::move(text);
    return Texts::nfc(text);
}
// A view's text composed: copied once either way.
std::string composed(std::string_view text) {
    if (ascii(text)) return std::string(text);
    return Texts::nfc(text);
}

// The ended records (MeetingRecord, or MeetingView) as meetings.
template <typename Records>
std::vector<Meeting> meetingsOf(Records& records) {
    std::vector<Meeting> out;
    out.reserve(records.size());
    for (auto& r : records) {
        if (!r.ended_at || !r.duration) continue;
        const auto id = Identifiers::parse(r.id);
        if (!id) throw invalidRecord();
        const auto team = Identifiers::parse(r.team_id);
        if (!team) throw invalidRecord();
        Meeting m;
        m.id = *id;
        m.teamID = *team;
        if (r.folder_id) m.folderID = Identifiers::parse(*r.folder_id);
        m.title = r.title.empty() ? Texts::localized("New note") : composed(r.title);
        m.startedAt = feature::Date{roundedToMillisecond(date(r.started_at).seconds)};
        m.endedAt = feature::Date{roundedToMillisecond(date(*r.ended_at).seconds)};
        m.duration = roundedToMillisecond(static_cast<double>(r.duration->seconds) +
                                          static_cast<double>(r.duration->nanos) / 1e9);
        m.notes = composed(r.notes);
        m.notesVersion = r.notes_version;
        if (r.recorded_by) {
            Meeting::Recorder recorder;
            if (r.recorded_by->person_id) recorder.id = Identifiers::parse(*r.recorded_by->person_id);
            recorder.name = Texts::nfc(r.recorded_by->name);
            recorder.color = r.recorded_by->color;
            m.recordedBy = std::move(recorder);
        }
        if (r.last_edited_by) m.lastEditedByID = Identifiers::parse(*r.last_edited_by);
        m.lastEditedBy = normalized(r.last_edited_by_name);
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

client_core::utils::Timestamp timestamp(feature::Date date) {
    const double whole = std::floor(date.seconds);
    auto nanos = static_cast<std::int64_t>(std::llround((date.seconds - whole) * 1e9));
    auto seconds = static_cast<std::int64_t>(whole);
    if (nanos >= 1'000'000'000) {
        nanos -= 1'000'000'000;
        ++seconds;
    }
    return {seconds, static_cast<std::uint32_t>(nanos)};
}

feature::Date date(const client_core::utils::Timestamp& timestamp) {
    return feature::Date{static_cast<double>(timestamp.seconds) + static_cast<double>(timestamp.nanos) / 1e9};
}

double roundedToMillisecond(double seconds) {
    return std::round(seconds * 1000.0) / 1000.0;
}

client_core::utils::Duration sentDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return {};
    if (seconds >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return {static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()), 0};
    }
    const double whole = std::floor(seconds);
    auto nanos = static_cast<std::uint64_t>(std::llround((seconds - whole) * 1e9));
    auto secs = static_cast<std::uint64_t>(whole);
    if (nanos >= 1'000'000'000) {
        nanos -= 1'000'000'000;
        ++secs;
    }
    return {secs, static_cast<std::uint32_t>(nanos)};
}

std::int16_t utcOffsetMinutes(feature::Date start) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(start.seconds * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    return static_cast<std::int16_t>((raw + dst) / 1000 / 60);
}

// Each record's texts move into its meeting: a long list is not held twice over.
std::vector<Meeting> meetings(std::vector<client_core::MeetingRecord> records) {
    return meetingsOf(records);
}

std::vector<Meeting> meetings(const client_core::MeetingList& list) {
    return meetingsOf(list);
}

client_core::MeetingRecord record(const Meeting& meeting) {
    client_core::MeetingRecord r;
    r.id = Identifiers::upper(meeting.id);
    r.title = meeting.title;
    r.started_at = timestamp(meeting.startedAt);
    r.ended_at = timestamp(meeting.endedAt);
    r.duration = sentDuration(meeting.duration);
    r.notes = meeting.notes;
    r.team_id = Identifiers::lower(meeting.teamID);
    r.utc_offset_minutes = utcOffsetMinutes(meeting.startedAt);
    return r;
}

std::vector<TranscriptEntry> entries(const std::vector<client_core::TranscriptLine>& lines) {
    std::vector<TranscriptEntry> out;
    out.reserve(lines.size());
    for (const auto& line : lines) out.push_back(TranscriptEntry::from(line));
    return out;
}

std::vector<Team> teams(const std::vector<client_core::RemoteTeam>& records) {
    std::vector<Team> out;
    out.reserve(records.size());
    for (const auto& r : records) {
        auto team = Team::from(r);
        if (!team) throw invalidRecord();
        out.push_back(std::move(*team));
    }
    return out;
}

std::vector<Folder> folders(const std::vector<client_core::RemoteFolder>& records) {
    std::vector<Folder> out;
    out.reserve(records.size());
    for (const auto& r : records) {
        auto folder = Folder::from(r);
        if (!folder) throw invalidRecord();
        out.push_back(std::move(*folder));
    }
    return out;
}

std::map<QUuid, std::int64_t> pendingCounts(const std::vector<client_core::TeamCount>& counts) {
    std::map<QUuid, std::int64_t> out;
    for (const auto& c : counts) {
        const auto team = Identifiers::parse(c.team_id);
        if (!team) throw invalidRecord();
        out[*team] = static_cast<std::int64_t>(c.count);
    }
    return out;
}

client_core::RemoteTeam record(const Team& team) {
    return {Identifiers::lower(team.id), team.name, team.color, team.isPersonal, team.myRole == Role::owner};
}

client_core::RemoteFolder record(const Folder& folder) {
    return {Identifiers::lower(folder.id), Identifiers::lower(folder.teamID), folder.name, folder.color};
}

client_core::EnhancedNote normalized(client_core::EnhancedNote note) {
    note.body = normalized(note.body);
    note.title = normalized(note.title);
    return note;
}

client_core::NotesCopy normalized(client_core::NotesCopy copy) {
    copy.title = Texts::nfc(copy.title);
    copy.notes = Texts::nfc(copy.notes);
    copy.last_edited_by_name = normalized(copy.last_edited_by_name);
    return copy;
}

client_core::LocalAccount normalized(client_core::LocalAccount account) {
    account.name = Texts::nfc(account.name);
    account.email = Texts::nfc(account.email);
    return account;
}

}  // namespace StoreConversions
