// The person's reminder lists and the server's two offers about lists, read from the core's records, and
// the error of a list write.
#pragma once

#include "Shared/ListColor.hpp"
#include "Shared/StorageFailure.hpp"
#include "StoreRecords.hpp"

#include <QUuid>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

struct ReminderListModel {
    QUuid id;
    std::string name;  // exactly as stored
    ListColor color = ListColor::jacinto;
    double position = 0;  // the core returns lists in this order
    std::int64_t openCount = 0;

    // None when the id is no UUID or the colour no raw colour text.
    static std::optional<ReminderListModel> from(const client_core::ListRecord& record);

    friend bool operator==(const ReminderListModel&, const ReminderListModel&) = default;
};

// An offer to make a list out of reminders that share a subject.
struct ListSuggestion {
    QUuid id;
    std::string name;
    ListColor color = ListColor::jacinto;
    std::int64_t itemCount = 0;

    static std::optional<ListSuggestion> from(const client_core::ListSuggestionRecord& record);

    friend bool operator==(const ListSuggestion&, const ListSuggestion&) = default;
};

// An offer to move an open reminder without a list into a list.
struct MoveSuggestion {
    QUuid id;
    QUuid reminderID;
    QUuid listID;

    static std::optional<MoveSuggestion> from(const client_core::MoveSuggestionRecord& record);

    friend bool operator==(const MoveSuggestion&, const MoveSuggestion&) = default;
};

class ListWriteFailure : public std::exception {
  public:
    enum class Case { storage, nameTaken };

    static ListWriteFailure storage(StorageFailure failure) { return ListWriteFailure(std::move(failure)); }
    static ListWriteFailure nameTaken() { return ListWriteFailure(); }

    Case kind() const { return case_; }
    // The store's failure (storage only).
    const StorageFailure& failure() const { return failure_; }
    const char* what() const noexcept override;

    friend bool operator==(const ListWriteFailure& a, const ListWriteFailure& b) {
        return a.case_ == b.case_ && (a.case_ != Case::storage || a.failure_ == b.failure_);
    }

  private:
    ListWriteFailure() : case_(Case::nameTaken), failure_(StorageFailure::Case::unexpected) {}
    explicit ListWriteFailure(StorageFailure failure) : case_(Case::storage), failure_(std::move(failure)) {}

    Case case_;
    StorageFailure failure_;
};

std::string describe(const ReminderListModel& list);
std::string describe(const ListWriteFailure& failure);
