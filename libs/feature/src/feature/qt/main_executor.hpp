// The store's main executor in the Qt application: jobs are queued on the event loop of the GUI thread,
// through an object that lives there.
#pragma once

#include <QObject>

#include "feature/executor.hpp"

namespace feature::qt {

class MainExecutor final : public Executor {
  public:
    // `context` (the application object, a main window) lives on the GUI thread and outlives the stores
    // that use this executor; jobs queued after it is gone do not run.
    explicit MainExecutor(QObject* context) : context_(context) {}

    void post(std::function<void()> job) override;
    bool runsHere() const override;

  private:
    QObject* context_;
};

}  // namespace feature::qt
