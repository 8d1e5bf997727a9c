#include "feature/task.hpp"

#include <string>

#include "feature/issues.hpp"

namespace feature {

namespace detail {
TaskLocals*& currentTaskLocals() {
    thread_local TaskLocals* locals = nullptr;
    return locals;
}
}  // namespace detail

void detach(Executor& executor, std::function<Task<void>()> make) {
    auto ctx = std::make_shared<TaskContext>();
    ctx->executor = &executor;
    ctx->cancel = CancelState::make();
    spawn(ctx, std::move(make), [](std::exception_ptr error) {
        if (!error) return;
        try {
            std::rethrow_exception(error);
        } catch (const Cancelled&) {
        } catch (const std::exception& e) {
            reportIssue(std::string("detached task failed: ") + e.what());
        } catch (...) {
            reportIssue("detached task failed");
        }
    });
}

}  // namespace feature
