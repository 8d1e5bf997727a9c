// The root's side of the reminder pages: each page's screen scoped from the root store, the root's data it
// reads (borrowed from the state as it stands), word after each batch that changed any of the root's fields
// that data is made of, and the root actions it sends.
#pragma once

#include "App/RootViewStore.hpp"
#include "Reminders/RemindersPage.hpp"
#include "Reminders/SuggestionsPage.hpp"

#include <vector>

namespace RootReminderPages {

RemindersPage::Root remindersPage(const RootViewStore& store);
SuggestionsPage::Root suggestionsPage(const RootViewStore& store);

// The suggestions page's offers of new lists and of moves, from the reminders screen's view of the root.
std::vector<SuggestionCard> cards(const AppFeature::State& state);

}  // namespace RootReminderPages
