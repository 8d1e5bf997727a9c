#include "meetings/rows.hpp"

#include "meetings/error.hpp"

namespace client_core::meetings {

// The person's name and e-mail address stay out of logs and test output.
std::string debug_text(const AccountRow& row) {
    return "AccountRow { person_id: " + debug_quoted(row.person_id) +
           ", name: \"<redacted>\", email: \"<redacted>\", color: " + std::to_string(row.color) +
           ", personal_team_id: " + debug_quoted(row.personal_team_id) + " }";
}

}  // namespace client_core::meetings

namespace client_core::meetings::decode {

namespace {

// The 18 columns into a Row (Text, OptText) or a RowView (TextView, OptTextView).
template <typename Out, typename T, typename OptT>
Out read_meeting_row(const sql::Row& r, int p) {
    Out row;
    row.id = T::read(r, p + 0);
    row.title = T::read(r, p + 1);
    row.started_at_ms = d::I64::read(r, p + 2);
    row.ended_at_ms = d::OptI64::read(r, p + 3);
    row.duration_ms = d::OptI64::read(r, p + 4);
    row.notes = T::read(r, p + 5);
    row.sync_state = T::read(r, p + 6);
    row.sync_attempts = d::I32::read(r, p + 7);
    row.capture_state = T::read(r, p + 8);
    row.team_id = T::read(r, p + 9);
    row.folder_id = OptT::read(r, p + 10);
    row.notes_version = d::I64::read(r, p + 11);
    row.recorded_by = OptT::read(r, p + 12);
    row.recorder_name = OptT::read(r, p + 13);
    row.recorder_color = d::OptI32::read(r, p + 14);
    row.last_edited_by = OptT::read(r, p + 15);
    row.last_edited_by_name = OptT::read(r, p + 16);
    row.utc_offset_minutes = d::OptI16::read(r, p + 17);
    return row;
}

}  // namespace

Row RowReader::read(const sql::Row& r, int p) {
    return read_meeting_row<Row, d::Text, d::OptText>(r, p);
}

RowView RowViewReader::read(const sql::Row& r, int p) {
    return read_meeting_row<RowView, d::TextView, d::OptTextView>(r, p);
}

LocalCopy LocalCopyReader::read(const sql::Row& r, int p) {
    LocalCopy c;
    c.id = d::Text::read(r, p + 0);
    c.sync_state = d::Text::read(r, p + 1);
    c.capture_state = d::Text::read(r, p + 2);
    c.notes_sync_state = d::Text::read(r, p + 3);
    c.placement_sync_state = d::Text::read(r, p + 4);
    c.notes_version = d::I64::read(r, p + 5);
    c.team_id = d::Text::read(r, p + 6);
    c.folder_id = d::OptText::read(r, p + 7);
    c.recorded_by = d::OptText::read(r, p + 8);
    c.recorder_name = d::OptText::read(r, p + 9);
    c.recorder_color = d::OptI32::read(r, p + 10);
    return c;
}

LineRow LineRowReader::read(const sql::Row& r, int p) {
    LineRow l;
    l.channel = d::Text::read(r, p + 0);
    l.line_seq = d::I64::read(r, p + 1);
    l.start_sample = d::I64::read(r, p + 2);
    l.end_sample = d::I64::read(r, p + 3);
    l.text = d::Text::read(r, p + 4);
    l.confidence = d::OptF32::read(r, p + 5);
    l.language = d::OptText::read(r, p + 6);
    return l;
}

MergeLineRow MergeLineRowReader::read(const sql::Row& r, int p) {
    MergeLineRow l;
    l.channel = d::Text::read(r, p + 0);
    l.line_seq = d::I64::read(r, p + 1);
    l.start_sample = d::I64::read(r, p + 2);
    l.end_sample = d::I64::read(r, p + 3);
    l.text = d::Text::read(r, p + 4);
    return l;
}

ChunkRow ChunkRowReader::read(const sql::Row& r, int p) {
    ChunkRow c;
    c.channel = d::Text::read(r, p + 0);
    c.seq = d::I64::read(r, p + 1);
    c.payload = d::Blob::read(r, p + 2);
    return c;
}

AccountRow AccountRowReader::read(const sql::Row& r, int p) {
    AccountRow a;
    a.person_id = d::Text::read(r, p + 0);
    a.name = d::Text::read(r, p + 1);
    a.email = d::Text::read(r, p + 2);
    a.color = d::I64::read(r, p + 3);
    a.personal_team_id = d::Text::read(r, p + 4);
    return a;
}

TeamRow TeamRowReader::read(const sql::Row& r, int p) {
    TeamRow t;
    t.id = d::Text::read(r, p + 0);
    t.name = d::Text::read(r, p + 1);
    t.color = d::I64::read(r, p + 2);
    t.personal = d::Bool::read(r, p + 3);
    t.owner = d::Bool::read(r, p + 4);
    return t;
}

FolderRow FolderRowReader::read(const sql::Row& r, int p) {
    FolderRow f;
    f.id = d::Text::read(r, p + 0);
    f.team_id = d::Text::read(r, p + 1);
    f.name = d::Text::read(r, p + 2);
    f.color = d::I64::read(r, p + 3);
    return f;
}

}  // namespace client_core::meetings::decode
