#include "App/RootMeetings.hpp"

#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "App/RootLaunch.hpp"
#include "App/RootReminders.hpp"
#include "Base/Texts.hpp"
#include "Meetings/NoteEditing.hpp"
#include "Shared/Identifiers.hpp"
#include "Shared/SyncValues.hpp"

#include <feature/attempt.hpp>
#include <feature/dependencies.hpp>
#include <feature/overloaded.hpp>
#include <feature/task.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Action = AppFeature::Action;
using Effect = RootMeetings::Effect;
using Send = feature::Send<Action>;
using State = AppFeature::State;
using feature::StackElementId;
using feature::Task;

const Log::Logger& log() {
    return appFeatureLog();
}

// The saving of edits the root takes from the meeting pages writes where the pages' own saves do.
const Log::Logger& meetingsLog() {
    static const Log::Logger logger("meetings");
    return logger;
}

std::string upper(const QUuid& id) {
    return Identifiers::upper(id);
}

std::string newNoteTitle() {
    return Texts::localized("New note");
}

const MeetingFeature::State* meetingPage(const AppPath::State& page) {
    const auto* meeting = std::get_if<AppPath::MeetingPage>(&page);
    return meeting ? &meeting->state : nullptr;
}

MeetingFeature::State* meetingPage(AppPath::State& page) {
    auto* meeting = std::get_if<AppPath::MeetingPage>(&page);
    return meeting ? &meeting->state : nullptr;
}

// Whether the window shows the meeting: its recording page, or its page on top of the stack.
bool showsMeeting(const State& state, const QUuid& meeting) {
    if (state.recording && state.showsRecording) return state.recording->meetingID == meeting;
    if (state.path.empty()) return false;
    const MeetingFeature::State* top = meetingPage(state.path.back().state);
    return top && top->meeting.id == meeting;
}

// Records the meeting's failed save. The first failure of a meeting the window does not show is told in the
// end notice; a shown one has its page's banner.
void noteUnsaved(State& state, const QUuid& meeting, const StorageFailure& failure) {
    const bool first = !state.unsavedMeetings.contains(meeting);
    state.unsavedMeetings.insert_or_assign(meeting, failure);
    if (!first || showsMeeting(state, meeting)) return;
    std::string title;
    if (state.recording && state.recording->meetingID == meeting) {
        title = state.recording->title;
    } else if (const Meeting* held = state.meetings.find(meeting)) {
        title = held->shownTitle();
    }
    state.endNotice = AppFeature::EndNotice::noteNotSaved(std::move(title),
                                                          failure.kind() == StorageFailure::Case::diskFull);
}

// Keeps an edit the store refused after its page closed: in memory, shown in the list and on the next screen
// of the meeting, written again from there or at quit.
void holdRefusedEdit(State& state, const QUuid& meeting, const std::optional<Meeting>& notes,
                     const std::optional<MeetingFeature::EnhancedEdit>& enhanced,
                     const StorageFailure& failure) {
    noteUnsaved(state, meeting, failure);
    AppFeature::HeldEdit& held = state.heldEdits[meeting];
    if (notes) {
        held.notes = notes;
        storeEditedMeeting(state, *notes);
    }
    if (enhanced) held.enhanced = enhanced;
    held.failure = failure;
    meetingsLog().notice("edits of meeting {} kept after a failed save: {}", Log::pub(upper(meeting)),
                         Log::pub(std::string(failure.description())));
}

// Keeps a recording's end that the store refused: the meeting stays shown as ended, and the retry stores
// the end and then tells the sync engine again.
void holdRefusedEnd(State& state, const Meeting& ended, const StorageFailure& failure) {
    noteUnsaved(state, ended.id, failure);
    AppFeature::HeldEdit& held = state.heldEdits[ended.id];
    held.ended = ended;
    held.failure = failure;
    meetingsLog().notice("end of meeting {} kept after a failed save: {}", Log::pub(upper(ended.id)),
                         Log::pub(std::string(failure.description())));
}

// Whether an open screen of the meeting has an edit not yet written.
bool pageHoldsEdit(const State& state, const QUuid& meeting) {
    for (const auto& element : state.path) {
        const MeetingFeature::State* page = meetingPage(element.state);
        if (page && page->meeting.id == meeting && (page->hasPendingEdit || page->hasPendingEnhancedEdit))
            return true;
    }
    return false;
}

// The held end as it is written now: its times and place, with the title and notes the list has of the
// meeting since (a screen's later edits).
Meeting endToWrite(const State& state, const Meeting& ended) {
    Meeting meeting = ended;
    if (const Meeting* listed = state.meetings.find(ended.id)) {
        meeting.title = listed->title;
        meeting.notes = listed->notes;
        meeting.notesVersion = listed->notesVersion;
    }
    return meeting;
}

// MARK: sends

Effect toPage(StackElementId page, MeetingFeature::Action action) {
    return Effect::send(AppFeature::PathAction{
        feature::StackElement<AppPath::Action>{page, AppPath::MeetingAction{std::move(action)}}});
}

// One send of the action to each page, bottom first.
std::vector<Effect> toPages(const std::vector<StackElementId>& pages, const MeetingFeature::Action& action) {
    std::vector<Effect> sends;
    for (const StackElementId page : pages) sends.push_back(toPage(page, action));
    return sends;
}

Action toRecording(RecordingFeature::Action action) {
    return AppFeature::Recording{feature::PresentationAction<RecordingFeature::Action>(std::move(action))};
}

Effect toNotices(NoticesFeature::Action action) {
    return Effect::send(AppFeature::Notices{std::move(action)});
}

Effect activate(const AppFeature& feature) {
    return Effect::run([activation = feature.appActivation()](Send) -> Task<void> {
        activation.activate();
        co_return;
    });
}

// MARK: effects

// Writes the notes and then the AI-note edits, one after the other, all stamped with one edit time; a failed
// save is logged and reported and never stops the next.
Task<void> saveEdits(MeetingStoreClient store, std::vector<Meeting> meetings,
                     std::vector<MeetingFeature::EnhancedEdit> enhancedEdits, feature::Date editedAt,
                     Send send) {
    for (const Meeting& meeting : meetings) {
        NoteEditing::Text text{meeting.id, meeting.title, meeting.notes, meeting.notesVersion};
        const std::optional<StorageFailure> failure =
            co_await NoteEditing::write(store, std::move(text), editedAt);
        if (!failure) continue;
        meetingsLog().notice("notes of meeting {} not saved: {}", Log::pub(upper(meeting.id)),
                             Log::pub(std::string(failure->description())));
        send(AppFeature::MeetingSaveFailed{meeting.id, *failure, meeting, std::nullopt});
    }
    for (const MeetingFeature::EnhancedEdit& edit : enhancedEdits) {
        std::optional<StorageFailure> failure = co_await feature::attempt<StorageFailure>(
            store.updateEnhanced(edit.id, edit.body, editedAt, edit.version));
        if (!failure) continue;
        meetingsLog().notice("enhanced note of meeting {} not saved: {}", Log::pub(upper(edit.id)),
                             Log::pub(std::string(failure->description())));
        send(AppFeature::MeetingSaveFailed{edit.id, *failure, std::nullopt, edit});
    }
}

// Begins the meeting in the store, then announces it to the sync engine whatever the store answered.
Effect beginMeeting(const AppFeature& feature, const QUuid& id, const QUuid& teamID,
                    feature::Date startedAt) {
    return Effect::run([store = feature.meetingStore(), sync = feature.meetingSync(), sleep = feature.sleep(),
                        id, teamID, startedAt](Send send) -> Task<void> {
        log().info("meeting {} started in team {}", Log::pub(upper(id)), Log::pub(upper(teamID)));
        // A sleep now waits until the recording's stop is stored (endMeeting lets it go).
        sleep.delaySleep();
        std::optional<StorageFailure> failure =
            co_await feature::attempt<StorageFailure>(store.begin(id, startedAt, teamID));
        if (failure) {
            log().error("meeting {} was not begun locally: {}", Log::pub(upper(id)),
                        Log::pub(std::string(failure->description())));
            send(AppFeature::MeetingSaveFailed{id, *failure, std::nullopt, std::nullopt});
        } else {
            send(AppFeature::RecordingBegun{id, teamID});
        }
        const client_core::RemoteStatus status = co_await sync.start(id, startedAt, teamID);
        send(AppFeature::RemoteStatusChanged{status});
    });
}

// Moves a recording that has just begun to the team and folder it was given meanwhile.
Effect moveBegunRecording(const AppFeature& feature, const QUuid& id, const QUuid& teamID,
                          std::optional<QUuid> folderID) {
    return Effect::run([store = feature.meetingStore(), id, teamID, folderID](Send) -> Task<void> {
        std::optional<StorageFailure> failure =
            co_await feature::attempt<StorageFailure>(store.place(id, teamID, folderID));
        if (failure) {
            log().error("the recording was not moved: {}", Log::pub(std::string(failure->description())));
        }
    });
}

// Files a meeting that a page moved; the reducer has already moved it in the list.
Effect placeMeeting(const AppFeature& feature, const QUuid& id, const QUuid& teamID,
                    std::optional<QUuid> folderID) {
    return Effect::run([store = feature.meetingStore(), id, teamID, folderID](Send) -> Task<void> {
        log().info("meeting {} moved to team {}, folder {}", Log::pub(upper(id)), Log::pub(upper(teamID)),
                   Log::pub(folderID ? upper(*folderID) : std::string("none")));
        std::optional<StorageFailure> failure =
            co_await feature::attempt<StorageFailure>(store.place(id, teamID, folderID));
        if (failure) {
            log().error("the note was not moved: {}", Log::pub(std::string(failure->description())));
        }
    });
}

Effect resumeMeeting(const AppFeature& feature, const QUuid& id, const UnsavedNoteEdits& edits,
                     feature::Date now) {
    return Effect::run([store = feature.meetingStore(), sync = feature.meetingSync(), sleep = feature.sleep(),
                        id, meetings = edits.meetings, enhanced = edits.enhancedEdits,
                        now](Send send) -> Task<void> {
        co_await saveEdits(store, meetings, enhanced, now, send);
        log().info("meeting {} resuming", Log::pub(upper(id)));
        std::optional<client_core::ResumeError> failure;
        client_core::Resumption resumption;
        try {
            resumption = co_await sync.resume(id);
        } catch (client_core::ResumeError error) {
            failure = error;
        }
        if (failure) {
            send(AppFeature::MeetingResumeFailed{id, *failure});
        } else {
            sleep.delaySleep();
            send(AppFeature::MeetingResumed{id, resumption});
        }
    });
}

// Stores the pages' edits, then the meeting when the store was usable at the stop, and in every case then
// tells the sync engine the meeting ended. A cancelled task still makes every call and only sends nothing.
Effect endMeeting(const AppFeature& feature, const Meeting& meeting, const UnsavedNoteEdits& edits,
                  feature::Date now, bool storageAvailable) {
    return Effect::run([store = feature.meetingStore(), sync = feature.meetingSync(), sleep = feature.sleep(),
                        meeting, edits = edits.meetings, enhanced = edits.enhancedEdits, now,
                        storageAvailable](Send send) -> Task<void> {
        log().info("meeting {} ended after {} s", Log::pub(upper(meeting.id)),
                   Log::pub(static_cast<long>(std::trunc(meeting.duration))));
        co_await saveEdits(store, edits, enhanced, now, send);
        if (storageAvailable) {
            std::optional<StorageFailure> failure =
                co_await feature::attempt<StorageFailure>(store.save(meeting));
            if (failure) {
                log().error("meeting {} was not saved: {}", Log::pub(upper(meeting.id)),
                            Log::pub(std::string(failure->description())));
                send(AppFeature::MeetingEndSaveFailed{meeting, *failure});
            }
        } else {
            log().error("meeting {} not saved: the local database is unavailable",
                        Log::pub(upper(meeting.id)));
        }
        // The stop is stored (or could not be): a sleep held back for it goes on.
        sleep.allowSleep();
        const client_core::RemoteStatus status = co_await sync.end(meeting);
        send(AppFeature::RemoteStatusChanged{status});
    });
}

// Writes a meeting's held writes again: its end first (which stores the row whole), then the notes and
// the AI note; reports what was written and the failure of the rest, and tells the sync engine of an end
// now stored.
Effect rewriteHeld(const AppFeature& feature, const QUuid& id, const AppFeature::HeldEdit& held,
                   std::optional<Meeting> ended, feature::Date editedAt) {
    return Effect::run([store = feature.meetingStore(), sync = feature.meetingSync(), id, held, ended,
                        editedAt](Send send) -> Task<void> {
        AppFeature::HeldEdit written;
        written.failure = held.failure;
        std::optional<StorageFailure> failure;
        if (ended) {
            std::optional<StorageFailure> refused =
                co_await feature::attempt<StorageFailure>(store.save(*ended));
            if (refused)
                failure = refused;
            else
                written.ended = held.ended;
        }
        if (held.notes) {
            NoteEditing::Text text{held.notes->id, held.notes->title, held.notes->notes,
                                   held.notes->notesVersion};
            const std::optional<StorageFailure> refused =
                co_await NoteEditing::write(store, std::move(text), editedAt);
            if (refused)
                failure = refused;
            else
                written.notes = held.notes;
        }
        if (held.enhanced) {
            std::optional<StorageFailure> refused;
            try {
                co_await store.updateEnhanced(held.enhanced->id, held.enhanced->body, editedAt,
                                              held.enhanced->version);
            } catch (const StorageFailure& error) {
                refused = error;
            }
            if (refused)
                failure = refused;
            else
                written.enhanced = held.enhanced;
        }
        if (failure) {
            meetingsLog().notice("held writes of meeting {} refused again: {}", Log::pub(upper(id)),
                                 Log::pub(std::string(failure->description())));
        } else {
            meetingsLog().info("held writes of meeting {} stored", Log::pub(upper(id)));
        }
        send(AppFeature::HeldWritesRewritten{id, written, failure});
        if (!written.ended) co_return;
        const client_core::RemoteStatus status = co_await sync.end(*ended);
        send(AppFeature::RemoteStatusChanged{status});
    });
}

// Every write the store refused is tried again: the pending edits of the screens of a meeting it refused,
// and everything the root holds.
Effect retryRefusedWrites(const AppFeature& feature, State& state) {
    state.refusedWritesRetryArmed = false;
    if (state.unsavedMeetings.empty()) return Effect::none();
    std::vector<Effect> effects;
    for (const auto& element : state.path) {
        const MeetingFeature::State* page = meetingPage(element.state);
        if (page && state.unsavedMeetings.contains(page->meeting.id))
            effects.push_back(
                toPage(element.id, MeetingFeature::NoteEditing{NoteEditingFeature::SaveRetried{}}));
    }
    if (state.recording && state.unsavedMeetings.contains(state.recording->meetingID))
        effects.push_back(Effect::send(toRecording(RecordingFeature::NoteEditing{NoteEditingFeature::SaveRetried{}})));
    const feature::Date editedAt = feature.now();
    for (const auto& [id, held] : state.heldEdits) {
        std::optional<Meeting> ended;
        if (held.ended) ended = endToWrite(state, *held.ended);
        effects.push_back(rewriteHeld(feature, id, held, std::move(ended), editedAt));
    }
    return Effect::merge(std::move(effects));
}

// What a retry wrote is held no more (unless a newer copy took its place); the meeting's banner goes once
// nothing of it waits.
Effect heldWritesRewritten(State& state, const AppFeature::HeldWritesRewritten& rewritten) {
    if (const auto found = state.heldEdits.find(rewritten.meeting); found != state.heldEdits.end()) {
        AppFeature::HeldEdit& held = found->second;
        if (rewritten.written.ended && held.ended == rewritten.written.ended) held.ended.reset();
        if (rewritten.written.notes && held.notes == rewritten.written.notes) held.notes.reset();
        if (rewritten.written.enhanced && held.enhanced == rewritten.written.enhanced) held.enhanced.reset();
        if (rewritten.failure) held.failure = *rewritten.failure;
        if (held.empty()) state.heldEdits.erase(found);
    }
    if (rewritten.failure) {
        state.unsavedMeetings.insert_or_assign(rewritten.meeting, *rewritten.failure);
    } else if (!state.heldEdits.contains(rewritten.meeting) && !pageHoldsEdit(state, rewritten.meeting)) {
        state.unsavedMeetings.erase(rewritten.meeting);
    }
    return Effect::none();
}

// A write the store took while others wait: the others are tried at once, not at the next retry.
Effect retryAfterWrite(const State& state) {
    if (state.unsavedMeetings.empty() || !state.refusedWritesRetryArmed) return Effect::none();
    return Effect::send(AppFeature::RefusedWritesRetried{});
}

// Deletes the meeting for everyone through the server. A meeting being reopened is refused at once as
// still recording, so the page that asked does not wait for ever.
Effect deleteMeeting(const AppFeature& feature, const State& state, const QUuid& id) {
    if (state.resumingMeeting && state.resumingMeeting->id == id) {
        log().notice("meeting {} not deleted: it is being reopened", Log::pub(upper(id)));
        return Effect::send(AppFeature::MeetingDeleteFailed{id, AccountError::rejected(409)});
    }
    if (!state.session) {
        return Effect::send(
            AppFeature::MeetingDeleteFailed{id, AccountError::unauthorized(client_core::EndReason::Ended)});
    }
    return Effect::run(
        [client = feature.accountClient(), session = *state.session, id](Send send) -> Task<void> {
            std::optional<AccountError> failure =
                co_await feature::attempt<AccountError>(client.deleteMeeting(session, id));
            if (failure) {
                send(AppFeature::MeetingDeleteFailed{id, *failure});
                co_return;
            }
            log().info("meeting {} deleted", Log::pub(upper(id)));
            send(AppFeature::MeetingDeleted{id});
        });
}

Effect reloadTranscript(const AppFeature& feature, const QUuid& id, std::vector<StackElementId> pages) {
    return Effect::run([store = feature.meetingStore(), sync = feature.meetingSync(), id,
                        pages = std::move(pages)](Send send) -> Task<void> {
        std::optional<std::vector<TranscriptEntry>> lines;
        co_await feature::attempt<StorageFailure>(lines, store.transcript(id));
        if (!lines) co_return;
        std::vector<ResumptionMarker> markers = co_await sync.resumptions(id);
        for (const StackElementId page : pages) {
            send(AppFeature::PathAction{feature::StackElement<AppPath::Action>{
                page, AppPath::MeetingAction{MeetingFeature::TranscriptLoaded{*lines, markers}}}});
        }
    });
}

Effect reloadEnhanced(const AppFeature& feature, const QUuid& id, std::vector<StackElementId> pages) {
    return Effect::run(
        [store = feature.meetingStore(), id, pages = std::move(pages)](Send send) -> Task<void> {
            std::optional<client_core::EnhancedNote> note;
            co_await feature::attempt<StorageFailure>(note, store.enhancedNote(id));
            if (!note) co_return;
            for (const StackElementId page : pages) {
                send(AppFeature::PathAction{feature::StackElement<AppPath::Action>{
                    page, AppPath::MeetingAction{MeetingFeature::EnhancedLoaded{note}}}});
            }
        });
}

Effect reloadTitle(const AppFeature& feature, const QUuid& id) {
    return Effect::run([store = feature.meetingStore(), id](Send send) -> Task<void> {
        std::optional<std::vector<Meeting>> meetings;
        co_await feature::attempt<StorageFailure>(meetings, store.load());
        if (!meetings) co_return;
        const auto found = std::find_if(meetings->begin(), meetings->end(),
                                        [&](const Meeting& meeting) { return meeting.id == id; });
        if (found == meetings->end()) co_return;
        send(AppFeature::MeetingRetitled{id, found->title});
    });
}

struct PageVersion {
    StackElementId page;
    std::int64_t version = 0;
};

// Asks the store for notes newer than each shown version: the pages first, then the recording, then the list.
Effect refreshNotes(const AppFeature& feature, const QUuid& id, std::vector<PageVersion> pages,
                    std::optional<QUuid> me, std::optional<std::int64_t> recordingVersion,
                    std::optional<std::int64_t> listVersion) {
    return Effect::run([store = feature.meetingStore(), id, pages = std::move(pages), me, recordingVersion,
                        listVersion](Send send) -> Task<void> {
        auto newer = [&](std::int64_t version) -> Task<std::optional<client_core::NotesCopy>> {
            std::optional<client_core::NotesCopy> copy;
            co_await feature::attempt<StorageFailure>(copy, store.newerNotes(id, version));
            co_return copy;
        };
        for (const PageVersion& shown : pages) {
            Task<std::optional<client_core::NotesCopy>> asking = newer(shown.version);
            const std::optional<client_core::NotesCopy> copy = co_await asking;
            if (!copy) continue;
            bool editorIsMe = false;
            if (copy->last_edited_by && me) {
                const QUuid editor = QUuid::fromString(QString::fromStdString(*copy->last_edited_by));
                editorIsMe = !editor.isNull() && editor == *me;
            }
            send(AppFeature::PathAction{feature::StackElement<AppPath::Action>{
                shown.page, AppPath::MeetingAction{MeetingFeature::NoteEditing{
                                NoteEditingFeature::NotesReplaced{*copy, editorIsMe}}}}});
        }
        if (recordingVersion) {
            Task<std::optional<client_core::NotesCopy>> asking = newer(*recordingVersion);
            if (const auto copy = co_await asking) send(toRecording(RecordingFeature::NoteEditing{NoteEditingFeature::NotesReplaced{*copy}}));
        }
        if (listVersion) {
            Task<std::optional<client_core::NotesCopy>> asking = newer(*listVersion);
            if (const auto copy = co_await asking) send(AppFeature::NotesRefreshed{id, *copy});
        }
    });
}

// MARK: operations of the state

std::vector<Folder> foldersOfTeam(const State& state, const QUuid& teamID) {
    std::vector<Folder> out;
    for (const Folder& folder : state.folders) {
        if (folder.teamID == teamID) out.push_back(folder);
    }
    return out;
}

// Every meeting page and the account page show that a recording runs.
void markPagesRecording(State& state) {
    for (const StackElementId id : state.path.ids()) {
        AppPath::State& page = *state.path.get(id);
        if (auto* meeting = std::get_if<AppPath::MeetingPage>(&page)) {
            meeting->state.setRecording(true);
        } else if (auto* account = std::get_if<AppPath::AccountPage>(&page)) {
            account->state.isRecording = true;
        }
    }
}

// The placement of the merged meeting on each of its pages, and the editor when it changed.
void refreshMeetingPages(State& state, const Meeting& meeting, bool editorChanged) {
    for (const StackElementId id : RootEffects::meetingPageIDs(state, meeting.id)) {
        MeetingFeature::State page = *meetingPage(*state.path[id]);
        applyPlacement(state, meeting, page);
        if (editorChanged)
            page.editedBy = isMe(state, meeting.lastEditedByID) ? std::nullopt : meeting.lastEditedBy;
        *meetingPage(*state.path.get(id)) = std::move(page);
    }
}

Effect withdrawCallNotices(const State& state) {
    std::vector<Effect> sends;
    for (const BarNotice& notice : state.notices.stack) {
        if (std::holds_alternative<BarNotice::CallStarted>(notice.kind)) {
            sends.push_back(toNotices(NoticesFeature::Withdrawn{notice.id}));
        }
    }
    return Effect::concatenate(std::move(sends));
}

AutoStop::Date autoStopDate(feature::Date date) {
    return AutoStop::Date(
        std::chrono::duration_cast<AutoStop::Date::duration>(std::chrono::duration<double>(date.seconds)));
}

// MARK: meeting list and note changes

Effect meetingsLoaded(State& state, const AppFeature::MeetingsLoaded& loaded) {
    state.storageStatus = AppFeature::StorageStatus::ready();
    if (loaded.fromSync || !loaded.meetings.empty()) {
        state.firstSync = AppFeature::FirstSync::ended;
    } else if (state.firstSync == AppFeature::FirstSync::unknown) {
        state.firstSync = AppFeature::FirstSync::awaited;
    }
    if (loaded.fromMeChain) state.loadOwnedByMeChain = false;
    if (loaded.folders) RootEffects::replaceFolders(state, *loaded.folders);
    // The new meetings join the list at their places in one pass; the merged ones change alone.
    std::vector<Meeting> added;
    std::set<QUuid> addedIDs;
    for (const Meeting& fresh : loaded.meetings) {
        const Meeting* listed = state.meetings.find(fresh.id);
        if (!listed) {
            if (addedIDs.insert(fresh.id).second) added.push_back(fresh);
            continue;
        }
        // A meeting read again as it is listed keeps its element, and the list its buffer.
        const bool newerNotes = listed->notesVersion < fresh.notesVersion;
        if (!newerNotes && listed->teamID == fresh.teamID && listed->folderID == fresh.folderID &&
            listed->recordedBy == fresh.recordedBy && listed->lastEditedBy == fresh.lastEditedBy &&
            listed->lastEditedByID == fresh.lastEditedByID)
            continue;
        Meeting merged = *listed;
        merged.teamID = fresh.teamID;
        merged.folderID = fresh.folderID;
        merged.recordedBy = fresh.recordedBy;
        merged.lastEditedBy = fresh.lastEditedBy;
        merged.lastEditedByID = fresh.lastEditedByID;
        if (listed->notesVersion < fresh.notesVersion) {
            merged.title = fresh.title;
            merged.notes = fresh.notes;
            merged.notesVersion = fresh.notesVersion;
        }
        if (merged == *listed) continue;
        const bool editorChanged =
            listed->lastEditedBy != fresh.lastEditedBy || listed->lastEditedByID != fresh.lastEditedByID;
        state.meetings.modify(fresh.id, [&](Meeting& stored) { stored = merged; });
        refreshMeetingPages(state, merged, editorChanged);
    }
    state.meetings.insertSorted(std::move(added), [](const Meeting& a, const Meeting& b) { return newestFirst(a, b); });
    if (!loaded.changed.empty()) {
        std::set<QUuid> loadedIDs;
        for (const Meeting& fresh : loaded.meetings) loadedIDs.insert(fresh.id);
        for (const QUuid& id : loaded.changed) {
            if (!loadedIDs.contains(id)) RootEffects::forgetMeeting(state, id);
        }
    }
    sortMeetingsNewestFirst(state);
    return Effect::none();
}

Effect recordingBegun(const AppFeature& feature, State& state, const AppFeature::RecordingBegun& begun) {
    QUuid team;
    std::optional<QUuid> folder;
    if (state.recording && state.recording->meetingID == begun.meeting) {
        state.recording->hasBegun = true;
        team = state.recording->teamID;
        folder = state.recording->folderID;
    } else if (const Meeting* listed = state.meetings.find(begun.meeting)) {
        team = listed->teamID;
        folder = listed->folderID;
    } else {
        return Effect::none();
    }
    if (team == begun.team && !folder) return Effect::none();
    return moveBegunRecording(feature, begun.meeting, team, folder);
}

Effect notesChanged(const AppFeature& feature, const State& state, const QUuid& id) {
    std::vector<PageVersion> pages;
    for (const auto& element : state.path) {
        const MeetingFeature::State* page = meetingPage(element.state);
        if (page && page->meeting.id == id) pages.push_back({element.id, page->meeting.notesVersion});
    }
    std::optional<std::int64_t> recordingVersion;
    if (state.recording && state.recording->meetingID == id) recordingVersion = state.recording->notesVersion;
    std::optional<std::int64_t> listVersion;
    if (const Meeting* listed = state.meetings.find(id)) listVersion = listed->notesVersion;
    if (pages.empty() && !recordingVersion && !listVersion) return Effect::none();
    std::optional<QUuid> me;
    if (state.account) me = state.account->person.id;
    return refreshNotes(feature, id, std::move(pages), me, recordingVersion, listVersion);
}

Effect notesRefreshed(State& state, const AppFeature::NotesRefreshed& refreshed) {
    const Meeting* listed = state.meetings.find(refreshed.meeting);
    if (!listed || listed->notesVersion >= refreshed.notes.notes_version) return Effect::none();
    state.meetings.modify(refreshed.meeting, [&](Meeting& meeting) {
        meeting.title = refreshed.notes.title.empty() ? newNoteTitle() : refreshed.notes.title;
        meeting.notes = refreshed.notes.notes;
        meeting.notesVersion = refreshed.notes.notes_version;
    });
    return Effect::none();
}

Effect notesConflicted(const State& state, const NotesConflict& conflict) {
    const bool editorIsMe = isMe(state, conflict.editorID);
    std::vector<Effect> sends =
        toPages(RootEffects::meetingPageIDs(state, conflict.meetingID),
                MeetingFeature::NoteEditing{NoteEditingFeature::Conflicted{conflict.editorName, editorIsMe}});
    if (state.recording && state.recording->meetingID == conflict.meetingID) {
        sends.push_back(Effect::send(toRecording(RecordingFeature::NoteEditing{NoteEditingFeature::Conflicted{conflict.editorName}})));
    }
    sends.push_back(Effect::send(AppFeature::NotesChanged{conflict.meetingID}));
    return Effect::concatenate(std::move(sends));
}

Effect enhancedConflicted(const State& state, const EnhancedConflict& conflict) {
    std::vector<Effect> sends = toPages(RootEffects::meetingPageIDs(state, conflict.meetingID),
                                        MeetingFeature::EnhancedConflicted{conflict.editorName});
    sends.push_back(Effect::send(AppFeature::EnhancedNotesChanged{conflict.meetingID}));
    return Effect::concatenate(std::move(sends));
}

Effect meetingTapped(State& state, const QUuid& id) {
    if (state.recording && state.recording->meetingID == id) {
        state.showsRecording = true;
        return Effect::none();
    }
    if (const Meeting* listed = state.meetings.find(id)) {
        state.path.push(AppPath::MeetingPage{meetingScreen(state, *listed)});
    }
    return Effect::none();
}

// MARK: new note, resume and delete

Effect newNoteStarted(const AppFeature& feature, State& state, const NotePlace& place) {
    if (!canStartNote(state)) return Effect::none();
    const QUuid id = feature.uuid();
    const feature::Date now = feature.now();
    const Team* known = state.teams.find(place.team);
    const Team team = known ? *known : Team::personal(personalTeamID(state));
    RecordingFeature::State recording(id, now, team.id);
    recording.teamName = team.name;
    recording.folders = foldersOfTeam(state, team.id);
    recording.otherTeams = placementTeams(state, team.id);
    if (place.folder) {
        const Folder* folder = state.folders.find(*place.folder);
        if (folder && folder->teamID == team.id) recording.folderID = place.folder;
    }
    state.recording = std::move(recording);
    state.showsRecording = true;
    markPagesRecording(state);
    return Effect::merge(Effect::send(toRecording(RecordingFeature::StartCapture{})),
                         toNotices(NoticesFeature::Hold{true}), withdrawCallNotices(state),
                         beginMeeting(feature, id, team.id, now));
}

Effect meetingResumed(const AppFeature& feature, State& state, const AppFeature::MeetingResumed& resumed) {
    const QUuid& id = resumed.meeting;
    std::optional<Meeting> held;
    if (state.resumingMeeting && state.resumingMeeting->id == id) {
        held = state.resumingMeeting;
        state.resumingMeeting.reset();
    }
    if (state.recording) {
        log().error("meeting {} was reopened, but it can't record here", Log::pub(upper(id)));
        return Effect::none();
    }
    std::optional<Meeting> meeting = currentMeeting(state, id);
    if (!meeting) meeting = held;
    if (!meeting) {
        log().error("meeting {} was reopened, but it can't record here", Log::pub(upper(id)));
        return Effect::none();
    }
    const feature::Date now = feature.now();
    RecordingFeature::State recording(id, meeting->startedAt, meeting->teamID);
    const std::string shown = meeting->shownTitle();
    recording.title = shown == newNoteTitle() ? std::string() : shown;
    recording.notes = meeting->notes;
    recording.notesVersion = meeting->notesVersion;
    if (const Team* team = state.teams.find(meeting->teamID)) {
        recording.teamName = team->name;
        recording.folders = foldersOfTeam(state, team->id);
    }
    recording.folderID = meeting->folderID;
    recording.otherTeams = placementTeams(state, meeting->teamID);
    recording.hasBegun = true;
    // The prior duration in milliseconds, held in nanoseconds: clamped where those would overflow.
    constexpr std::uint64_t kLongestMs = std::numeric_limits<std::int64_t>::max() / 1'000'000;
    const std::uint64_t priorMs = std::min(resumed.resumption.duration_ms, kLongestMs);
    recording.resumed = RecordingFeature::Resumed{
        resumed.resumption.start_sample, std::chrono::milliseconds(static_cast<std::int64_t>(priorMs)), now};
    recording.autoStop = AutoStop(autoStopDate(feature.now()));
    state.recording = std::move(recording);
    state.showsRecording = true;
    state.meetings.remove(id);
    return Effect::merge(RootEffects::replacePath(state, feature, {}),
                         Effect::send(toRecording(RecordingFeature::StartCapture{})),
                         toNotices(NoticesFeature::Hold{true}), withdrawCallNotices(state));
}

Effect meetingResumeFailed(State& state, const AppFeature::MeetingResumeFailed& failed) {
    if (state.resumingMeeting && state.resumingMeeting->id == failed.meeting) state.resumingMeeting.reset();
    log().notice("meeting {} not resumed: {}", Log::pub(upper(failed.meeting)),
                 Log::pub(SyncNames::of(failed.error)));
    return Effect::concatenate(
        toPages(RootEffects::meetingPageIDs(state, failed.meeting), MeetingFeature::ResumeFailed{}));
}

MeetingFeature::DeleteProblem deleteProblem(const AccountError& error) {
    if (error.kind() == AccountError::Kind::Rejected && error.status() == 409) {
        return MeetingFeature::DeleteProblem::recording;
    }
    if (error.kind() == AccountError::Kind::Rejected && error.status() == 403) {
        return MeetingFeature::DeleteProblem::refused;
    }
    return MeetingFeature::DeleteProblem::failed;
}

Effect meetingDeleteFailed(const AppFeature& feature, State& state,
                           const AppFeature::MeetingDeleteFailed& f) {
    const MeetingFeature::DeleteProblem problem = deleteProblem(f.error);
    const std::vector<StackElementId> pages = RootEffects::meetingPageIDs(state, f.meeting);
    std::vector<Effect> sends = toPages(pages, MeetingFeature::DeleteFailed{problem});
    if (f.error.kind() == AccountError::Kind::Unauthorized) {
        sends.push_back(RootEffects::endSession(state, feature, f.error.reason()));
        return Effect::concatenate(std::move(sends));
    }
    if (pages.empty()) state.endNotice = AppFeature::EndNotice::noteNotDeleted(problem);
    return Effect::concatenate(std::move(sends));
}

// MARK: the stack's and the recording's reports

Effect resumeRequested(const AppFeature& feature, State& state, const QUuid& id) {
    const Meeting* listed = state.meetings.find(id);
    if (state.recording || state.resumingMeeting || state.signIn || !listed || listed->recordedBy) {
        return Effect::send(AppFeature::MeetingResumeFailed{id, client_core::ResumeError::Failed});
    }
    state.resumingMeeting = currentMeeting(state, id);
    const UnsavedNoteEdits edits = takeUnsavedNoteEdits(state);
    return Effect::merge(
        Effect::merge(
            toPages(edits.screens, MeetingFeature::NoteEditing{NoteEditingFeature::EditsHandedOver{}})),
        resumeMeeting(feature, id, edits, feature.now()));
}

Effect meetingDelegate(const AppFeature& feature, State& state, StackElementId from,
                       const MeetingFeature::Delegate& delegate) {
    using D = MeetingFeature::Delegate;
    return std::visit(feature::Overloaded{
                          [&](const D::Edited& edited) {
                              const AppPath::State* page = state.path[from];
                              const MeetingFeature::State* screen = page ? meetingPage(*page) : nullptr;
                              if (!screen || edited.meeting.notesVersion >= screen->meeting.notesVersion) {
                                  storeEditedMeeting(state, edited.meeting);
                              }
                              // The store takes the meeting's notes again: nothing of it is held any more.
                              if (!state.heldEdits.contains(edited.meeting.id))
                                  state.unsavedMeetings.erase(edited.meeting.id);
                              return retryAfterWrite(state);
                          },
                          [&](const D::SaveFailed& failed) {
                              noteUnsaved(state, failed.meeting, failed.failure);
                              return Effect::none();
                          },
                          [&](const D::LeftUnsaved& left) {
                              holdRefusedEdit(state, left.meeting, left.notes, left.enhanced, left.failure);
                              return Effect::none();
                          },
                          [&](const D::Placed& placed) {
                              if (!state.teams.contains(placed.team)) return Effect::none();
                              if (placed.folder) {
                                  const Folder* folder = state.folders.find(*placed.folder);
                                  if (!folder || folder->teamID != placed.team) return Effect::none();
                              }
                              state.meetings.modify(placed.meeting, [&](Meeting& meeting) {
                                  meeting.teamID = placed.team;
                                  meeting.folderID = placed.folder;
                              });
                              return placeMeeting(feature, placed.meeting, placed.team, placed.folder);
                          },
                          [&](const D::DeleteRequested& requested) {
                              return deleteMeeting(feature, state, requested.meeting);
                          },
                          [&](const D::ResumeRequested& requested) {
                              return resumeRequested(feature, state, requested.meeting);
                          },
                          [](const D::ReviewSuggestions& review) {
                              return Effect::send(AppFeature::ReviewSuggestions{review.meeting});
                          },
                          [&](const D::Shown& shown) {
                              // The screen opened over the meeting's held edits (meetingScreen) and writes
                              // them from here on; a held end stays held: the screen does not write it.
                              state.followingPages.insert_or_assign(from, shown.meeting);
                              if (const auto held = state.heldEdits.find(shown.meeting);
                                  held != state.heldEdits.end()) {
                                  held->second.notes.reset();
                                  held->second.enhanced.reset();
                                  if (held->second.empty()) state.heldEdits.erase(held);
                              }
                              return Effect::none();
                          },
                          [&](const D::Hidden&) {
                              // The screen stopped following its meeting itself.
                              state.followingPages.erase(from);
                              return Effect::none();
                          },
                      },
                      delegate.action);
}

// Stores the account under its new name; nothing is sent, a failure is ignored.
Effect stopRequested(const AppFeature& feature, State& state) {
    if (state.wipesAfterStop) {
        state.wipesAfterStop = false;
        state.recording = std::nullopt;
        state.showsRecording = false;
        return Effect::merge(RootEffects::wipeLocalData(state, feature),
                             toNotices(NoticesFeature::Hold{false}));
    }
    const RecordingFeature::State r = *state.recording;
    const feature::Date endedAt = std::max(feature.now(), r.startedAt);
    double duration = endedAt.timeIntervalSince(r.startedAt);
    if (r.resumed) {
        const double prior = std::chrono::duration<double>(r.resumed->priorDuration).count();
        duration = prior + std::max(0.0, endedAt.timeIntervalSince(r.resumed->at));
    }
    Meeting ended;
    ended.id = r.meetingID;
    ended.title = r.title;
    ended.title = ended.shownTitle();
    ended.startedAt = r.startedAt;
    ended.endedAt = endedAt;
    ended.duration = duration;
    ended.notes = r.notes;
    ended.teamID = state.teams.contains(r.teamID) ? r.teamID : personalTeamID(state);
    ended.folderID = r.folderID;
    ended.notesVersion = r.notesVersion;
    if (!state.meetings.modify(ended.id, [&](Meeting& listed) { listed = ended; })) {
        state.meetings.insert(0, ended);
    }
    state.recording = std::nullopt;
    state.showsRecording = false;
    const UnsavedNoteEdits edits = takeUnsavedNoteEdits(state);
    state.path.assign(std::vector<AppPath::State>{AppPath::MeetingPage{meetingScreen(state, ended)}});
    const feature::Date editedAt = feature.now();
    const bool storageAvailable = state.storageStatus.kind != AppFeature::StorageStatus::Kind::unavailable;
    if (!storageAvailable && state.storageStatus.failure) {
        state.unsavedMeetings.insert_or_assign(ended.id, *state.storageStatus.failure);
    }
    return Effect::merge(toNotices(NoticesFeature::Hold{false}),
                         endMeeting(feature, ended, edits, editedAt, storageAvailable));
}

Effect recordingAction(const AppFeature& feature, State& state, const AppFeature::Recording& recording) {
    const auto* action = std::get_if<RecordingFeature::Action>(&recording.action);
    if (!action) return Effect::none();
    const auto* delegate = std::get_if<RecordingFeature::Delegate>(action);
    if (!delegate) return Effect::none();
    using D = RecordingFeature::Delegate;
    return std::visit(
        feature::Overloaded{
            [&](const D::StoppedByItself& stopped) {
                if (!state.recording || state.wipesAfterStop) return Effect::none();
                BarNotice notice{"stopped", BarNotice::Stopped{stopped.reason, state.recording->meetingID}};
                return toNotices(NoticesFeature::Posted{std::move(notice)});
            },
            [&](const D::HideRequested&) {
                state.showsRecording = false;
                return Effect::none();
            },
            [&](const D::ShowRequested&) {
                state.showsRecording = true;
                state.windowRequests += 1;
                return activate(feature);
            },
            [&](const D::StopRequested&) {
                return state.recording ? stopRequested(feature, state) : Effect::none();
            },
            [&](const D::StorageRecovered&) {
                if (!state.recording) return Effect::none();
                if (!state.heldEdits.contains(state.recording->meetingID))
                    state.unsavedMeetings.erase(state.recording->meetingID);
                return retryAfterWrite(state);
            },
            [&](const D::StorageFailed& failed) {
                if (state.recording) {
                    noteUnsaved(
                        state, state.recording->meetingID,
                        failed.failure.value_or(StorageFailure(StorageFailure::Case::storageUnavailable)));
                }
                return Effect::none();
            },
            [&](const D::NotesStored&) {
                // The store took the recording's notes: it takes writes again.
                if (!state.recording || !state.unsavedMeetings.contains(state.recording->meetingID) ||
                    state.heldEdits.contains(state.recording->meetingID))
                    return Effect::none();
                state.unsavedMeetings.erase(state.recording->meetingID);
                return retryAfterWrite(state);
            },
            [&](const D::StopAsked&) {
                // Asked from the tray or the marker while another application is in front.
                if (!state.isAppActive && state.recording && state.recording->isConfirmingStop)
                    return activate(feature);
                return Effect::none();
            },
        },
        delegate->action);
}

}  // namespace

// MARK: shared operations

namespace RootMeetings {

// A meeting page whose element left the path (a pop, a new path) has no screen to stop following its meeting
// when its view goes: the root stops following it, once per page that followed.
Effect unfollowLeftPages(const AppFeature& feature, State& state) {
    std::vector<QUuid> left;
    for (auto it = state.followingPages.begin(); it != state.followingPages.end();) {
        if (state.path.contains(it->first)) {
            ++it;
            continue;
        }
        left.push_back(it->second);
        it = state.followingPages.erase(it);
    }
    if (left.empty()) return Effect::none();
    return Effect::run([sync = feature.meetingSync(), left = std::move(left)](Send) -> Task<void> {
        for (const QUuid& meeting : left) sync.unwatch(meeting);
        co_return;
    });
}

}  // namespace RootMeetings

namespace RootEffects {

void replaceFolders(RootState& state, std::vector<Folder> folders) {
    sortFolders(folders, feature::dependencies().locale);
    feature::IdentifiedArray<Folder> ordered;
    for (Folder& folder : folders) {
        if (!ordered.contains(folder.id)) ordered.append(std::move(folder));
    }
    state.folders = std::move(ordered);
    if (state.sidebarSelection.kind == SidebarItem::Kind::folder &&
        !state.folders.contains(state.sidebarSelection.id)) {
        state.sidebarSelection = SidebarItem::home();
    }
    for (const StackElementId id : state.path.ids()) {
        const MeetingFeature::State* shown = meetingPage(*state.path[id]);
        if (!shown) continue;
        MeetingFeature::State page = *shown;
        page.folders = foldersOfTeam(state, page.meeting.teamID);
        if (page.folderID && !state.folders.contains(*page.folderID)) page.folderID = std::nullopt;
        if (!page.meeting.recordedBy) page.otherTeams = placementTeams(state, page.meeting.teamID);
        *meetingPage(*state.path.get(id)) = std::move(page);
    }
    if (state.recording) {
        RecordingFeature::State& recording = *state.recording;
        recording.folders = foldersOfTeam(state, recording.teamID);
        if (recording.folderID && !state.folders.contains(*recording.folderID))
            recording.folderID = std::nullopt;
        recording.otherTeams = placementTeams(state, recording.teamID);
    }
}

void forgetMeeting(RootState& state, const QUuid& meetingID) {
    state.meetings.remove(meetingID);
    state.unsavedMeetings.erase(meetingID);
    state.heldEdits.erase(meetingID);
    if (state.hoveredMeetingID == meetingID) state.hoveredMeetingID.reset();
    const std::vector<StackElementId> pages = meetingPageIDs(state, meetingID);
    if (!pages.empty()) state.path.popFrom(pages.front());
}

std::vector<StackElementId> meetingPageIDs(const RootState& state, const QUuid& meetingID) {
    std::vector<StackElementId> pages;
    for (const auto& element : state.path) {
        const MeetingFeature::State* page = meetingPage(element.state);
        if (page && page->meeting.id == meetingID) pages.push_back(element.id);
    }
    return pages;
}

Effect replacePath(RootState& state, const AppFeature& feature, std::vector<AppPath::State> pages) {
    const UnsavedNoteEdits edits = takeUnsavedNoteEdits(state);
    state.path.assign(std::move(pages));
    return saveNoteEdits(feature, edits);
}

Effect armRefusedWritesRetry(RootState& state, const AppFeature& feature) {
    if (state.unsavedMeetings.empty()) {
        if (!state.refusedWritesRetryArmed) return Effect::none();
        state.refusedWritesRetryArmed = false;
        return Effect::cancel(AppCancelID::refusedWritesRetry);
    }
    if (state.refusedWritesRetryArmed) return Effect::none();
    state.refusedWritesRetryArmed = true;
    return Effect::run([clock = feature.clock()](Send send) -> Task<void> {
               co_await clock->sleep(feature::seconds(kRefusedWritesRetrySeconds));
               if (co_await feature::isCancelled()) co_return;
               send(AppFeature::RefusedWritesRetried{});
           })
        .cancellable(AppCancelID::refusedWritesRetry, true);
}

Effect saveNoteEdits(const AppFeature& feature, const UnsavedNoteEdits& edits) {
    if (edits.meetings.empty() && edits.enhancedEdits.empty()) return Effect::none();
    return Effect::run([store = feature.meetingStore(), meetings = edits.meetings,
                        enhanced = edits.enhancedEdits, editedAt = feature.now()](Send send) -> Task<void> {
        co_await saveEdits(store, meetings, enhanced, editedAt, send);
    });
}

Effect selectSidebarItem(RootState& state, const AppFeature& feature, const SidebarItem& item,
                         std::optional<QUuid> focusing) {
    std::vector<Reminder> handedBack;
    Effect listLeft = Effect::none();
    Effect toastUnhovered = Effect::none();
    if (!(item == state.sidebarSelection)) {
        RemindersFeature::State screen = remindersScreen(state);
        handedBack = screen.finishEditing();
        setRemindersScreen(state, screen);
        if (!state.remindersUI.placed.empty()) {
            listLeft = Effect::send(AppFeature::RemindersScreen{RemindersFeature::ListLeft{}});
        }
        state.remindersUI.selected = std::nullopt;
        state.remindersUI.hovered = std::nullopt;
        if (state.remindersUI.toast) {
            toastUnhovered = Effect::send(AppFeature::RemindersScreen{RemindersFeature::ToastHovered{false}});
        }
    }
    state.showsRecording = false;
    state.teamMenuOpen = std::nullopt;
    state.sidebarSelection = item;
    state.remindersUI.focusedMeeting = focusing;
    const UnsavedNoteEdits edits = takeUnsavedNoteEdits(state);
    state.path.removeAll();

    std::vector<Effect> effects;
    effects.push_back(saveNoteEdits(feature, edits));
    for (const Reminder& reminder : handedBack) {
        effects.push_back(Effect::send(AppFeature::RemindersScreen{
            RemindersFeature::Delegate{RemindersFeature::Delegate::Save{reminder}}}));
    }
    effects.push_back(std::move(listLeft));
    effects.push_back(std::move(toastUnhovered));
    if (item == SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::suggestions))) {
        effects.push_back(loadQuotes(state, feature));
    } else if (item.kind == SidebarItem::Kind::team) {
        effects.push_back(loadFolderPeople(state, feature, item.id));
    } else if (item.kind == SidebarItem::Kind::folder) {
        if (const Folder* folder = state.folders.find(item.id)) {
            effects.push_back(loadFolderPeople(state, feature, folder->teamID));
        }
    }
    return Effect::merge(std::move(effects));
}

Effect loadFolderPeople(const RootState& state, const AppFeature& feature, const QUuid& teamID) {
    const Team* team = state.teams.find(teamID);
    if (!state.session || !team || team->isPersonal) return Effect::none();
    return Effect::run(
               [client = feature.accountClient(), session = *state.session, teamID](Send send) -> Task<void> {
                   std::optional<AccountError> failure;
                   try {
                       client_core::TeamPeople people = co_await client.teamPeople(session, teamID);
                       send(AppFeature::FolderPeopleLoaded{teamID, std::move(people)});
                       co_return;
                   } catch (const AccountError& error) {
                       failure = error;
                   }
                   send(AppFeature::FolderPeopleLoaded{teamID, *failure});
               })
        .cancellable(AppCancelID::folderPeople, true);
}

}  // namespace RootEffects

namespace RootMeetings {

Effect on(const AppFeature&, State& state, const AppFeature::MeetingsLoaded& a) {
    return meetingsLoaded(state, a);
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingsLoadFailed& a) {
    state.storageStatus = AppFeature::StorageStatus::unavailable(a.failure);
    if (a.fromMeChain) state.loadOwnedByMeChain = false;
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingSaveFailed& a) {
    if ((a.notes || a.enhanced) && state.meetings.find(a.meeting)) {
        holdRefusedEdit(state, a.meeting, a.notes, a.enhanced, a.failure);
    } else {
        noteUnsaved(state, a.meeting, a.failure);
    }
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingEndSaveFailed& a) {
    holdRefusedEnd(state, a.ended, a.failure);
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::RefusedWritesRetried&) {
    return retryRefusedWrites(feature, state);
}

Effect on(const AppFeature&, State& state, const AppFeature::HeldWritesRewritten& a) {
    return heldWritesRewritten(state, a);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::RecordingBegun& a) {
    return recordingBegun(feature, state, a);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::TranscriptReplaced& a) {
    auto pages = RootEffects::meetingPageIDs(state, a.meeting);
    if (pages.empty()) return Effect::none();
    return reloadTranscript(feature, a.meeting, std::move(pages));
}

Effect on(const AppFeature& feature, State& state, const AppFeature::EnhancedNotesChanged& a) {
    auto pages = RootEffects::meetingPageIDs(state, a.meeting);
    if (pages.empty()) return Effect::none();
    return reloadEnhanced(feature, a.meeting, std::move(pages));
}

Effect on(const AppFeature& feature, State&, const AppFeature::MeetingTitleChanged& a) {
    return reloadTitle(feature, a.meeting);
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingRetitled& a) {
    const auto pages = retitleMeeting(state, a.meeting, a.title);
    return Effect::merge(
        toPages(pages, MeetingFeature::NoteEditing{NoteEditingFeature::TitleAdopted{a.title}}));
}

Effect on(const AppFeature& feature, State& state, const AppFeature::NotesChanged& a) {
    return notesChanged(feature, state, a.meeting);
}

Effect on(const AppFeature&, State& state, const AppFeature::NotesRefreshed& a) {
    return notesRefreshed(state, a);
}

Effect on(const AppFeature&, State& state, const AppFeature::NotesConflicted& a) {
    return notesConflicted(state, a.conflict);
}

Effect on(const AppFeature&, State& state, const AppFeature::EnhancedConflicted& a) {
    return enhancedConflicted(state, a.conflict);
}

Effect on(const AppFeature&, State& state, const AppFeature::QuotesLoaded& a) {
    auto quotes = state.quotes;
    for (const auto& [suggestion, lines] : a.quotes) quotes.insert_or_assign(suggestion, lines);
    state.quotes = std::move(quotes);
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingTapped& a) {
    return meetingTapped(state, a.meeting);
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingHovered& a) {
    state.hoveredMeetingID = a.meeting;
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingHoverEnded& a) {
    if (state.hoveredMeetingID == a.meeting) state.hoveredMeetingID.reset();
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::SearchQueryChanged& a) {
    state.searchQuery = a.query;
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::NewNoteTapped&) {
    return Effect::send(AppFeature::NewNoteStarted{newNotePlace(state)});
}

Effect on(const AppFeature& feature, State& state, const AppFeature::NewNoteStarted& a) {
    return newNoteStarted(feature, state, a.place);
}

Effect on(const AppFeature& feature, State& state, const AppFeature::MeetingResumed& a) {
    return meetingResumed(feature, state, a);
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingResumeFailed& a) {
    return meetingResumeFailed(state, a);
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingDeleteTapped& a) {
    const Meeting* listed = state.meetings.find(a.meeting);
    if (listed && isDeletable(state, *listed)) state.meetingPendingDeletion = a.meeting;
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::MeetingDeleteConfirmed&) {
    if (!state.meetingPendingDeletion) return Effect::none();
    const QUuid id = *state.meetingPendingDeletion;
    state.meetingPendingDeletion.reset();
    return deleteMeeting(feature, state, id);
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingDeleteCancelled&) {
    state.meetingPendingDeletion.reset();
    return Effect::none();
}

Effect on(const AppFeature&, State& state, const AppFeature::MeetingDeleted& a) {
    RootEffects::forgetMeeting(state, a.meeting);
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::MeetingDeleteFailed& a) {
    return meetingDeleteFailed(feature, state, a);
}

Effect on(const AppFeature&, State& state, const AppFeature::RecordingPillTapped&) {
    if (state.recording) state.showsRecording = true;
    return Effect::none();
}

Effect on(const AppFeature& feature, State& state, StackElementId page, const AppPath::MeetingAction& a) {
    // The page's other actions are its own.
    const auto* delegate = std::get_if<MeetingFeature::Delegate>(&a.action);
    return delegate ? meetingDelegate(feature, state, page, *delegate) : Effect::none();
}

Effect on(const AppFeature& feature, State& state, const AppFeature::Recording& a) {
    return recordingAction(feature, state, a);
}

}  // namespace RootMeetings
