// Pictures of the reminders pages on Wednesday 11 March 2026, 10:00 in Berlin, in the gallery's language and
// its formats: the list pages (Today, Scheduled, All with its done section, a list with the moves banner,
// first use, an open reminder, one with long list and team names, a toast, titles with directional
// controls), the reminder page alone with and without its source and with long names, and the suggestions
// page.
#include "Gallery.hpp"
#include "LongNames.hpp"

#include "App/RootReminderPages.hpp"
#include "App/RootViewStore.hpp"
#include "Base/Texts.hpp"
#include "Design/DuePickerView.hpp"
#include "Reminders/ReminderPage.hpp"
#include "Reminders/RemindersPage.hpp"
#include "Reminders/SuggestionsPage.hpp"
#include "Shared/DueTexts.hpp"

#include <QObject>

#include <functional>
#include <memory>

namespace {

using State = AppFeature::State;

// The pictures' formats and calendar follow the gallery's language, chosen after this file's constants are
// made: each is read when a picture is drawn.
feature::Locale locale() {
    return gallery::locale();
}

feature::Calendar calendar() {
    feature::Calendar::Options options;
    options.locale = locale().identifier;
    options.timeZone = "Europe/Berlin";
    return feature::Calendar(options);
}

feature::Date at(int day, int hour, int minute = 0) {
    feature::DateComponents c;
    c.year = 2026;
    c.month = 3;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    feature::Calendar::Options berlin;
    berlin.timeZone = "Europe/Berlin";
    return feature::Calendar(berlin).date(c);
}

const feature::Date kNow = at(11, 10);

QUuid id(int n) {
    return QUuid::fromString(QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// The root state a picture's page reads; it lives as long as the page.
struct Held : QObject {
    State state;
};

RootViewStore storeOf(Held* held) {
    return RootViewStore([held] { return &held->state; }, [](AppFeature::Action) {},
                         [](RootViewStore::Observer) -> feature::Observation { return {}; });
}

Reminder reminder(int n, std::string title, std::optional<DateComponents> due = std::nullopt,
                  std::optional<DateComponents> time = std::nullopt) {
    Reminder r;
    r.id = id(n);
    r.teamID = id(900);
    r.title = std::move(title);
    r.dueDate = due;
    r.dueTime = time;
    r.position = n;
    return r;
}

State base() {
    State s;
    s.teams = {};
    s.teams.append(Team::personal(id(900)));
    Team design;
    design.id = id(901);
    design.name = "Design";
    design.color = 0x2E7D66;
    s.teams.append(design);
    s.lists.append(ReminderListModel{id(70), "Errands", ListColor::barro, 0, 2});
    s.lists.append(ReminderListModel{id(71), "Home", ListColor::verde, 1, 0});
    Meeting sync;
    sync.id = id(500);
    sync.title = "Weekly sync";
    sync.startedAt = at(10, 16, 30);
    sync.teamID = id(901);
    s.meetings.append(sync);
    Meeting planning;
    planning.id = id(501);
    planning.title = "Quarter planning";
    planning.startedAt = at(6, 11);
    planning.teamID = id(900);
    s.meetings.append(planning);
    return s;
}

void fill(State& s) {
    Reminder rent = reminder(1, "Pay rent", DateComponents::ymd(2026, 3, 11), DateComponents::hm(9, 0));
    rent.urgency = Urgency::high;
    s.reminders.append(rent);
    s.reminders.append(reminder(2, "Renew the passport", DateComponents::ymd(2026, 3, 9)));
    Reminder deck = reminder(3, "Send the deck to Ana", DateComponents::ymd(2026, 3, 12), DateComponents::hm(15, 0));
    deck.teamID = id(901);
    deck.sourceMeetingID = id(500);
    s.reminders.append(deck);
    Reminder stamps = reminder(4, "Buy stamps", DateComponents::ymd(2026, 3, 16));
    stamps.listID = id(70);
    s.reminders.append(stamps);
    s.reminders.append(reminder(5, "Water the plants"));
    Reminder filed = reminder(6, "Return the library books");
    filed.completedAt = at(10, 18, 5);
    s.reminders.append(filed);
}

QWidget* remindersPage(State s, ReminderList list) {
    s.sidebarSelection = SidebarItem::remindersOf(list);
    s.remindersUI.list = list;
    auto* held = new Held;
    held->state = gallery::lengthened(std::move(s));
    auto* page = new RemindersPage(RootReminderPages::remindersPage(storeOf(held)),
                                   {[] { return kNow; }, calendar(), locale()});
    held->setParent(page);
    return gallery::placed(page, QSize(860, 640), gallery::Place::content);
}

QWidget* suggestionsPage(State s) {
    auto* held = new Held;
    held->state = gallery::lengthened(std::move(s));
    auto* page = new SuggestionsPage(RootReminderPages::suggestionsPage(storeOf(held)),
                                     {[] { return kNow; }, calendar(), locale()});
    held->setParent(page);
    return gallery::placed(page, QSize(860, 1100), gallery::Place::content);
}

Suggestion suggestion(int n, std::string title, std::optional<QUuid> meeting) {
    Suggestion s;
    s.id = id(n);
    s.teamID = id(901);
    s.title = std::move(title);
    s.sourceMeetingID = meeting;
    return s;
}

void add(std::vector<gallery::Entry>& all) {
    using Kind = ReminderList::Kind;
    const QString area = QStringLiteral("Reminders");
    all.push_back({area, "remindersPage", "today", [] {
                       State s = base();
                       fill(s);
                       return remindersPage(s, ReminderList::of(Kind::today));
                   }});
    all.push_back({area, "remindersPage", "scheduled", [] {
                       State s = base();
                       fill(s);
                       return remindersPage(s, ReminderList::of(Kind::scheduled));
                   }});
    all.push_back({area, "remindersPage", "allWithDone", [] {
                       State s = base();
                       fill(s);
                       s.remindersUI.showsDone = true;
                       return remindersPage(s, ReminderList::of(Kind::all));
                   }});
    all.push_back({area, "remindersPage", "listWithMoves", [] {
                       State s = base();
                       fill(s);
                       s.moveSuggestions.append(MoveSuggestion{id(80), id(5), id(70)});
                       s.moveSuggestions.append(MoveSuggestion{id(81), id(2), id(70)});
                       return remindersPage(s, ReminderList::userList(id(70)));
                   }});
    all.push_back({area, "remindersPage", "firstUse",
                   [] { return remindersPage(base(), ReminderList::of(Kind::today)); }});
    all.push_back({area, "remindersPage", "openReminder", [] {
                       State s = base();
                       fill(s);
                       Reminder deck = *s.reminders.find(id(3));
                       deck.note = "Slides **3 to 7** still need the new numbers.\n\n- ask Ana for the chart";
                       deck.urgency = Urgency::medium;
                       deck.urgencyReason = "Ana needs it before the board meeting";
                       s.reminders.modify(deck.id, [&](Reminder& r) { r = deck; });
                       s.remindersUI.expanded = deck.id;
                       s.remindersUI.editing = ReminderEdit(deck);
                       return remindersPage(s, ReminderList::of(Kind::today));
                   }});
    // A list and a team whose names are longer than their chips: cut with an ellipsis, the due chip beside.
    all.push_back({area, "remindersPage", "openReminderLongNames", [] {
                       State s = base();
                       fill(s);
                       s.lists.modify(id(70),
                                      [](ReminderListModel& l) { l.name = "Wochenendeinkäufe und Erledigungen"; });
                       s.teams.modify(id(901), [](Team& t) { t.name = "Design Research and Operations Guild"; });
                       Reminder deck = *s.reminders.find(id(3));
                       deck.listID = id(70);
                       deck.urgency = Urgency::medium;
                       s.reminders.modify(deck.id, [&](Reminder& r) { r = deck; });
                       s.remindersUI.expanded = deck.id;
                       s.remindersUI.editing = ReminderEdit(deck);
                       return remindersPage(s, ReminderList::of(Kind::today));
                   }});
    // A reminder opened from its list's page: the back link names the list and the due day.
    all.push_back({area, "remindersPage", "openFromList", [] {
                       State s = base();
                       fill(s);
                       Reminder stamps = *s.reminders.find(id(4));
                       stamps.dueTime = DateComponents::hm(13, 0);
                       stamps.teamID = id(901);
                       s.reminders.modify(stamps.id, [&](Reminder& r) { r = stamps; });
                       s.remindersUI.expanded = stamps.id;
                       s.remindersUI.editing = ReminderEdit(stamps);
                       return remindersPage(s, ReminderList::userList(id(70)));
                   }});
    all.push_back({area, "remindersPage", "toast", [] {
                       State s = base();
                       fill(s);
                       s.remindersUI.toast = ReminderToast{ReminderToast::Completed{"Pay rent", id(1)}};
                       return remindersPage(s, ReminderList::of(Kind::today));
                   }});

    // Titles whose directional controls and letters reorder only themselves: in their rows and in the toast's
    // sentence.
    all.push_back({area, "remindersPage", "directionalTitles", [] {
                       State s = base();
                       fill(s);
                       const std::string overridden = "\u202Etxt.exe";
                       s.reminders.append(reminder(20, overridden, DateComponents::ymd(2026, 3, 11)));
                       s.reminders.append(reminder(21, "\u05E9\u05DC\u05D5\u05DD 2026 \u202Bnotes",
                                                   DateComponents::ymd(2026, 3, 11)));
                       s.remindersUI.toast = ReminderToast{ReminderToast::Completed{overridden, id(20)}};
                       return remindersPage(s, ReminderList::of(Kind::today));
                   }});

    // A title of one long word, in a row with a list and a team, breaks to the row's width; a title of a letter
    // with 300 marks stacked on it keeps to its own row.
    all.push_back({area, "remindersPage", "longWordTitle", [] {
                       State s = base();
                       fill(s);
                       Reminder word = reminder(
                           22, "Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenhersteller anrufen",
                           DateComponents::ymd(2026, 3, 11), DateComponents::hm(18, 30));
                       word.listID = id(70);
                       word.teamID = id(901);
                       s.reminders.append(word);
                       std::string marks = "A";
                       for (int i = 0; i < 300; ++i) marks += "\u0301";
                       s.reminders.append(reminder(23, marks, DateComponents::ymd(2026, 3, 11)));
                       return remindersPage(s, ReminderList::of(Kind::scheduled));
                   }});

    // A list named in Hebrew: its page's title and the rows' list names.
    all.push_back({area, "remindersPage", "rightToLeftList", [] {
                       State s = base();
                       fill(s);
                       s.lists.modify(id(70), [](ReminderListModel& l) {
                           l.name = "\u05E1\u05D9\u05D3\u05D5\u05E8\u05D9\u05DD";
                       });
                       return remindersPage(s, ReminderList::userList(id(70)));
                   }});

    const auto pageInputs = [] {
        ReminderPage::Inputs in;
        in.reminder = reminder(3, "Send the deck to Ana", DateComponents::ymd(2026, 3, 12), DateComponents::hm(15, 0));
        in.edit = ReminderEdit(in.reminder);
        in.edit.listID = id(70);
        in.edit.urgency = Urgency::high;
        in.edit.urgencyReason = "The board meets on Friday";
        in.due = DueTexts::dueLabel(in.reminder.dueDate, in.reminder.dueTime, kNow, calendar(), locale(), false);
        in.eyebrow = Texts::localized("Today") + " \u00B7 " + in.due;
        in.notice = Texts::localized("Alert on time");
        in.team = Team::personal(id(900));
        in.teams = {*in.team};
        in.lists = {ReminderListModel{id(70), "Errands", ListColor::barro, 0, 2}};
        return in;
    };
    const auto pageOf = [](ReminderPage::Inputs in) {
        if (in.team) in.team = gallery::lengthened(*in.team);
        for (Team& team : in.teams) team = gallery::lengthened(std::move(team));
        for (ReminderListModel& list : in.lists) list = gallery::lengthened(std::move(list));
        auto note = std::make_shared<QString>(QStringLiteral("Slides 3 to 7 still need the new numbers."));
        ReminderPage::Actions actions;
        actions.title = Binding<QString>::constant(QString::fromStdString(in.reminder.title));
        actions.note = {[note] { return *note; }, [note](QString t) { *note = t; }};
        auto* page = new ReminderPage(std::move(in), nullptr, std::move(actions));
        page->setFixedWidth(640);
        return page;
    };
    all.push_back({area, "reminderPage", "withSource", [=] {
                       auto in = pageInputs();
                       in.source = "Weekly sync \u00B7 " +
                                   DueTexts::lowered(Texts::localized("Yesterday"), locale()) + ", " +
                                   DueTexts::format(at(10, 16, 30), "jmm", calendar(), locale());
                       return pageOf(in);
                   }});
    all.push_back({area, "reminderPage", "withoutSource", [=] {
                       auto in = pageInputs();
                       in.edit.urgency.reset();
                       in.notice.reset();
                       in.reminder.completedAt = kNow;
                       return pageOf(in);
                   }});

    all.push_back({area, "reminderPage", "longNames", [=] {
                       auto in = pageInputs();
                       Team guild;
                       guild.id = id(901);
                       guild.name = "Design Research and Operations Guild";
                       guild.color = 0x2E7D66;
                       in.team = guild;
                       in.teams = {Team::personal(id(900)), guild};
                       in.lists = {
                           ReminderListModel{id(70), "Wochenendeinkäufe und Erledigungen", ListColor::barro, 0, 2}};
                       return pageOf(in);
                   }});

    all.push_back({area, "suggestionsPage", "cardsGroupsAndEditor", [] {
                       State s = base();
                       fill(s);
                       s.listSuggestions.append(ListSuggestion{id(60), "Travel", ListColor::ouro, 3});
                       s.moveSuggestions.append(MoveSuggestion{id(80), id(5), id(71)});
                       // A long meeting title and a long note: each cut to one line.
                       s.meetings.modify(id(500), [](Meeting& m) {
                           m.title = "Weekly sync with the design, research and engineering leads about the spring launch";
                       });
                       s.reminders.modify(id(5), [](Reminder& r) {
                           r.note = "Ask the front desk whether the parcel for the studio arrived, and if not, call the courier before the studio closes for the long weekend";
                       });
                       Suggestion deck = suggestion(10, "Send Ana the revised deck", id(500));
                       deck.dueDate = DateComponents::ymd(2026, 3, 12);
                       deck.listID = id(70);
                       deck.urgency = Urgency::medium;
                       s.suggestions.append(deck);
                       Suggestion room = suggestion(11, "Book the big room for the review", id(500));
                       room.proposedList = "Office";
                       s.suggestions.append(room);
                       s.suggestions.append(suggestion(12, "Share the budget sheet", id(501)));
                       s.suggestions.append(suggestion(13, "Call the printer", std::nullopt));
                       TranscriptEntry line;
                       line.text = "Could you send me the revised deck by tomorrow?";
                       line.offset = 754;
                       s.quotes[id(10)] = {line};
                       s.quotes[id(12)] = {line};
                       s.remindersUI.editingSuggestion = id(12);
                       s.remindersUI.suggestionDraft = ReminderEdit::draft(*s.suggestions.find(id(12)));
                       return suggestionsPage(s);
                   }});
    all.push_back({area, "suggestionsPage", "empty", [] { return suggestionsPage(base()); }});
    // A dismissal's toast, centred under the cards that stay.
    all.push_back({area, "suggestionsPage", "toast", [] {
                       State s = base();
                       fill(s);
                       s.suggestions.append(suggestion(11, "Book the big room for the review", id(500)));
                       s.remindersUI.toast = ReminderToast{
                           ReminderToast::Dismissed{suggestion(10, "Send Ana the revised deck", id(500))}};
                       return suggestionsPage(s);
                   }});
}

const gallery::PictureSet pictures(add);

}  // namespace
