// The tray's inputs from the root store: the menu bar's, the notices' and the recording's stores scoped from
// it, the panel's content and the tray's reading reckoned from the root state, and the root actions the tray
// sends. The reckonings are pure functions of the state and the environment.
#pragma once

#include "App/RootViewStore.hpp"
#include "MenuBar/PanelModel.hpp"
#include "MenuBar/PanelViews.hpp"
#include "MenuBar/StatusItemController.hpp"
#include "MenuBar/StatusItemMenus.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace RootMenuBar {

// The list button's title ("Today", "Scheduled", "All", a list's name or empty) and count (0: none shown).
std::string listTitle(const AppFeature::State& state);
std::int64_t listCount(const AppFeature::State& state);

// The groups of the chosen list, reckoned from `countsDate`.
std::vector<PanelGroupModel> groups(const AppFeature::State& state, const feature::Calendar& calendar,
                                    const feature::Locale& locale);
// The text in place of the groups when there are none.
PanelEmptyModel empty(const AppFeature::State& state, const feature::Calendar& calendar);
// Open reminders due the day after `countsDate`.
std::int64_t tomorrowCount(const AppFeature::State& state, const feature::Calendar& calendar);

std::vector<PanelMeetingModel> meetings(const AppFeature::State& state, feature::Date now,
                                        const feature::Calendar& calendar, const feature::Locale& locale);

// All the panel shows of the root state.
PanelContent content(const AppFeature::State& state, feature::Date now, const feature::Calendar& calendar,
                     const feature::Locale& locale);

std::vector<ListMenuEntry> listEntries(const AppFeature::State& state);
TrayState tray(const AppFeature::State& state);

// The panel's inputs on the root store: it hears the batches that changed a field its content is made of;
// its recording block is the running recording's.
PanelInputs panel(const RootViewStore& store);
// The tray's marker of the running recording on the root store: shown while one runs, hidden otherwise.
std::function<void(bool)> marker(const RootViewStore& store);
StatusItemInputs statusItem(const RootViewStore& store);

}  // namespace RootMenuBar
