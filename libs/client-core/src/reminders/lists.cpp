#include "reminders/lists.hpp"

#include "reminders/locked.hpp"
#include "reminders/rules.hpp"
#include "reminders/statements.hpp"

#include <tuple>
#include <unordered_set>

namespace client_core::reminders::lists {
namespace {

namespace st = statements;
namespace d = sql::decode;

}  // namespace

utils::Result<void, ReminderError> check_list_name(sql::Connection& conn, std::string_view id,
                                                   std::string_view name) {
    const std::string key = rules::list_name_key(name);
    for (const auto& [other] : conn.load<d::Text>(st::other_live_list_names(id)))
        if (rules::list_name_key(other) == key) return utils::Err{ReminderError::Kind::NameTaken};
    return {};
}

std::optional<ListState> list_state(sql::Connection& conn, std::string_view id) {
    auto row = conn.first<d::Text, d::Bool, d::I64>(st::list_sync_facts(id));
    if (!row) return std::nullopt;
    auto& [sync_state, deleted, updated_at_ms] = *row;
    return ListState{std::move(sync_state), deleted, updated_at_ms};
}

ListRecord list_record(sql::Connection& conn, std::string_view id) {
    auto row = conn.first<d::Text, d::Text, d::Double>(st::list_read_back(id));
    if (!row) throw sql::Error("record not found");
    auto& [name, color, position] = *row;
    std::int64_t open = conn.value<d::I64>(st::open_count_of_list(id)).value_or(0);
    return ListRecord{std::string(id), std::move(name), std::move(color), position, open};
}

void detach_list_reminders(sql::Connection& conn, std::string_view list_id) {
    conn.run(st::empty_list(list_id));
}

void store_remote_list(sql::Connection& conn, const RemoteList& list, std::int64_t now_ms) {
    if (list.deleted) {
        conn.run(st::delete_list_row(list.id));
        detach_list_reminders(conn, list.id);
        return;
    }
    conn.run(st::replace_list({list.id, list.name, list.color, list.position}, list.version, now_ms));
}

bool apply_pulled_list(sql::Connection& conn, const RemoteList& list, std::int64_t now_ms) {
    auto local = conn.first<d::Text, d::OptI64>(st::list_pull_check(list.id));
    if (!local) {
        if (list.deleted) return false;
    } else {
        const auto& [sync_state, version] = *local;
        if (sync_state != st::kSynced) {
            if (!list.deleted) return false;
        } else if (version && *version == list.version && !list.deleted) {
            return false;
        }
    }
    store_remote_list(conn, list, now_ms);
    return true;
}

bool apply_pulled_list_suggestion(sql::Connection& conn, const RemoteListSuggestion& offer) {
    auto stored = conn.first<d::Text, d::Text, d::Text, d::OptText, d::I64, d::OptText>(
        st::stored_list_suggestion(offer.id));
    if (stored) {
        const auto& [name, color, state, list_id, item_count, decision] = *stored;
        if (decision) return false;
        if (name == offer.name && color == offer.color && state == offer.state && list_id == offer.list_id &&
            item_count == offer.item_count)
            return false;
    }
    conn.run(st::replace_list_suggestion(
        {offer.id, offer.name, offer.color, offer.state, offer.list_id, offer.item_count}));
    return true;
}

bool apply_pulled_move_suggestion(sql::Connection& conn, const RemoteMoveSuggestion& offer) {
    auto stored = conn.first<d::Text, d::Text, d::Text, d::OptText>(st::stored_move_suggestion(offer.id));
    if (stored) {
        const auto& [reminder_id, list_id, state, decision] = *stored;
        if (decision) return false;
        if (reminder_id == offer.reminder_id && list_id == offer.list_id && state == offer.state)
            return false;
    }
    conn.run(st::replace_move_suggestion({offer.id, offer.reminder_id, offer.list_id, offer.state}));
    return true;
}

}  // namespace client_core::reminders::lists

namespace client_core::meetings {

using reminders::ListDraft;
using reminders::ListRecord;
using reminders::ListSuggestionRecord;
using reminders::MoveSuggestionRecord;
using reminders::ReminderError;
using reminders::RemoteList;
using Kind = ReminderError::Kind;
namespace st = reminders::statements;
namespace d = sql::decode;
namespace rd = reminders::detail;
namespace rl = reminders::lists;

namespace {

void require_free_name(sql::Connection& conn, std::string_view id, std::string_view name) {
    auto free = rl::check_list_name(conn, id, name);
    if (!free) rd::refuse(std::move(free).error());
}

}  // namespace

utils::Result<std::vector<ListRecord>, ReminderError> MeetingStore::lists() {
    return rd::locked<std::vector<ListRecord>>(*this, [&](sql::Connection& conn) {
        auto counts = conn.load<d::OptText, d::I64>(st::open_counts_by_list());
        std::vector<ListRecord> out;
        for (auto& [id, name, color, position] :
             conn.load<d::Text, d::Text, d::Text, d::Double>(st::live_lists())) {
            std::int64_t open = 0;
            for (const auto& [list_id, count] : counts) {
                if (list_id == id) {
                    open = count;
                    break;
                }
            }
            out.push_back({std::move(id), std::move(name), std::move(color), position, open});
        }
        return out;
    });
}

utils::Result<std::vector<ListSuggestionRecord>, ReminderError> MeetingStore::list_suggestions() {
    return rd::locked<std::vector<ListSuggestionRecord>>(*this, [&](sql::Connection& conn) {
        std::vector<ListSuggestionRecord> out;
        for (auto& [id, name, color, item_count] :
             conn.load<d::Text, d::Text, d::Text, d::I64>(st::waiting_list_suggestions()))
            out.push_back({std::move(id), std::move(name), std::move(color), item_count});
        return out;
    });
}

utils::Result<std::vector<MoveSuggestionRecord>, ReminderError> MeetingStore::move_suggestions() {
    return rd::locked<std::vector<MoveSuggestionRecord>>(*this, [&](sql::Connection& conn) {
        auto offers = conn.load<d::Text, d::Text, d::Text>(st::waiting_move_suggestions());
        std::unordered_set<std::string> open;
        for (auto& [id] : conn.load<d::Text>(st::open_reminders_without_list())) open.insert(std::move(id));
        std::vector<MoveSuggestionRecord> out;
        for (auto& [id, reminder_id, list_id] : offers)
            if (open.count(reminder_id))
                out.push_back({std::move(id), std::move(reminder_id), std::move(list_id)});
        return out;
    });
}

utils::Result<ListRecord, ReminderError> MeetingStore::save_list(const ListDraft& draft) {
    auto checked = reminders::rules::check_list_draft(draft);
    if (!checked) return utils::Err{std::move(checked).error()};
    const ListDraft& list = *checked;
    const std::int64_t now = rd::clock_ms(*this);
    return rd::locked<ListRecord>(*this, [&](sql::Connection& conn) {
        return conn.transaction([&] {
            require_free_name(conn, list.id, list.name);
            const st::ListWrite write{list.id, list.name, list.color, list.position};
            auto state = rl::list_state(conn, list.id);
            if (!state) {
                conn.run(st::insert_list(write, st::kPending, now));
            } else {
                if (state->deleted) rd::refuse(Kind::NotFound);
                conn.run(st::edit_list(write, rd::kept_sync_state(state->sync_state),
                                       rd::edit_time(now, state->updated_at_ms)));
            }
            return rl::list_record(conn, list.id);
        });
    });
}

utils::Result<void, ReminderError> MeetingStore::delete_list(std::string_view id) {
    auto canonical = reminders::canonical_id(id);
    if (!canonical) return utils::Err{std::move(canonical).error()};
    const std::int64_t now = rd::clock_ms(*this);
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            auto state = rl::list_state(conn, *canonical);
            if (!state || state->deleted) rd::refuse(Kind::NotFound);
            conn.run(st::tombstone_list(*canonical, rd::kept_sync_state(state->sync_state),
                                        rd::edit_time(now, state->updated_at_ms)));
            conn.run(st::drop_undecided_moves_into(*canonical));
            rl::detach_list_reminders(conn, *canonical);
        });
    });
}

utils::Result<ListRecord, ReminderError> MeetingStore::accept_list_suggestion(std::string_view suggestion_id,
                                                                              std::string_view list_id,
                                                                              std::string_view name,
                                                                              std::string_view color) {
    auto sid = reminders::canonical_id(suggestion_id);
    if (!sid) return utils::Err{std::move(sid).error()};
    auto checked =
        reminders::rules::check_list_draft({std::string(list_id), std::string(name), std::string(color), 0});
    if (!checked) return utils::Err{std::move(checked).error()};
    const ListDraft& list = *checked;
    const std::int64_t now = rd::clock_ms(*this);
    return rd::locked<ListRecord>(*this, [&](sql::Connection& conn) {
        return conn.transaction([&] {
            if (!conn.value<d::Bool>(st::list_suggestion_waits(*sid)).value_or(false))
                rd::refuse(Kind::NotFound);
            require_free_name(conn, list.id, list.name);
            auto highest = conn.value<d::OptDouble>(st::highest_list_position()).value_or(std::nullopt);
            const double position = highest ? *highest + 1.0 : 1.0;
            conn.run(st::insert_list({list.id, list.name, list.color, position}, st::kAccepting, now));
            conn.run(st::record_list_suggestion_accept(*sid, list.id, list.name, list.color));
            return rl::list_record(conn, list.id);
        });
    });
}

utils::Result<void, ReminderError> MeetingStore::accept_move_suggestion(std::string_view id) {
    auto canonical = reminders::canonical_id(id);
    if (!canonical) return utils::Err{std::move(canonical).error()};
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            auto offer = conn.first<d::Text, d::Text>(st::waiting_move_suggestion(*canonical));
            if (!offer) rd::refuse(Kind::NotFound);
            const auto& [reminder_id, list_id] = *offer;
            conn.run(st::record_move_suggestion_accept(*canonical));
            conn.run(st::set_reminder_list(reminder_id, list_id));
        });
    });
}

utils::Result<void, ReminderError> MeetingStore::dismiss_list_suggestion(std::string_view suggestion_id) {
    auto sid = reminders::canonical_id(suggestion_id);
    if (!sid) return utils::Err{std::move(sid).error()};
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        if (conn.run(st::dismiss_waiting_list_suggestion(*sid)) == 0) rd::refuse(Kind::NotFound);
    });
}

utils::Result<void, ReminderError> MeetingStore::dismiss_move_suggestion(std::string_view id) {
    auto canonical = reminders::canonical_id(id);
    if (!canonical) return utils::Err{std::move(canonical).error()};
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        if (conn.run(st::dismiss_waiting_move_suggestion(*canonical)) == 0) rd::refuse(Kind::NotFound);
    });
}

// Sync side.

utils::Result<std::vector<rl::PendingList>, ReminderError> MeetingStore::pending_lists() {
    return rd::locked<std::vector<rl::PendingList>>(*this, [&](sql::Connection& conn) {
        std::vector<rl::PendingList> out;
        for (auto& [id, name, color, position, version, deleted, updated_at_ms] :
             conn.load<d::Text, d::Text, d::Text, d::Double, d::OptI64, d::Bool, d::I64>(st::lists_to_send()))
            out.push_back({std::move(id), std::move(name), std::move(color), position, version, deleted,
                           updated_at_ms});
        return out;
    });
}

utils::Result<void, ReminderError> MeetingStore::mark_list_sent(std::string_view id,
                                                                std::int64_t sent_updated_at_ms,
                                                                std::int64_t version) {
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            conn.run(st::set_list_version(id, version));
            conn.run(st::mark_list_synced(id, sent_updated_at_ms));
        });
    });
}

utils::Result<void, ReminderError> MeetingStore::set_list_version(std::string_view id, std::int64_t version) {
    return rd::locked<void>(*this,
                            [&](sql::Connection& conn) { conn.run(st::set_list_version(id, version)); });
}

utils::Result<void, ReminderError> MeetingStore::remove_list_row(std::string_view id) {
    return rd::locked<void>(*this, [&](sql::Connection& conn) { conn.run(st::delete_list_row(id)); });
}

utils::Result<void, ReminderError> MeetingStore::replace_list_with_server_copy(const RemoteList& list) {
    const std::int64_t now = rd::clock_ms(*this);
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] { rl::store_remote_list(conn, list, now); });
    });
}

utils::Result<void, ReminderError> MeetingStore::drop_refused_list(std::string_view id) {
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            conn.run(st::delete_list_row(id));
            rl::detach_list_reminders(conn, id);
        });
    });
}

utils::Result<void, ReminderError> MeetingStore::refetch_list(std::string_view id) {
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            conn.run(st::delete_list_row(id));
            conn.run(st::write_cursor(0));
        });
    });
}

utils::Result<std::vector<rl::PendingListDecision>, ReminderError> MeetingStore::pending_list_decisions() {
    using K = rl::PendingListDecision::Kind;
    return rd::locked<std::vector<rl::PendingListDecision>>(*this, [&](sql::Connection& conn) {
        std::vector<rl::PendingListDecision> out;
        for (auto& [id, decision, list_id, name, color] :
             conn.load<d::Text, d::Text, d::OptText, d::Text, d::Text>(st::decided_list_suggestions())) {
            if (decision != st::kAccept) {
                out.push_back({K::Dismiss, std::move(id), {}, {}, {}});
                continue;
            }
            if (!list_id) {
                conn.run(st::clear_list_suggestion_decision(id));
                continue;
            }
            if (auto present = conn.first<d::Text, d::Text>(st::list_name_color(*list_id)))
                std::tie(name, color) = std::move(*present);
            out.push_back({K::Accept, std::move(id), std::move(*list_id), std::move(name), std::move(color)});
        }
        return out;
    });
}

utils::Result<void, ReminderError> MeetingStore::settle_accepted_list_suggestion(
    std::string_view suggestion_id, const RemoteList& list) {
    const std::int64_t now = rd::clock_ms(*this);
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            if (auto local = conn.first<d::Text, d::Text, d::Bool>(st::list_name_color_deleted(list.id))) {
                const auto& [name, color, deleted] = *local;
                if (deleted || name != list.name || color != list.color) {
                    conn.run(st::set_list_version_pending(list.id, list.version));
                } else {
                    rl::store_remote_list(conn, list, now);
                }
            }
            conn.run(st::list_suggestion_accepted(suggestion_id, list.id));
        });
    });
}

utils::Result<void, ReminderError> MeetingStore::settle_dismissed_list_suggestion(
    std::string_view suggestion_id) {
    return rd::locked<void>(
        *this, [&](sql::Connection& conn) { conn.run(st::list_suggestion_dismissed(suggestion_id)); });
}

utils::Result<void, ReminderError> MeetingStore::settle_refused_list_suggestion(
    std::string_view suggestion_id, bool name_taken) {
    return rd::locked<void>(*this, [&](sql::Connection& conn) {
        conn.transaction([&] {
            auto accepted = conn.value<d::OptText>(st::accepted_list_suggestion_list(suggestion_id));
            const std::optional<std::string> list_id = accepted ? *accepted : std::nullopt;
            if (name_taken) {
                if (list_id) {
                    conn.run(st::delete_list_row(*list_id));
                    rl::detach_list_reminders(conn, *list_id);
                }
                conn.run(st::undo_list_suggestion_accept(suggestion_id));
            } else {
                if (list_id) conn.run(st::release_accepting_list(*list_id));
                conn.run(st::delete_list_suggestion(suggestion_id));
            }
        });
    });
}

}  // namespace client_core::meetings
