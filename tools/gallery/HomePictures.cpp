// Pictures of the home, folder and search pages and of the sidebar, each over a fixed root state.
#include "App/RootViewStore.hpp"
#include "Gallery.hpp"
#include "App/RootHomePages.hpp"
#include "App/RootSidebar.hpp"

#include <functional>
#include <memory>

namespace {

using State = AppFeature::State;

QUuid uuid(unsigned n) {
    return QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 16, QLatin1Char('0')));
}

constexpr double kNow = 1'796'040'000;  // Monday, 30 November 2026, 11:20 UTC

PageEnvironment environment() {
    feature::Calendar::Options options;
    options.timeZone = "UTC";
    return {[] { return feature::Date{kNow}; }, feature::Calendar(options), gallery::locale()};
}

Team makeTeam(unsigned n, std::string name, std::uint32_t color, bool personal = false) {
    Team team;
    team.id = uuid(n);
    team.name = std::move(name);
    team.color = color;
    team.myRole = Role::owner;
    team.isPersonal = personal;
    return team;
}

Meeting makeMeeting(unsigned n, std::string title, unsigned team, std::optional<unsigned> folder,
                    double ago) {
    Meeting m;
    m.id = uuid(n);
    m.title = std::move(title);
    m.teamID = uuid(team);
    if (folder) m.folderID = uuid(*folder);
    m.startedAt = feature::Date{kNow - ago};
    return m;
}

// Ana with her personal team, Acme (Design, Launch) and Beta (someone else's), notes over three days and
// open reminders with lists and a suggested list.
State workspace() {
    State s;
    Account account;
    account.person = Person{uuid(9), "Ana Souza", "ana@example.com", 0xC2553A};
    s.account = account;
    Team acme = makeTeam(2, "Acme", 0x2F3E9E);
    acme.members = {Member{uuid(9), "Ana Souza", "", Role::owner, 0xC2553A, true},
                    Member{uuid(8), "Bo Lee", "", Role::member, 0x2E7D66, false},
                    Member{uuid(7), "Cai Wen", "", Role::member, 0xD9A400, false}};
    Team beta = makeTeam(3, "Beta", 0x2E7D66);
    beta.myRole = Role::member;
    s.teams = feature::IdentifiedArray<Team>({makeTeam(1, "Personal", 0x5F6372, true), acme, beta});
    s.folders = feature::IdentifiedArray<Folder>({Folder{uuid(20), uuid(2), "Design", 0xD9A400},
                                                  Folder{uuid(21), uuid(2), "Launch", 0xC2553A},
                                                  Folder{uuid(22), uuid(3), "Ops", 0x2E7D66}});
    Meeting shared = makeMeeting(32, "Beta standup", 3, std::nullopt, 26 * 3600);
    shared.recordedBy = Meeting::Recorder{uuid(8), "Bo Lee", 0x2E7D66};
    s.meetings = feature::IdentifiedArray<Meeting>(
        {makeMeeting(30, "Design review with the whole product group", 2, 20, 1800),
         makeMeeting(31, "1:1 with Bo", 1, std::nullopt, 3 * 3600), shared,
         makeMeeting(33, "Launch planning", 2, 21, 3 * 86400), makeMeeting(34, "", 2, 20, 3 * 86400 + 600)});
    s.lists = feature::IdentifiedArray<ReminderListModel>({{uuid(50), "Home", ListColor::verde, 0, 0},
                                                           {uuid(51), "Work", ListColor::jacinto, 1, 0},
                                                           {uuid(52), "Reading", ListColor::barro, 2, 0}});
    s.listSuggestions = feature::IdentifiedArray<ListSuggestion>({{uuid(53), "Hiring", ListColor::ouro, 3}});
    std::vector<Reminder> reminders;
    for (unsigned i = 0; i < 5; ++i) {
        Reminder r;
        r.id = uuid(60 + i);
        r.title = "Reminder";
        r.listID = uuid(i < 3 ? 51 : 50);
        r.dueDate = DateComponents::ymd(2026, 11, i < 2 ? 29 : 30);
        reminders.push_back(r);
    }
    s.reminders = feature::IdentifiedArray<Reminder>(reminders);
    std::vector<Suggestion> suggestions;
    for (unsigned i = 0; i < 2; ++i) {
        Suggestion suggestion;
        suggestion.id = uuid(70 + i);
        suggestion.sourceMeetingID = uuid(30);
        suggestions.push_back(suggestion);
    }
    s.suggestions = feature::IdentifiedArray<Suggestion>(suggestions);
    s.countsDate = feature::Date{kNow};
    s.hoveredMeetingID = uuid(31);
    Invitation invitation;
    invitation.id = uuid(80);
    invitation.team = makeTeam(4, "Gamma", 0xC2553A);
    invitation.inviterName = "Bo Lee";
    s.invitations = feature::IdentifiedArray<Invitation>({invitation});
    return s;
}

// Names and titles in Hebrew and Arabic; "1:1 with Bo" stays English beside them.
State rightToLeftWorkspace() {
    State s = workspace();
    s.account->person.name = "\u05D0\u05E0\u05D4 \u05E1\u05D5\u05D6\u05D4";
    const std::pair<unsigned, const char*> teams[] = {{2, "\u05D0\u05E7\u05DE\u05D4"},
                                                      {3, "\u0628\u064A\u062A\u0627"}};
    for (const auto& [n, name] : teams)
        s.teams.modify(uuid(n), [name = name](Team& t) {
            t.name = name;
            for (Member& m : t.members)
                if (m.name == "Bo Lee") m.name = "\u05D1\u05D5 \u05DC\u05D9";
        });
    const std::pair<unsigned, const char*> folders[] = {{20, "\u05E2\u05D9\u05E6\u05D5\u05D1"},
                                                        {21, "\u05D4\u05E9\u05E7\u05D4"},
                                                        {22, "\u0639\u0645\u0644\u064A\u0627\u062A"}};
    for (const auto& [n, name] : folders)
        s.folders.modify(uuid(n), [name = name](Folder& f) { f.name = name; });
    const std::pair<unsigned, const char*> titles[] = {
        {30, "\u05E1\u05E7\u05D9\u05E8\u05EA \u05E2\u05D9\u05E6\u05D5\u05D1 2026"},
        {32, "\u0627\u062C\u062A\u0645\u0627\u0639 \u0627\u0644\u0635\u0628\u0627\u062D"},
        {33, "\u05EA\u05DB\u05E0\u05D5\u05DF \u05D4\u05E9\u05E7\u05D4"}};
    for (const auto& [n, title] : titles)
        s.meetings.modify(uuid(n), [title = title](Meeting& m) { m.title = title; });
    s.meetings.modify(uuid(32), [](Meeting& m) { m.recordedBy->name = "\u05D1\u05D5 \u05DC\u05D9"; });
    const std::pair<unsigned, const char*> lists[] = {{50, "\u05D1\u05D9\u05EA"},
                                                      {51, "\u05E2\u05D1\u05D5\u05D3\u05D4"},
                                                      {52, "\u0642\u0631\u0627\u0621\u0629"}};
    for (const auto& [n, name] : lists)
        s.lists.modify(uuid(n), [name = name](ReminderListModel& l) { l.name = name; });
    s.listSuggestions.modify(uuid(53), [](ListSuggestion& l) { l.name = "\u05D2\u05D9\u05D5\u05E1"; });
    return s;
}

QWidget* sized(QWidget* page, int width, int height) {
    page->setFixedSize(width, height);
    return page;
}

// Each page's view of the root.
HomeView::Root rootOf(HomeView*, const RootViewStore& store) {
    return RootHomePages::homePage(store);
}
FolderView::Root rootOf(FolderView*, const RootViewStore& store, const QUuid& folder) {
    return RootHomePages::folderPage(store, folder);
}
SearchView::Root rootOf(SearchView*, const RootViewStore& store) {
    return RootHomePages::searchPage(store);
}

// The pages over the root's state, each in its window's size.
template <class Page, class... Args>
std::function<QWidget*(const RootViewStore&)> page(int width, int height, Args... args) {
    return [=](const RootViewStore& store) {
        return gallery::placed(new Page(rootOf(static_cast<Page*>(nullptr), store, args...), environment()),
                               QSize(width, height),
                               gallery::Place::content);
    };
}

std::function<QWidget*(const RootViewStore&)> sidebar(int height) {
    return [=](const RootViewStore& store) {
        return sized(new SidebarView(RootSidebar::sidebar(store)), SidebarView::kWidth, height);
    };
}

void addPictures(std::vector<gallery::Entry>& all) {
    const QString area = QStringLiteral("Home");
    all.push_back({area, "homePage", "empty",
                   [] {
                       State s;
                       Account account;
                       account.person.name = "Ana Souza";
                       s.account = account;
                       return s;
                   },
                   page<HomeView>(860, 620)});
    all.push_back({area, "homePage", "firstSync",
                   [] {
                       State s;
                       Account account;
                       account.person.name = "Ana Souza";
                       s.account = account;
                       s.session = client_core::Session{"session", "device"};
                       s.firstSync = AppFeature::FirstSync::awaited;
                       return s;
                   },
                   page<HomeView>(860, 620)});
    all.push_back({area, "homePage", "listRefused",
                   [] {
                       State s;
                       Account account;
                       account.person.name = "Ana Souza";
                       s.account = account;
                       s.session = client_core::Session{"session", "device"};
                       s.firstSync = AppFeature::FirstSync::awaited;
                       s.refusedPulls = {client_core::PulledList::Meetings};
                       return s;
                   },
                   page<HomeView>(860, 620)});
    all.push_back({area, "homePage", "notesAndReminders", workspace, page<HomeView>(860, 900)});
    all.push_back({area, "homePage", "sessionEnded",
                   [] {
                       State s = workspace();
                       s.accountStatus = AppFeature::AccountStatus::sessionEnded;
                       s.updates.readyVersion = QStringLiteral("2.1");
                       s.reminders = {};
                       s.suggestions = {};
                       return s;
                   },
                   page<HomeView>(860, 620)});
    all.push_back({area, "homePage", "rightToLeftNames", rightToLeftWorkspace, page<HomeView>(860, 900)});
    all.push_back({area, "folderPage", "notes", workspace, page<FolderView>(860, 560, uuid(20))});
    all.push_back(
        {area, "folderPage", "rightToLeftNames", rightToLeftWorkspace, page<FolderView>(860, 560, uuid(20))});
    all.push_back({area, "folderPage", "empty", workspace, page<FolderView>(860, 420, uuid(22))});
    for (const auto& [state, query] :
         {std::pair{"hint", ""}, std::pair{"nothingFound", "zebra"}, std::pair{"results", "design"}}) {
        const std::string text = query;
        all.push_back({area, "searchPage", state,
                       [text] {
                           State s = workspace();
                           s.searchQuery = text;
                           return s;
                       },
                       page<SearchView>(860, 460)});
    }
    all.push_back({QStringLiteral("Sidebar"), "sidebar", "teamsAndLists",
                   [] {
                       State s = workspace();
                       s.sidebarSelection = SidebarItem::folder(uuid(20));
                       s.remindersUI.dropTarget = uuid(52);
                       return s;
                   },
                   sidebar(900)});
    all.push_back({QStringLiteral("Sidebar"), "sidebar", "rightToLeftNames",
                   [] {
                       State s = rightToLeftWorkspace();
                       s.sidebarSelection = SidebarItem::folder(uuid(21));
                       return s;
                   },
                   sidebar(900)});
    all.push_back({QStringLiteral("Sidebar"), "sidebar", "collapsedTeam",
                   [] {
                       State s = workspace();
                       s.collapsedTeams = {uuid(2)};
                       s.sidebarSelection =
                           SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today));
                       return s;
                   },
                   sidebar(760)});
    all.push_back({QStringLiteral("Sidebar"), "sidebar", "collapsedSections",
                   [] {
                       State s = workspace();
                       s.collapsedSections = {SidebarSection::reminders, SidebarSection::meetings};
                       s.sidebarSelection = SidebarItem::search();
                       return s;
                   },
                   sidebar(400)});
}

const gallery::PictureSet pictures(addPictures);

}  // namespace

AppFeature::State gallery::workspace() {
    return ::workspace();
}

AppFeature::State gallery::rightToLeftWorkspace() {
    return ::rightToLeftWorkspace();
}

MeetingSections::Environment gallery::pageEnvironment() {
    return environment();
}
