// The root's side of the home, folder and search pages: each page's slice of the root's state, word after
// each batch that changed a field the slice is made of, and the root actions the pages' gestures send.
#pragma once

#include "App/RootDerived.hpp"
#include "App/RootViewStore.hpp"
#include "Home/HomeModel.hpp"
#include "Home/HomePages.hpp"

#include <vector>

// The chips of the home page from the root state: the shown lists, all reminders, all list suggestions.
std::vector<HomeListChip> homeListChips(const RootState& state);
// The day sections of the meetings, newest day first; on home the first heading says "Latest notes · ".
std::vector<MeetingSectionModel> meetingSections(const RootState& state, const std::vector<Meeting>& meetings,
                                                 MeetingListFlags flags, feature::Date now,
                                                 const feature::Calendar& calendar,
                                                 const feature::Locale& locale);
// The folder page of one folder as the root state holds it now.
FolderPageModel folderPage(const RootState& state, const Folder& folder);

namespace RootHomePages {

HomeSlice homeSlice(const RootState& state);
// None once the folder is gone (the root shows home then).
std::optional<FolderSlice> folderSlice(const RootState& state, const QUuid& folder);
SearchSlice searchSlice(const RootState& state);

HomeView::Root homePage(const RootViewStore& store);
FolderView::Root folderPage(const RootViewStore& store, const QUuid& folder);
SearchView::Root searchPage(const RootViewStore& store);

}  // namespace RootHomePages
