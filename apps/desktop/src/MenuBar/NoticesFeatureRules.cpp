#include "MenuBar/NoticesFeatureRules.hpp"

#include "Shared/Identifiers.hpp"

#include <type_traits>

namespace Notices {

namespace {

int rank(const BarNotice& notice) {
    constexpr int ranks[] = {1, 2, 3, 4, 4};
    return ranks[notice.kind.index()];
}

}  // namespace

std::string noticeId(const BarNotice::Kind& kind) {
    return std::visit(
        [](const auto& k) -> std::string {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, BarNotice::CallStarted>) {
                return "call." + std::to_string(k.pid);
            } else if constexpr (std::is_same_v<K, BarNotice::Reminder>) {
                return "reminder." + Identifiers::upper(k.reminder);
            } else if constexpr (std::is_same_v<K, BarNotice::Stopped>) {
                return "stopped";
            } else if constexpr (std::is_same_v<K, BarNotice::Suggestions>) {
                return "suggestions." + Identifiers::upper(k.meeting);
            } else {
                static_assert(std::is_same_v<K, BarNotice::SuggestionsFromMeetings>);
                return "suggestions.several";
            }
        },
        kind);
}

bool staysUntilAnswered(const BarNotice& notice) {
    return std::holds_alternative<BarNotice::CallStarted>(notice.kind) ||
           std::holds_alternative<BarNotice::Reminder>(notice.kind);
}

const char* kindName(const BarNotice& notice) {
    constexpr const char* names[] = {"call", "reminder", "stopped", "suggestions", "suggestions"};
    return names[notice.kind.index()];
}

const BarNotice* front(const NoticesFeature::State& state) {
    const BarNotice* candidate = nullptr;
    for (const BarNotice& notice : state.stack) {
        if (!candidate || rank(notice) < rank(*candidate)) candidate = &notice;
    }
    return candidate;
}

}  // namespace Notices
