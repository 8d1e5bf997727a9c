#include "App/RootLists.hpp"

namespace RootLists {

std::vector<std::int32_t> callPIDs(const std::vector<CallInput>& calls) {
    std::vector<std::int32_t> out;
    out.reserve(calls.size());
    for (const auto& call : calls) out.push_back(call.pid);
    return out;
}

std::vector<QUuid> meetingIDs(const std::vector<Meeting>& meetings) {
    std::vector<QUuid> out;
    out.reserve(meetings.size());
    for (const auto& m : meetings) out.push_back(m.id);
    return out;
}

std::optional<Member> signedInMember(const std::vector<Member>& members) {
    for (const auto& m : members) {
        if (m.isMe) return m;
    }
    return std::nullopt;
}

std::vector<feature::StackElementId> meetingPageIDs(const feature::StackState<AppPath::State>& path,
                                                    const QUuid& meeting) {
    std::vector<feature::StackElementId> out;
    for (const auto& element : path) {
        const auto* page = std::get_if<AppPath::MeetingPage>(&element.state);
        if (page && page->state.meeting.id == meeting) out.push_back(element.id);
    }
    return out;
}

feature::Effect<AppFeature::Action> resumeFailedSends(const std::vector<feature::StackElementId>& pages) {
    using Effect = feature::Effect<AppFeature::Action>;
    using PageAction = feature::StackAction<AppPath::State, AppPath::Action>;
    std::vector<Effect> sends;
    sends.reserve(pages.size());
    for (const auto& page : pages) {
        const AppPath::Action resumeFailed = AppPath::MeetingAction{MeetingFeature::ResumeFailed{}};
        sends.push_back(Effect::send(
            AppFeature::PathAction{PageAction(feature::StackElement<AppPath::Action>{page, resumeFailed})}));
    }
    if (sends.empty()) return Effect::none();
    return Effect::concatenate(std::move(sends));
}

}  // namespace RootLists
