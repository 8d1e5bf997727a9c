#include "Permissions/OnboardingViews.hpp"

#include "Permissions/NameView.hpp"
#include "Permissions/PermissionsView.hpp"

#include <feature/qt/view_binding.hpp>

QWidget* makeNameView(const NameStore& store) {
    const NameFeature::State* state = store.state();
    if (!state) return nullptr;
    auto* view = new NameView(*state, [store](NameFeature::Action action) { store.send(std::move(action)); });
    feature::qt::bind(view, store,
                      [view](feature::qt::Reader<NameFeature::State>& read) { view->render(read.all()); });
    return view;
}

QWidget* makePermissionsView(const PermissionsStore& store, bool reduceMotion) {
    const PermissionsFeature::State* state = store.state();
    if (!state) return nullptr;
    auto* view = new PermissionsView(
        *state, [store](PermissionsFeature::Action action) { store.send(std::move(action)); }, reduceMotion);
    feature::qt::bind(view, store, [view](feature::qt::Reader<PermissionsFeature::State>& read) {
        view->render(read.all());
    });
    return view;
}
