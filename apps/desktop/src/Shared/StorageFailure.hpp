// The application's one error for the local store. It carries a message only when no other case fits, so
// features decide by case alone; it describes itself by its case name.
#pragma once

#include <feature/names.hpp>

#include <exception>
#include <string>

class StorageFailure : public std::exception {
  public:
    enum class Case {
        unexpected,
        applicationSupportUnavailable,
        storageUnavailable,
        corrupted,
        diskFull,
        migrationFailed,
        invalidRecord,
        // The store records a migration this build does not know: a newer version wrote it.
        newerVersion,
        // The open store's file was replaced, moved or overwritten: nothing more is written to it.
        fileReplaced
    };

    explicit StorageFailure(Case kind) : case_(kind) {}
    static StorageFailure unexpected(std::string message) {
        StorageFailure failure(Case::unexpected);
        failure.message_ = std::move(message);
        return failure;
    }

    Case kind() const { return case_; }
    // The message of `unexpected`; empty for the other cases.
    const std::string& message() const { return message_; }
    // The case's name; "unexpected" without its message.
    const char* description() const;
    const char* what() const noexcept override { return description(); }

    // The failure of whatever the store or its opening threw: a StorageFailure unchanged, a
    // MeetingStoreError case by case (the message kept only for Unexpected), anything else `unexpected`
    // with its description. Call inside a catch block.
    static StorageFailure fromCurrentException();

    friend bool operator==(const StorageFailure& a, const StorageFailure& b) {
        return a.case_ == b.case_ && (a.case_ != Case::unexpected || a.message_ == b.message_);
    }

  private:
    Case case_;
    std::string message_;
};
FEATURE_NAMES(StorageFailure::Case, unexpected, applicationSupportUnavailable, storageUnavailable, corrupted,
              diskFull, migrationFailed, invalidRecord, newerVersion, fileReplaced)
