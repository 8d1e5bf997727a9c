#include "Meetings/NoteEditing.hpp"

#include <feature/attempt.hpp>

#include <utility>

namespace NoteEditing {

feature::Task<std::optional<StorageFailure>> write(MeetingStoreClient store, Text text,
                                                   feature::Date editedAt) {
    auto call = store.updateNotes(text.meeting, std::move(text.title), std::move(text.notes), editedAt,
                                  text.version);
    co_return co_await feature::attempt<StorageFailure>(std::move(call));
}

}  // namespace NoteEditing
