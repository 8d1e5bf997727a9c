#include "feature/qt/main_executor.hpp"

#include <QMetaObject>
#include <QThread>

namespace feature::qt {

void MainExecutor::post(std::function<void()> job) {
    QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

bool MainExecutor::runsHere() const {
    return QThread::currentThread() == context_->thread();
}

}  // namespace feature::qt
