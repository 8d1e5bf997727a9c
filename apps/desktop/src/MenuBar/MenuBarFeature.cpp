#include "MenuBar/MenuBarFeature.hpp"

int MenuBarFeature::iconState(const std::vector<Reminder>&, bool isRecording, feature::Date,
                              const feature::Calendar&) {
    // The overdue test comes with the reminders' scheduling; until then only a recording shows.
    return isRecording ? 2 : 0;
}

feature::Effect<MenuBarFeature::Action> MenuBarFeature::reduce(State&, const Action&) {
    return feature::Effect<Action>::none();
}
