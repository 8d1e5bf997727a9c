// The one order in which teams are listed, the root's (RootOrdering): the personal team first, then by name
// as the locale sorts names (numbers by value, case ignored), then by the upper-case identifier text.
#pragma once

#include "Shared/Workspace.hpp"

#include <feature/date.hpp>

#include <vector>

namespace TeamOrder {

// Whether `a` is listed before `b`.
bool before(const Team& a, const Team& b, const feature::Locale& locale);
// Sorts in place, stably.
void sortForDisplay(std::vector<Team>& teams, const feature::Locale& locale);

}  // namespace TeamOrder
