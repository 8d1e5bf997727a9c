// The name step's and the permissions screen's views bound to their stores: each renders whenever the
// state it shows changes and sends what the person does.
#pragma once

#include "Permissions/NameFeature.hpp"
#include "Permissions/PermissionsFeature.hpp"

#include <feature/store.hpp>

class QWidget;

using NameStore = feature::ViewStore<NameFeature::State, NameFeature::Action>;
using PermissionsStore = feature::ViewStore<PermissionsFeature::State, PermissionsFeature::Action>;

// Null while the store holds no state.
QWidget* makeNameView(const NameStore& store);
QWidget* makePermissionsView(const PermissionsStore& store, bool reduceMotion);
