#include "core_export/listeners.hpp"

namespace client_core::core_export::listeners {

void check_callback(CoreCallStatus& status) {
    if (status.code == CORE_CALL_SUCCESS) return;
    std::string reason;
    if (status.code != CORE_CALL_ERROR && frame::buffer_fault(status.error_buf) == nullptr) {
        const auto bytes = frame::bytes_of(status.error_buf);
        reason = codec::repair_utf8(bytes.data(), bytes.size());
    }
    if (frame::buffer_fault(status.error_buf) == nullptr) frame::release_buffer(status.error_buf);
    if (status.code == CORE_CALL_ERROR)
        throw frame::Failure("Callback interface method returned unexpected error");
    throw frame::Failure("Callback interface failure: " + reason);
}

void RemoteStatusProxy::status_changed(sync::worker::RemoteStatus status) {
    call_remote_status_listener_status_changed(handle_, status);
}
void RemoteStatusProxy::meetings_changed(const std::vector<std::string>& ids) {
    call_remote_status_listener_meetings_changed(handle_, ids);
}
void RemoteStatusProxy::notes_conflicted(const std::string& meeting_id,
                                         const std::optional<std::string>& editor_id,
                                         const std::optional<std::string>& editor_name) {
    call_remote_status_listener_notes_conflicted(handle_, meeting_id, editor_id, editor_name);
}
void RemoteStatusProxy::enhanced_conflicted(const std::string& meeting_id,
                                            const std::optional<std::string>& editor_id,
                                            const std::optional<std::string>& editor_name) {
    call_remote_status_listener_enhanced_conflicted(handle_, meeting_id, editor_id, editor_name);
}
void RemoteStatusProxy::transcript_replaced(const std::string& meeting_id) {
    call_remote_status_listener_transcript_replaced(handle_, meeting_id);
}
void RemoteStatusProxy::enhanced_notes_changed(const std::string& meeting_id) {
    call_remote_status_listener_enhanced_notes_changed(handle_, meeting_id);
}
void RemoteStatusProxy::meeting_retitled(const std::string& meeting_id) {
    call_remote_status_listener_meeting_retitled(handle_, meeting_id);
}
void RemoteStatusProxy::folders_changed() {
    call_remote_status_listener_folders_changed(handle_);
}
void RemoteStatusProxy::reminders_changed(const std::vector<std::string>& suggested_meeting_ids) {
    call_remote_status_listener_reminders_changed(handle_, suggested_meeting_ids);
}

void RemoteStatusProxy::pull_refused(sync::worker::PulledList list, bool refused) {
    call_remote_status_listener_pull_refused(handle_, list, refused);
}
void RemoteStatusProxy::store_full(bool full) {
    call_remote_status_listener_store_full(handle_, full);
}

void TranscriptProxy::line(const meetings::TranscriptLine& line) {
    call_transcript_listener_line(handle_, line);
}

void LiveStatusProxy::live_status(const std::string& meeting_id, live::LiveStatus status) {
    call_live_status_listener_live_status(handle_, meeting_id, status);
}

}  // namespace client_core::core_export::listeners
