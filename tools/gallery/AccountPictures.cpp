// The account page with its alerts, the sidebar's account footer and its menu, the invitation sheet, team
// settings and the team page with its menu.
#include "Account/AccountView.hpp"
#include "App/RootTeamPage.hpp"
#include "Gallery.hpp"
#include "LongNames.hpp"
#include "App/RootSidebar.hpp"
#include "Workspace/InvitationView.hpp"
#include "Workspace/TeamSettingsView.hpp"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>

#include <memory>

namespace {

using gallery::Entry;
using Confirmation = AccountFeature::Confirmation;

const feature::Date kNow{1'797'500'400};

template <class S, class A>
feature::ViewStore<S, A> still(S state) {
    auto held = std::make_shared<S>(gallery::lengthened(std::move(state)));
    return feature::ViewStore<S, A>([held] { return held.get(); }, [](A) {},
                                    [](typename feature::ViewStore<S, A>::Observer) { return feature::Observation{}; });
}

Person ana() {
    return Person{QUuid("{0b5e1c9a-1111-4a6e-9d8c-1f2e3d4c5b6a}"), "Ana Souza", "ana.souza@example.com", 0xC2553A};
}

AccountFeature::State accountState() {
    AccountFeature::State s(ana(), client_core::Session{"s", "d"}, {}, false);
    s.computers = feature::IdentifiedArray<ComputerSession>{
        ComputerSession{"THIS", "Ana's laptop", "ThinkPad X1 Carbon", kNow, true},
        ComputerSession{"STUDIO", "Studio desktop", "Desktop", kNow - 3 * 3600, false},
        ComputerSession{"OLD", "Old laptop", "Latitude 7490", kNow - 12 * 86400, false}};
    s.language = "pt-BR";
    s.alertsOnCall = false;
    s.noticeTime = DateComponents::hm(8, 30);
    s.error = "No connection to the server. Try again.";
    return s;
}

QWidget* accountPage(AccountFeature::State state) {
    auto* view = new AccountView(still<AccountFeature::State, AccountFeature::Action>(std::move(state)),
                                 AccountView::Environment{gallery::locale(), [] { return kNow; }});
    return gallery::placed(view, QSize(860, 1180), gallery::Place::content);
}

QWidget* accountAlert(Confirmation confirmation) {
    AccountFeature::State state = accountState();
    state.error.reset();
    state.confirmation = std::move(confirmation);
    return gallery::retaken([state] {
        auto* page = static_cast<AccountView*>(accountPage(state));
        page->show();
        QCoreApplication::processEvents();
        QPixmap picture;
        if (QMessageBox* box = page->alert()) {
            box->show();
            QCoreApplication::processEvents();
            picture = gallery::grabbedWindow(*box);
        }
        delete page;
        return picture;
    });
}

QWidget* footer(AppFeature::AccountStatus status, bool open) {
    AppFeature::State state;
    Account account;
    account.person = ana();
    state.account = account;
    state.accountStatus = status;
    state.isAccountMenuOpen = open;
    auto* view = new AccountFooter(RootSidebar::footer(still<AppFeature::State, AppFeature::Action>(std::move(state))));
    view->setFixedWidth(240);
    return view;
}

// The open menu, grabbed on its own beside the highlighted footer.
QWidget* openMenu() {
    auto* held = static_cast<AccountFooter*>(footer(AppFeature::AccountStatus::ready, true));
    // The menu closes as a popup does: each picture is taken from a footer of its own.
    auto* picture = gallery::retaken([] {
        auto* opened = static_cast<AccountFooter*>(footer(AppFeature::AccountStatus::ready, true));
        QPixmap taken;
        if (QWidget* menu = opened->menu()) {
            menu->show();
            QCoreApplication::processEvents();
            taken = gallery::grabbedWindow(*menu);
        }
        delete opened;
        return taken;
    });
    return gallery::column({picture, held}, 260, 8);
}

Invitation invitation(bool expires) {
    Invitation i;
    i.id = QUuid("{0b5e1c9a-2222-4a6e-9d8c-1f2e3d4c5b6a}");
    i.team.id = i.id;
    i.team.name = "Design Studio";
    i.team.color = 0x2E7D66;
    i.inviterName = "Bia Lima";
    i.inviterColor = 0x2F3E9E;
    i.source = Invitation::Source::token("token");
    if (expires) i.expiresAt = kNow + 6 * 86400;
    return i;
}

QWidget* invitationSheet(bool failed, bool working, bool markup = false) {
    Invitation shown = invitation(!failed);
    if (markup) {
        // Names that look like markup are drawn as written.
        shown.inviterName = "<b>Bia</b>";
        shown.team.name = "<span style=\"color:red\">Acme</span> &amp; Co";
    }
    InvitationFeature::State state(shown, client_core::Session{"s", "d"});
    if (failed) state.error = "That didn't work. Try again.";
    state.isWorking = working;
    return new InvitationView(still<InvitationFeature::State, InvitationFeature::Action>(std::move(state)),
                              feature::Calendar(), gallery::locale());
}

// The invitation from Ola Nordmann to a team of this name, in its sheet over the window.
QWidget* invitationOverWindow(const std::string& teamName) {
    return gallery::sheetOverWindow([teamName] {
        Invitation shown = invitation(true);
        shown.inviterName = "Ola Nordmann";
        shown.team.name = teamName;
        InvitationFeature::State state(shown, client_core::Session{"s", "d"});
        return new InvitationView(
            still<InvitationFeature::State, InvitationFeature::Action>(std::move(state)), feature::Calendar(),
            gallery::locale());
    });
}

TeamSettingsFeature::State teamState(Role role) {
    Team t;
    t.id = QUuid("{0b5e1c9a-3333-4a6e-9d8c-1f2e3d4c5b6a}");
    t.name = "Design Studio";
    t.color = 0x2E7D66;
    t.myRole = role;
    t.members = {Member{ana().id, "Ana Souza", "ana.souza@example.com", role, 0xC2553A, true},
                 Member{QUuid("{0b5e1c9a-4444-4a6e-9d8c-1f2e3d4c5b6a}"), "Bia Lima", "bia@example.com", Role::owner,
                        0x2F3E9E, false},
                 Member{QUuid("{0b5e1c9a-5555-4a6e-9d8c-1f2e3d4c5b6a}"), "Caio Reis", "caio@example.com",
                        Role::member, 0xD9A400, false}};
    t.pending = {PendingInvite{"inv-1", "dora@example.com", kNow + 5 * 86400},
                 PendingInvite{"inv-2", "edu@example.com", kNow + 6 * 86400}};
    TeamSettingsFeature::State s(t, client_core::Session{"s", "d"}, 4);
    s.link = client_core::TeamLink{role == Role::owner,
                                   "https://pelmoset.example.com/join/7f3a9c2e-51b4-4d0a-9e8f-0c1d2e3f4a5b"};
    return s;
}

QWidget* teamSettings(TeamSettingsFeature::State state) {
    auto* view = new TeamSettingsView(still<TeamSettingsFeature::State, TeamSettingsFeature::Action>(std::move(state)),
                                      feature::Calendar(), gallery::locale());
    return gallery::placed(view, QSize(1100, 760), gallery::Place::content);
}

MeetingSections::Environment pageEnvironment() {
    feature::Calendar::Options options;
    options.timeZone = "UTC";
    return {[] { return kNow; }, feature::Calendar(options), gallery::locale()};
}

// The team with four folders and notes over two days, or with nothing in it yet.
AppFeature::State teamPageState(const Team& team, bool filled) {
    AppFeature::State state;
    Account account;
    account.person = ana();
    state.account = account;
    state.teams = feature::IdentifiedArray<Team>({team});
    state.peopleLoaded.insert(team.id);
    if (!filled) return state;
    const char* names[] = {"Specs", "Research", "Launch plan", "Interviews"};
    const char* titles[] = {"Design review", "Weekly sync", "Interview with a clinic", "Launch go/no-go"};
    const std::uint32_t colors[] = {0x2E7D66, 0x2F3E9E, 0xD9A400, 0xC2553A};
    for (int i = 0; i < 4; ++i) {
        Folder folder{QUuid::createUuid(), team.id, names[i], colors[i]};
        state.folders.append(folder);
        for (int n = 0; n <= i; ++n) {
            Meeting meeting;
            meeting.id = QUuid::createUuid();
            meeting.title = titles[(i + n) % 4];
            meeting.teamID = team.id;
            meeting.folderID = folder.id;
            meeting.startedAt = kNow - (i * 4 + n) * 3600.0;
            state.meetings.append(meeting);
        }
    }
    return state;
}

QWidget* teamPage(const Team& team, bool filled) {
    auto* view = makeTeamPage(still<AppFeature::State, AppFeature::Action>(teamPageState(team, filled)), team,
                              pageEnvironment());
    view->setMinimumSize(860, filled ? 900 : 420);
    return view;
}

// Pops the menu up without its own loop, keeps its picture and where it stood, and closes it unchosen.
class PicturedMenu : public MenuPresenter {
  public:
    std::optional<int> present(QWidget*, QPoint global, const std::vector<TeamMenuItem>& items) override {
        QMenu menu;
        for (const TeamMenuItem& item : items) menu.addAction(item.title);
        menu.popup(global);
        QCoreApplication::processEvents();
        picture = gallery::grabbedWindow(menu);
        at = global;
        menu.close();
        return std::nullopt;
    }
    void cancel() override {}

    QPixmap picture;
    QPoint at;
};

// The team page with its menu open under the "More" button.
QWidget* teamPageWithMenu() {
    const Team team = teamState(Role::owner).team;
    AppFeature::State state = teamPageState(team, true);
    state.teamMenuOpen = TeamMenu{team.id, TeamMenu::Place::screen};
    return gallery::retaken([team, state] {
        auto presenter = std::make_shared<PicturedMenu>();
        auto* view = makeTeamPage(still<AppFeature::State, AppFeature::Action>(state), team,
                                  pageEnvironment(), presenter);
        view->resize(860, 420);
        view->show();
        QCoreApplication::processEvents();
        QPixmap page = gallery::grabbedWindow(*view);
        {
            QPainter painter(&page);
            painter.drawPixmap(view->mapFromGlobal(presenter->at), presenter->picture);
        }
        delete view;
        return page;
    });
}

void add(std::vector<Entry>& all) {
    const QString area = QStringLiteral("Account");
    all.push_back({area, "accountView", "computers.error", [] { return accountPage(accountState()); }});
    all.push_back({area, "accountAlert", "disconnect",
                   [] { return accountAlert({Confirmation::Disconnect{"STUDIO"}}); }});
    all.push_back({area, "accountAlert", "delete", [] {
                       return accountAlert({Confirmation::Delete{
                           {"12 notes only you can see are deleted.", "The Design team is deleted, with 4 notes.",
                            "9 notes stay in the Sales team, with your name."}}});
                   }});
    all.push_back({area, "accountAlert", "blocked",
                   [] { return accountAlert({Confirmation::Blocked{{"Design", "Sales"}}}); }});
    all.push_back({area, "accountAlert", "signOut", [] { return accountAlert({Confirmation::SignOut{}}); }});
    all.push_back({area, "accountFooter", "ready", [] { return footer(AppFeature::AccountStatus::ready, false); },
                   Theme::sidebar});
    all.push_back({area, "accountFooter", "sessionEnded",
                   [] { return footer(AppFeature::AccountStatus::sessionEnded, false); }, Theme::sidebar});
    all.push_back({area, "accountMenu", "open", [] { return openMenu(); }, Theme::sidebar});
    all.push_back({QStringLiteral("Workspace"), "teamSettingsView", "owner.linkOn",
                   [] { return teamSettings(teamState(Role::owner)); }});
    all.push_back({QStringLiteral("Workspace"), "teamSettingsView", "member",
                   [] { return teamSettings(teamState(Role::member)); }});
    all.push_back({QStringLiteral("Workspace"), "teamSettingsView", "owner.errors", [] {
                       auto s = teamState(Role::owner);
                       s.peopleError = "Too many invitations today. Try again tomorrow.";
                       s.leaveBlocked = true;
                       s.isConfirmingDelete = true;
                       s.inviteEmails = "fabi@example.com";
                       return teamSettings(std::move(s));
                   }});
    all.push_back({QStringLiteral("Workspace"), "teamView", "foldersAndNotes",
                   [] { return teamPage(teamState(Role::owner).team, true); }});
    all.push_back({QStringLiteral("Workspace"), "teamView", "menuOpen", [] { return teamPageWithMenu(); }});
    // People, the team, its folders and notes named in Hebrew and Arabic.
    all.push_back({QStringLiteral("Workspace"), "teamView", "rightToLeftNames", [] {
                       const AppFeature::State s = gallery::rightToLeftWorkspace();
                       const Team& team = s.teams[1];
                       auto* view = makeTeamPage(still<AppFeature::State, AppFeature::Action>(s), team,
                                                 pageEnvironment());
                       view->setMinimumSize(860, 620);
                       return view;
                   }});
    all.push_back({QStringLiteral("Workspace"), "teamSettingsView", "rightToLeftNames", [] {
                       auto s = teamState(Role::owner);
                       s.team.name = "\u05E1\u05D8\u05D5\u05D3\u05D9\u05D5 \u05E2\u05D9\u05E6\u05D5\u05D1";
                       s.team.members[1].name = "\u0628\u064A\u0627 \u0644\u064A\u0645\u0627";
                       s.team.members[2].name = "\u05E7\u05D0\u05D9\u05D5 \u05E8\u05D9\u05D9\u05E1";
                       return teamSettings(std::move(s));
                   }});
    all.push_back({QStringLiteral("Workspace"), "teamView", "personal.empty", [] {
                       Team personal = Team::personal(ana().id);
                       personal.members = {Member{ana().id, "Ana Souza", "", Role::owner, 0xC2553A, true}};
                       return teamPage(personal, false);
                   }});
    all.push_back({QStringLiteral("Workspace"), "invitationView", "expiry", [] { return invitationSheet(false, false); }});
    all.push_back({QStringLiteral("Workspace"), "invitationView", "error", [] { return invitationSheet(true, false); }});
    all.push_back({QStringLiteral("Workspace"), "invitationView", "working", [] { return invitationSheet(false, true); }});
    all.push_back({QStringLiteral("Workspace"), "invitationView", "markup", [] { return invitationSheet(false, false, true); }});
    all.push_back({QStringLiteral("Workspace"), "invitationView", "sheet.longTeam",
                   [] { return invitationOverWindow("Northern Lights Research and Field Recordings"); }});
}

const gallery::PictureSet pictures(add);

}  // namespace
