// The core's local store: one SQLite connection behind the connection lock, the edit bookkeeping behind
// the edits lock, and the clock the operations read.
#pragma once

#include "audio_messages.hpp"
#include "live/lines.hpp"
#include "meetings/error.hpp"
#include "meetings/file_lock.hpp"
#include "meetings/lock.hpp"
#include "meetings/records.hpp"
#include "meetings/rows.hpp"
#include "meetings/sync_records.hpp"
#include "reminders/lists.hpp"
#include "reminders/records.hpp"
#include "reminders/remote.hpp"
#include "reminders/store.hpp"
#include "sql/sql.hpp"
#include "utils/ids.hpp"
#include "utils/result.hpp"
#include "utils/time.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace client_core::meetings {

inline constexpr std::string_view kLogTarget = "client_core::meetings";
inline constexpr std::string_view kRemindersLogTarget = "client_core::reminders";

template <typename T>
using StoreResult = utils::Result<T, MeetingStoreError>;

// What local edits and the sync engine's pushes and pulls learn of each other; kept in memory only and
// empty whenever a store opens.
struct EditBookkeeping {
    // Meeting id in lower case → notes version of the last title-and-notes copy taken from the server.
    std::unordered_map<std::string, std::int64_t> received_notes_versions;
    // Meeting id in lower case → version of the last AI-note text taken from the server.
    std::unordered_map<std::string, std::int64_t> received_enhanced_versions;
    // Folder id → folder_edit_generation at its last local change.
    std::unordered_map<std::string, std::uint64_t> folder_edits;
    // Meeting id in lower case → delete_generation at its local deletion.
    std::unordered_map<std::string, std::uint64_t> deleted_meetings;
    std::uint64_t folder_edit_generation = 0;  // raised by one per local folder change
    std::uint64_t delete_generation = 0;       // raised by one per local meeting deletion
};

class MeetingStore;

// The merge of the Core API's meeting list into the store, a part at a time as the list arrives. Each part
// is merged in transactions of a bounded size with the store let go between them; `finish`, for a list
// that came whole, removes the meetings it no longer names and unfiles those of vanished folders. A list
// asked for another account than the store's is not applied.
class MeetingListMerge {
  public:
    static constexpr std::size_t kMergeBatch = 500;

    StoreResult<void> add(std::span<const PulledMeeting> meetings);
    StoreResult<void> finish();
    // What the merge did since the last take.
    MeetingListChanges take_changes();

  private:
    friend class MeetingStore;
    MeetingListMerge(MeetingStore& store, std::optional<std::string> person,
                     std::unordered_set<std::string> synced_stopped, bool folders_fresh);
    void read_local(sql::Connection& db);
    void merge_one(sql::Connection& db, const PulledMeeting& remote,
                   const std::unordered_set<std::string>& known_folders,
                   const std::unordered_set<std::string>& deleted_here,
                   std::vector<std::pair<std::string, std::int64_t>>& taken_notes);
    template <typename Body>
    StoreResult<void> in_transaction(Body body);
    StoreResult<void> keep_taken_notes(const std::vector<std::string>& removed,
                                       const std::vector<std::pair<std::string, std::int64_t>>& notes);

    MeetingStore& store_;
    std::optional<std::string> person_;
    std::unordered_set<std::string> synced_stopped_;
    bool folders_fresh_;
    MeetingListChanges changes_;
    std::set<utils::ids::Uuid> listed_;
    std::map<utils::ids::Uuid, LocalCopy> local_;
    std::optional<std::int64_t> changes_after_batch_;
    bool other_account_ = false;
    bool merged_any_ = false;
};

class MeetingStore {
  public:
    using ConnectionGuard = BreakableLock<sql::Connection>::Held;
    using EditsGuard = BreakableLock<EditBookkeeping>::Held;
    using Begin = sql::Begin;

    // Installs the core's logging, opens (or creates) the database file at `path`, locks it for this store
    // (StorageUnavailable, with nothing run, while another store holds it, here or in another process),
    // applies the missing migrations and ends the meetings a previous run left recording; with none left
    // recording and no migration missing it writes nothing. `clock` gives "now" to the operations.
    static StoreResult<std::shared_ptr<MeetingStore>> open(const std::string& path,
                                                           utils::Clock clock = utils::system_clock());

    // A file that records a migration this build does not know gives NewerVersion and is left untouched.
    // A file that fails "PRAGMA quick_check" is renamed aside (kept_damaged_file), a new one made in its
    // place, and what can still be read of the work that exists only here copied into it (salvage.hpp).
    // The check runs at the open when the open writes (a migration, a meeting left recording); otherwise
    // the store reads at once and checks later: at check_integrity() or before its first write, whichever
    // comes first. A first write that finds the file damaged fails as Corrupted; the next operation finds
    // the new store in place.

    MeetingStore(const MeetingStore&) = delete;
    MeetingStore& operator=(const MeetingStore&) = delete;

    // Runs the integrity check the open left for later, if it is still to run, setting a damaged file
    // aside. The path of a file set aside after the open (by this call or before a write) and not yet
    // reported by this call, once; none otherwise. An error when the new store cannot be made.
    StoreResult<std::optional<std::string>> check_integrity();
    // The path the damaged file was kept under when the store set it aside; none otherwise.
    StoreResult<std::optional<std::string>> kept_damaged_file();
    // Frees the pages the connection keeps cached from earlier reads, for a caller going idle.
    StoreResult<void> release_memory();
    // The meetings this open ended because a previous run left them recording (a crash, a forced quit),
    // in the order they were started; their pages can say that the recording was cut short.
    const std::vector<std::string>& ended_at_open() const { return ended_at_open_; }

    // ----- Locks, transactions and time -----

    // The held connection, or Unexpected "connection lock poisoned". Always taken before the edits lock.
    StoreResult<ConnectionGuard> connection();
    // The held edit bookkeeping, or Unexpected "edits lock poisoned". Taken alone or inside the connection
    // lock, never the other way round.
    StoreResult<EditsGuard> edits() { return edits_.lock(); }

    // Runs op(sql::Connection&) under the connection lock. op returns a StoreResult; a database error it
    // throws becomes from_database_error. Any other exception escapes and breaks the connection lock.
    template <typename Op>
    auto with_connection(Op&& op) -> decltype(op(std::declval<sql::Connection&>())) {
        auto held = connection();
        if (!held) return utils::Err{std::move(held).error()};
        try {
            return op(**held);
        } catch (const sql::Error& e) {
            return utils::Err{MeetingStoreError::from_database_error(e)};
        }
    }

    // The same for reminder, suggestion and list operations: op returns a Result with ReminderError; a
    // broken lock gives Storage with the lock error's display text, a database error Storage with its text.
    template <typename Op>
    auto with_reminder_connection(Op&& op) -> decltype(op(std::declval<sql::Connection&>())) {
        auto held = connection();
        if (!held) return utils::Err{reminders::ReminderError::from_store_error(held.error())};
        try {
            return op(**held);
        } catch (const sql::Error& e) {
            return utils::Err{reminders::ReminderError::from_database_error(e)};
        }
    }

    // Operations that write with more than one statement run them in one conn.transaction (sql.hpp):
    // a database error it throws is converted by with_connection, a refusal (ops::refuse) by ops::guarded.

    // The current time from the store's clock, in milliseconds since the epoch (negative before it).
    std::int64_t now_ms() const { return clock_(); }

    // ----- Meetings, notes, audio, transcripts, resumptions, account, teams and folders -----
    // (meetings/*.cpp)

    // Meeting records (meetings/meeting_records.cpp).
    StoreResult<void> begin(std::string_view id, std::string_view title, const utils::Timestamp& started_at,
                            std::string_view team_id, std::optional<std::int16_t> utc_offset_minutes);
    StoreResult<void> save(const MeetingRecord& meeting);
    // Every meeting not being recorded, newest first; equal starts in the order they were written.
    StoreResult<std::vector<MeetingRecord>> list();
    // The meetings of `list`, each as it is read, the last written first (not in `list`'s order); the
    // views are into the row being read and gone once `take` returns, so a caller that keeps its own copy
    // of each holds the only one.
    StoreResult<void> each_listed(const std::function<void(const MeetingView&)>& take);
    // The first `count` meetings of `list`, in its order, read without the rest.
    StoreResult<std::vector<MeetingRecord>> list_newest(std::uint32_t count);
    // The same each as it is read, in that order; views as `each_listed`'s.
    StoreResult<void> each_newest(std::uint32_t count, const std::function<void(const MeetingView&)>& take);
    // The meetings of `list` among `ids`, in its order, each once; an id of no such meeting is left out.
    StoreResult<std::vector<MeetingRecord>> list_by_ids(const std::vector<std::string>& ids);
    // The same each as it is read, in the order asked (not `list`'s), each once; views as `each_listed`'s.
    StoreResult<void> each_by_ids(const std::vector<std::string>& ids,
                                  const std::function<void(const MeetingView&)>& take);
    StoreResult<bool> place(std::string_view id, std::string_view team_id,
                            const std::optional<std::string>& folder_id);
    // The interface's `delete`: removes the meeting with its chunks, lines and resumptions, and remembers
    // the deletion so that a pull under way does not bring it back.
    StoreResult<void> delete_meeting(std::string_view id);
    StoreResult<std::vector<TeamCount>> pending_by_team();

    // Notes and AI-note edits (meetings/notes.cpp).
    StoreResult<void> update_notes(std::string_view id, std::string_view title, std::string_view notes,
                                   const utils::Timestamp& edited_at, std::int64_t base_version);
    StoreResult<std::optional<NotesCopy>> newer_notes(std::string_view id, std::int64_t shown_version);
    StoreResult<std::optional<EnhancedNote>> enhanced_note(std::string_view meeting_id);
    StoreResult<void> update_enhanced(std::string_view id, std::string_view body,
                                      const utils::Timestamp& edited_at, std::int64_t base_version);

    // Audio spool and transcript lines (meetings/spool.cpp).
    StoreResult<void> spool_chunk(std::string_view meeting_id, const protocol::AudioChunk& chunk);
    // The chunks of one meeting in one transaction: all are spooled or none. `busy_wait_ms`, when given,
    // replaces the connection's wait for another writer's lock for this write.
    StoreResult<void> spool_chunks(std::string_view meeting_id, std::span<const protocol::AudioChunk> chunks,
                                   std::optional<int> busy_wait_ms = std::nullopt);
    // Audio the store refused, appended to its held audio's file (held_audio.hpp) so that a crash loses
    // none of it; the next open spools it. StorageUnavailable when the file could not take it.
    StoreResult<void> hold_audio(std::string_view meeting_id, std::span<const protocol::AudioChunk> chunks);
    // Empties the held audio's file, once the store took what it held.
    void drop_held_audio();
    // Chunks of the meeting are spooled, or its socket still owes the end message: the meeting's end waits
    // for either.
    StoreResult<bool> has_spooled_audio(std::string_view meeting_id);
    StoreResult<bool> has_unsent_lines(std::string_view meeting_id);
    StoreResult<bool> is_stopped(std::string_view meeting_id);
    StoreResult<std::vector<TranscriptLine>> transcript(std::string_view meeting_id);
    StoreResult<bool> store_loaded_transcript(std::string_view meeting_id,
                                              const std::vector<live::StoredTranscriptLine>& lines,
                                              bool transcript_final);
    // The uploader's and the live lines' statements.
    StoreResult<std::vector<UploadCandidate>> upload_candidates();
    StoreResult<std::vector<SpooledFrame>> chunks_from(std::string_view meeting_id, std::uint64_t mic_from,
                                                       std::uint64_t system_from);
    StoreResult<void> delete_acked_chunks(std::string_view meeting_id, protocol::Channel channel,
                                          std::uint64_t up_to_seq);
    // The same for several channels in one transaction: one commit for a turn's acknowledgements.
    StoreResult<void> delete_acked_chunks(std::string_view meeting_id, std::span<const AckedChunks> acked);
    // The audio socket owes the server an end message for the meeting: set once chunks were sent since
    // the last one, cleared once it went. Kept in the row so that it survives a restart.
    StoreResult<bool> end_message_owed(std::string_view meeting_id);
    StoreResult<void> set_end_message_owed(std::string_view meeting_id, bool owed);
    // Open on the server, pending and stopped, owing the end message; oldest first, ids as stored.
    StoreResult<std::vector<std::string>> owed_end_messages();
    StoreResult<std::vector<live::StoredTranscriptLine>> unsent_lines(std::string_view meeting_id);
    StoreResult<void> mark_line_uploaded(std::string_view meeting_id, protocol::Channel channel,
                                         std::uint64_t line_seq, std::string_view text);
    StoreResult<std::optional<bool>> remote_open(std::string_view meeting_id);
    StoreResult<std::optional<std::int64_t>> last_line_seq(std::string_view meeting_id,
                                                           protocol::Channel channel);
    StoreResult<void> upsert_live_line(std::string_view meeting_id, const live::StoredTranscriptLine& line);

    // Resumptions (meetings/resumptions.cpp).
    StoreResult<void> add_resumption(std::string_view meeting_id, const std::vector<ResumptionMark>& marks);
    StoreResult<std::vector<ResumptionMark>> stored_resumptions(std::string_view meeting_id);

    // Account, adoption and wipe (meetings/account.cpp).
    StoreResult<std::optional<LocalAccount>> account();
    StoreResult<bool> adopt(const LocalAccount& account);
    StoreResult<void> wipe();

    // Teams and folders (meetings/folders.cpp).
    StoreResult<std::vector<RemoteTeam>> teams();
    StoreResult<std::uint32_t> replace_teams(const std::vector<RemoteTeam>& new_teams);
    StoreResult<std::vector<RemoteFolder>> folders();
    StoreResult<void> upsert_folder(const RemoteFolder& folder);
    StoreResult<void> remove_folder(std::string_view id);
    StoreResult<bool> replace_folders(const std::vector<RemoteFolder>& new_folders);
    // None when the stored folders already equal the merged list; else the meetings whose folder was cleared.
    StoreResult<std::optional<std::vector<std::string>>> replace_folders_since(
        const std::vector<RemoteFolder>& new_folders, std::uint64_t since);
    StoreResult<std::uint64_t> folder_edit_generation();

    // Meeting push states (meetings/push.cpp).
    StoreResult<std::vector<MeetingToOpen>> meetings_to_open();
    StoreResult<std::optional<std::int16_t>> utc_offset(std::string_view id);
    StoreResult<void> mark_remote_open(std::string_view id);
    StoreResult<void> mark_start_conflicted(std::string_view id);
    StoreResult<void> count_sync_attempt(std::string_view id);
    StoreResult<std::vector<MeetingRecord>> ends_to_send();
    // A list read a page at a time: at most `limit` meetings, those after `after` (the start and the
    // identifier of the last of the page before) when given, in the order of starts and then identifiers.
    struct PageAfter {
        std::int64_t started_at_ms = 0;
        std::string id;
    };
    StoreResult<std::vector<MeetingRecord>> ends_to_send(const std::optional<PageAfter>& after,
                                                         std::uint32_t limit);
    StoreResult<std::optional<MeetingRecord>> meeting(std::string_view id);
    StoreResult<bool> end_sent(const MeetingRecord& meeting, EndOutcome outcome);
    StoreResult<std::vector<NotesToSend>> pending_notes();
    // A page of a list read a page at a time (PageAfter); `next` is where the following page starts, none
    // after the last.
    template <typename Item>
    struct Page {
        std::vector<Item> items;
        std::optional<PageAfter> next;
    };
    // The same a page at a time.
    StoreResult<Page<NotesToSend>> pending_notes(const std::optional<PageAfter>& after, std::uint32_t limit);
    StoreResult<bool> notes_sent(std::string_view id, std::int64_t updated_at_ms, std::int64_t base_version,
                                 std::int64_t new_version);
    // Takes the Core API's copy only while the notes still carry the edit time that was sent.
    StoreResult<bool> replace_notes_from_core(std::string_view id, std::int64_t updated_at_ms,
                                              const NotesCopy& stored);
    StoreResult<std::vector<EnhancedEditToSend>> pending_enhanced_edits();
    // Whether the meeting's notes or its AI-note edit are among those waiting to be sent.
    StoreResult<bool> has_notes_or_edit_to_send(std::string_view id);
    StoreResult<Page<EnhancedEditToSend>> pending_enhanced_edits(const std::optional<PageAfter>& after,
                                                                 std::uint32_t limit);
    StoreResult<bool> enhanced_edit_sent(std::string_view id, std::int64_t updated_at_ms,
                                         std::int64_t base_version, std::int64_t new_version);
    StoreResult<bool> replace_enhanced_from_core(std::string_view id, std::int64_t updated_at_ms,
                                                 std::string_view body, std::int64_t version);
    StoreResult<std::vector<PlacementToSend>> pending_placements();
    StoreResult<bool> placement_sent(std::string_view id, const Placement& sent,
                                     const std::optional<Placement>& kept);
    StoreResult<bool> reopen_for_resume(std::string_view id);

    // Applying the meeting pull (meetings/pull.cpp).
    StoreResult<std::optional<std::string>> account_person_id();
    StoreResult<std::unordered_set<std::string>> synced_stopped_ids();
    StoreResult<std::set<utils::ids::Uuid>> local_meeting_uuids();
    StoreResult<std::uint64_t> delete_generation();
    StoreResult<MeetingListChanges> apply_meeting_list(const std::optional<std::string>& person,
                                                       const std::vector<PulledMeeting>& meetings,
                                                       const std::unordered_set<std::string>& synced_stopped,
                                                       bool folders_fresh);
    // The same merge for a list that arrives in parts: each part is merged as it comes, and only a list
    // that came whole removes what it no longer names (MeetingListMerge::finish).
    MeetingListMerge begin_meeting_list(const std::optional<std::string>& person,
                                        std::unordered_set<std::string> synced_stopped, bool folders_fresh);
    StoreResult<void> forget_deletions_through(std::uint64_t generation);
    StoreResult<bool> deleted_locally(std::string_view id);
    StoreResult<bool> restore_meeting(const PulledMeeting& meeting,
                                      const std::vector<live::StoredTranscriptLine>& lines, bool closed,
                                      const std::optional<std::string>& person);

    // Fetched transcripts and AI notes (meetings/fetched.cpp).
    StoreResult<std::vector<std::string>> transcripts_to_fetch(std::int64_t since_ms);
    StoreResult<bool> store_closed_lines(std::string_view id,
                                         const std::vector<live::StoredTranscriptLine>& lines);
    StoreResult<bool> store_final_transcript(std::string_view id,
                                             const std::vector<live::StoredTranscriptLine>& lines);
    StoreResult<std::vector<std::string>> enhanced_notes_to_fetch(std::int64_t since_ms);
    StoreResult<EnhancedOutcome> store_enhanced_note(std::string_view id, const EnhancedNote& note,
                                                     std::int64_t now_ms, bool retried);
    StoreResult<bool> adopt_ai_title(std::string_view id, std::string_view untitled,
                                     std::string_view ai_title);

    // ----- end of the meeting operations -----

    // ----- Reminders, suggestions, lists and the reminder sync -----
    // (reminders/*.cpp)

    // Reminders and suggestions, for the application (reminders/store.cpp).
    utils::Result<std::vector<reminders::ReminderRecord>, reminders::ReminderError> reminders();
    utils::Result<reminders::ReminderRecord, reminders::ReminderError> save_reminder(
        const reminders::ReminderDraft& draft);
    utils::Result<void, reminders::ReminderError> delete_reminder(std::string_view id);
    utils::Result<std::vector<reminders::SuggestionRecord>, reminders::ReminderError> suggestions();
    utils::Result<reminders::ReminderRecord, reminders::ReminderError> accept_suggestion(
        std::string_view suggestion_id, const reminders::ReminderDraft& draft);
    utils::Result<void, reminders::ReminderError> dismiss_suggestion(std::string_view suggestion_id);

    // Lists, list suggestions and move suggestions, for the application (reminders/lists.cpp).
    utils::Result<std::vector<reminders::ListRecord>, reminders::ReminderError> lists();
    utils::Result<std::vector<reminders::ListSuggestionRecord>, reminders::ReminderError> list_suggestions();
    utils::Result<std::vector<reminders::MoveSuggestionRecord>, reminders::ReminderError> move_suggestions();
    utils::Result<reminders::ListRecord, reminders::ReminderError> save_list(
        const reminders::ListDraft& draft);
    utils::Result<void, reminders::ReminderError> delete_list(std::string_view id);
    utils::Result<reminders::ListRecord, reminders::ReminderError> accept_list_suggestion(
        std::string_view suggestion_id, std::string_view list_id, std::string_view name,
        std::string_view color);
    utils::Result<void, reminders::ReminderError> accept_move_suggestion(std::string_view id);
    utils::Result<void, reminders::ReminderError> dismiss_list_suggestion(std::string_view suggestion_id);
    utils::Result<void, reminders::ReminderError> dismiss_move_suggestion(std::string_view id);

    // The reminder sync pass (reminders/lists.cpp, reminders/sync.cpp). Ids are used exactly as given.
    // Lists.
    utils::Result<std::vector<reminders::lists::PendingList>, reminders::ReminderError> pending_lists();
    utils::Result<void, reminders::ReminderError> mark_list_sent(std::string_view id,
                                                                 std::int64_t sent_updated_at_ms,
                                                                 std::int64_t version);
    utils::Result<void, reminders::ReminderError> set_list_version(std::string_view id, std::int64_t version);
    utils::Result<void, reminders::ReminderError> remove_list_row(std::string_view id);
    utils::Result<void, reminders::ReminderError> replace_list_with_server_copy(
        const reminders::RemoteList& list);
    utils::Result<void, reminders::ReminderError> drop_refused_list(std::string_view id);
    utils::Result<void, reminders::ReminderError> refetch_list(std::string_view id);
    // List-suggestion decisions.
    utils::Result<std::vector<reminders::lists::PendingListDecision>, reminders::ReminderError>
    pending_list_decisions();
    utils::Result<void, reminders::ReminderError> settle_accepted_list_suggestion(
        std::string_view suggestion_id, const reminders::RemoteList& list);
    utils::Result<void, reminders::ReminderError> settle_dismissed_list_suggestion(
        std::string_view suggestion_id);
    utils::Result<void, reminders::ReminderError> settle_refused_list_suggestion(
        std::string_view suggestion_id, bool name_taken);
    // Suggestion decisions.
    utils::Result<std::vector<reminders::PendingDecision>, reminders::ReminderError> pending_decisions();
    utils::Result<void, reminders::ReminderError> clear_reminder_list(std::string_view reminder_id);
    utils::Result<void, reminders::ReminderError> settle_accepted_suggestion(
        std::string_view suggestion_id, const reminders::RemoteReminder& reminder);
    utils::Result<void, reminders::ReminderError> settle_dismissed_suggestion(std::string_view suggestion_id);
    utils::Result<void, reminders::ReminderError> settle_closed_suggestion(std::string_view suggestion_id);
    // Reminders.
    utils::Result<std::vector<reminders::PendingReminder>, reminders::ReminderError> pending_reminders();
    utils::Result<void, reminders::ReminderError> mark_reminder_sent(std::string_view id,
                                                                     std::int64_t sent_updated_at_ms,
                                                                     std::int64_t version);
    utils::Result<void, reminders::ReminderError> set_reminder_version(std::string_view id,
                                                                       std::int64_t version);
    utils::Result<void, reminders::ReminderError> remove_reminder_row(std::string_view id);
    utils::Result<void, reminders::ReminderError> replace_reminder_with_server_copy(
        const reminders::RemoteReminder& reminder);
    utils::Result<void, reminders::ReminderError> rehome_refused_reminder(std::string_view id);
    // Move-suggestion decisions.
    utils::Result<std::vector<reminders::lists::PendingMoveDecision>, reminders::ReminderError>
    pending_move_decisions();
    utils::Result<void, reminders::ReminderError> settle_accepted_move_suggestion(
        std::string_view id, const reminders::RemoteReminder& reminder);
    utils::Result<void, reminders::ReminderError> settle_dismissed_move_suggestion(std::string_view id);
    utils::Result<void, reminders::ReminderError> settle_closed_move_suggestion(std::string_view id);
    // Pull.
    utils::Result<std::int64_t, reminders::ReminderError> pull_cursor();
    // Without `write_cursor` the changes are one part of a pull whose cursor is written with its last part.
    utils::Result<reminders::AppliedReminderChanges, reminders::ReminderError> apply_reminder_changes(
        const reminders::ReminderChanges& changes, bool write_cursor = true);

  private:
    MeetingStore(std::unique_ptr<sql::Connection> connection, utils::Clock clock,
                 std::optional<StoreFileLock> file_lock);
    // Records a folder change made here (meetings/folders.cpp).
    StoreResult<void> note_folder_edit(std::string_view folder_id);

    // Moves the damaged file aside and puts a new store with what could be read of it in its place, on the
    // held connection.
    StoreResult<void> set_damaged_aside(const ConnectionGuard& held);

    enum class Integrity { sound, unchecked, damaged };

    friend class MeetingListMerge;

    std::optional<StoreFileLock> file_lock_;  // first member: released after the connection has closed
    BreakableLock<sql::Connection> connection_;
    BreakableLock<EditBookkeeping> edits_;
    utils::Clock clock_;
    // Under the connection lock, as is the file lock once the store is made.
    Integrity integrity_ = Integrity::sound;
    std::string file_;             // the file of a store whose check was left for later
    std::string held_audio_file_;  // held_audio.hpp
    std::string held_notes_file_;  // held_notes.hpp
    std::optional<std::string> kept_damaged_file_;
    std::optional<std::string> newly_kept_;  // set aside after the open, until check_integrity reports it
    std::vector<std::string> ended_at_open_;
};

// The id of the `meetings` row that matches `id` in one of its three spellings, exactly as stored, or none.
// Runs on the caller's held connection (inside its transaction); database errors are thrown unconverted.
std::optional<std::string> stored_meeting_id(sql::Connection& conn, std::string_view id);

}  // namespace client_core::meetings
