// The menu-bar tests' root store (the views' test box, with the panel's actions picked out), their
// environment and states. Thursday 17 December 2026, 10:00 UTC.
#pragma once

#include "../App/RootDerivedFixtures.hpp"
#include "../App/RootViewBox.hpp"
#include "ReminderFixtures.hpp"

#include "App/RootViewStore.hpp"
#include "App/RootMenuBar.hpp"
#include "MenuBar/PanelModel.hpp"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

namespace panelfix {

using State = AppFeature::State;
using Action = AppFeature::Action;

inline feature::Calendar utc() {
    return fixtures::calendarIn("UTC");
}

inline feature::Date now() {
    return fixtures::at(utc(), 2026, 12, 17, 10);
}

inline PanelEnvironment environment() {
    return {[] { return now(); }, utc(), feature::Locale{"en_US"}};
}

class RootBox : public rootfix::RootViewBox {
  public:
    // The panel actions sent, in order.
    std::vector<MenuBarFeature::Action> panelActions() const {
        std::vector<MenuBarFeature::Action> out;
        for (const Action& a : sent)
            if (const auto* m = std::get_if<AppFeature::MenuBar>(&a)) out.push_back(m->action);
        return out;
    }
    template <class T>
    int panelCount() const {
        int n = 0;
        for (const auto& a : panelActions()) n += std::holds_alternative<T>(a) ? 1 : 0;
        return n;
    }
};

// Signed in with the personal team, the reference day Thursday 17 December 2026.
inline State signedIn() {
    State s;
    const Team personal = rootfix::team(1, "Personal", Role::owner, true);
    s.account = rootfix::account(rootfix::person(9), {personal});
    s.teams = feature::IdentifiedArray<Team>({personal, rootfix::team(2, "Design")});
    s.countsDate = now();
    return s;
}

inline Reminder due(int n, std::string title, DateComponents day, std::optional<DateComponents> time = std::nullopt) {
    Reminder r = fixtures::reminder(n, std::move(title), day, time);
    r.teamID = rootfix::id(1);
    return r;
}

}  // namespace panelfix
