#include "Meetings/NoteEditing.hpp"

#include <utility>

namespace NoteEditing {

feature::Task<std::optional<StorageFailure>> write(MeetingStoreClient store, Text text,
                                                   feature::Date editedAt) {
    std::optional<StorageFailure> failure;
    try {
        co_await store.updateNotes(text.meeting, std::move(text.title), std::move(text.notes), editedAt,
                                   text.version);
    } catch (const StorageFailure& e) {
        failure = e;
    }
    co_return failure;
}

}  // namespace NoteEditing
