// Reminders, their lists, and the suggestions of reminders, lists and moves.
#include "devserver/audio_socket.hpp"
#include "ids.hpp"
#include "routes.hpp"
#include "sync/api/reminders.hpp"

#include <algorithm>

namespace dev_server {
namespace {

namespace api = client_core::sync::api;

std::optional<std::string> query_value(const std::string &target,
                                       const std::string &key) {
  std::size_t q = target.find('?');
  if (q == std::string::npos)
    return std::nullopt;
  std::string_view query = std::string_view(target).substr(q + 1);
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    if (pair.starts_with(key + "="))
      return devserver::percent_decode(pair.substr(key.size() + 1));
    if (amp == std::string_view::npos)
      break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

std::optional<std::int64_t> query_number(const std::string &target,
                                         const std::string &key) {
  auto text = query_value(target, key);
  if (!text || text->empty())
    return std::nullopt;
  try {
    std::size_t used = 0;
    std::int64_t n = std::stoll(*text, &used);
    if (used != text->size())
      return std::nullopt;
    return n;
  } catch (const std::exception &) {
    return std::nullopt;
  }
}

bool list_known(const Call &call, const std::string &person,
                const std::optional<std::string> &list) {
  if (!list)
    return true;
  auto found = call.db.get<api::RemoteList>("list", *list);
  return found && !found->deleted && call.db.owner("list", *list) == person;
}

bool name_taken(const Call &call, const std::string &person,
                const std::string &name, const std::string &except) {
  for (const api::RemoteList &l : call.db.all<api::RemoteList>("list", person))
    if (!l.deleted && !same_id(l.id, except) && l.name == name)
      return true;
  return false;
}

// A deletion is kept as a deleted copy, so the lists' changes carry it.
template <typename T>
Reply delete_versioned(Call &call, const Caller &c, const std::string &kind) {
  const std::string &id = call.params[0];
  auto stored = call.db.get<T>(kind, id);
  if (!stored || call.db.owner(kind, id) != c.person.id)
    return done();
  auto base = query_number(call.request.target, "base_version");
  if (!base || *base != stored->version)
    return json(409, protocol::json::to_json(*stored));
  stored->deleted = true;
  stored->version += 1;
  call.db.put(kind, id, c.person.id, *stored);
  return done();
}

// Closes a pending offer of this kind; one already decided is 409.
template <typename T>
Reply dismiss(Call &call, const Caller &c, const std::string &kind) {
  const std::string &id = call.params[0];
  auto offer = call.db.get<T>(kind, id);
  if (!offer || call.db.owner(kind, id) != c.person.id)
    return not_found();
  if (offer->state != "pending")
    return json(409, "{}");
  offer->state = "dismissed";
  call.db.put(kind, id, c.person.id, *offer);
  return done();
}

Reply get_reminders(Call &call, Caller &c) {
  const Store &db = call.db;
  const std::int64_t since =
      query_number(call.request.target, "since").value_or(0);
  const std::string &me = c.person.id;
  api::ReminderChanges out;
  out.reminders = db.all<api::RemoteReminder>("reminder", me, since);
  out.suggestions = db.all<api::RemoteSuggestion>("suggestion", me, since);
  out.lists = db.all<api::RemoteList>("list", me, since);
  out.list_suggestions =
      db.all<api::RemoteListSuggestion>("list_suggestion", me, since);
  out.move_suggestions =
      db.all<api::RemoteMoveSuggestion>("move_suggestion", me, since);
  out.cursor = std::max(since, db.last_change());
  return ok(out);
}

Reply put_reminder(Call &call, Caller &c) {
  const std::string &id = call.params[0];
  auto body = call.body<api::ReminderPutBody>();
  if (!body)
    return bad_body();
  auto stored = call.db.get<api::RemoteReminder>("reminder", id);
  if (stored && call.db.owner("reminder", id) != c.person.id)
    return not_found();
  if (stored && (!body->base_version || *body->base_version != stored->version))
    return json(409, protocol::json::to_json(*stored));
  if (!list_known(call, c.person.id, body->list_id))
    return error(422, "list");
  api::RemoteReminder reminder = stored.value_or(api::RemoteReminder{});
  reminder.id = id;
  reminder.team_id = body->team_id;
  reminder.title = body->title;
  reminder.note = body->note;
  reminder.due_date = body->due_date;
  reminder.due_time = body->due_time;
  reminder.completed_at_ms = body->completed_at_ms;
  reminder.position = body->position;
  reminder.list_id = body->list_id;
  reminder.urgency = body->urgency;
  reminder.urgency_reason = body->urgency_reason;
  reminder.deleted = false;
  reminder.version += 1;
  call.db.put("reminder", id, c.person.id, reminder);
  return ok(reminder);
}

Reply delete_reminder(Call &call, Caller &c) {
  return delete_versioned<api::RemoteReminder>(call, c, "reminder");
}

Reply accept_suggestion(Call &call, Caller &c) {
  const std::string &id = call.params[0];
  auto suggestion = call.db.get<api::RemoteSuggestion>("suggestion", id);
  if (!suggestion || call.db.owner("suggestion", id) != c.person.id)
    return not_found();
  if (suggestion->state != "pending")
    return json(409, "{}");
  auto body = call.body<api::SuggestionAcceptBody>();
  if (!body)
    return bad_body();
  if (!list_known(call, c.person.id, body->list_id))
    return error(422, "list");
  api::RemoteReminder reminder;
  reminder.id = body->reminder_id;
  reminder.team_id = body->team_id;
  reminder.title = body->title;
  reminder.note = body->note;
  reminder.due_date = body->due_date;
  reminder.due_time = body->due_time;
  reminder.position = body->position;
  reminder.source = suggestion->source;
  reminder.source_keys = suggestion->source_keys;
  reminder.list_id = body->list_id;
  reminder.urgency = suggestion->urgency;
  reminder.urgency_reason = suggestion->urgency_reason;
  reminder.version = 1;
  call.db.put("reminder", reminder.id, c.person.id, reminder);
  suggestion->state = "accepted";
  suggestion->reminder_id = reminder.id;
  call.db.put("suggestion", id, c.person.id, *suggestion);
  return ok(reminder);
}

Reply dismiss_suggestion(Call &call, Caller &c) {
  return dismiss<api::RemoteSuggestion>(call, c, "suggestion");
}

Reply put_list(Call &call, Caller &c) {
  const std::string &id = call.params[0];
  auto body = call.body<api::ListPutBody>();
  if (!body)
    return bad_body();
  auto stored = call.db.get<api::RemoteList>("list", id);
  if (stored && call.db.owner("list", id) != c.person.id)
    return not_found();
  if (stored && (!body->base_version || *body->base_version != stored->version))
    return json(409, protocol::json::to_json(*stored));
  if (name_taken(call, c.person.id, body->name, id))
    return error(422, "name_taken");
  api::RemoteList list = stored.value_or(api::RemoteList{});
  list.id = id;
  list.name = body->name;
  list.color = body->color;
  list.position = body->position;
  list.deleted = false;
  list.version += 1;
  call.db.put("list", id, c.person.id, list);
  return ok(list);
}

Reply delete_list(Call &call, Caller &c) {
  return delete_versioned<api::RemoteList>(call, c, "list");
}

Reply accept_list_suggestion(Call &call, Caller &c) {
  const std::string &id = call.params[0];
  auto offer = call.db.get<api::RemoteListSuggestion>("list_suggestion", id);
  if (!offer || call.db.owner("list_suggestion", id) != c.person.id)
    return not_found();
  if (offer->state != "pending")
    return json(409, "{}");
  auto body = call.body<api::ListSuggestionAcceptBody>();
  if (!body)
    return bad_body();
  if (name_taken(call, c.person.id, body->name, body->list_id))
    return error(422, "name_taken");
  api::RemoteList list{body->list_id, body->name, body->color, 0, 1, false};
  call.db.put("list", list.id, c.person.id, list);
  offer->state = "accepted";
  offer->list_id = list.id;
  call.db.put("list_suggestion", id, c.person.id, *offer);
  return ok(list);
}

Reply dismiss_list_suggestion(Call &call, Caller &c) {
  return dismiss<api::RemoteListSuggestion>(call, c, "list_suggestion");
}

Reply accept_move_suggestion(Call &call, Caller &c) {
  const std::string &id = call.params[0];
  auto offer = call.db.get<api::RemoteMoveSuggestion>("move_suggestion", id);
  if (!offer || call.db.owner("move_suggestion", id) != c.person.id)
    return not_found();
  auto reminder =
      call.db.get<api::RemoteReminder>("reminder", offer->reminder_id);
  if (offer->state != "pending" || !reminder)
    return json(409, "{}");
  reminder->list_id = offer->list_id;
  reminder->version += 1;
  call.db.put("reminder", reminder->id, c.person.id, *reminder);
  offer->state = "accepted";
  call.db.put("move_suggestion", id, c.person.id, *offer);
  return ok(*reminder);
}

Reply dismiss_move_suggestion(Call &call, Caller &c) {
  return dismiss<api::RemoteMoveSuggestion>(call, c, "move_suggestion");
}

constexpr Route kRoutes[] = {
    {"GET", "/reminders", get_reminders},
    {"PUT", "/reminders/*", put_reminder},
    {"DELETE", "/reminders/*", delete_reminder},
    {"POST", "/suggestions/*/accept", accept_suggestion},
    {"POST", "/suggestions/*/dismiss", dismiss_suggestion},
    {"PUT", "/lists/*", put_list},
    {"DELETE", "/lists/*", delete_list},
    {"POST", "/list-suggestions/*/accept", accept_list_suggestion},
    {"POST", "/list-suggestions/*/dismiss", dismiss_list_suggestion},
    {"POST", "/move-suggestions/*/accept", accept_move_suggestion},
    {"POST", "/move-suggestions/*/dismiss", dismiss_move_suggestion},
};

} // namespace

RouteTable reminder_routes() { return kRoutes; }

} // namespace dev_server
