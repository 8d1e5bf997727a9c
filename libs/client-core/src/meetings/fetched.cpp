// What the sync engine fetches after a meeting ended: closed and final transcripts, the AI note and its
// title, stored without overwriting what this machine still has to send.
#include "meetings/ops.hpp"
#include "meetings/statements.hpp"
#include "meetings/store.hpp"
#include "meetings/transcripts.hpp"
#include "pcm.hpp"

#include <algorithm>

namespace client_core::meetings {

namespace st = statements;
namespace d = sql::decode;
using utils::Err;

namespace {

MergeLineRow merge_key(const NewLineRow& r) {
    return {r.channel, r.line_seq, r.start_sample, r.end_sample, r.text};
}

std::vector<std::string> ids_of(sql::Connection& db, const sql::Query& q) {
    std::vector<std::string> out;
    for (auto& [id] : db.load<d::Text>(q)) out.push_back(std::move(id));
    return out;
}

}  // namespace

StoreResult<std::vector<std::string>> MeetingStore::transcripts_to_fetch(std::int64_t since_ms) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<std::string>> {
        return ids_of(db, st::transcripts_to_fetch(since_ms));
    });
}

StoreResult<std::vector<std::string>> MeetingStore::enhanced_notes_to_fetch(std::int64_t since_ms) {
    return with_connection([&](sql::Connection& db) -> StoreResult<std::vector<std::string>> {
        return ids_of(db, st::enhanced_notes_to_fetch(since_ms));
    });
}

StoreResult<bool> MeetingStore::store_closed_lines(std::string_view id,
                                                   const std::vector<live::StoredTranscriptLine>& lines) {
    // Lines this machine recorded live are numbered below the server's range and are never touched.
    std::vector<NewLineRow> rows;
    for (const auto& line : lines) {
        if (line.line_seq < static_cast<std::uint64_t>(kServerLineSeqBase)) continue;
        auto row = new_line_row(id, line);
        if (!row) return Err{row.error()};
        rows.push_back(std::move(*row));
    }
    std::sort(rows.begin(), rows.end(),
              [](const NewLineRow& a, const NewLineRow& b) { return merge_key(a) < merge_key(b); });

    return with_connection([&](sql::Connection& db) {
        return db.transaction([&]() -> StoreResult<bool> {
            if (db.value<d::I64>(st::count_not_final(id)).value_or(0) == 0) return false;
            std::vector<MergeLineRow> stored;
            for (auto& [row] : db.load<decode::MergeLineRowReader>(st::server_lines(id)))
                stored.push_back(std::move(row));
            std::sort(stored.begin(), stored.end());
            const bool same =
                stored.size() == rows.size() &&
                std::equal(stored.begin(), stored.end(), rows.begin(),
                           [](const MergeLineRow& s, const NewLineRow& r) { return s == merge_key(r); });
            if (same) return false;
            db.run(st::delete_server_lines(id));
            const std::string meeting = ops::stored_or_given(db, id);
            for (auto& row : rows) row.meeting_id = meeting;
            ops::insert_line_rows(db, rows);
            return true;
        });
    });
}

StoreResult<bool> MeetingStore::store_final_transcript(std::string_view id,
                                                       const std::vector<live::StoredTranscriptLine>& lines) {
    return with_connection([&](sql::Connection& db) {
        return ops::guarded([&] {
            return db.transaction([&]() -> StoreResult<bool> {
                // Not while live lines still wait to be uploaded: the closed transcript waits for them.
                if (db.run(st::make_transcript_final(id)) == 0) return false;
                db.run(st::delete_lines(id));
                ops::insert_lines(db, ops::stored_or_given(db, id), lines);
                return true;
            });
        });
    });
}

StoreResult<EnhancedOutcome> MeetingStore::store_enhanced_note(std::string_view id, const EnhancedNote& note,
                                                               std::int64_t now_ms, bool retried) {
    return with_connection([&](sql::Connection& db) {
        return db.transaction([&]() -> StoreResult<EnhancedOutcome> {
            auto row = db.first<d::OptText, d::OptText, d::OptI64, d::OptI64, d::I64, d::Text, d::OptText>(
                st::enhanced_state(id));
            if (!row) return EnhancedOutcome::Unchanged;
            const auto& [stored_word, stored_body, stored_since, ended_at, stored_version, stored_sync,
                         stored_title] = *row;
            // An unknown stored word counts as no state, as the AI-note read takes it.
            const std::optional<EnhancedState> known =
                stored_word ? enhanced_state_of(*stored_word) : std::nullopt;
            const bool has_state = known.has_value();
            const EnhancedState stored_state = known.value_or(EnhancedState::Generating);
            const auto stored_is = [&](EnhancedState s) { return has_state && stored_state == s; };

            if (note.state == EnhancedState::Ready && stored_is(EnhancedState::Ready) &&
                note.version < stored_version)
                return EnhancedOutcome::Unchanged;

            // A local edit waiting to be sent keeps its body and base version.
            const bool edit_waits = stored_sync == words::pending;
            const std::optional<std::string>& body = edit_waits ? stored_body : note.body;
            const std::int64_t version =
                edit_waits || note.state == EnhancedState::Generating ? stored_version : note.version;

            if (stored_is(note.state) && body == stored_body && version == stored_version &&
                note.title == stored_title)
                return EnhancedOutcome::Unchanged;

            std::optional<std::int64_t> since = ended_at;
            if (note.state == EnhancedState::Generating) {
                if (stored_is(EnhancedState::Generating)) {
                    since = stored_since;
                } else if (!has_state || retried) {
                    since = now_ms;
                } else {
                    // A new generation after a final note is believed only for a recording that ended after
                    // that note was stored.
                    const bool later_recording =
                        stored_since ? ended_at != stored_since : ended_at.has_value();
                    if (!later_recording) return EnhancedOutcome::Unchanged;
                    since = now_ms;
                }
            }

            db.run(st::store_enhanced(id, enhanced_state_word(note.state), body, since, version, note.title));
            return body == stored_body ? EnhancedOutcome::SameBody : EnhancedOutcome::ChangedBody;
        });
    });
}

StoreResult<bool> MeetingStore::adopt_ai_title(std::string_view id, std::string_view untitled,
                                               std::string_view ai_title) {
    return with_connection([&](sql::Connection& db) {
        return db.transaction([&]() -> StoreResult<bool> {
            auto row = db.first<d::Text, d::I64>(st::title_and_stamp(id));
            if (!row) return false;
            const auto& [title, stamp] = *row;
            const std::string_view current = protocol::pcm::trim_white_space(title);
            if ((!current.empty() && current != untitled) || current == ai_title) return false;
            db.run(st::adopt_ai_title(id, ai_title, ops::plus_one(stamp)));
            return true;
        });
    });
}

}  // namespace client_core::meetings
