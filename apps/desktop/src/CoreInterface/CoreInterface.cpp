#include "CoreInterface.hpp"

#include "CoreListeners.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace client_core {

namespace {

std::string describe(CoreInterfaceError::Kind kind, const std::string& message) {
    using K = CoreInterfaceError::Kind;
    switch (kind) {
        case K::corePanic:
            return message;
        case K::bufferOverflow:
            return "Reading the requested value would read past the end of the buffer";
        case K::incompleteData:
            return "The buffer still has data after lifting its containing value";
        case K::unexpectedOptionalTag:
            return "Unexpected optional tag; should be 0 or 1";
        case K::unexpectedEnumCase:
            return "Raw enum value doesn't match any cases";
        case K::unexpectedNullPointer:
            return "Raw pointer value was null";
        case K::unexpectedCoreCallStatusCode:
            return "Unexpected call status code from the core";
        case K::unexpectedCoreCallError:
            return "CALL_ERROR but no errorClass specified";
        case K::unexpectedStaleHandle:
            return "The object in the handle map has been dropped already";
    }
    return message;
}

const CoreEntryPoints kLibraryEntries{};
std::atomic<const CoreEntryPoints*> current_entries{&kLibraryEntries};

}  // namespace

CoreInterfaceError::CoreInterfaceError(Kind kind, std::string message)
    : kind_(kind), message_(std::move(message)), description_(describe(kind_, message_)) {}

CoreInterfaceError CoreInterfaceError::of(const core_export::codec::DecodeError& error) {
    using D = core_export::codec::DecodeError::Kind;
    switch (error.kind) {
        case D::IncompleteData:
            return of(Kind::incompleteData);
        case D::UnexpectedOptionalTag:
            return of(Kind::unexpectedOptionalTag);
        case D::UnexpectedEnumCase:
            return of(Kind::unexpectedEnumCase);
        // The core never writes a negative count or a time beyond the application's range; such a buffer
        // is read as one that ends too early.
        case D::BufferOverflow:
        case D::NegativeCount:
        case D::OutOfRange:
        case D::UnexpectedBoolean:
        case D::InvalidUtf8:
            return of(Kind::bufferOverflow);
    }
    return of(Kind::bufferOverflow);
}

void fatalError(std::string_view text) {
    std::fprintf(stderr, "Fatal error: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    std::abort();
}

const CoreEntryPoints& coreEntryPoints() {
    return *current_entries.load(std::memory_order_acquire);
}

void setCoreEntryPoints(const CoreEntryPoints& entries) {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<CoreEntryPoints>> kept;  // every table stays valid for late readers
    std::lock_guard lock(mutex);
    kept.push_back(std::make_unique<CoreEntryPoints>(entries));
    current_entries.store(kept.back().get(), std::memory_order_release);
}

// ----- The check -----

namespace {

using Checksum = std::uint16_t (*CoreEntryPoints::*)(void);
struct Expected {
    Checksum entry;
    std::uint16_t value;
};

#define CORE_CHECK(field, constant)                                          \
    Expected {                                                               \
        &CoreEntryPoints::checksum_##field, core_export::checksums::constant \
    }
#define CORE_CHECK_OP(op) CORE_CHECK(op, op)

// The order of the check: the free functions, AccountApi's methods in alphabetical order, LiveStatusListener,
// MeetingStore's meeting, reminder and list methods (each group alphabetical), MeetingSync's methods in
// alphabetical order, RemoteStatusListener's in table order, TranscriptListener, then the constructors.
const Expected kChecksums[] = {
    CORE_CHECK_OP(core_version),
    CORE_CHECK_OP(new_id),
    CORE_CHECK_OP(wait_for_core_threads),
    CORE_CHECK_OP(end_every_call),
    CORE_CHECK_OP(account_api_accept_invitation),
    CORE_CHECK_OP(account_api_accept_invitation_by_id),
    CORE_CHECK_OP(account_api_cancel_invitation),
    CORE_CHECK_OP(account_api_create_folder),
    CORE_CHECK_OP(account_api_create_team),
    CORE_CHECK_OP(account_api_decline_invitation),
    CORE_CHECK_OP(account_api_delete_account),
    CORE_CHECK_OP(account_api_delete_folder),
    CORE_CHECK_OP(account_api_delete_meeting),
    CORE_CHECK_OP(account_api_delete_team),
    CORE_CHECK_OP(account_api_deletion_preview),
    CORE_CHECK_OP(account_api_invite),
    CORE_CHECK_OP(account_api_leave_team),
    CORE_CHECK_OP(account_api_me),
    CORE_CHECK_OP(account_api_preview_invitation),
    CORE_CHECK_OP(account_api_preview_sign_in_code),
    CORE_CHECK_OP(account_api_redeem_sign_in_code),
    CORE_CHECK_OP(account_api_remove_member),
    CORE_CHECK_OP(account_api_rename),
    CORE_CHECK_OP(account_api_resend_invitation),
    CORE_CHECK_OP(account_api_revoke_session),
    CORE_CHECK_OP(account_api_rotate_team_link),
    CORE_CHECK_OP(account_api_sessions),
    CORE_CHECK_OP(account_api_set_role),
    CORE_CHECK_OP(account_api_set_team_link),
    CORE_CHECK_OP(account_api_sign_in),
    CORE_CHECK_OP(account_api_sign_out),
    CORE_CHECK_OP(account_api_team_people),
    CORE_CHECK_OP(account_api_update_device),
    CORE_CHECK_OP(account_api_update_folder),
    CORE_CHECK_OP(account_api_update_team),
    CORE_CHECK_OP(live_status_listener_live_status),
    CORE_CHECK_OP(meeting_store_account),
    CORE_CHECK_OP(meeting_store_adopt),
    CORE_CHECK_OP(meeting_store_begin),
    CORE_CHECK_OP(meeting_store_check_integrity),
    CORE_CHECK_OP(meeting_store_delete),
    CORE_CHECK_OP(meeting_store_ended_at_open),
    CORE_CHECK_OP(meeting_store_enhanced_note),
    CORE_CHECK_OP(meeting_store_folders),
    CORE_CHECK_OP(meeting_store_kept_damaged_file),
    CORE_CHECK_OP(meeting_store_list),
    CORE_CHECK_OP(meeting_store_list_by_ids),
    CORE_CHECK_OP(meeting_store_list_newest),
    CORE_CHECK_OP(meeting_store_newer_notes),
    CORE_CHECK_OP(meeting_store_pending_by_team),
    CORE_CHECK_OP(meeting_store_place),
    CORE_CHECK_OP(meeting_store_remove_folder),
    CORE_CHECK_OP(meeting_store_replace_folders),
    CORE_CHECK_OP(meeting_store_replace_teams),
    CORE_CHECK_OP(meeting_store_save),
    CORE_CHECK_OP(meeting_store_teams),
    CORE_CHECK_OP(meeting_store_transcript),
    CORE_CHECK_OP(meeting_store_update_enhanced),
    CORE_CHECK_OP(meeting_store_update_notes),
    CORE_CHECK_OP(meeting_store_upsert_folder),
    CORE_CHECK_OP(meeting_store_wipe),
    CORE_CHECK_OP(meeting_store_accept_suggestion),
    CORE_CHECK_OP(meeting_store_delete_reminder),
    CORE_CHECK_OP(meeting_store_dismiss_suggestion),
    CORE_CHECK_OP(meeting_store_list_suggestions),
    CORE_CHECK_OP(meeting_store_lists),
    CORE_CHECK_OP(meeting_store_move_suggestions),
    CORE_CHECK_OP(meeting_store_reminders),
    CORE_CHECK_OP(meeting_store_save_reminder),
    CORE_CHECK_OP(meeting_store_suggestions),
    CORE_CHECK_OP(meeting_store_accept_list_suggestion),
    CORE_CHECK_OP(meeting_store_accept_move_suggestion),
    CORE_CHECK_OP(meeting_store_delete_list),
    CORE_CHECK_OP(meeting_store_dismiss_list_suggestion),
    CORE_CHECK_OP(meeting_store_dismiss_move_suggestion),
    CORE_CHECK_OP(meeting_store_save_list),
    CORE_CHECK_OP(meeting_sync_end_meeting),
    CORE_CHECK_OP(meeting_sync_load_resumptions),
    CORE_CHECK_OP(meeting_sync_load_transcript),
    CORE_CHECK_OP(meeting_sync_push_audio),
    CORE_CHECK_OP(meeting_sync_resume_meeting),
    CORE_CHECK_OP(meeting_sync_retry_enhance),
    CORE_CHECK_OP(meeting_sync_set_session),
    CORE_CHECK_OP(meeting_sync_start_meeting),
    CORE_CHECK_OP(meeting_sync_sync_now),
    CORE_CHECK_OP(meeting_sync_unwatch_meeting),
    CORE_CHECK_OP(meeting_sync_watch_meeting),
    CORE_CHECK_OP(remote_status_listener_status_changed),
    CORE_CHECK_OP(remote_status_listener_meetings_changed),
    CORE_CHECK_OP(remote_status_listener_notes_conflicted),
    CORE_CHECK_OP(remote_status_listener_enhanced_conflicted),
    CORE_CHECK_OP(remote_status_listener_transcript_replaced),
    CORE_CHECK_OP(remote_status_listener_enhanced_notes_changed),
    CORE_CHECK_OP(remote_status_listener_meeting_retitled),
    CORE_CHECK_OP(remote_status_listener_folders_changed),
    CORE_CHECK_OP(remote_status_listener_reminders_changed),
    CORE_CHECK_OP(remote_status_listener_pull_refused),
    CORE_CHECK_OP(remote_status_listener_store_full),
    CORE_CHECK_OP(transcript_listener_line),
    CORE_CHECK_OP(account_api_new),
    CORE_CHECK_OP(meeting_store_new),
    CORE_CHECK_OP(meeting_sync_new),
};
static_assert(std::size(kChecksums) == 102, "the interface has 102 checksums");

#undef CORE_CHECK_OP
#undef CORE_CHECK

std::once_flag check_once;
std::atomic<int> check_result{-1};

}  // namespace

CoreCheckResult checkCoreInterface() {
    const CoreEntryPoints& entries = coreEntryPoints();
    if (entries.contract_version() != core_export::abi::kContractVersion)
        return CoreCheckResult::contractMismatch;
    for (const Expected& expected : kChecksums)
        if ((entries.*(expected.entry))() != expected.value) return CoreCheckResult::checksumMismatch;
    entries.live_status_listener_init_callbacks(&liveStatusListenerTable());
    entries.remote_status_listener_init_callbacks(&remoteStatusListenerTable());
    entries.transcript_listener_init_callbacks(&transcriptListenerTable());
    return CoreCheckResult::ok;
}

void ensureClientCoreInitialized() {
    int result = check_result.load(std::memory_order_acquire);
    if (result < 0) {
        std::call_once(check_once, [] {
            check_result.store(static_cast<int>(checkCoreInterface()), std::memory_order_release);
        });
        result = check_result.load(std::memory_order_acquire);
    }
    switch (static_cast<CoreCheckResult>(result)) {
        case CoreCheckResult::ok:
            return;
        case CoreCheckResult::contractMismatch:
            fatalError(
                "The contract version of the core interface does not match the core library. Clean the "
                "project "
                "and rebuild it.");
        case CoreCheckResult::checksumMismatch:
            fatalError(
                "The API checksums of the core interface do not match the core library. Clean the project "
                "and "
                "rebuild it.");
    }
}

// ----- Buffers -----

namespace interface_detail {

void freeBuffer(CoreBuffer buffer) {
    if (buffer.data == nullptr && buffer.capacity == 0 && buffer.len == 0)
        return;  // the caller's placeholder
    ensureClientCoreInitialized();
    CoreCallStatus status{0, {0, 0, nullptr}};
    coreEntryPoints().buffer_free(buffer, &status);
    if (status.code != CORE_CALL_SUCCESS) fatalError("A core buffer could not be released");
}

}  // namespace interface_detail

std::string liftText(CoreBuffer buffer) {
    std::string text;
    if (buffer.data != nullptr)
        text = core_export::codec::repair_utf8(buffer.data, static_cast<std::size_t>(buffer.len));
    interface_detail::freeBuffer(buffer);
    return text;
}

CoreBuffer lowerBytes(const std::uint8_t* data, std::size_t len) {
    if (len > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        fatalError("A value of more than 2147483647 bytes cannot cross the core interface");
    ensureClientCoreInitialized();
    CoreCallStatus status{0, {0, 0, nullptr}};
    const CoreBuffer buffer =
        coreEntryPoints().buffer_from_bytes(CoreForeignBytes{static_cast<std::int32_t>(len), data}, &status);
    if (status.code != CORE_CALL_SUCCESS) fatalError("A core buffer could not be made");
    return buffer;
}

// ----- Free functions -----

std::string newId() {
    return liftText(coreCall([](CoreCallStatus* s) { return coreEntryPoints().new_id(s); }));
}

std::string coreVersion() {
    return liftText(coreCall([](CoreCallStatus* s) { return coreEntryPoints().core_version(s); }));
}

bool waitForCoreThreads(std::chrono::milliseconds timeout) {
    const auto ms = static_cast<std::uint32_t>(std::clamp<std::int64_t>(timeout.count(), 0, UINT32_MAX));
    return coreCall([ms](CoreCallStatus* s) { return coreEntryPoints().wait_for_core_threads(ms, s); }) != 0;
}

void endEveryCall() {
    coreCall([](CoreCallStatus* s) { coreEntryPoints().end_every_call(s); });
}

bool parseUuid(std::string_view text, Uuid& out) {
    if (text.size() != 36) return false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < 36; ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
            continue;
        }
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return false;
        if (at % 2 == 0)
            out[at / 2] = static_cast<std::uint8_t>(v << 4);
        else
            out[at / 2] = static_cast<std::uint8_t>(out[at / 2] | v);
        ++at;
    }
    return true;
}

Uuid newUuid() {
    const std::string text = newId();
    Uuid uuid{};
    if (!parseUuid(text, uuid)) fatalError("The core's new identifier is no UUID: " + text);
    return uuid;
}

std::function<Uuid()> uuidGenerator() {
    return [] { return newUuid(); };
}

}  // namespace client_core
