#include "MeetingStore.hpp"

#include "CoreCalls.hpp"

#include <algorithm>
#include <utility>

namespace client_core {

MeetingStore::MeetingStore(const std::string& path) : handle_(calls::meeting_store_new(path)) {}

MeetingStore::~MeetingStore() {
    if (handle_ != 0) calls::meeting_store_free(handle_);
}

std::uint64_t MeetingStore::cloneHandle() const {
    return calls::meeting_store_clone(handle_);
}

// Each method: a new reference for the call (the core takes it over), then the arguments in order.

std::optional<LocalAccount> MeetingStore::account() {
    return calls::meeting_store_account(cloneHandle());
}
bool MeetingStore::adopt(const LocalAccount& account) {
    return calls::meeting_store_adopt(cloneHandle(), account);
}
void MeetingStore::begin(const std::string& id, const std::string& title, const utils::Timestamp& startedAt,
                         const std::string& teamId, std::optional<std::int16_t> utcOffsetMinutes) {
    calls::meeting_store_begin(cloneHandle(), id, title, startedAt, teamId, utcOffsetMinutes);
}
void MeetingStore::deleteMeeting(const std::string& id) {
    calls::meeting_store_delete(cloneHandle(), id);
}
std::optional<EnhancedNote> MeetingStore::enhancedNote(const std::string& meetingId) {
    return calls::meeting_store_enhanced_note(cloneHandle(), meetingId);
}
std::vector<RemoteFolder> MeetingStore::folders() {
    return calls::meeting_store_folders(cloneHandle());
}
std::optional<std::string> MeetingStore::keptDamagedFile() {
    return calls::meeting_store_kept_damaged_file(cloneHandle());
}

std::optional<std::string> MeetingStore::checkIntegrity() {
    return calls::meeting_store_check_integrity(cloneHandle());
}
std::vector<std::string> MeetingStore::endedAtOpen() {
    return calls::meeting_store_ended_at_open(cloneHandle());
}
std::vector<MeetingRecord> MeetingStore::list() {
    return calls::meeting_store_list(cloneHandle());
}
std::vector<MeetingRecord> MeetingStore::listByIds(const std::vector<std::string>& ids) {
    return calls::meeting_store_list_by_ids(cloneHandle(), ids);
}

std::vector<MeetingRecord> MeetingStore::listNewest(std::uint32_t count) {
    return calls::meeting_store_list_newest(cloneHandle(), count);
}
std::optional<NotesCopy> MeetingStore::newerNotes(const std::string& id, std::int64_t shownVersion) {
    return calls::meeting_store_newer_notes(cloneHandle(), id, shownVersion);
}
std::vector<TeamCount> MeetingStore::pendingByTeam() {
    return calls::meeting_store_pending_by_team(cloneHandle());
}
bool MeetingStore::place(const std::string& id, const std::string& teamId,
                         const std::optional<std::string>& folderId) {
    return calls::meeting_store_place(cloneHandle(), id, teamId, folderId);
}
void MeetingStore::removeFolder(const std::string& id) {
    calls::meeting_store_remove_folder(cloneHandle(), id);
}
bool MeetingStore::replaceFolders(const std::vector<RemoteFolder>& newFolders) {
    return calls::meeting_store_replace_folders(cloneHandle(), newFolders);
}
std::uint32_t MeetingStore::replaceTeams(const std::vector<RemoteTeam>& newTeams) {
    return calls::meeting_store_replace_teams(cloneHandle(), newTeams);
}
void MeetingStore::save(const MeetingRecord& meeting) {
    calls::meeting_store_save(cloneHandle(), meeting);
}
std::vector<RemoteTeam> MeetingStore::teams() {
    return calls::meeting_store_teams(cloneHandle());
}
std::vector<TranscriptLine> MeetingStore::transcript(const std::string& meetingId) {
    return calls::meeting_store_transcript(cloneHandle(), meetingId);
}
void MeetingStore::updateEnhanced(const std::string& id, const std::string& body,
                                  const utils::Timestamp& editedAt, std::int64_t baseVersion) {
    calls::meeting_store_update_enhanced(cloneHandle(), id, body, editedAt, baseVersion);
}
void MeetingStore::updateNotes(const std::string& id, const std::string& title, const std::string& notes,
                               const utils::Timestamp& editedAt, std::int64_t baseVersion) {
    calls::meeting_store_update_notes(cloneHandle(), id, title, notes, editedAt, baseVersion);
}
void MeetingStore::upsertFolder(const RemoteFolder& folder) {
    calls::meeting_store_upsert_folder(cloneHandle(), folder);
}
void MeetingStore::wipe() {
    calls::meeting_store_wipe(cloneHandle());
}
ReminderRecord MeetingStore::acceptSuggestion(const std::string& suggestionId, const ReminderDraft& draft) {
    return calls::meeting_store_accept_suggestion(cloneHandle(), suggestionId, draft);
}
void MeetingStore::deleteReminder(const std::string& id) {
    calls::meeting_store_delete_reminder(cloneHandle(), id);
}
void MeetingStore::dismissSuggestion(const std::string& suggestionId) {
    calls::meeting_store_dismiss_suggestion(cloneHandle(), suggestionId);
}
std::vector<ListSuggestionRecord> MeetingStore::listSuggestions() {
    return calls::meeting_store_list_suggestions(cloneHandle());
}
std::vector<ListRecord> MeetingStore::lists() {
    return calls::meeting_store_lists(cloneHandle());
}
std::vector<MoveSuggestionRecord> MeetingStore::moveSuggestions() {
    return calls::meeting_store_move_suggestions(cloneHandle());
}
std::vector<ReminderRecord> MeetingStore::reminders() {
    return calls::meeting_store_reminders(cloneHandle());
}
ReminderRecord MeetingStore::saveReminder(const ReminderDraft& draft) {
    return calls::meeting_store_save_reminder(cloneHandle(), draft);
}
std::vector<SuggestionRecord> MeetingStore::suggestions() {
    return calls::meeting_store_suggestions(cloneHandle());
}
ListRecord MeetingStore::acceptListSuggestion(const std::string& suggestionId, const std::string& listId,
                                              const std::string& name, const std::string& color) {
    return calls::meeting_store_accept_list_suggestion(cloneHandle(), suggestionId, listId, name, color);
}
void MeetingStore::acceptMoveSuggestion(const std::string& id) {
    calls::meeting_store_accept_move_suggestion(cloneHandle(), id);
}
void MeetingStore::deleteList(const std::string& id) {
    calls::meeting_store_delete_list(cloneHandle(), id);
}
void MeetingStore::dismissListSuggestion(const std::string& suggestionId) {
    calls::meeting_store_dismiss_list_suggestion(cloneHandle(), suggestionId);
}
void MeetingStore::dismissMoveSuggestion(const std::string& id) {
    calls::meeting_store_dismiss_move_suggestion(cloneHandle(), id);
}
ListRecord MeetingStore::saveList(const ListDraft& draft) {
    return calls::meeting_store_save_list(cloneHandle(), draft);
}

}  // namespace client_core

namespace client_core {

namespace {

// The list a call of the core's encoded: `call` is given the status and returns the buffer.
template <typename Call>
MeetingList liftedList(Call call) {
    ensureClientCoreInitialized();
    CoreCallStatus status{0, {0, 0, nullptr}};
    const CoreBuffer raw = call(&status);
    checkCoreCallStatus<MeetingStoreError>(status);
    return MeetingList::lift(raw, MeetingList::Texts::checkedByTheCore);
}

}  // namespace

// A substitute without a handle answers through its own list(), listNewest() and listByIds().
MeetingList MeetingStore::listed() {
    if (handle_ == 0) return MeetingList::holding(list());
    return liftedList([&](CoreCallStatus* s) { return coreEntryPoints().meeting_store_list(cloneHandle(), s); });
}

MeetingList MeetingStore::listedNewest(std::uint32_t count) {
    if (handle_ == 0) return MeetingList::holding(listNewest(count));
    return liftedList(
        [&](CoreCallStatus* s) { return coreEntryPoints().meeting_store_list_newest(cloneHandle(), count, s); });
}

MeetingList MeetingStore::listedByIds(const std::vector<std::string>& ids) {
    if (handle_ == 0) return MeetingList::holding(listByIds(ids));
    return liftedList([&](CoreCallStatus* s) {
        const std::uint64_t self = cloneHandle();
        return coreEntryPoints().meeting_store_list_by_ids(self, lowerValue(ids), s);
    });
}

MeetingList MeetingList::lift(CoreBuffer buffer, Texts texts) {
    namespace codec = core_export::codec;
    MeetingList list;
    list.buffer_ = buffer;  // freed by the list, also when the read below fails
    // Every record takes at least the bytes of an empty one, so the count reserves no more than fit.
    static const std::size_t least = codec::encoded_size(MeetingView{}, codec::Side::App);
    try {
        codec::Reader r(buffer.data, static_cast<std::size_t>(buffer.len), codec::Side::App);
        r.keep_repairs_in(&list.repairs_);
        if (texts == Texts::checkedByTheCore) r.take_checked_texts();
        const std::size_t n = r.count();
        list.views_.reserve(std::min(n, r.remaining() / least));
        for (std::size_t i = 0; i < n; ++i) list.views_.push_back(codec::get<MeetingView>(r));
        r.finish();
    } catch (const codec::DecodeError& e) {
        throw interface_detail::readFailure(e);
    }
    return list;
}

MeetingList MeetingList::holding(std::vector<MeetingRecord> records) {
    MeetingList list;
    list.held_ = std::move(records);
    list.views_.reserve(list.held_.size());
    const auto view = [](const std::optional<std::string>& s) {
        return s ? std::optional<std::string_view>(*s) : std::nullopt;
    };
    for (const MeetingRecord& r : list.held_) {
        MeetingView v{r.id,
                      r.title,
                      r.started_at,
                      r.ended_at,
                      r.duration,
                      r.notes,
                      r.team_id,
                      view(r.folder_id),
                      r.notes_version,
                      std::nullopt,
                      view(r.last_edited_by),
                      view(r.last_edited_by_name),
                      r.utc_offset_minutes};
        if (r.recorded_by)
            v.recorded_by = meetings::RecorderView{view(r.recorded_by->person_id), r.recorded_by->name,
                                                   r.recorded_by->color};
        list.views_.push_back(v);
    }
    return list;
}

MeetingList::MeetingList(MeetingList&& other) noexcept
    : buffer_(std::exchange(other.buffer_, CoreBuffer{0, 0, nullptr})),
      repairs_(std::move(other.repairs_)),
      held_(std::move(other.held_)),
      views_(std::move(other.views_)) {}

MeetingList& MeetingList::operator=(MeetingList&& other) noexcept {
    if (this != &other) {
        release();
        buffer_ = std::exchange(other.buffer_, CoreBuffer{0, 0, nullptr});
        repairs_ = std::move(other.repairs_);
        held_ = std::move(other.held_);
        views_ = std::move(other.views_);
    }
    return *this;
}

MeetingList::~MeetingList() {
    release();
}

void MeetingList::release() {
    views_.clear();
    interface_detail::freeBuffer(std::exchange(buffer_, CoreBuffer{0, 0, nullptr}));
}

std::vector<MeetingRecord> MeetingList::records() const {
    std::vector<MeetingRecord> out;
    out.reserve(views_.size());
    for (const MeetingView& v : views_) out.push_back(v.record());
    return out;
}

}  // namespace client_core
