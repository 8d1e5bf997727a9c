// Small lists the root's reduce step makes from its state and its actions: the process ids of the calls,
// the ids of loaded meetings, the signed-in person's membership of a team, the sends that tell meeting pages
// a resumption failed, and an identified collection filtered in order.
#pragma once

#include "App/AppFeature.hpp"

#include "feature/effect.hpp"
#include "feature/identified_array.hpp"
#include "feature/navigation.hpp"

#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace RootLists {

// The `pid` of each call, in list order.
std::vector<std::int32_t> callPIDs(const std::vector<CallInput>& calls);

// The `id` of each meeting, in list order.
std::vector<QUuid> meetingIDs(const std::vector<Meeting>& meetings);

// The first member, in order, marked as the signed-in person; none when no member is.
std::optional<Member> signedInMember(const std::vector<Member>& members);

// The stack ids of the meeting pages of one meeting, bottom first.
std::vector<feature::StackElementId> meetingPageIDs(const feature::StackState<AppPath::State>& path,
                                                    const QUuid& meeting);

// One send per page, in list order and one after another, telling each meeting page that its resumption
// failed; none at all for no pages.
feature::Effect<AppFeature::Action> resumeFailedSends(const std::vector<feature::StackElementId>& pages);

// The elements that pass `keep`, in their order and with their ids.
template <class T, class Id, class IdOf, class Keep>
feature::IdentifiedArray<T, Id, IdOf> filtered(const feature::IdentifiedArray<T, Id, IdOf>& elements,
                                               Keep keep) {
    feature::IdentifiedArray<T, Id, IdOf> out;
    for (const auto& e : elements) {
        if (keep(e)) out.append(e);
    }
    return out;
}

}  // namespace RootLists
