// Reminders, lists and suggestions as the Core API exchanges them: the answer bodies that the core reads
// (the changes since a cursor and the items returned by the writes) and the request bodies it writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"

namespace client_core::sync::api {

namespace pj = protocol::json;

struct RemoteSource {
    std::string kind;  // "meeting" for a meeting
    std::optional<std::string> id;

    bool operator==(const RemoteSource&) const = default;
};
constexpr auto describe(pj::Tag<RemoteSource>) {
    using namespace protocol::json;
    return body<RemoteSource>("RemoteSource", required("kind", &RemoteSource::kind),
                              optional("id", &RemoteSource::id));
}

struct RemoteReminder {
    std::string id;
    std::string team_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::optional<std::int64_t> completed_at_ms;
    double position = 0;
    std::optional<RemoteSource> source;
    std::vector<std::string> source_keys;
    std::int64_t version = 0;
    bool deleted = false;
    std::optional<std::string> list_id;
    std::optional<std::string> urgency;  // "low", "medium", "high"
    std::string urgency_reason;

    bool operator==(const RemoteReminder&) const = default;
};
constexpr auto describe(pj::Tag<RemoteReminder>) {
    using namespace protocol::json;
    using R = RemoteReminder;
    return body<R>("RemoteReminder", required("id", &R::id), required("team_id", &R::team_id),
                   required("title", &R::title), required("note", &R::note), optional("due_date", &R::due_date),
                   optional("due_time", &R::due_time), optional("completed_at_ms", &R::completed_at_ms),
                   required("position", &R::position), optional("source", &R::source),
                   required("source_keys", &R::source_keys), required("version", &R::version),
                   required("deleted", &R::deleted), defaulted("list_id", &R::list_id),
                   defaulted("urgency", &R::urgency), defaulted("urgency_reason", &R::urgency_reason));
}

struct RemoteSuggestion {
    std::string id;
    std::string team_id;
    RemoteSource source;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::vector<std::string> source_keys;
    std::string state;  // "pending" while it waits for a decision
    std::optional<std::string> reminder_id;
    std::optional<std::string> list_id;
    std::optional<std::string> proposed_list;
    std::optional<std::string> urgency;
    std::string urgency_reason;

    bool operator==(const RemoteSuggestion&) const = default;
};
constexpr auto describe(pj::Tag<RemoteSuggestion>) {
    using namespace protocol::json;
    using S = RemoteSuggestion;
    return body<S>("RemoteSuggestion", required("id", &S::id), required("team_id", &S::team_id),
                   required("source", &S::source), required("title", &S::title), required("note", &S::note),
                   optional("due_date", &S::due_date), optional("due_time", &S::due_time),
                   required("source_keys", &S::source_keys), required("state", &S::state),
                   optional("reminder_id", &S::reminder_id), defaulted("list_id", &S::list_id),
                   defaulted("proposed_list", &S::proposed_list), defaulted("urgency", &S::urgency),
                   defaulted("urgency_reason", &S::urgency_reason));
}

struct RemoteList {
    std::string id;
    std::string name;
    std::string color;  // "jacinto", "verde", "ouro", "barro", "grafite"; not checked here
    double position = 0;
    std::int64_t version = 0;
    bool deleted = false;

    bool operator==(const RemoteList&) const = default;
};
constexpr auto describe(pj::Tag<RemoteList>) {
    using namespace protocol::json;
    return body<RemoteList>("RemoteList", required("id", &RemoteList::id), required("name", &RemoteList::name),
                            required("color", &RemoteList::color), required("position", &RemoteList::position),
                            required("version", &RemoteList::version), required("deleted", &RemoteList::deleted));
}

struct RemoteListSuggestion {
    std::string id;
    std::string name;
    std::string color;
    std::string state;
    std::optional<std::string> list_id;
    std::int64_t item_count = 0;

    bool operator==(const RemoteListSuggestion&) const = default;
};
constexpr auto describe(pj::Tag<RemoteListSuggestion>) {
    using namespace protocol::json;
    using L = RemoteListSuggestion;
    return body<L>("RemoteListSuggestion", required("id", &L::id), required("name", &L::name),
                   required("color", &L::color), required("state", &L::state), optional("list_id", &L::list_id),
                   required("item_count", &L::item_count));
}

struct RemoteMoveSuggestion {
    std::string id;
    std::string reminder_id;
    std::string list_id;
    std::string state;

    bool operator==(const RemoteMoveSuggestion&) const = default;
};
constexpr auto describe(pj::Tag<RemoteMoveSuggestion>) {
    using namespace protocol::json;
    using M = RemoteMoveSuggestion;
    return body<M>("RemoteMoveSuggestion", required("id", &M::id), required("reminder_id", &M::reminder_id),
                   required("list_id", &M::list_id), required("state", &M::state));
}

struct ReminderChanges {
    std::vector<RemoteReminder> reminders;
    std::vector<RemoteSuggestion> suggestions;
    std::vector<RemoteList> lists;
    std::vector<RemoteListSuggestion> list_suggestions;
    std::vector<RemoteMoveSuggestion> move_suggestions;
    std::int64_t cursor = 0;

    bool operator==(const ReminderChanges&) const = default;
};
constexpr auto describe(pj::Tag<ReminderChanges>) {
    using namespace protocol::json;
    using C = ReminderChanges;
    return body<C>("ReminderChanges", required("reminders", &C::reminders),
                   required("suggestions", &C::suggestions), defaulted("lists", &C::lists),
                   defaulted("list_suggestions", &C::list_suggestions),
                   defaulted("move_suggestions", &C::move_suggestions), required("cursor", &C::cursor));
}

// --- request bodies: every key written, an absent value as null, in this order ---

// PUT /reminders/{id}
struct ReminderPutBody {
    std::string team_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    std::optional<std::int64_t> completed_at_ms;
    double position = 0;  // not finite: null
    std::optional<std::int64_t> base_version;  // none for a reminder the Core API has not stored yet
    std::optional<std::string> list_id;
    std::optional<std::string> urgency;
    std::string urgency_reason;

    bool operator==(const ReminderPutBody&) const = default;
};
constexpr auto describe(pj::Tag<ReminderPutBody>) {
    using namespace protocol::json;
    using B = ReminderPutBody;
    return body<B>("ReminderPutBody", required("team_id", &B::team_id), required("title", &B::title),
                   required("note", &B::note), optional("due_date", &B::due_date),
                   optional("due_time", &B::due_time), optional("completed_at_ms", &B::completed_at_ms),
                   required("position", &B::position), optional("base_version", &B::base_version),
                   optional("list_id", &B::list_id), optional("urgency", &B::urgency),
                   required("urgency_reason", &B::urgency_reason));
}

// POST /suggestions/{id}/accept
struct SuggestionAcceptBody {
    std::string reminder_id;
    std::string team_id;
    std::string title;
    std::string note;
    std::optional<std::string> due_date;
    std::optional<std::string> due_time;
    double position = 0;
    std::optional<std::string> list_id;

    bool operator==(const SuggestionAcceptBody&) const = default;
};
constexpr auto describe(pj::Tag<SuggestionAcceptBody>) {
    using namespace protocol::json;
    using B = SuggestionAcceptBody;
    return body<B>("SuggestionAcceptBody", required("reminder_id", &B::reminder_id),
                   required("team_id", &B::team_id), required("title", &B::title), required("note", &B::note),
                   optional("due_date", &B::due_date), optional("due_time", &B::due_time),
                   required("position", &B::position), optional("list_id", &B::list_id));
}

// PUT /lists/{id}
struct ListPutBody {
    std::string name;
    std::string color;
    double position = 0;
    std::optional<std::int64_t> base_version;

    bool operator==(const ListPutBody&) const = default;
};
constexpr auto describe(pj::Tag<ListPutBody>) {
    using namespace protocol::json;
    using B = ListPutBody;
    return body<B>("ListPutBody", required("name", &B::name), required("color", &B::color),
                   required("position", &B::position), optional("base_version", &B::base_version));
}

// POST /list-suggestions/{id}/accept
struct ListSuggestionAcceptBody {
    std::string list_id;
    std::string name;
    std::string color;

    bool operator==(const ListSuggestionAcceptBody&) const = default;
};
constexpr auto describe(pj::Tag<ListSuggestionAcceptBody>) {
    using namespace protocol::json;
    using B = ListSuggestionAcceptBody;
    return body<B>("ListSuggestionAcceptBody", required("list_id", &B::list_id), required("name", &B::name),
                   required("color", &B::color));
}

// The stored form of source_keys: a compact JSON array of texts, and its reading back.
std::string source_keys_text(const std::vector<std::string>& keys);
pj::Result<std::vector<std::string>> parse_source_keys(std::string_view text);

}  // namespace client_core::sync::api
