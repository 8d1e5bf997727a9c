#include "Home/HomeModel.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/RootOrdering.hpp"

#include <QString>

#include <algorithm>

namespace {

const std::string kDot = " \u00B7 ";

// The secondary text is made only when shown: its count chooses the plural form.
std::string caption(std::int64_t main, std::int64_t secondary, const char* key) {
    std::string text = std::to_string(main);
    if (secondary >= 1) text += kDot + Texts::localized(key, nullptr, static_cast<int>(secondary));
    return text;
}

}  // namespace

namespace HomeTexts {

std::optional<std::string> firstName(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    const QString text = QString::fromStdString(*name);
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace()) ++start;
    qsizetype end = start;
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    if (end == start) return std::nullopt;
    return text.mid(start, end - start).toStdString();
}

std::string greeting(const std::optional<std::string>& name, feature::Date now,
                     const feature::Calendar& calendar) {
    const int hour = calendar.components(now).hour;
    const bool morning = hour >= 5 && hour <= 11;
    const bool afternoon = hour >= 12 && hour <= 17;
    const std::optional<std::string> first = firstName(name);
    if (!first) {
        return morning     ? Texts::localized("Good morning")
               : afternoon ? Texts::localized("Good afternoon")
                           : Texts::localized("Good evening");
    }
    const char* key = morning     ? QT_TRANSLATE_NOOP("Pelmoset", "Good morning, %@")
                      : afternoon ? QT_TRANSLATE_NOOP("Pelmoset", "Good afternoon, %@")
                                  : QT_TRANSLATE_NOOP("Pelmoset", "Good evening, %@");
    return Texts::fill(key, {*first});
}

std::string homeDateLine(feature::Date now, const feature::Calendar& calendar, const feature::Locale& locale) {
    return DueTexts::format(now, "EEEEMMMMd", calendar, locale);
}

std::string todayCaption(const ReminderCounts& counts) {
    return caption(counts.today, counts.overdue, QT_TRANSLATE_N_NOOP("Pelmoset", "%n overdue"));
}

std::string scheduledCaption(const ReminderCounts& counts) {
    return caption(counts.scheduled, counts.thisWeek, QT_TRANSLATE_N_NOOP("Pelmoset", "%n this week"));
}

std::string suggestionsCaption(const ReminderCounts& counts) {
    return caption(counts.suggestions, counts.suggestionMeetings,
                   QT_TRANSLATE_N_NOOP("Pelmoset", "%n meetings"));
}

}  // namespace HomeTexts

std::vector<PendingCard> pendingCards(const ReminderCounts& counts) {
    using Kind = ReminderList::Kind;
    std::vector<PendingCard> cards{
        {Texts::localized("Today"), HomeTexts::todayCaption(counts), 0x2F3E9E, false, ReminderList::of(Kind::today)},
        {Texts::localized("Scheduled"), HomeTexts::scheduledCaption(counts), 0x5F6372, false,
         ReminderList::of(Kind::scheduled)},
    };
    if (counts.suggestions >= 1) {
        cards.push_back({Texts::localized("Suggestions"), HomeTexts::suggestionsCaption(counts), 0xD9A400, true,
                         ReminderList::of(Kind::suggestions)});
    }
    return cards;
}

std::vector<HomeListChip> HomeListChip::make(const std::vector<ReminderListModel>& lists,
                                             const std::vector<Reminder>& reminders,
                                             const std::vector<ListSuggestion>& suggestions) {
    std::vector<ReminderListModel> sorted = lists;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ReminderListModel& a, const ReminderListModel& b) {
        if (a.position != b.position) return a.position < b.position;
        return a.name < b.name;
    });
    std::vector<HomeListChip> chips;
    for (const ReminderListModel& list : sorted) {
        const auto open = std::count_if(reminders.begin(), reminders.end(), [&](const Reminder& r) {
            return r.listID == list.id && !r.completedAt;
        });
        chips.push_back({Kind::list, list, static_cast<std::int64_t>(open), {}});
    }
    for (const ListSuggestion& suggestion : suggestions) chips.push_back({Kind::suggested, {}, 0, suggestion});
    return chips;
}

std::string HomeListChip::detail() const {
    //: Where a list's count of open reminders stands, for the list of suggestions.
    return kind == Kind::list ? std::to_string(open) : Texts::localized("suggested");
}

ReminderList HomeListChip::opens() const {
    return kind == Kind::list ? ReminderList::userList(list.id) : ReminderList::of(ReminderList::Kind::suggestions);
}

std::optional<std::string> HomeListChip::identifier() const {
    if (kind != Kind::list) return std::nullopt;
    return "homeReminderCard." + ReminderList::userList(list.id).key();
}

SearchBody searchBody(const std::string& query, std::size_t results) {
    if (trimmedSearchQuery(query).empty()) return SearchBody::hint;
    return results == 0 ? SearchBody::nothingFound : SearchBody::results;
}
