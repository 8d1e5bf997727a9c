// The items of a folder's menu: "Rename and change color", then "Delete folder" (destructive) while the
// person owns the folder's team. The folder rows' context menu and the folder page's actions menu.
#pragma once

#include <functional>

class QMenu;

struct FolderActions {
    std::function<void()> edit;
    std::function<void()> remove;  // none: the person does not own the folder's team
};

void addFolderActions(QMenu& menu, const FolderActions& actions);
