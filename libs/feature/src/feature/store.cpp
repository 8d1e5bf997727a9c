#include "feature/store.hpp"

namespace feature::detail {

void reportEffectFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
    } catch (const std::exception& e) {
        reportIssue(std::string("effect failed: ") + e.what());
    } catch (...) {
        reportIssue("effect failed");
    }
}

}  // namespace feature::detail
