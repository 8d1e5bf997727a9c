// The writes the store refused (a full disk) are tried again while it refuses them, and stored once it takes
// writes again: a recording's notes and its end (then told to the sync engine again), a page's edit, a
// closed page's held edit; the banner's record goes with the last of them and the retries stop.
#include "RootMeetingsFixture.hpp"

using namespace rootmeetings;

namespace {

const StorageFailure kFull(StorageFailure::Case::diskFull);

feature::Duration seconds(double s) {
    return feature::seconds(s);
}

Calls callsOf(const Calls& all, const std::string& prefix) {
    Calls out;
    for (const auto& call : all) {
        if (call.rfind(prefix, 0) == 0) out.push_back(call);
    }
    return out;
}

}  // namespace

// A recording through a full disk: the refused autosave is told, the refused end is held with the notes
// typed meanwhile, each retry tries it again, and the first one after the disk has room stores it and ends
// the meeting with the sync engine again. Then nothing is retried any more.
TEST(RootRefusedWrites, ARecordingsRefusedNotesAndEndAreStoredOnceTheDiskHasRoom) {
    State initial = desk();
    RecordingFeature::State recording(kNew, feature::Date{1'000}, kPersonal);
    recording.title = "Standup";
    recording.hasBegun = true;
    initial.recording = recording;
    initial.showsRecording = true;
    Clients clients;
    *clients.refusing = kFull;
    Store store(initial, {}, clients.deps());
    store.exhaustivity = feature::Exhaustivity::off;

    store.send(fromRecording(RecordingFeature::NoteEditing{
        NoteEditingFeature::Binding{NoteEditingFeature::Binding::SetNotes{"typed while full"}}}));
    clients.clock->advance(seconds(1));
    store.settle();
    store.skipReceivedActions();
    EXPECT_EQ(store.state().unsavedMeetings.at(kNew), kFull);
    EXPECT_TRUE(store.state().refusedWritesRetryArmed);

    // A retry while the disk is still full tries the recording's notes again, and fails again.
    clients.calls->clear();
    clients.clock->advance(seconds(RootEffects::kRefusedWritesRetrySeconds));
    store.settle();
    store.skipReceivedActions();
    EXPECT_EQ(*clients.calls, Calls{"store.updateNotes " + upper(kNew) + " typed while full"});
    EXPECT_TRUE(store.state().recording->hasPendingEdit);
    EXPECT_EQ(store.state().unsavedMeetings.at(kNew), kFull);

    store.send(fromRecording(RecordingFeature::Delegate{RecordingFeature::Delegate::StopRequested{}}));
    store.skipReceivedActions();
    ASSERT_TRUE(store.state().heldEdits.contains(kNew));
    ASSERT_TRUE(store.state().heldEdits.at(kNew).ended);
    const Meeting end = *store.state().heldEdits.at(kNew).ended;
    EXPECT_EQ(end.notes, "typed while full");
    EXPECT_EQ(store.state().unsavedMeetings.at(kNew), kFull);

    clients.calls->clear();
    clients.clock->advance(seconds(RootEffects::kRefusedWritesRetrySeconds));
    store.settle();
    store.skipReceivedActions();
    EXPECT_EQ(*clients.calls, Calls{"store.save " + upper(kNew)});
    EXPECT_TRUE(store.state().heldEdits.contains(kNew));

    // Room again: the next retry stores the end with its notes and tells the sync engine.
    *clients.refusing = std::nullopt;
    clients.calls->clear();
    clients.saved->clear();
    clients.clock->advance(seconds(RootEffects::kRefusedWritesRetrySeconds));
    store.settle();
    store.skipReceivedActions();
    EXPECT_EQ(*clients.calls, (Calls{"store.save " + upper(kNew), "sync.end " + upper(kNew)}));
    ASSERT_EQ(clients.saved->size(), 1u);
    EXPECT_EQ(clients.saved->front().notes, "typed while full");
    EXPECT_EQ(clients.saved->front().endedAt, end.endedAt);
    EXPECT_EQ(clients.saved->front().duration, end.duration);
    EXPECT_FALSE(store.state().heldEdits.contains(kNew));
    EXPECT_TRUE(store.state().unsavedMeetings.empty());
    EXPECT_FALSE(store.state().refusedWritesRetryArmed);

    clients.calls->clear();
    clients.clock->advance(seconds(10 * RootEffects::kRefusedWritesRetrySeconds));
    store.settle();
    EXPECT_TRUE(clients.calls->empty());
    EXPECT_EQ(clients.clock->sleepers(), 0u);
}

// An open page's refused edit and a closed page's held one: each retry tries both; once the disk has room,
// the page's own next save is a write the store took, and the held edit is written at once after it,
// without waiting for the next retry. A held edit the store still refuses keeps the banner.
TEST(RootRefusedWrites, AWriteTheStoreTakesSendsTheRefusedOnesAtOnce) {
    State initial = desk();
    const auto page = pushPage(initial, *initial.meetings.find(kM1));
    Meeting held = *initial.meetings.find(kM2);
    held.notes = "refused on leaving";
    initial.heldEdits[kM2] = AppFeature::HeldEdit{held, std::nullopt, kFull, std::nullopt};
    initial.unsavedMeetings.insert_or_assign(kM2, kFull);
    Clients clients;
    *clients.refusing = kFull;
    Store store(initial, {}, clients.deps());
    store.exhaustivity = feature::Exhaustivity::off;

    Meeting edited = pageOf(initial, page).meeting;
    edited.notes = "typed on the page";
    store.send(toPage(page, MeetingFeature::NoteEditing{NoteEditingFeature::Binding{
                                NoteEditingFeature::Binding::SetNotes{edited.notes}}}));
    clients.clock->advance(seconds(1));
    store.settle();
    store.skipReceivedActions();
    EXPECT_EQ(store.state().unsavedMeetings.size(), 2u);
    EXPECT_TRUE(store.state().refusedWritesRetryArmed);

    clients.calls->clear();
    clients.clock->advance(seconds(RootEffects::kRefusedWritesRetrySeconds));
    store.settle();
    store.skipReceivedActions();
    std::vector<std::string> notes = callsOf(*clients.calls, "store.updateNotes");
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes, (Calls{"store.updateNotes " + upper(kM1) + " typed on the page",
                            "store.updateNotes " + upper(kM2) + " refused on leaving"}));
    EXPECT_EQ(store.state().unsavedMeetings.size(), 2u);

    // Room again, and the page is edited before the next retry is due.
    *clients.refusing = std::nullopt;
    clients.calls->clear();
    edited.notes = "typed once there was room";
    store.send(toPage(page, MeetingFeature::NoteEditing{NoteEditingFeature::Binding{
                                NoteEditingFeature::Binding::SetNotes{edited.notes}}}));
    clients.clock->advance(seconds(1));
    store.settle();
    store.skipReceivedActions();
    EXPECT_EQ(*clients.calls, (Calls{"store.updateNotes " + upper(kM1) + " typed once there was room",
                                     "store.updateNotes " + upper(kM2) + " refused on leaving"}));
    EXPECT_TRUE(store.state().heldEdits.empty());
    EXPECT_TRUE(store.state().unsavedMeetings.empty());
    EXPECT_FALSE(store.state().refusedWritesRetryArmed);
}

// A retry that the store refuses again for one part keeps that part held with the new failure and drops
// what was written; a newer held edit that replaced the one being written meanwhile stays held.
TEST(RootRefusedWrites, ARetryDropsOnlyWhatItWrote) {
    State initial = desk();
    Meeting held = *initial.meetings.find(kM2);
    held.notes = "refused on leaving";
    initial.heldEdits[kM2] = AppFeature::HeldEdit{held, std::nullopt, kFull, std::nullopt};
    initial.unsavedMeetings.insert_or_assign(kM2, kFull);
    Clients clients;
    Store store(initial, {}, clients.deps());
    store.exhaustivity = feature::Exhaustivity::off;

    Meeting newer = held;
    newer.notes = "refused again later";
    AppFeature::HeldEdit written{held, std::nullopt, kFull, std::nullopt};
    const StorageFailure unavailable(StorageFailure::Case::storageUnavailable);
    // The newer edit took the held one's place while the retry wrote the older: the newer stays.
    store.send(AppFeature::MeetingSaveFailed{kM2, kFull, newer, std::nullopt});
    store.send(AppFeature::HeldWritesRewritten{kM2, written, std::nullopt});
    ASSERT_TRUE(store.state().heldEdits.contains(kM2));
    EXPECT_EQ(store.state().heldEdits.at(kM2).notes, std::optional<Meeting>(newer));
    EXPECT_EQ(store.state().unsavedMeetings.at(kM2), kFull);

    // Its AI note written, its notes refused with another failure: the notes stay held with that failure.
    store.send(AppFeature::MeetingSaveFailed{kM2, kFull, std::nullopt,
                                             MeetingFeature::EnhancedEdit{kM2, "ai body", 2}});
    AppFeature::HeldEdit aiOnly{std::nullopt, MeetingFeature::EnhancedEdit{kM2, "ai body", 2}, kFull,
                                std::nullopt};
    store.send(AppFeature::HeldWritesRewritten{kM2, aiOnly, unavailable});
    ASSERT_TRUE(store.state().heldEdits.contains(kM2));
    EXPECT_EQ(store.state().heldEdits.at(kM2).notes, std::optional<Meeting>(newer));
    EXPECT_FALSE(store.state().heldEdits.at(kM2).enhanced);
    EXPECT_EQ(store.state().heldEdits.at(kM2).failure, unavailable);
    EXPECT_EQ(store.state().unsavedMeetings.at(kM2), unavailable);
    store.skipInFlightEffects();
}
