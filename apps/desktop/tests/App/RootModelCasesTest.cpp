// The root's action cases in order, each with its case path.
#include "RootModelFixture.hpp"

using namespace rootmodel;

TEST(RootModel, EveryActionCaseInOrderEachWithItsCasePath) {
    const std::vector<std::string> expected = {
        // with a payload
        "CallInputsChanged", "NoticeResponseAction", "Notices", "MenuBar", "MeetingsLoaded",
        "RemindersLoaded", "ListSaved", "ListSuggestionAccepted", "RemindersChanged", "FoldersLoaded",
        "MeetingsLoadFailed", "MeetingSaveFailed", "MeetingEndSaveFailed", "HeldWritesRewritten",
        "RecordingBegun", "RemoteStatusChanged", "PullRefused",
        "TranscriptReplaced", "EnhancedNotesChanged", "MeetingTitleChanged", "MeetingRetitled",
        "NotesChanged", "NotesRefreshed", "NotesConflicted", "EnhancedConflicted", "MeetingDeleted",
        "MeetingDeleteFailed", "MeetingDeleteTapped", "MeetingResumed", "MeetingResumeFailed",
        "NewNoteStarted", "RemindersScreen", "HomeCardTapped", "ReviewSuggestions", "QuotesLoaded",
        "MeetingTapped", "MeetingHovered", "MeetingHoverEnded", "SidebarItemSelected",
        "SidebarSectionToggled", "TeamBlockToggled", "TeamMenuToggled", "TeamCreated", "CreateFolderTapped",
        "FolderCreated", "FolderEditTapped", "FolderUpdated", "FolderDeleteTapped", "FolderDeleted",
        "FolderPeopleLoaded", "TeamSettingsTapped", "InvitationTapped", "SearchQueryChanged",
        "DestinationAction", "PathAction", "Recording", "AccountLoaded", "StoreSetAside", "DamagedStoreKept", "MeFinished",
        "AccountAdopted", "UrlOpened", "InvitationPreviewed", "SignIn", "Naming", "Permissions", "Updates",
        // without
        "Task", "AppBecameActive", "AppResignedActive", "SystemWillSleep", "SystemDidWake",
        "ReminderClockFired", "FoldersChanged", "WillTerminate", "QuitWritten", "RefusedWritesRetried",
        "MeetingDeleteConfirmed",
        "MeetingDeleteCancelled", "NewNoteTapped", "NewReminderTapped", "RecordingPillTapped",
        "TeamMenuDismissed", "CreateTeamTapped", "FolderDeleteConfirmed", "FolderDeleteCancelled",
        "AccountMenuToggled", "AccountTapped", "PermissionsTapped", "SignOutTapped", "SignOutConfirmed",
        "SignOutCancelled", "EndNoticeDismissed", "AccountDeleted", "LocalDataWiped", "SignedOut",
        "BannerSignInTapped", "StoreSetAsideTapped"};
    ASSERT_EQ(std::variant_size_v<Action::Cases>, 98u);

    // Each case path, in order, embeds its case and extracts it back; it finds nothing in an action of the
    // case before it. The checks run on what the walk recorded, so the walk stays small per case.
    struct Seen {
        std::string name;
        std::size_t index;
        bool extracted;
        bool extractedFromPrevious;
        std::string actionName;
        bool empty;
    };
    std::vector<Seen> seen;
    Action previous = AppFeature::StoreSetAsideTapped{};
    RootCasePaths::forEach<Action>([&]<class Case>(feature::CasePath<Action, Case> path) {
        const Action action = path.embed(Case{});
        seen.push_back({path.name(), action.index(), path.extract(action) != nullptr,
                        path.extract(previous) != nullptr, feature::caseNameOf(action),
                        std::is_empty_v<Case>});
        previous = action;
    });
    std::vector<std::string> visited;
    std::size_t empty = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const Seen& c = seen[i];
        visited.push_back(c.name);
        EXPECT_EQ(c.index, i) << c.name;
        EXPECT_TRUE(c.extracted) << c.name;
        EXPECT_FALSE(c.extractedFromPrevious) << c.name;
        // Named by its case, then by the child's case where it carries one.
        EXPECT_EQ(c.actionName.rfind(c.name, 0), 0u) << c.actionName;
        if (c.empty) ++empty;
    }
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(empty, 31u);
}
