// The reminders pass of a sync cycle: sends the waiting lists, list-offer decisions, suggestion decisions,
// reminders and move-offer decisions on their base versions, writes back what the Core API answered, then
// pulls the changes since the stored cursor. The application hears of a change once, at the end.
#include "logging/logging.hpp"
#include "sync/worker/shared.hpp"

#include <malloc.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace client_core::sync::worker {
namespace {

using reminders::PendingDecision;
using reminders::PendingReminder;
using reminders::ReminderError;
using reminders::lists::PendingList;
using reminders::lists::PendingListDecision;
using reminders::lists::PendingMoveDecision;
using Kind = CoreApiError::Kind;

// None to go on with the next item, else the error that ends the pass.
using Stop = std::optional<CoreApiError>;

bool rejected(const CoreApiError& error, std::uint16_t status) {
    return error.kind() == Kind::Rejected && error.status() == status;
}

bool same_content(const PendingReminder& local, const api::RemoteReminder& remote) {
    return local.team_id == remote.team_id && local.title == remote.title && local.note == remote.note &&
           local.due_date == remote.due_date && local.due_time == remote.due_time &&
           local.completed_at_ms == remote.completed_at_ms && local.position == remote.position &&
           local.list_id == remote.list_id && local.urgency == remote.urgency;
}

void warn(std::string_view message, std::vector<logging::Field> fields) {
    logging::warn(kRemindersLogTarget, message, std::move(fields));
}
void info(std::string_view message, std::vector<logging::Field> fields) {
    logging::info(kRemindersLogTarget, message, std::move(fields));
}
void debug(std::string_view message, std::vector<logging::Field> fields) {
    logging::debug(kRemindersLogTarget, message, std::move(fields));
}

// What one section sends: the field that names its items in the log, their give-up kind, and its
// warnings.
struct Section {
    std::string_view id_field;
    std::string_view kind;
    std::string_view send_failed;
    std::string_view store_failed;
};

constexpr Section kLists{"list_id", "list", "could not send a list", "could not store a list's send"};
constexpr Section kListDecisions{"suggestion_id", "list suggestion",
                                 "could not send a list suggestion decision",
                                 "could not store a list suggestion decision"};
constexpr Section kDecisions{"suggestion_id", "suggestion", "could not send a suggestion decision",
                             "could not store a suggestion decision"};
constexpr Section kReminders{"reminder_id", "reminder", "could not send a reminder",
                             "could not store a reminder's send"};
constexpr Section kMoves{"move_suggestion_id", "move suggestion", "could not send a move decision",
                         "could not store a move decision"};

constexpr std::string_view kOtherDecision = "the core api answered another decision";
constexpr std::string_view kGoneList = "could not take a reminder out of a gone list";
constexpr std::string_view kNoReminder = "accepted suggestion has no reminder to send; left pending";

// A pull's answer of many megabytes leaves its freed blocks in the allocator: they go back to the system
// when the pull ends, taken or refused.
class GiveBack {
  public:
    static constexpr std::size_t kLarge = 4 * 1024 * 1024;
    explicit GiveBack(bool large) : large_(large) {}
    ~GiveBack() {
        if (large_) malloc_trim(0);
    }
    GiveBack(const GiveBack&) = delete;
    GiveBack& operator=(const GiveBack&) = delete;

  private:
    bool large_;
};

class Pass {
  public:
    Pass(Shared& shared, const Session& session) : shared_(shared), session_(session) {}

    StepResult run(bool pull_too) {
        Stop stop = send_all(shared_.store->pending_lists(),
                             [&](const PendingList& list) { return send_list(list); });
        if (!stop) {
            stop =
                send_all(shared_.store->pending_list_decisions(),
                         [&](const PendingListDecision& decision) { return send_list_decision(decision); });
        }
        if (!stop) {
            stop = send_all(shared_.store->pending_decisions(),
                            [&](const PendingDecision& decision) { return send_decision(decision); });
        }
        if (!stop) {
            stop = send_all(shared_.store->pending_reminders(),
                            [&](const PendingReminder& reminder) { return send_reminder(reminder); });
        }
        if (!stop) {
            stop =
                send_all(shared_.store->pending_move_decisions(),
                         [&](const PendingMoveDecision& decision) { return send_move_decision(decision); });
        }
        if (!stop && pull_too) stop = pull();
        return finish(stop);
    }

    // One suggestion decision alone.
    StepResult decide(const PendingDecision& decision) { return finish(send_decision(decision)); }

  private:
    StepResult finish(const Stop& stop) {
        if (changed_ && shared_.listener) shared_.listener->reminders_changed(suggested_meetings_);
        if (stop) return utils::Err{*stop};
        return {};
    }

    template <typename Item>
    static const std::string& id_of(const Item& item) {
        if constexpr (std::is_same_v<Item, PendingList> || std::is_same_v<Item, PendingReminder> ||
                      std::is_same_v<Item, PendingMoveDecision>) {
            return item.id;
        } else {
            return item.suggestion_id;
        }
    }

    // The items of one section in the store's order; a failed read skips the section.
    template <typename Items, typename Send>
    Stop send_all(Items items, Send&& send) {
        if (!items) return {};
        for (const auto& item : *items) {
            if (shared_.given_up(Table::Reminders, id_of(item))) continue;
            if (Stop stop = send(item)) return stop;
        }
        return {};
    }

    // The rule for an error that the section's table does not name.
    Stop send_failed(const Section& section, const std::string& id, const CoreApiError& error) {
        if (error.kind() == Kind::SessionChanged) return error;
        warn(section.send_failed, {{std::string(section.id_field), id}, {"error", api::debug_text(error)}});
        shared_.record_failure(Table::Reminders, section.kind, id);
        if (hands_up_server_errors(error)) return error;
        return {};
    }

    void other_decision(const Section& section, const std::string& id, bool accepting) {
        warn(kOtherDecision, {{std::string(section.id_field), id}, {"accepting", accepting}});
        shared_.record_failure(Table::Reminders, section.kind, id);
    }

    static void stored(const Section& section, const std::string& id,
                       const utils::Result<void, ReminderError>& written) {
        if (!written) {
            warn(section.store_failed,
                 {{std::string(section.id_field), id}, {"error", written.error().display()}});
        }
    }

    template <typename Call>
    auto call(Call&& call) {
        return shared_.checked_call(session_, std::forward<Call>(call));
    }

    meetings::MeetingStore& store() { return *shared_.store; }

    // Section 1.
    Stop send_list(const PendingList& list) {
        const Section& s = kLists;
        auto answer = call([&](const CoreApi& api, const Session& session) {
            if (list.deleted) return api.delete_list(session, list.id, list.version.value_or(1));
            return api.put_list(session, list.id,
                                api::ListPutBody{list.name, list.color, list.position, list.version});
        });
        if (!answer) {
            if (rejected(answer.error(), 404) && list.deleted && !list.version) {
                stored(s, list.id, store().remove_list_row(list.id));
                return {};
            }
            return send_failed(s, list.id, answer.error());
        }
        if (const auto* saved = std::get_if<api::ListSaved>(&*answer)) {
            debug("list sent", {{"list_id", list.id}, {"version", saved->list.version}});
            stored(s, list.id, store().mark_list_sent(list.id, list.updated_at_ms, saved->list.version));
        } else if (std::holds_alternative<api::ItemDeleted>(*answer)) {
            stored(s, list.id, store().remove_list_row(list.id));
        } else if (const auto* held = std::get_if<api::ListStored>(&*answer)) {
            const api::RemoteList& remote = held->list;
            if (!list.deleted && !remote.deleted && remote.name == list.name && remote.color == list.color &&
                remote.position == list.position) {
                stored(s, list.id, store().mark_list_sent(list.id, list.updated_at_ms, remote.version));
            } else if (list.deleted && remote.deleted) {
                stored(s, list.id, store().remove_list_row(list.id));
            } else if (!list.version && !remote.deleted) {
                stored(s, list.id, store().set_list_version(list.id, remote.version));
            } else {
                info("list conflicted; the core api's copy replaced it", {{"list_id", list.id}});
                changed_ = true;
                stored(s, list.id, store().replace_list_with_server_copy(remote));
            }
        } else {  // NameTaken
            changed_ = true;
            if (!list.version) {
                info("another list on the core api has the name", {{"list_id", list.id}});
                stored(s, list.id, store().drop_refused_list(list.id));
            } else {
                info("another list on the core api has the new name; the old one comes back",
                     {{"list_id", list.id}});
                stored(s, list.id, store().refetch_list(list.id));
            }
        }
        return {};
    }

    // Section 2.
    Stop send_list_decision(const PendingListDecision& decision) {
        const Section& s = kListDecisions;
        const std::string& id = decision.suggestion_id;
        const bool accepting = decision.kind == PendingListDecision::Kind::Accept;
        auto answer = call([&](const CoreApi& api, const Session& session) {
            if (accepting) {
                return api.accept_list_suggestion(
                    session, id,
                    api::ListSuggestionAcceptBody{decision.list_id, decision.name, decision.color});
            }
            return api.dismiss_list_suggestion(session, id);
        });
        if (!answer) {
            if (rejected(answer.error(), 403) || rejected(answer.error(), 404)) return list_offer_closed(id);
            return send_failed(s, id, answer.error());
        }
        if (const auto* accepted = std::get_if<api::ListSuggestionAccepted>(&*answer)) {
            if (!accepting) {
                other_decision(s, id, accepting);
                return {};
            }
            changed_ = true;
            stored(s, id, store().settle_accepted_list_suggestion(id, accepted->list));
        } else if (std::holds_alternative<api::Dismissed>(*answer)) {
            if (accepting) {
                other_decision(s, id, accepting);
                return {};
            }
            stored(s, id, store().settle_dismissed_list_suggestion(id));
        } else if (std::holds_alternative<api::Closed>(*answer)) {
            return list_offer_closed(id);
        } else {  // NameTaken
            info("another list on the core api has the chosen name", {{"suggestion_id", id}});
            changed_ = true;
            stored(s, id, store().settle_refused_list_suggestion(id, true));
        }
        return {};
    }

    Stop list_offer_closed(const std::string& id) {
        info("list suggestion no longer open on the core api", {{"suggestion_id", id}});
        changed_ = true;
        stored(kListDecisions, id, store().settle_refused_list_suggestion(id, false));
        return {};
    }

    // Section 3.
    Stop send_decision(const PendingDecision& decision) {
        const Section& s = kDecisions;
        const std::string& id = decision.suggestion_id;
        const bool accepting = decision.kind == PendingDecision::Kind::Accept;
        if (accepting && !decision.reminder) {
            // Never sent as the opposite decision: it waits until the store settles it.
            warn(kNoReminder, {{"suggestion_id", id}});
            return {};
        }
        std::optional<api::SuggestionAcceptBody> body;
        if (accepting) {
            const auto& r = *decision.reminder;
            body = api::SuggestionAcceptBody{r.id,       r.team_id,  r.title,    r.note,
                                             r.due_date, r.due_time, r.position, r.list_id};
        }
        const auto send = [&] {
            return call([&](const CoreApi& api, const Session& session) {
                if (body) return api.accept_suggestion(session, id, *body);
                return api.dismiss_suggestion(session, id);
            });
        };

        auto answer = send();
        if (answer && accepting && std::holds_alternative<api::ListRefused>(*answer)) {
            if (auto cleared = store().clear_reminder_list(body->reminder_id); !cleared)
                warn(kGoneList, {{"suggestion_id", id}, {"error", cleared.error().display()}});
            body->list_id.reset();
            changed_ = true;
            answer = send();
        }

        if (!answer) {
            const CoreApiError& error = answer.error();
            if (rejected(error, 403) || rejected(error, 404)) {
                info("suggestion decision refused for good",
                     {{"suggestion_id", id}, {"status", error.status()}});
                changed_ = true;
                stored(s, id, store().settle_closed_suggestion(id));
                return {};
            }
            return send_failed(s, id, error);
        }
        if (const auto* accepted = std::get_if<api::SuggestionAccepted>(&*answer); accepted && accepting) {
            changed_ = true;
            stored(s, id, store().settle_accepted_suggestion(id, accepted->reminder));
        } else if (std::holds_alternative<api::Dismissed>(*answer) && !accepting) {
            stored(s, id, store().settle_dismissed_suggestion(id));
        } else if (std::holds_alternative<api::Closed>(*answer)) {
            info("suggestion no longer open on the core api", {{"suggestion_id", id}});
            if (accepting) changed_ = true;
            stored(s, id, store().settle_closed_suggestion(id));
        } else {  // the other decision, or the list refused again
            other_decision(s, id, accepting);
        }
        return {};
    }

    // Section 4.
    Stop send_reminder(const PendingReminder& pending) {
        const Section& s = kReminders;
        PendingReminder item = pending;
        const std::string& id = item.id;
        const auto send = [&] {
            return call([&](const CoreApi& api, const Session& session) {
                if (item.deleted) return api.delete_reminder(session, id, item.version.value_or(1));
                return api.put_reminder(
                    session, id,
                    api::ReminderPutBody{item.team_id, item.title, item.note, item.due_date, item.due_time,
                                         item.completed_at_ms, item.position, item.version, item.list_id,
                                         item.urgency, item.urgency_reason});
            });
        };

        auto answer = send();
        if (answer && std::holds_alternative<api::ListRefused>(*answer)) {
            if (auto cleared = store().clear_reminder_list(id); !cleared)
                warn(kGoneList, {{"reminder_id", id}, {"error", cleared.error().display()}});
            item.list_id.reset();
            changed_ = true;
            answer = send();
        }

        if (!answer) {
            const CoreApiError& error = answer.error();
            if (rejected(error, 403)) {
                info("reminder refused for good", {{"reminder_id", id}});
                changed_ = true;
                stored(s, id, store().rehome_refused_reminder(id));
                return {};
            }
            if (rejected(error, 404) && item.deleted && !item.version) {
                debug("unsent reminder never reached the core api", {{"reminder_id", id}});
                stored(s, id, store().remove_reminder_row(id));
                return {};
            }
            return send_failed(s, id, error);
        }
        if (const auto* saved = std::get_if<api::ReminderSaved>(&*answer)) {
            debug("reminder sent", {{"reminder_id", id}, {"version", saved->reminder.version}});
            stored(s, id, store().mark_reminder_sent(id, item.updated_at_ms, saved->reminder.version));
        } else if (std::holds_alternative<api::ItemDeleted>(*answer)) {
            debug("reminder deletion sent", {{"reminder_id", id}});
            stored(s, id, store().remove_reminder_row(id));
        } else if (const auto* held = std::get_if<api::ReminderStored>(&*answer)) {
            const api::RemoteReminder& remote = held->reminder;
            if (!item.deleted && !remote.deleted && same_content(item, remote)) {
                stored(s, id, store().mark_reminder_sent(id, item.updated_at_ms, remote.version));
            } else if (item.deleted && remote.deleted) {
                stored(s, id, store().remove_reminder_row(id));
            } else if (!item.version && remote.deleted) {
                if (!item.deleted) changed_ = true;
                stored(s, id, store().remove_reminder_row(id));
            } else if (!item.version) {
                stored(s, id, store().set_reminder_version(id, remote.version));
            } else {
                info("reminder conflicted; the core api's copy replaced it", {{"reminder_id", id}});
                changed_ = true;
                stored(s, id, store().replace_reminder_with_server_copy(remote));
            }
        } else {  // the list refused again
            warn("the core api refused a reminder without a list", {{"reminder_id", id}});
            shared_.record_failure(Table::Reminders, s.kind, id);
        }
        return {};
    }

    // Section 5.
    Stop send_move_decision(const PendingMoveDecision& decision) {
        const Section& s = kMoves;
        const std::string& id = decision.id;
        const bool accepting = decision.kind == PendingMoveDecision::Kind::Accept;
        auto answer = call([&](const CoreApi& api, const Session& session) {
            if (accepting) return api.accept_move_suggestion(session, id);
            return api.dismiss_move_suggestion(session, id);
        });
        if (!answer) {
            if (rejected(answer.error(), 403) || rejected(answer.error(), 404)) return move_closed(id);
            return send_failed(s, id, answer.error());
        }
        if (const auto* accepted = std::get_if<api::MoveAccepted>(&*answer); accepted && accepting) {
            changed_ = true;
            stored(s, id, store().settle_accepted_move_suggestion(id, accepted->reminder));
        } else if (std::holds_alternative<api::Dismissed>(*answer) && !accepting) {
            stored(s, id, store().settle_dismissed_move_suggestion(id));
        } else if (std::holds_alternative<api::Closed>(*answer)) {
            return move_closed(id);
        } else {
            other_decision(s, id, accepting);
        }
        return {};
    }

    Stop move_closed(const std::string& id) {
        info("move suggestion no longer open on the core api", {{"move_suggestion_id", id}});
        changed_ = true;
        stored(kMoves, id, store().settle_closed_move_suggestion(id));
        return {};
    }

    // Section 6.
    Stop pull() {
        auto cursor = store().pull_cursor();
        if (!cursor) return {};
        if (!shared_.holds_session(session_)) {
            warn("could not pull reminders", {{"error", api::debug_text(CoreApiError::session_changed())}});
            return CoreApiError::session_changed();
        }
        const std::int64_t since = *cursor;
        // The changes are stored a part at a time as they arrive, each part in its own transaction; the
        // last part is held back and stored with the cursor, once the whole answer came and every record
        // in it was stored, so that an answer of one part is stored whole or not at all.
        std::optional<ReminderError> store_failed;
        reminders::AppliedReminderChanges applied;
        std::size_t reminders_pulled = 0, suggestions_pulled = 0;
        std::optional<api::ReminderChanges> held;
        const auto store_part = [&](const api::ReminderChanges& part, bool with_cursor) {
            if (store_failed) return;
            auto stored = store().apply_reminder_changes(part, with_cursor);
            if (!stored) {
                store_failed = stored.error();
                return;
            }
            reminders_pulled += part.reminders.size();
            suggestions_pulled += part.suggestions.size();
            applied.changed |= stored->changed;
            for (std::string& id : stored->suggested_meeting_ids)
                if (std::find(applied.suggested_meeting_ids.begin(), applied.suggested_meeting_ids.end(),
                              id) == applied.suggested_meeting_ids.end())
                    applied.suggested_meeting_ids.push_back(std::move(id));
        };
        const auto take = [&](api::ReminderChanges& part) {
            Shared::Work work(shared_);
            if (!shared_.holds_session(session_)) return false;
            if (held) store_part(*held, false);
            held = std::move(part);
            return true;
        };
        auto answer = call([&](const CoreApi& api, const Session& session) {
            return api.reminder_changes_in_parts(session, since, 500, take);
        });
        GiveBack give_back(!answer || answer->bytes >= GiveBack::kLarge);
        if (!answer) {
            const CoreApiError& error = answer.error();
            warn("could not pull reminders", {{"error", api::debug_text(error)}});
            note_applied(applied, since);
            if (error.kind() == Kind::Conflict || error.kind() == Kind::Rejected) {
                shared_.list_answered(PulledList::Reminders, &error);
                tell_pull_refused(shared_, PulledList::Reminders, true);
                return {};
            }
            return error;
        }
        if (answer->oversized > 0) {
            // The rest is stored; the cursor stays, so the next pull asks for the same changes again.
            warn("left out pulled reminders over the bound of one record", {{"records", answer->oversized}});
            const CoreApiError refused = CoreApiError::rejected(200);
            shared_.list_answered(PulledList::Reminders, &refused);
            tell_pull_refused(shared_, PulledList::Reminders, true);
        } else {
            shared_.list_answered(PulledList::Reminders, nullptr);
            tell_pull_refused(shared_, PulledList::Reminders, false);
        }
        api::ReminderChanges last = held ? std::move(*held) : api::ReminderChanges{};
        last.cursor = answer->cursor;
        store_part(last, answer->oversized == 0);
        if (store_failed) {
            warn("could not store the reminders pulled", {{"error", store_failed->display()}});
        } else if (applied.changed) {
            debug("reminders pulled", {{"reminders", reminders_pulled},
                                       {"suggestions", suggestions_pulled},
                                       {"suggested_meetings", applied.suggested_meeting_ids.size()}});
        }
        note_applied(applied, since);
        return {};
    }

    void note_applied(reminders::AppliedReminderChanges& applied, std::int64_t since) {
        if (!applied.changed) return;
        changed_ = true;
        if (since > 0) suggested_meetings_ = std::move(applied.suggested_meeting_ids);
    }

    Shared& shared_;
    const Session& session_;
    bool changed_ = false;
    std::vector<std::string> suggested_meetings_;
};

}  // namespace

StepResult sync_reminders(Shared& shared, const Session& session, bool pull) {
    return Pass(shared, session).run(pull);
}

StepResult send_suggestion_decision(Shared& shared, const Session& session, const PendingDecision& decision) {
    return Pass(shared, session).decide(decision);
}

}  // namespace client_core::sync::worker
