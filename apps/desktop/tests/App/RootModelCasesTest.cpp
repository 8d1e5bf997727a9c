// The root's action cases in order, each with its case path.
#include "RootModelFixture.hpp"

using namespace rootmodel;

TEST(RootModel, EveryActionCaseInOrderEachWithItsCasePath) {
    const std::vector<std::string> expected = {
        // the launch's
        "Task", "Updates", "AppBecameActive", "AppResignedActive", "SystemWillSleep", "WillTerminate",
        "QuitWritten", "RemoteStatusChanged", "PullRefused", "AccountLoaded", "StoreSetAsideTapped",
        "StoreSetAside", "DamagedStoreKept", "MeFinished", "AccountAdopted",
        // the meetings'
        "MeetingsLoaded", "MeetingsLoadFailed", "MeetingSaveFailed", "MeetingEndSaveFailed",
        "HeldWritesRewritten", "RefusedWritesRetried", "RecordingBegun", "TranscriptReplaced",
        "EnhancedNotesChanged", "MeetingTitleChanged", "MeetingRetitled", "NotesChanged", "NotesRefreshed",
        "NotesConflicted", "EnhancedConflicted", "MeetingDeleted", "MeetingDeleteFailed",
        "MeetingDeleteTapped", "MeetingDeleteConfirmed", "MeetingDeleteCancelled", "MeetingResumed",
        "MeetingResumeFailed", "NewNoteStarted", "NewNoteTapped", "QuotesLoaded", "MeetingTapped",
        "MeetingHovered", "MeetingHoverEnded", "SearchQueryChanged", "Recording", "RecordingPillTapped",
        // the workspace's
        "SidebarItemSelected", "SidebarSectionToggled", "TeamBlockToggled", "TeamMenuToggled",
        "TeamMenuDismissed", "TeamCreated", "CreateTeamTapped", "CreateFolderTapped", "FolderCreated",
        "FolderEditTapped", "FolderUpdated", "FolderDeleteTapped", "FolderDeleteConfirmed",
        "FolderDeleteCancelled", "FolderDeleted", "FolderPeopleLoaded", "FoldersLoaded", "FoldersChanged",
        "TeamSettingsTapped", "InvitationTapped", "Naming", "DestinationAction",
        // the reminders'
        "RemindersLoaded", "RemindersChanged", "ListSaved", "ListSuggestionAccepted", "RemindersScreen",
        "HomeCardTapped", "ReviewSuggestions", "NewReminderTapped", "ReminderClockFired", "SystemDidWake",
        "Notices", "NoticeResponseAction", "MenuBar", "CallInputsChanged",
        // the sign-in's
        "UrlOpened", "InvitationPreviewed", "SignIn", "Permissions", "PermissionsTapped",
        "AccountMenuToggled", "AccountTapped", "SignOutTapped", "SignOutConfirmed", "SignOutCancelled",
        "EndNoticeDismissed", "AccountDeleted", "LocalDataWiped", "SignedOut", "BannerSignInTapped",
        // the page stack's
        "PathAction"};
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
    Action previous = AppFeature::BannerSignInTapped{};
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
