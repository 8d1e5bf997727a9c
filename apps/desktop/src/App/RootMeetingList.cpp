#include "App/RootMeetingList.hpp"

#include "App/RootDerived.hpp"
#include "Base/Texts.hpp"

#include <memory>

namespace {

const std::string kDot = " \u00B7 ";

}  // namespace

std::optional<RowPlaceLabel> placeLabel(const std::optional<RootState::HomeRowPlace>& place) {
    if (!place) return std::nullopt;
    using Kind = RootState::HomeRowPlace::Kind;
    switch (place->kind) {
        case Kind::teamFolder:
            return RowPlaceLabel{RowPlaceLabel::Kind::folder, place->folder.color,
                                 place->team + kDot + place->folder.name};
        case Kind::personal:
            return RowPlaceLabel{RowPlaceLabel::Kind::locked, 0, Texts::localized("Personal")};
        case Kind::onlyYou:
            //: Where a note is filed: only you can see it.
            return RowPlaceLabel{RowPlaceLabel::Kind::locked, 0, Texts::localized("only you")};
    }
    return std::nullopt;
}

std::optional<RowPlaceLabel> placeLabel(const std::optional<RootState::RowPlace>& place) {
    if (!place) return std::nullopt;
    if (place->kind == RootState::RowPlace::Kind::folder)
        return RowPlaceLabel{RowPlaceLabel::Kind::folder, place->folder.color, place->folder.name};
    return RowPlaceLabel{RowPlaceLabel::Kind::locked, 0, Texts::localized("only you")};
}

MeetingRowInputs meetingRowInputs(const RootState& state, const Meeting& meeting, MeetingListFlags flags) {
    MeetingRowInputs inputs;
    inputs.meeting = meeting;
    inputs.recorder = recorder(state, meeting);
    if (flags.isHome)
        inputs.place = placeLabel(homeRowPlace(state, meeting));
    else if (flags.showsFolder)
        inputs.place = placeLabel(rowPlace(state, meeting));
    if (flags.isHome)
        inputs.suggestions = suggestionCount(
            meeting.id, std::vector<Suggestion>(state.suggestions.begin(), state.suggestions.end()));
    inputs.isHovered = state.hoveredMeetingID && *state.hoveredMeetingID == meeting.id;
    inputs.canDelete = isDeletable(state, meeting);
    return inputs;
}

MeetingSections::RowInputs meetingRowSource(const RootState& state, MeetingListFlags flags) {
    auto kept = std::make_shared<RootState>();
    kept->meetings = state.meetings;
    kept->hoveredMeetingID = state.hoveredMeetingID;
    kept->account = state.account;
    kept->teams = state.teams;
    kept->folders = state.folders;
    kept->suggestions = state.suggestions;
    kept->resumingMeeting = state.resumingMeeting;
    kept->searchQuery = state.searchQuery;
    return [kept, flags](const Meeting& meeting) { return meetingRowInputs(*kept, meeting, flags); };
}

MeetingListActions meetingListActions(RootSend send) {
    return {[send](const QUuid& id) { send(AppFeature::MeetingTapped{id}); },
            [send](const QUuid& id) { send(AppFeature::MeetingDeleteTapped{id}); },
            [send](const QUuid& id, bool inside) {
                if (inside)
                    send(AppFeature::MeetingHovered{id});
                else
                    send(AppFeature::MeetingHoverEnded{id});
            },
            [send](const QUuid& id) { send(AppFeature::ReviewSuggestions{id}); }};
}

NewNoteActions newNoteActions(RootSend send) {
    return {[send] { send(AppFeature::NewNoteTapped{}); },
            [send](const NotePlace& place) { send(AppFeature::NewNoteStarted{place}); }};
}
