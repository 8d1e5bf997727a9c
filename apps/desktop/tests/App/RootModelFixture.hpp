// Values the root model's tests share: ids, meetings, folders, and a page or sheet of each kind.
#pragma once

#include "App/AppFeature.hpp"
#include "App/RootCasePaths.hpp"
#include "App/RootDerived.hpp"
#include "App/RootEffects.hpp"
#include "RootTemplates.hpp"

#include "feature/case_path.hpp"
#include "feature/fields.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace rootmodel {

using State = AppFeature::State;
using Action = AppFeature::Action;
using feature::fieldIndex;

inline QUuid id(int n) {
    return QUuid(QString("00000000-0000-0000-0000-%1").arg(n, 12, 10, QChar('0')));
}

inline Meeting meeting(int n, double startedAt) {
    Meeting m;
    m.id = id(n);
    m.title = "Meeting " + std::to_string(n);
    m.startedAt = feature::Date{startedAt};
    m.teamID = Team::placeholderID();
    return m;
}

inline Folder folder(int n, const QUuid& team, std::string name) {
    return Folder{id(n), team, std::move(name), 0x2F3E9E};
}

inline MeetingFeature::State meetingPage(int n) {
    return MeetingFeature::State(meeting(n, 0));
}
inline AccountFeature::State accountPage() {
    return AccountFeature::State(Person{id(7), "Ana", "ana@example.com", 0}, Session{"s", "d"}, {}, false);
}
inline PermissionsFeature::State permissionsPage() {
    return PermissionsFeature::State(PermissionsFeature::Context::settings);
}
inline RecordingFeature::State recordingOf(int n) {
    return RecordingFeature::State(id(n), feature::Date{0}, Team::placeholderID());
}
inline NameColorFeature::State sheetNamed(std::string name) {
    return NameColorFeature::State(NameColorFeature::Kind::team(), std::move(name));
}
inline InvitationFeature::State invitationSheet() {
    return InvitationFeature::State(Invitation{}, Session{"s", "d"});
}

template <class Root>
std::vector<std::string> caseNames(const Root*) {
    std::vector<std::string> names;
    RootCasePaths::forEach<Root>([&](auto path) { names.push_back(path.name()); });
    return names;
}

}  // namespace rootmodel
