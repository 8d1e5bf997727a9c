// The gallery's long-names variant: each name a state shows (a list, a team, a folder, a meeting, a person,
// a proposed list) made long, as a person's own data often is, so that the check sees how every view gives
// way. The stores the pictures read pass their state through here; it changes nothing unless it is on.
#pragma once

#include "App/AppFeature.hpp"
#include "Sync/AccountModels.hpp"
#include "Workspace/TeamSettingsFeature.hpp"

namespace gallery {

void setLongNames(bool on);
bool longNames();
// How many names were lengthened since the variant was last turned on: none means the state shows no name,
// and its long variant would be the same picture.
int namesLengthened();

// The state itself, or with its names lengthened while the variant is on. The personal team keeps its
// short name, so that a long name stands beside a short one.
AppFeature::State lengthened(AppFeature::State state);
Team lengthened(Team team);
ReminderListModel lengthened(ReminderListModel list);
Member lengthened(Member member);
Person lengthened(Person person);
TeamSettingsFeature::State lengthened(TeamSettingsFeature::State state);

// Any other state passes as it stands.
template <class S>
S lengthened(S state) {
    return state;
}

}  // namespace gallery
