#include "App/Application.hpp"

#include "App/RootAlerts.hpp"
#include "App/RootView.hpp"
#include "CoreInterface.hpp"

#include <feature/dependencies.hpp>

#include <QApplication>
#include <QTimer>

namespace {

// The launch's dependencies: the user's calendar as it is now, and the core's identifiers.
feature::DependencyValues launchDependencies() {
    feature::DependencyValues values = feature::DependencyValues::live();
    values.calendar = feature::Calendar::current();
    values.uuid = [] { return client_core::newId(); };
    return values;
}

// The menu-bar item installs here once it exists; until then launching has nothing to add.
void installStatusItem(feature::Store<AppFeature>&) {}

}  // namespace

Application::Application(std::unique_ptr<SingleInstance> instance)
    : instance_(std::move(instance)),
      executor_(QCoreApplication::instance()),
      store_(AppFeature::State(), AppFeature{}, feature::StoreOptions{&executor_, nullptr, launchDependencies()}) {
    window_.setRootView(new RootView(store_.view()));
    connectWindow(window_, store_.view());
}

Application::~Application() = default;

void Application::start() {
    window_.show();
    QTimer::singleShot(0, &window_, [this] {
        installStatusItem(store_);
        store_.send(AppFeature::Task{});
    });
    if (instance_) instance_->serve(window_);
}
