// The first two steps of a cycle: the Core API's health with its oldest accepted client version, then the
// session check.
#include "sync/api/version.hpp"
#include "sync/worker/shared.hpp"

namespace client_core::sync::worker {

std::optional<CycleOutcome> check_health(Shared& shared, const Session& session) {
    auto health =
        shared.checked_call(session, [](const CoreApi& api, const Session& s) { return api.health(s); });
    if (!health) {
        switch (health.error().kind()) {
            case CoreApiError::Kind::SessionChanged:
                return CycleOutcome::interrupted();
            case CoreApiError::Kind::Unauthorized:
                return CycleOutcome::session_ended(health.error().reason());
            default:
                return CycleOutcome::unavailable();
        }
    }
    if (!health->meetings_ok) return CycleOutcome::unavailable();
    if (!api::is_compatible(shared.version, health->min_client_version)) return CycleOutcome::outdated();

    auto checked = shared.checked_call(
        session, [](const CoreApi& api, const Session& s) { return api.check_session(s); });
    if (!checked) return ends_cycle(checked.error());
    return std::nullopt;
}

}  // namespace client_core::sync::worker
