#include "App/RootHomePages.hpp"

#include "App/RootMeetingList.hpp"
#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"

#include <utility>

namespace {

using State = AppFeature::State;

template <class T>
std::vector<T> elementsOf(const feature::IdentifiedArray<T>& all) {
    return std::vector<T>(all.begin(), all.end());
}

// What every meeting row reads besides the meetings.
feature::FieldSet rowFields() {
    return rootFields(&State::meetings, &State::hoveredMeetingID, &State::account, &State::teams,
                      &State::folders, &State::suggestions, &State::resumingMeeting);
}

}  // namespace

std::vector<HomeListChip> homeListChips(const RootState& state) {
    return HomeListChip::make(shownLists(state), elementsOf(state.reminders),
                              elementsOf(state.listSuggestions));
}

std::vector<MeetingSectionModel> meetingSections(const RootState& state, const std::vector<Meeting>& meetings,
                                                 MeetingListFlags flags, feature::Date now,
                                                 const feature::Calendar& calendar,
                                                 const feature::Locale& locale) {
    std::vector<MeetingSectionModel> out;
    const std::vector<MeetingDay> days = meetingDays(meetings, calendar);
    for (std::size_t i = 0; i < days.size(); ++i) {
        const MeetingDay& day = days[i];
        MeetingSectionModel model{
            day.day, sectionHeading(i, dayTitle(day.day, now, calendar, locale), flags), {}};
        for (std::size_t at : day.meetings)
            model.rows.push_back(meetingRowInputs(state, meetings[at], flags));
        out.push_back(std::move(model));
    }
    return out;
}

FolderPageModel folderPage(const RootState& state, const Folder& folder) {
    FolderPageModel model;
    model.folder = folder;
    model.team = teamOfFolder(state, folder.id);
    model.notes = meetingsInFolder(state, folder.id);
    model.countLine =
        Texts::put(Texts::localized("%n notes · %@", nullptr, static_cast<int>(model.notes.size())),
                   {model.team ? model.team->name : std::string()});
    model.darkText = (folder.color & 0xFFFFFF) == 0xD9A400;
    if (model.team) {
        for (const Member& member : model.team->members) {
            if (!model.peopleLabel.empty()) model.peopleLabel += ", ";
            model.peopleLabel += BidiText::inLine(member.name);
        }
    }
    model.offersDelete = ownsFolderTeam(state, folder);
    return model;
}

namespace RootHomePages {

HomeSlice homeSlice(const State& state) {
    HomeSlice slice;
    slice.noteTeams = newNoteMenuTeams(state);
    slice.newNoteEnabled = !state.signIn.has_value();
    slice.sessionEnded = state.accountStatus == AppFeature::AccountStatus::sessionEnded;
    slice.remoteStatus = state.remoteStatus;
    slice.syncDiskFull = state.session && state.syncDiskFull;
    if (state.session && !slice.sessionEnded) {
        // The home page shows the notes and their folders.
        using client_core::PulledList;
        for (const PulledList list : {PulledList::Meetings, PulledList::Folders})
            if (state.refusedPulls.contains(list)) slice.refusedBanners.push_back(list);
    }
    slice.readyVersion = state.updates.readyVersion;
    if (state.account) slice.name = state.account->person.name;
    slice.pending = hasOpenReminders(state);
    if (slice.pending) {
        slice.counts = reminderCounts(state);
        slice.chips = homeListChips(state);
    }
    if (const auto& hovered = state.remindersUI.hovered;
        hovered && hovered->kind == ReminderHover::Kind::homeList)
        slice.hoveredChip = hovered->id;
    slice.meetings = state.meetings;
    const bool hasMeetings = !state.meetings.empty();
    if (hasMeetings) slice.rows = meetingRowSource(state, {true, true});
    // While the launch reads the store nothing is known of the notes yet: neither text.
    slice.reading = state.storageStatus.kind == AppFeature::StorageStatus::Kind::loading;
    slice.loading = !hasMeetings && !slice.reading && awaitsFirstSync(state);
    // A store that is empty while the server's list is refused is not known to be empty.
    slice.refused = !hasMeetings && !slice.reading &&
                    state.refusedPulls.contains(client_core::PulledList::Meetings) &&
                    state.session.has_value();
    return slice;
}

std::optional<FolderSlice> folderSlice(const State& state, const QUuid& folderID) {
    const Folder* folder = state.folders.find(folderID);
    if (!folder) return std::nullopt;
    FolderSlice slice{::folderPage(state, *folder), {}, !state.signIn.has_value()};
    if (!slice.page.notes.empty()) slice.rows = meetingRowSource(state, {false, false});
    return slice;
}

SearchSlice searchSlice(const State& state) {
    return {state.searchQuery, state.meetings, meetingRowSource(state, {true, false}),
            !state.signIn.has_value()};
}

HomeView::Root homePage(const RootViewStore& store) {
    feature::FieldSet fields = rowFields();
    fields |= rootFields(&State::accountStatus, &State::remoteStatus, &State::updates, &State::signIn,
                         &State::lists, &State::reminders, &State::listSuggestions, &State::remindersUI,
                         &State::countsDate, &State::firstSync, &State::refusedPulls, &State::syncDiskFull,
                         &State::storageStatus, &State::session);
    const RootSend send = sender(store);
    return {
        sliceOf(store, homeSlice),
        observing(store, fields),
        newNoteActions(send),
        meetingListActions(send),
        [send] { send(AppFeature::BannerSignInTapped{}); },
        [send] { send(AppFeature::Updates{UpdatesFeature::OutdatedUpdateTapped{}}); },
        [send] { send(AppFeature::Updates{UpdatesFeature::RestartTapped{}}); },
        [send](ReminderList list) { send(AppFeature::HomeCardTapped{std::move(list)}); },
        [send](const QUuid& list, bool inside) {
            send(AppFeature::RemindersScreen{
                RemindersFeature::HoverChanged{ReminderHover::homeList(list), inside}});
        },
    };
}

FolderView::Root folderPage(const RootViewStore& store, const QUuid& folder) {
    feature::FieldSet fields = rowFields();
    fields |= rootFields(&State::signIn);
    const RootSend send = sender(store);
    return {
        [store, folder]() -> std::optional<FolderSlice> {
            const State* state = store.state();
            if (!state) return std::nullopt;
            return folderSlice(*state, folder);
        },
        observing(store, fields),
        newNoteActions(send),
        meetingListActions(send),
        [store, send, folder]() -> std::optional<FolderActions> {
            const State* state = store.state();
            const Folder* found = state ? state->folders.find(folder) : nullptr;
            if (!found) return std::nullopt;
            return folderActions(*state, *found, send);
        },
    };
}

SearchView::Root searchPage(const RootViewStore& store) {
    feature::FieldSet fields = rowFields();
    fields |= rootFields(&State::searchQuery, &State::signIn);
    const RootSend send = sender(store);
    return {
        sliceOf(store, searchSlice),
        observing(store, fields),
        newNoteActions(send),
        meetingListActions(send),
        [send](std::string query) { send(AppFeature::SearchQueryChanged{std::move(query)}); },
    };
}

}  // namespace RootHomePages
