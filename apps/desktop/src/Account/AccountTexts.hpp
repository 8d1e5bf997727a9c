// The account page's computed texts: what deleting the account removes and keeps, the teams that hold the
// deletion back, and when another computer was last used. Pure functions of their arguments.
#pragma once

#include "AccountRecords.hpp"
#include "Shared/Workspace.hpp"

#include <feature/date.hpp>
#include <feature/identified_array.hpp>

#include <QUuid>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace AccountTexts {

// The sentences of the delete confirmation, in display order: the personal notes (always), each deleted team,
// each kept team with notes, then this computer's unsynced notes in the personal team and in the teams the
// preview names (none when there are none).
std::vector<std::string> deletionSentences(std::uint64_t personalNotes,
                                           const std::vector<client_core::TeamNotes>& deletedTeams,
                                           const std::vector<client_core::TeamNotes>& keptTeams,
                                           const std::map<QUuid, std::int64_t>& unsynced,
                                           const feature::IdentifiedArray<Team>& teams);

// Why the account cannot be deleted yet; the names joined by the locale's "and" when there are several.
std::string onlyOwnerMessage(const std::vector<std::string>& teams, const feature::Locale& locale);

// "just now" under a minute (and for a moment ahead), else the locale's spelled-out past ("5 minutes ago").
std::string relativeTimeText(feature::Date date, feature::Date now, const feature::Locale& locale);

}  // namespace AccountTexts
