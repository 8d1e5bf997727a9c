// The root's side of the sidebar and its account footer: their slices of the root's state, word after each
// batch that changed a field a slice is made of, and the root actions their gestures send.
#pragma once

#include "App/RootDerived.hpp"
#include "App/RootViewStore.hpp"
#include "Sidebar/AccountFooter.hpp"
#include "Sidebar/SidebarModel.hpp"
#include "Sidebar/SidebarView.hpp"

#include <vector>

namespace RootSidebar {

// The recording screen covers the detail column: shown and presented.
bool recordingCovers(const RootState& state);
// The entry of this item shows as selected: it is the selection and no recording covers the page.
bool isHighlighted(const RootState& state, const SidebarItem& item);
std::vector<SidebarModel::ReminderRow> builtInRows(const RootState& state);
// The lists as held, less the one an undo toast holds as deleted.
std::vector<SidebarModel::ListRow> listRows(const RootState& state);
std::vector<SidebarModel::TeamBlock> teamBlocks(const RootState& state);

SidebarSlice sidebarSlice(const RootState& state);
AccountFooterSlice footerSlice(const RootState& state);

SidebarView::Root sidebar(const RootViewStore& store);
AccountFooter::Root footer(const RootViewStore& store);

}  // namespace RootSidebar
