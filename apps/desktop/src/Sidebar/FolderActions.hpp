// The items of a folder's menu: "Rename and change color", then "Delete folder" (destructive) while the
// person owns the folder's team. The folder rows' context menu and the folder page's actions menu.
#pragma once

#include "App/RootDerived.hpp"

#include <functional>

class QMenu;

void addFolderActions(QMenu& menu, const RootState& state, const Folder& folder,
                      const std::function<void(AppFeature::Action)>& send);
