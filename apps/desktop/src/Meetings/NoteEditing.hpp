// The editing of a note's text that the meeting and recording pages share: the one write of a note's title
// and notes to the store.
#pragma once

#include "Shared/StorageFailure.hpp"
#include "Storage/MeetingStoreClient.hpp"

#include <feature/date.hpp>
#include <feature/task.hpp>

#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>

namespace NoteEditing {

// A note's text as the store keeps it: the title and notes of one meeting, on the notes version they were
// typed over.
struct Text {
    QUuid meeting;
    std::string title;
    std::string notes;
    std::int64_t version = 0;
    bool operator==(const Text&) const = default;
};

// Writes the text, stamped with its edit time; the store's refusal is given back, never thrown.
feature::Task<std::optional<StorageFailure>> write(MeetingStoreClient store, Text text,
                                                   feature::Date editedAt);

}  // namespace NoteEditing
