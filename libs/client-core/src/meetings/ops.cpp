#include "meetings/ops.hpp"

#include "meetings/statements.hpp"
#include "meetings/transcripts.hpp"

namespace client_core::meetings::ops {

namespace st = statements;
namespace d = sql::decode;

std::optional<std::string> stored_id(sql::Connection& db, std::string_view id) {
    return db.value<d::Text>(st::meeting_id(id));
}

std::string stored_or_given(sql::Connection& db, std::string_view id) {
    auto stored = stored_id(db, id);
    return stored ? std::move(*stored) : std::string(id);
}

void delete_meeting_rows(sql::Connection& db, std::string_view id) {
    db.run(st::delete_chunks(id));
    db.run(st::delete_lines(id));
    db.run(st::delete_resumptions(id));
    db.run(st::delete_meeting(id));
}

void delete_all_rows(sql::Connection& db) {
    // The reminder lists and their offers belong to the account as much as its reminders do: keeping them
    // would show one person's lists to the next and push their unsent lists to the new account.
    for (std::string_view table : {"audio_chunks", "transcript_lines", "resumptions", "meetings", "teams",
                                   "folders", "reminders", "suggestions", "reminders_cursor", "local_account",
                                   "lists", "list_suggestions", "move_suggestions"})
        db.run(st::delete_all(table));
}

void insert_line_rows(sql::Connection& db, const std::vector<NewLineRow>& rows, bool plain) {
    for (std::size_t at = 0; at < rows.size(); at += kLinesPerInsert) {
        const auto end = std::min(rows.size(), at + kLinesPerInsert);
        std::vector<NewLineRow> batch(rows.begin() + static_cast<std::ptrdiff_t>(at),
                                      rows.begin() + static_cast<std::ptrdiff_t>(end));
        db.run(plain ? st::insert_plain_lines(batch) : st::insert_lines(batch));
    }
}

void insert_lines(sql::Connection& db, std::string_view stored_meeting_id,
                  const std::vector<live::StoredTranscriptLine>& lines, bool plain) {
    insert_line_rows(db, take(new_line_rows(stored_meeting_id, lines)), plain);
}

}  // namespace client_core::meetings::ops
