#include "App/RootReminderPages.hpp"

#include "App/RootDerived.hpp"

#include <feature/fields.hpp>

#include <initializer_list>
#include <utility>

namespace {

using State = AppFeature::State;

// The root's fields both pages' data is made of; a new day or time zone reaches the root's clock
// (`countsDate`) first.
feature::FieldSet readByBoth() {
    feature::FieldSet fields;
    for (std::size_t field :
         {feature::fieldIndex(&State::reminders), feature::fieldIndex(&State::suggestions),
          feature::fieldIndex(&State::lists), feature::fieldIndex(&State::teams),
          feature::fieldIndex(&State::meetings), feature::fieldIndex(&State::noticeTime),
          feature::fieldIndex(&State::moveSuggestions), feature::fieldIndex(&State::countsDate)})
        fields.set(field);
    return fields;
}

ReminderReads::Screen screenOf(const RootViewStore& store) {
    return store.scopeField<AppFeature::RemindersScreen>(&State::remindersUI);
}

}  // namespace

namespace RootReminderPages {

RemindersPage::Root remindersPage(const RootViewStore& store) {
    feature::FieldSet fields = readByBoth();
    fields.set(feature::fieldIndex(&State::sidebarSelection));
    fields.set(feature::fieldIndex(&State::refusedPulls));
    auto data = [store]() -> std::optional<RemindersPageData> {
        const State* s = store.state();
        if (!s) return std::nullopt;
        ReminderList list = ReminderList::of(ReminderList::Kind::today);
        if (s->sidebarSelection.kind == SidebarItem::Kind::reminders) list = s->sidebarSelection.reminders;
        return RemindersPageData{
            s->reminders,
            s->suggestions,
            s->lists,
            s->teams,
            s->meetings,
            s->moveSuggestions,
            s->noticeTime,
            s->remindersUI,
            list,
            s->session.has_value() && s->refusedPulls.contains(client_core::PulledList::Reminders)};
    };
    auto showList = [store](ReminderList list) {
        store.send(AppFeature::SidebarItemSelected{SidebarItem::remindersOf(list)});
    };
    return {screenOf(store), std::move(data), observing(store, fields), std::move(showList)};
}

SuggestionsPage::Root suggestionsPage(const RootViewStore& store) {
    feature::FieldSet fields = readByBoth();
    for (std::size_t field :
         {feature::fieldIndex(&State::folders), feature::fieldIndex(&State::listSuggestions),
          feature::fieldIndex(&State::quotes)})
        fields.set(field);
    auto data = [store]() -> std::optional<SuggestionsPageData> {
        const State* s = store.state();
        if (!s) return std::nullopt;
        return SuggestionsPageData{s->suggestions, s->meetings, s->lists,      s->teams,
                                   s->folders,     s->quotes,   s->noticeTime, cards(*s)};
    };
    auto newReminder = [store] { store.send(AppFeature::NewReminderTapped{}); };
    return {screenOf(store), std::move(data), observing(store, fields), std::move(newReminder)};
}

std::vector<SuggestionCard> cards(const State& state) {
    const RemindersFeature::State screen = remindersScreen(state);
    const std::vector<ReminderListModel> lists =
        screen.hidingDeletedList({screen.lists.begin(), screen.lists.end()});
    std::vector<MoveSuggestion> moves;
    for (const auto& list : lists) {
        const auto into = screen.openMoves(list.id);
        moves.insert(moves.end(), into.begin(), into.end());
    }
    return suggestionCards(screen.visibleListSuggestions(), moves, lists,
                           {state.reminders.begin(), state.reminders.end()});
}

}  // namespace RootReminderPages
