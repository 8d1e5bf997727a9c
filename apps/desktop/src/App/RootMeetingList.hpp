// The root's side of a meeting list and of the "New note" button: the rows' inputs read from the root state,
// and the root actions their clicks send.
#pragma once

#include "App/RootDerived.hpp"
#include "Meetings/MeetingListModel.hpp"
#include "Meetings/MeetingParts.hpp"
#include "Meetings/MeetingSections.hpp"

#include <functional>
#include <optional>

using RootSend = std::function<void(AppFeature::Action)>;

std::optional<RowPlaceLabel> placeLabel(const std::optional<RootState::HomeRowPlace>& place);
std::optional<RowPlaceLabel> placeLabel(const std::optional<RootState::RowPlace>& place);

MeetingRowInputs meetingRowInputs(const RootState& state, const Meeting& meeting, MeetingListFlags flags);

// The inputs of the rows of a list with `flags`, from the root's fields the rows read, copied now (its arrays
// share the root's buffers): rows made later, while scrolling, read them.
MeetingSections::RowInputs meetingRowSource(const RootState& state, MeetingListFlags flags);

// A row's open, delete, hover and suggestions as root actions.
MeetingListActions meetingListActions(RootSend send);
// "New note" and a note started in a team or folder as root actions.
NewNoteActions newNoteActions(RootSend send);
