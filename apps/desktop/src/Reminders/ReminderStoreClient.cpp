#include "Reminders/ReminderStoreClient.hpp"

#include "Base/Log.hpp"
#include "CoreInterface.hpp"
#include "Shared/Identifiers.hpp"

#include <feature/dependencies.hpp>

#include <type_traits>
#include <utility>

namespace {

using client_core::MeetingStore;
using client_core::ReminderError;
using feature::Task;

const Log::Logger& storageLog() {
    static const Log::Logger logger("storage");
    return logger;
}

// The store, or the provider's failure, logged by its case name and thrown.
std::shared_ptr<MeetingStore> openStore(const StoreProvider& provider) {
    try {
        return provider();
    } catch (...) {
        const StorageFailure failure = StorageFailure::fromCurrentException();
        storageLog().error("storage failure: {}", Log::pub(failure.description()));
        throw failure;
    }
}

// What a core call threw: the declared ReminderError (with its kind) or an internal failure, as text.
struct CallError {
    bool declared = false;
    ReminderError::Kind kind = ReminderError::Kind::Storage;
    std::string text;
};

// Call inside a catch block.
CallError currentCallError() {
    try {
        throw;
    } catch (const ReminderError& e) {
        std::string text(client_core::store_texts::case_name(e.kind));
        if (e.kind == ReminderError::Kind::Storage) {
            text += "(" + client_core::meetings::debug_quoted(e.storage_message) + ")";
        }
        return {true, e.kind, std::move(text)};
    } catch (const client_core::CoreInterfaceError& e) {
        return {false, ReminderError::Kind::Storage, e.description()};
    } catch (const std::exception& e) {
        return {false, ReminderError::Kind::Storage, e.what()};
    } catch (...) {
        return {false, ReminderError::Kind::Storage, "unknown failure"};
    }
}

// Runs `work` on the worker pool in a task of its own: the caller's cancellation neither stops the core
// call nor drops its result.
template <class T, class Work>
Task<T> detachedOnPool(Work work) {
    auto make = [work = std::move(work)]() -> Task<T> {
        if constexpr (std::is_void_v<T>) {
            co_await feature::blocking(work);
        } else {
            co_return co_await feature::blocking(work);
        }
    };
    if constexpr (std::is_void_v<T>) {
        co_await feature::detached(make);
    } else {
        co_return co_await feature::detached(make);
    }
}

// A read: every record converted in the core's order, the refused ones logged and left out.
template <class Value, class Records>
Task<std::vector<Value>> read(StoreProvider provider, const char* word, Records (MeetingStore::*method)()) {
    return detachedOnPool<std::vector<Value>>([provider = std::move(provider), word, method] {
        const std::shared_ptr<MeetingStore> store = openStore(provider);
        Records records;
        try {
            records = ((*store).*method)();
        } catch (...) {
            const CallError error = currentCallError();
            storageLog().error("storage failure reading {}s", Log::pub(word));
            throw StorageFailure::unexpected(error.text);
        }
        std::vector<Value> values;
        values.reserve(records.size());
        for (const auto& record : records) {
            if (auto value = Value::from(record)) {
                values.push_back(std::move(*value));
            } else {
                storageLog().error("{} {} skipped: it does not parse", Log::pub(word), Log::pub(record.id));
            }
        }
        return values;
    });
}

// The core call of a write; its failure logged and thrown as `unexpected` with the error's text.
template <class Call>
auto write(MeetingStore& store, const char* word, Call&& call) {
    try {
        return call(store);
    } catch (...) {
        const CallError error = currentCallError();
        if (error.declared) {
            storageLog().error("storage failure on {}: {}", Log::pub(word), Log::pub(error.text));
        } else {
            storageLog().error("storage failure on {}", Log::pub(word));
        }
        throw StorageFailure::unexpected(error.text);
    }
}

Reminder storedReminder(const client_core::ReminderRecord& record) {
    auto reminder = Reminder::from(record);
    if (!reminder) throw StorageFailure::unexpected("reminder record does not parse");
    return std::move(*reminder);
}

// A list write: a taken name is the person's to fix and is not logged; every other failure is.
template <class Call>
ReminderListModel writeList(const StoreProvider& provider, const char* word, Call&& call) {
    std::shared_ptr<MeetingStore> store;
    try {
        store = openStore(provider);
    } catch (const StorageFailure& failure) {
        throw ListWriteFailure::storage(failure);
    }
    client_core::ListRecord record;
    try {
        record = call(*store);
    } catch (...) {
        const CallError error = currentCallError();
        if (error.declared && error.kind == ReminderError::Kind::NameTaken)
            throw ListWriteFailure::nameTaken();
        storageLog().error("storage failure on {}: {}", Log::pub(word), Log::pub(error.text));
        throw ListWriteFailure::storage(StorageFailure::unexpected(error.text));
    }
    auto list = ReminderListModel::from(record);
    if (!list) throw ListWriteFailure::storage(StorageFailure::unexpected("list record does not parse"));
    return std::move(*list);
}

// A write of one identifier that returns nothing.
Task<void> writeID(StoreProvider provider, const char* word, void (MeetingStore::*method)(const std::string&),
                   const QUuid& id) {
    return detachedOnPool<void>([provider = std::move(provider), word, method, id = Identifiers::lower(id)] {
        const std::shared_ptr<MeetingStore> store = openStore(provider);
        write(*store, word, [&](MeetingStore& s) { ((s).*method)(id); });
    });
}

}  // namespace

ReminderStoreClient ReminderStoreClient::liveValue() {
    return live(MeetingStoreClient::storeProvider());
}

ReminderStoreClient ReminderStoreClient::live(StoreProvider provider) {
    ReminderStoreClient c;
    c.reminders = [provider] { return read<Reminder>(provider, "reminder", &MeetingStore::reminders); };
    c.suggestions = [provider] {
        return read<Suggestion>(provider, "suggestion", &MeetingStore::suggestions);
    };
    c.lists = [provider] { return read<ReminderListModel>(provider, "list", &MeetingStore::lists); };
    c.listSuggestions = [provider] {
        return read<ListSuggestion>(provider, "list suggestion", &MeetingStore::listSuggestions);
    };
    c.moveSuggestions = [provider] {
        return read<MoveSuggestion>(provider, "move suggestion", &MeetingStore::moveSuggestions);
    };
    c.save = [provider](Reminder reminder) {
        return detachedOnPool<Reminder>([provider, draft = reminder.draft()] {
            const std::shared_ptr<MeetingStore> store = openStore(provider);
            return storedReminder(
                write(*store, "save", [&](MeetingStore& s) { return s.saveReminder(draft); }));
        });
    };
    c.accept = [provider](QUuid suggestionID, Reminder reminder) {
        return detachedOnPool<Reminder>(
            [provider, id = Identifiers::lower(suggestionID), draft = reminder.draft()] {
                const std::shared_ptr<MeetingStore> store = openStore(provider);
                return storedReminder(
                    write(*store, "accept", [&](MeetingStore& s) { return s.acceptSuggestion(id, draft); }));
            });
    };
    c.remove = [provider](QUuid id) {
        return writeID(provider, "delete", &MeetingStore::deleteReminder, id);
    };
    c.dismiss = [provider](QUuid id) {
        return writeID(provider, "dismiss", &MeetingStore::dismissSuggestion, id);
    };
    c.deleteList = [provider](QUuid id) {
        return writeID(provider, "delete list", &MeetingStore::deleteList, id);
    };
    c.dismissListSuggestion = [provider](QUuid id) {
        return writeID(provider, "dismiss list suggestion", &MeetingStore::dismissListSuggestion, id);
    };
    c.acceptMove = [provider](QUuid id) {
        return writeID(provider, "accept move", &MeetingStore::acceptMoveSuggestion, id);
    };
    c.dismissMove = [provider](QUuid id) {
        return writeID(provider, "dismiss move", &MeetingStore::dismissMoveSuggestion, id);
    };
    c.saveList = [provider](ReminderListModel list) {
        client_core::ListDraft draft{Identifiers::lower(list.id), list.name, ListColors::raw(list.color),
                                     list.position};
        return detachedOnPool<ReminderListModel>([provider, draft = std::move(draft)] {
            return writeList(provider, "save list", [&](MeetingStore& s) { return s.saveList(draft); });
        });
    };
    c.acceptListSuggestion = [provider](QUuid suggestionID, QUuid listID, std::string name, ListColor color) {
        return detachedOnPool<ReminderListModel>([provider, suggestion = Identifiers::lower(suggestionID),
                                                  list = Identifiers::lower(listID), name = std::move(name),
                                                  color = std::string(ListColors::raw(color))] {
            return writeList(provider, "accept list suggestion", [&](MeetingStore& s) {
                return s.acceptListSuggestion(suggestion, list, name, color);
            });
        });
    };
    return c;
}

namespace {

Reminder placeholderReminder() {
    Reminder r;
    r.id = QUuid::createUuid();
    r.teamID = Team::placeholderID();
    return r;
}

ReminderListModel placeholderList() {
    return ReminderListModel{QUuid::createUuid(), "", ListColor::grafite, 0, 0};
}

}  // namespace

ReminderStoreClient ReminderStoreClient::testValue() {
    using feature::reportIssue;
    ReminderStoreClient c;
    c.reminders = []() -> Task<std::vector<Reminder>> {
        reportIssue("Unimplemented: ReminderStoreClient.reminders");
        co_return std::vector<Reminder>{};
    };
    c.suggestions = []() -> Task<std::vector<Suggestion>> {
        reportIssue("Unimplemented: ReminderStoreClient.suggestions");
        co_return std::vector<Suggestion>{};
    };
    c.save = [](Reminder) -> Task<Reminder> {
        reportIssue("Unimplemented: ReminderStoreClient.save");
        co_return placeholderReminder();
    };
    c.remove = feature::unimplemented<Task<void>(QUuid)>("ReminderStoreClient.delete");
    c.accept = [](QUuid, Reminder) -> Task<Reminder> {
        reportIssue("Unimplemented: ReminderStoreClient.accept");
        co_return placeholderReminder();
    };
    c.dismiss = feature::unimplemented<Task<void>(QUuid)>("ReminderStoreClient.dismiss");
    c.lists = []() -> Task<std::vector<ReminderListModel>> { co_return std::vector<ReminderListModel>{}; };
    c.listSuggestions = []() -> Task<std::vector<ListSuggestion>> {
        co_return std::vector<ListSuggestion>{};
    };
    c.moveSuggestions = []() -> Task<std::vector<MoveSuggestion>> {
        co_return std::vector<MoveSuggestion>{};
    };
    c.saveList = [](ReminderListModel) -> Task<ReminderListModel> {
        reportIssue("Unimplemented: ReminderStoreClient.saveList");
        co_return placeholderList();
    };
    c.deleteList = feature::unimplemented<Task<void>(QUuid)>("ReminderStoreClient.deleteList");
    c.acceptListSuggestion = [](QUuid, QUuid, std::string, ListColor) -> Task<ReminderListModel> {
        reportIssue("Unimplemented: ReminderStoreClient.acceptListSuggestion");
        co_return placeholderList();
    };
    c.dismissListSuggestion =
        feature::unimplemented<Task<void>(QUuid)>("ReminderStoreClient.dismissListSuggestion");
    c.acceptMove = feature::unimplemented<Task<void>(QUuid)>("ReminderStoreClient.acceptMove");
    c.dismissMove = feature::unimplemented<Task<void>(QUuid)>("ReminderStoreClient.dismissMove");
    return c;
}
