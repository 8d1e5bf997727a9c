// The rules the notice stack, its view and the root share: each notice's id, which kinds stay until
// answered, the kind names of log lines, and which notice stands in front.
#pragma once

#include "MenuBar/NoticesFeature.hpp"

#include <string>

namespace Notices {

// "call.812", "reminder.<UUID>", "stopped", "suggestions.<UUID>", "suggestions.several"; UUIDs upper-case.
std::string noticeId(const BarNotice::Kind& kind);
// Call and reminder notices stay; the others expire.
bool staysUntilAnswered(const BarNotice& notice);
// "call", "reminder", "stopped" or "suggestions".
const char* kindName(const BarNotice& notice);
// The lowest rank wins, the earliest among equals: calls, then reminders, stopped, suggestions of both kinds.
const BarNotice* front(const NoticesFeature::State& state);

}  // namespace Notices
