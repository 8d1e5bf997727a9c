// The one client through which the application reads and writes reminders, suggestions, lists and the
// offers about lists in the core's local store. Each operation runs its one core call detached on the
// worker pool (the caller's cancellation stops nothing), converts what comes back, and fails only with a
// StorageFailure, or a ListWriteFailure for the two list writes, logging each failure in "storage" except a
// taken list name and a returned record that does not convert. The client does not order its calls:
// ReminderWriteOrder does.
#pragma once

#include "Shared/Reminder.hpp"
#include "Shared/ReminderListModel.hpp"
#include "Storage/MeetingStoreClient.hpp"

#include <feature/task.hpp>

#include <QUuid>

#include <functional>
#include <string>
#include <vector>

struct ReminderStoreClient {
    template <class T>
    using Task = feature::Task<T>;

    std::function<Task<std::vector<Reminder>>()> reminders;
    std::function<Task<std::vector<Suggestion>>()> suggestions;
    std::function<Task<Reminder>(Reminder reminder)> save;  // the reminder as stored
    std::function<Task<void>(QUuid id)> remove;             // "delete": a keyword in C++
    std::function<Task<Reminder>(QUuid suggestionID, Reminder reminder)> accept;
    std::function<Task<void>(QUuid suggestionID)> dismiss;
    std::function<Task<std::vector<ReminderListModel>>()> lists;
    std::function<Task<std::vector<ListSuggestion>>()> listSuggestions;
    std::function<Task<std::vector<MoveSuggestion>>()> moveSuggestions;
    std::function<Task<ReminderListModel>(ReminderListModel list)> saveList;
    std::function<Task<void>(QUuid id)> deleteList;
    std::function<Task<ReminderListModel>(QUuid suggestionID, QUuid listID, std::string name,
                                          ListColor color)>
        acceptListSuggestion;
    std::function<Task<void>(QUuid suggestionID)> dismissListSuggestion;
    std::function<Task<void>(QUuid id)> acceptMove;
    std::function<Task<void>(QUuid id)> dismissMove;

    // Every operation over the store that `provider` gives.
    static ReminderStoreClient live(StoreProvider provider);
    // Over the process's one store provider.
    static ReminderStoreClient liveValue();
    // Every operation but lists, listSuggestions and moveSuggestions reports "ReminderStoreClient.<name>";
    // all answer placeholders.
    static ReminderStoreClient testValue();
};
