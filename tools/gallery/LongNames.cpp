#include "LongNames.hpp"

#include <string>

namespace gallery {

namespace {

bool on = false;
int lengthenedCount = 0;

// Long, and of different lengths by kind, so that one name gives way before another.
void lengthen(std::string& name, const char* tail) {
    if (!on || name.empty()) return;
    name += tail;
    ++lengthenedCount;
}

// Each element of `array` passed through `change`.
template <class T, class Fn>
feature::IdentifiedArray<T> each(const feature::IdentifiedArray<T>& array, Fn change) {
    std::vector<T> changed(array.begin(), array.end());
    for (T& element : changed) change(element);
    return feature::IdentifiedArray<T>(std::move(changed));
}

}  // namespace

void setLongNames(bool value) {
    on = value;
    lengthenedCount = 0;
}

bool longNames() {
    return on;
}

int namesLengthened() {
    return lengthenedCount;
}

Team lengthened(Team team) {
    if (!team.isPersonal) lengthen(team.name, " International Consulting Partners");
    for (Member& member : team.members) member = lengthened(std::move(member));
    return team;
}

ReminderListModel lengthened(ReminderListModel list) {
    lengthen(list.name, " and the errands for the whole family over the long weekend");
    return list;
}

Member lengthened(Member member) {
    lengthen(member.name, " de Albuquerque Montenegro Vasconcelos");
    return member;
}

Person lengthened(Person person) {
    lengthen(person.name, " de Albuquerque Montenegro Vasconcelos");
    return person;
}

TeamSettingsFeature::State lengthened(TeamSettingsFeature::State state) {
    state.team = lengthened(std::move(state.team));
    if (!state.team.isPersonal) lengthen(state.name, " International Consulting Partners");
    return state;
}

AppFeature::State lengthened(AppFeature::State s) {
    if (!on) return s;
    s.teams = each(s.teams, [](Team& team) { team = lengthened(std::move(team)); });
    s.folders = each(s.folders, [](Folder& folder) {
        lengthen(folder.name, " reviews and the quarterly planning archive");
    });
    s.lists = each(s.lists, [](ReminderListModel& list) { list = lengthened(std::move(list)); });
    s.listSuggestions = each(s.listSuggestions, [](ListSuggestion& list) {
        lengthen(list.name, " and cross-team follow-ups for the next quarter");
    });
    s.suggestions = each(s.suggestions, [](Suggestion& suggestion) {
        if (suggestion.proposedList)
            lengthen(*suggestion.proposedList, " and cross-team follow-ups for the next quarter");
    });
    s.meetings = each(s.meetings, [](Meeting& meeting) {
        lengthen(meeting.title, " with the cross-team follow-ups of the quarter");
    });
    s.invitations = each(s.invitations, [](Invitation& invitation) {
        invitation.team = lengthened(std::move(invitation.team));
        lengthen(invitation.inviterName, " de Albuquerque Montenegro Vasconcelos");
    });
    if (s.account) {
        s.account->person = lengthened(std::move(s.account->person));
        for (Team& team : s.account->teams) team = lengthened(std::move(team));
    }
    return s;
}

}  // namespace gallery
