// The session the server issued at sign-in and this computer's device identifier, kept across launches in
// the keychain (service "dev.pelmoset.macos", accounts "session" and "device") of the Secret Service. Every
// operation is synchronous, may be called from any thread and fails by throwing: SessionStoreFailure for the
// keychain, StoredSessionUnreadable for a stored session that does not read back.
#pragma once

#include "SyncRecords.hpp"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

class Keychain;

// The keychain's status code for a step that failed: QtKeychain's error number, negated.
struct SessionStoreFailure : std::exception {
    // The status of an operation the keychain does not offer.
    static constexpr std::int32_t kUnimplemented = -4;
    // A device item whose bytes are not UTF-8.
    static constexpr std::int32_t kUndecodable = -26275;
    // No system keychain: no Secret Service on the session bus, none that can be started, or no backend.
    static constexpr std::int32_t kNoKeychain = -25300;
    // The keychain did not answer within Keychain::kCallTimeout.
    static constexpr std::int32_t kTimedOut = -25301;

    // Whether the fault is the computer's keychain itself (missing or not answering), which the person
    // mends by installing or starting one, not by trying again.
    bool isKeychainUnavailable() const { return status == kNoKeychain || status == kTimedOut; }

    explicit SessionStoreFailure(std::int32_t status) : status(status) {}

    std::int32_t status;

    const char* what() const noexcept override { return "session store failure"; }
    friend bool operator==(const SessionStoreFailure& a, const SessionStoreFailure& b) {
        return a.status == b.status;
    }
};

// The stored session is not a JSON object with the texts "sessionId" and "deviceId". The item stays as it
// is until a save replaces it or a clear removes it.
struct StoredSessionUnreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SessionStoreClient {
    static constexpr const char* kKey = "sessionStore";
    using Session = client_core::Session;

    // The stored session; none when no session is stored.
    std::function<std::optional<Session>()> load;
    // Replaces the stored session.
    std::function<void(Session session)> save;
    // Removes the stored session; the device identifier stays.
    std::function<void()> clear;
    // This computer's device identifier, made and stored on first use.
    std::function<std::string()> deviceID;

    // The process's keychain for "dev.pelmoset.macos", with its log lines in "session".
    static SessionStoreClient liveValue();
    // The same over a given keychain; `deviceID` is made under a lock of this value.
    static SessionStoreClient live(Keychain& keychain);
    // Every operation reports itself; then `load` answers none, `deviceID` empty text, and `save` and `clear`
    // fail with kUnimplemented.
    static SessionStoreClient testValue();
};
