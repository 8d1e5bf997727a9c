// The application's handle on the core's local store: meetings with their notes, AI notes and transcripts,
// the account this computer's data belongs to, teams and folders, reminders, suggestions and lists. Every
// method is one blocking call into the core on the caller's thread.
#pragma once

#include "CoreInterface.hpp"
#include "MeetingList.hpp"
#include "StoreRecords.hpp"
#include "SyncRecords.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace client_core {

// The 36 methods, for substitutes of the store object. The meeting methods throw MeetingStoreError, the
// reminder and list methods ReminderError, when the store refuses or fails; both throw CoreInterfaceError
// when the core or the interface fails otherwise. Identifiers cross in the letter case given.
class MeetingStoreProtocol {
  public:
    virtual ~MeetingStoreProtocol() = default;

    // ----- Meetings, the account, teams and folders -----
    virtual std::optional<LocalAccount> account() = 0;
    // Keeps the signed-in account: false when the same person is stored (only updated), true when another
    // person's or no account was stored and the local data was erased first.
    virtual bool adopt(const LocalAccount& account) = 0;
    // A new meeting that is recording.
    virtual void begin(const std::string& id, const std::string& title, const utils::Timestamp& startedAt,
                       const std::string& teamId, std::optional<std::int16_t> utcOffsetMinutes) = 0;
    // Removes the meeting, its lines and any audio left from this computer. (The interface's `delete`.)
    virtual void deleteMeeting(const std::string& id) = 0;
    virtual std::optional<EnhancedNote> enhancedNote(const std::string& meetingId) = 0;
    // In name order.
    virtual std::vector<RemoteFolder> folders() = 0;
    // The path the store's damaged file was kept under when opening it set that file aside; else none.
    virtual std::optional<std::string> keptDamagedFile() = 0;
    // Runs the integrity check the open left for later (a store that only read at its open checks later);
    // the path a damaged file was kept under when it was set aside after the open, reported once.
    virtual std::optional<std::string> checkIntegrity() = 0;
    // The meetings that opening the store ended because a previous run left them recording, in the order
    // they were started.
    virtual std::vector<std::string> endedAtOpen() = 0;
    // The meetings that no longer record.
    virtual std::vector<MeetingRecord> list() = 0;
    // The first `count` meetings of `list`, in its order: what a list shows first, read without the rest.
    virtual std::vector<MeetingRecord> listNewest(std::uint32_t count) = 0;
    // The meetings of `list` among `ids`, in its order, each once: a batch read without the rest.
    virtual std::vector<MeetingRecord> listByIds(const std::vector<std::string>& ids) = 0;
    // The title and notes someone else wrote after `shownVersion`, the version the app shows, for the app
    // to show instead. None while a local edit waits to be sent: its answer brings the next copy.
    virtual std::optional<NotesCopy> newerNotes(const std::string& id, std::int64_t shownVersion) = 0;
    // Per team, how many meetings have changes not yet sent, in team-identifier order.
    virtual std::vector<TeamCount> pendingByTeam() = 0;
    // Files the meeting in `teamId` and `folderId` here at once; the sync sends it once the Core API holds
    // the meeting. False when no meeting has `id` or the folder is another team's.
    virtual bool place(const std::string& id, const std::string& teamId,
                       const std::optional<std::string>& folderId) = 0;
    virtual void removeFolder(const std::string& id) = 0;
    // Replaces the folders with the Core API's list; true when the stored list differed.
    virtual bool replaceFolders(const std::vector<RemoteFolder>& newFolders) = 0;
    // Replaces the teams with the Core API's list; how many meetings moved into the personal team.
    virtual std::uint32_t replaceTeams(const std::vector<RemoteTeam>& newTeams) = 0;
    // Marks changed title or notes pending on the version stored, not on a base the app shows: only the end
    // of this computer's own recording saves notes this way.
    virtual void save(const MeetingRecord& meeting) = 0;
    virtual std::vector<RemoteTeam> teams() = 0;
    virtual std::vector<TranscriptLine> transcript(const std::string& meetingId) = 0;
    // An edit of the AI's note on `baseVersion`, the version the app was showing.
    virtual void updateEnhanced(const std::string& id, const std::string& body,
                                const utils::Timestamp& editedAt, std::int64_t baseVersion) = 0;
    // An edit of title and notes on `baseVersion`, the version the app was showing.
    virtual void updateNotes(const std::string& id, const std::string& title, const std::string& notes,
                             const utils::Timestamp& editedAt, std::int64_t baseVersion) = 0;
    virtual void upsertFolder(const RemoteFolder& folder) = 0;
    // Erases the account's local data.
    virtual void wipe() = 0;

    // ----- Reminders and suggestions -----
    virtual ReminderRecord acceptSuggestion(const std::string& suggestionId, const ReminderDraft& draft) = 0;
    virtual void deleteReminder(const std::string& id) = 0;
    virtual void dismissSuggestion(const std::string& suggestionId) = 0;
    // The offers to make a list that wait for the person.
    virtual std::vector<ListSuggestionRecord> listSuggestions() = 0;
    // The live lists in their order, with how many of their reminders are open.
    virtual std::vector<ListRecord> lists() = 0;
    // The offers to move a reminder into a list that wait for the person.
    virtual std::vector<MoveSuggestionRecord> moveSuggestions() = 0;
    virtual std::vector<ReminderRecord> reminders() = 0;
    virtual ReminderRecord saveReminder(const ReminderDraft& draft) = 0;
    virtual std::vector<SuggestionRecord> suggestions() = 0;

    // ----- Lists -----
    // Makes the list here at once, last in the order, with the name and color the person chose.
    virtual ListRecord acceptListSuggestion(const std::string& suggestionId, const std::string& listId,
                                            const std::string& name, const std::string& color) = 0;
    // The reminder enters the list here at once; the Core API moves it when it takes the decision.
    virtual void acceptMoveSuggestion(const std::string& id) = 0;
    // Kept as a tombstone until the Core API takes it; its reminders leave it at once.
    virtual void deleteList(const std::string& id) = 0;
    virtual void dismissListSuggestion(const std::string& suggestionId) = 0;
    virtual void dismissMoveSuggestion(const std::string& id) = 0;
    virtual ListRecord saveList(const ListDraft& draft) = 0;
};

class MeetingStore : public MeetingStoreProtocol {
  public:
    struct NoHandle {};

    // Opens (or creates) the store's database file at `path`. Throws MeetingStoreError when the core cannot
    // open, migrate or repair it, and CoreInterfaceError when the core fails otherwise.
    explicit MeetingStore(const std::string& path);
    // Takes over a handle the core gave out.
    explicit MeetingStore(std::uint64_t unsafeFromHandle) : handle_(unsafeFromHandle) {}
    // Stands for no core object: the base of substitutes, which must override every method they use.
    explicit MeetingStore(NoHandle) : handle_(0) {}
    MeetingStore(const MeetingStore&) = delete;
    MeetingStore& operator=(const MeetingStore&) = delete;
    ~MeetingStore() override;

    // A new reference to the core object, for one call or for an object that keeps the store (MeetingSync,
    // AccountApi.deleteMeeting take it over).
    std::uint64_t cloneHandle() const;
    std::uint64_t handle() const { return handle_; }

    std::optional<LocalAccount> account() override;
    bool adopt(const LocalAccount& account) override;
    void begin(const std::string& id, const std::string& title, const utils::Timestamp& startedAt,
               const std::string& teamId, std::optional<std::int16_t> utcOffsetMinutes) override;
    void deleteMeeting(const std::string& id) override;
    std::optional<EnhancedNote> enhancedNote(const std::string& meetingId) override;
    std::vector<RemoteFolder> folders() override;
    std::optional<std::string> keptDamagedFile() override;
    std::optional<std::string> checkIntegrity() override;
    std::vector<std::string> endedAtOpen() override;
    std::vector<MeetingRecord> list() override;
    // The same meetings as views into the buffer the core filled, which the list keeps: no copy of a
    // note beside the one the core wrote. A substitute without a handle lists through its list().
    MeetingList listed();
    std::vector<MeetingRecord> listNewest(std::uint32_t count) override;
    std::vector<MeetingRecord> listByIds(const std::vector<std::string>& ids) override;
    // Those two as views, as listed() gives the whole list.
    MeetingList listedNewest(std::uint32_t count);
    MeetingList listedByIds(const std::vector<std::string>& ids);
    std::optional<NotesCopy> newerNotes(const std::string& id, std::int64_t shownVersion) override;
    std::vector<TeamCount> pendingByTeam() override;
    bool place(const std::string& id, const std::string& teamId,
               const std::optional<std::string>& folderId) override;
    void removeFolder(const std::string& id) override;
    bool replaceFolders(const std::vector<RemoteFolder>& newFolders) override;
    std::uint32_t replaceTeams(const std::vector<RemoteTeam>& newTeams) override;
    void save(const MeetingRecord& meeting) override;
    std::vector<RemoteTeam> teams() override;
    std::vector<TranscriptLine> transcript(const std::string& meetingId) override;
    void updateEnhanced(const std::string& id, const std::string& body, const utils::Timestamp& editedAt,
                        std::int64_t baseVersion) override;
    void updateNotes(const std::string& id, const std::string& title, const std::string& notes,
                     const utils::Timestamp& editedAt, std::int64_t baseVersion) override;
    void upsertFolder(const RemoteFolder& folder) override;
    void wipe() override;

    ReminderRecord acceptSuggestion(const std::string& suggestionId, const ReminderDraft& draft) override;
    void deleteReminder(const std::string& id) override;
    void dismissSuggestion(const std::string& suggestionId) override;
    std::vector<ListSuggestionRecord> listSuggestions() override;
    std::vector<ListRecord> lists() override;
    std::vector<MoveSuggestionRecord> moveSuggestions() override;
    std::vector<ReminderRecord> reminders() override;
    ReminderRecord saveReminder(const ReminderDraft& draft) override;
    std::vector<SuggestionRecord> suggestions() override;

    ListRecord acceptListSuggestion(const std::string& suggestionId, const std::string& listId,
                                    const std::string& name, const std::string& color) override;
    void acceptMoveSuggestion(const std::string& id) override;
    void deleteList(const std::string& id) override;
    void dismissListSuggestion(const std::string& suggestionId) override;
    void dismissMoveSuggestion(const std::string& id) override;
    ListRecord saveList(const ListDraft& draft) override;

  private:
    const std::uint64_t handle_;
};

}  // namespace client_core
