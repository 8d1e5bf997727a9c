// Small builders of the root state's values for the derived-state tests: ids by number, teams, folders,
// meetings and an account, so each table row says only what it is about.
#pragma once

#include "App/RootDerived.hpp"
#include "Base/Texts.hpp"

#include <QString>

#include <string>
#include <vector>

namespace rootfix {

// 00000000-0000-0000-0000-0000000000NN (hexadecimal digits of n).
inline QUuid id(unsigned n) {
    return QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 16, QLatin1Char('0')));
}

inline Team team(unsigned n, std::string name, Role role = Role::member, bool personal = false) {
    Team t;
    t.id = id(n);
    t.name = std::move(name);
    t.myRole = role;
    t.isPersonal = personal;
    return t;
}

inline Folder folder(unsigned n, unsigned teamN, std::string name) {
    return Folder{id(n), id(teamN), std::move(name), 0x2F3E9E};
}

inline Meeting meeting(unsigned n, unsigned teamN, std::optional<unsigned> folderN = std::nullopt,
                       double startedAt = 0) {
    Meeting m;
    m.id = id(n);
    m.title = "Meeting " + std::to_string(n);
    m.teamID = id(teamN);
    if (folderN) m.folderID = id(*folderN);
    m.startedAt = feature::Date{startedAt};
    return m;
}

inline Person person(unsigned n, std::string name = "Ana Souza") {
    return Person{id(n), std::move(name), "ana@example.com", 0x2E7D66};
}

inline Account account(Person who, std::vector<Team> teams) {
    Account a;
    a.person = std::move(who);
    a.teams = std::move(teams);
    return a;
}

inline std::vector<QUuid> ids(const std::vector<Meeting>& meetings) {
    std::vector<QUuid> out;
    for (const auto& m : meetings) out.push_back(m.id);
    return out;
}

inline std::vector<QUuid> ids(std::initializer_list<unsigned> ns) {
    std::vector<QUuid> out;
    for (unsigned n : ns) out.push_back(id(n));
    return out;
}

// A recording of the given meeting, presented.
inline RecordingFeature::State recordingOf(const QUuid& meetingID) {
    return RecordingFeature::State(meetingID, feature::Date{0}, id(1));
}

inline MeetingFeature::State* meetingScreenAt(RootState& state, feature::StackElementId at) {
    auto* page = std::get_if<AppPath::MeetingPage>(state.path.get(at));
    return page ? &page->state : nullptr;
}

}  // namespace rootfix
