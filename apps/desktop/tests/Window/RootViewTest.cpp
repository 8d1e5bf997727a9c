// The root view offscreen: what fills the window for each root state, the sheets and alerts it opens and the
// actions they send, and the window's commands. The root store here is a plain state with a record of what
// was sent; `answer` plays the root's part where a test needs the field cleared as the root clears it.
#include "Sync/AccountClient.hpp"
#include "Base/LoginItemClient.hpp"
#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Meetings/NoteTitleField.hpp"
#include "Recording/RecordingPill.hpp"
#include "Shared/RecordingPreferencesClient.hpp"
#include "Recording/RecordingViewParts.hpp"
#include "ReducingRootStore.hpp"
#include "../App/RootDerivedFixtures.hpp"
#include "../App/RootViewBox.hpp"
#include "Shared/ReminderPreferencesClient.hpp"
#include "Window/MainWindow.hpp"
#include "Window/RootView.hpp"
#include "Workspace/NameColorView.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace rootfix;
using State = AppFeature::State;
using Action = AppFeature::Action;
using Kind = RootAlert::Kind;

using RootFixture = RootViewBox;

State signedIn() {
    State s;
    s.account = account(person(9), {team(1, "Personal", Role::owner, true)});
    return s;
}

// The root view in a shown main window.
struct Shown {
    RootFixture root;
    pelmoset::MainWindow window;
    RootView* view = nullptr;

    explicit Shown(State initial) {
        root.state = std::move(initial);
        view = new RootView(root.store());
        window.setRootView(view);
        connectWindow(window, root.store());
        window.show();
        QCoreApplication::processEvents();
        // The first window of the process makes the application active, which the view reports.
        root.sent.clear();
    }

    // The visible view among the placeholders and the spinner, by objectName.
    bool shows(const QString& name) const {
        for (QWidget* w : view->findChildren<QWidget*>(name))
            if (w->isVisible()) return true;
        return false;
    }
};

QAbstractButton* button(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(RootViewContent, PicksTheWindowContentFromTheState) {
    struct Row {
        const char* name;
        std::function<void(State&)> edit;
        RootContent content;
        const char* shown;
    };
    const std::vector<Row> rows = {
        {"name step over permissions",
         [](State& s) {
             s.naming = NameFeature::State(Session{}, "Ana", 0);
             s.permissions = PermissionsFeature::State(PermissionsFeature::Context::firstAccess);
         },
         RootContent::nameStep, "NameView"},
        {"permissions",
         [](State& s) {
             s.permissions = PermissionsFeature::State(PermissionsFeature::Context::firstAccess);
         },
         RootContent::permissions, "PermissionsView"},
        {"sign-in without an account", [](State& s) { s.signIn = SignInFeature::State{}; },
         RootContent::signIn, "SignInView"},
        {"nothing yet, whatever the selection", [](State& s) { s.sidebarSelection = SidebarItem::search(); },
         RootContent::loading, "loading"},
        {"an account", [](State& s) { s.account = signedIn().account; }, RootContent::signedIn,
         "SidebarView"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        State s;
        row.edit(s);
        EXPECT_EQ(rootContent(s), row.content);
        Shown shown(s);
        EXPECT_TRUE(shown.shows(row.shown));
        for (const char* other : {"NameView", "PermissionsView", "SignInView", "loading", "SidebarView"}) {
            if (QString(other) == row.shown) continue;
            EXPECT_FALSE(shown.shows(other)) << other;
        }
    }
}

TEST(RootViewContent, RootPageFollowsTheSidebarAndFallsBackToHome) {
    struct Row {
        const char* name;
        SidebarItem selection;
        const char* page;
    };
    const std::vector<Row> rows = {
        {"suggestions", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::suggestions)),
         "SuggestionsView"},
        {"today", SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::today)), "RemindersView"},
        {"held team", SidebarItem::team(id(1)), "TeamView"},
        {"removed team", SidebarItem::team(id(2)), "HomeView"},
        {"held folder", SidebarItem::folder(id(5)), "FolderView"},
        {"removed folder", SidebarItem::folder(id(6)), "HomeView"},
        {"home", SidebarItem::home(), "HomeView"},
        {"search", SidebarItem::search(), "SearchView"},
    };
    Shown shown(signedIn());
    shown.root.change([](State& s) {
        s.teams = {team(1, "Personal", Role::owner, true)};
        s.folders = {folder(5, 1, "Design")};
    });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shown.root.change([&](State& s) { s.sidebarSelection = row.selection; });
        EXPECT_TRUE(shown.shows(row.page));
    }
    // A folder removed while it is selected leaves home, not an empty area.
    shown.root.change([](State& s) { s.sidebarSelection = SidebarItem::folder(id(5)); });
    shown.root.change([](State& s) { s.folders = {}; });
    EXPECT_TRUE(shown.shows("HomeView"));
    EXPECT_FALSE(shown.shows("FolderView"));
}

TEST(RootViewContent, RecordingViewReplacesThePagesAndThePillStandsInOtherwise) {
    Shown shown(signedIn());
    EXPECT_FALSE(shown.shows("recordingPill"));
    shown.root.change([](State& s) {
        auto recording = recordingOf(id(40));
        recording.title = "Weekly sync";
        s.recording = recording;
        s.showsRecording = true;
    });
    EXPECT_TRUE(shown.shows("RecordingView"));
    EXPECT_FALSE(shown.shows("HomeView"));
    EXPECT_FALSE(shown.shows("recordingPill"));

    shown.root.change([](State& s) { s.showsRecording = false; });
    EXPECT_FALSE(shown.shows("RecordingView"));
    EXPECT_TRUE(shown.shows("HomeView"));
    ASSERT_TRUE(shown.shows("recordingPill"));

    QTest::mouseClick(shown.view->findChild<QAbstractButton*>("recordingPill"), Qt::LeftButton);
    QTest::mouseClick(shown.view->findChild<QAbstractButton*>("recordingPillStop"), Qt::LeftButton);
    ASSERT_EQ(shown.root.sent.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<AppFeature::RecordingPillTapped>(shown.root.sent[0]));
    const auto* stop = std::get_if<AppFeature::Recording>(&shown.root.sent[1]);
    ASSERT_NE(stop, nullptr);
    const auto* inner = std::get_if<RecordingFeature::Action>(&stop->action);
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(std::holds_alternative<RecordingFeature::StopTapped>(*inner));

    shown.root.change([](State& s) { s.recording.reset(); });
    EXPECT_FALSE(shown.shows("recordingPill"));
}

// Level readings reach the root store as the recording's actions, about twenty a second for each channel.
// Reduced by the root, they redraw the meters alone (the recording page's and the pill's): no other view of
// the window renders, and no widget is made or retired.
TEST(RootViewContent, LevelReadingsRedrawTheMeterAlone) {
    struct Row {
        const char* name;
        bool showsRecording;
        const char* meterIn;  // the objectName of the meter's view
    };
    const Row rows[] = {{"the recording's page", true, "RecordingView"},
                        {"the pill", false, "recordingPill"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        viewfix::ReducingRootStore root(signedIn(), [](feature::DependencyValues& d) {
            d.now = [] { return feature::Date{1'796'000'000}; };
        });
        pelmoset::MainWindow window;
        auto* view = new RootView(root.store());
        window.setRootView(view);
        connectWindow(window, root.store());
        window.show();
        QCoreApplication::processEvents();
        root.change([&](State& s) {
            auto recording = recordingOf(id(40));
            recording.title = "Weekly sync";
            s.recording = recording;
            s.showsRecording = row.showsRecording;
        });
        root.settle(200);

        LevelBars* meter = nullptr;
        for (auto* bars : window.findChildren<LevelBars*>())
            if (bars->isVisible()) meter = bars;
        ASSERT_NE(meter, nullptr);
        QWidget* holder = meter->parentWidget();
        while (holder && holder->objectName() != row.meterIn) holder = holder->parentWidget();
        ASSERT_NE(holder, nullptr) << "the shown meter is not in " << row.meterIn;

        // Every view binding in the window with its renders so far, and every widget.
        std::vector<std::pair<feature::qt::ViewBinding*, std::size_t>> bindings;
        for (QObject* object : window.findChildren<QObject*>())
            if (auto* binding = dynamic_cast<feature::qt::ViewBinding*>(object))
                bindings.emplace_back(binding, binding->renders());
        ASSERT_GT(bindings.size(), 5u);
        const QList<QWidget*> widgets = window.findChildren<QWidget*>();

        const auto reading = [&](::CaptureEvent event) {
            root.store().send(AppFeature::Recording{feature::PresentationAction<RecordingFeature::Action>(
                RecordingFeature::CaptureEvent{std::move(event)})});
        };
        constexpr int kReadings = 40;
        for (int i = 0; i < kReadings; ++i) {
            reading(::CaptureEvent::micLevel(i % 2 ? 0.8f : 0.2f));
            reading(::CaptureEvent::systemLevel(i % 2 ? 0.3f : 0.6f));
            QCoreApplication::processEvents();
        }

        EXPECT_FLOAT_EQ(root.state().recording->micLevel, 0.8f);
        EXPECT_FLOAT_EQ(meter->level(), 0.8f);
        for (const auto& [binding, before] : bindings) {
            QWidget* bound = static_cast<QWidget*>(binding->parent());
            // The pill keeps its meter level while it is hidden: it shows the level as soon as it appears.
            const bool isMeter = bound == meter || qobject_cast<RecordingPill*>(bound);
            const std::string name =
                bound->metaObject()->className() + std::string(" ") + bound->objectName().toStdString();
            if (isMeter) {
                EXPECT_EQ(binding->renders() - before, std::size_t(kReadings)) << name;
            } else {
                EXPECT_EQ(binding->renders(), before) << name << " rendered on a level reading";
            }
        }
        EXPECT_EQ(window.findChildren<QWidget*>(), widgets);
    }
}

TEST(RootViewContent, TheSidebarEndsWithTheAccountFooterThatOpensTheMenu) {
    Shown shown(signedIn());
    // The root's part: the flag flips, and an entry clears it.
    shown.root.answer = [](State& s, const Action& a) {
        if (std::holds_alternative<AppFeature::AccountMenuToggled>(a)) s.isAccountMenuOpen = !s.isAccountMenuOpen;
        if (std::holds_alternative<AppFeature::AccountTapped>(a)) s.isAccountMenuOpen = false;
    };
    auto* footer = shown.view->findChild<QAbstractButton*>("accountFooter");
    ASSERT_NE(footer, nullptr);
    ASSERT_TRUE(footer->isVisible());
    EXPECT_EQ(footer->accessibleName(), QString::fromStdString(shown.root.state.account->person.name));
    QTest::mouseClick(footer, Qt::LeftButton);
    ASSERT_EQ(shown.root.sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<AppFeature::AccountMenuToggled>(shown.root.sent[0]));

    QPointer<QWidget> menu = shown.view->findChild<QWidget*>("accountMenu");
    ASSERT_TRUE(menu && menu->isVisible());
    auto* entry = menu->findChild<QAbstractButton*>("accountMenuAccount");
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(entry, Qt::LeftButton);
    ASSERT_EQ(shown.root.sent.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<AppFeature::AccountTapped>(shown.root.sent[1]));
    EXPECT_TRUE(!menu || !menu->isVisible());
}

TEST(RootViewContent, PushedPagesShowTheTopOfThePath) {
    Shown shown(signedIn());
    shown.root.change([](State& s) { s.path.push(AppPath::MeetingPage{}); });
    EXPECT_TRUE(shown.shows("MeetingNotesView"));
    shown.root.change([](State& s) {
        s.path.push(AppPath::AccountPage{AccountFeature::State(person(7), Session{}, {}, false)});
    });
    EXPECT_TRUE(shown.shows("accountScreen"));
    EXPECT_FALSE(shown.shows("MeetingNotesView"));
    shown.root.change([](State& s) { s.path.popLast(); });
    EXPECT_TRUE(shown.shows("MeetingNotesView"));
    shown.root.change([](State& s) { s.path.removeAll(); });
    EXPECT_TRUE(shown.shows("HomeView"));

    // Two meetings pushed at once: each page shows its own element's meeting, the top one in view.
    shown.root.change([](State& s) {
        for (const char* title : {"Planning", "Retro"}) {
            Meeting meeting;
            meeting.title = title;
            s.path.push(AppPath::MeetingPage{MeetingFeature::State(meeting)});
        }
    });
    auto shownTitle = [&] {
        for (auto* page : shown.view->findChildren<QWidget*>("MeetingNotesView"))
            if (page->isVisible()) return page->findChild<NoteTitleField*>("noteTitle")->text();
        return QString();
    };
    EXPECT_EQ(shownTitle(), "Retro");
    shown.root.change([](State& s) { s.path.popLast(); });
    EXPECT_EQ(shownTitle(), "Planning");
}

// A page the keyboard leaves by Escape gives the keyboard back to the control that had it as the page opened;
// when that control went meanwhile, to the page in front itself.
TEST(RootViewContent, APoppedPageGivesTheKeyboardBackToItsOpenerElseToThePageInFront) {
    State initial = signedIn();
    initial.teams = feature::IdentifiedArray<Team>({team(1, "Personal", Role::owner, true)});
    initial.accountStatus = AppFeature::AccountStatus::ready;
    initial.meetings = feature::IdentifiedArray<Meeting>(
        {meeting(30, 1, std::nullopt, 1'796'000'000), meeting(31, 1, std::nullopt, 1'795'990'000)});
    // The account page reads the settings it shows and the computers signed in as it opens.
    viewfix::ReducingRootStore root(initial, [](feature::DependencyValues& d) {
        d.now = [] { return feature::Date{1'796'000'100}; };
        auto recording = RecordingPreferencesClient::testValue();
        recording.showsMarker = [] { return false; };
        recording.alertsOnCall = [] { return true; };
        d.set<RecordingPreferencesClient>(recording);
        auto reminders = ReminderPreferencesClient::testValue();
        reminders.noticeTime = [] { return DateComponents::hm(8, 30); };
        reminders.suggestionNotices = [] { return true; };
        d.set<ReminderPreferencesClient>(reminders);
        auto login = LoginItemClient::testValue();
        login.isEnabled = [] { return false; };
        d.set<LoginItemClient>(login);
        auto accounts = AccountClient::testValue();
        accounts.sessions = [](Session) -> feature::Task<std::vector<ComputerSession>> {
            co_return std::vector<ComputerSession>{};
        };
        d.set<AccountClient>(accounts);
    });
    pelmoset::MainWindow window;
    auto* view = new RootView(root.store());
    window.setRootView(view);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto focusName = [] {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : std::string("nothing");
    };
    const std::string row = "homeMeetingRow." + Accessibility::uuidText(id(31)).toStdString();
    for (int i = 0; i < 60 && focusName() != row; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
    ASSERT_EQ(focusName(), row);
    const auto openAccount = [&] {
        root.change([](State& s) {
            s.path.push(AppPath::AccountPage{AccountFeature::State(person(9), Session{}, {}, false)});
        });
    };
    const auto escape = [&] {
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_TRUE(root.state().path.empty()) << "Escape left the page";
    };

    openAccount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findChild<QWidget*>("accountScreen") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(escape());
    EXPECT_EQ(focusName(), row);

    // The row's note goes while the page shows: Home takes the keyboard itself, not its first button, which
    // a typed Space would press (New note starts a recording).
    openAccount();
    root.change([](State& s) { s.meetings.remove(id(31)); });
    ASSERT_NO_FATAL_FAILURE(escape());
    EXPECT_EQ(focusName(), "HomeView");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(root.state().recording.has_value()) << "Space on the page started a recording";
}

TEST(RootViewSheets, EscapeSendsOneDismissAndTheStateClosingTheSheetSendsNone) {
    Shown shown(signedIn());
    shown.root.answer = [](State& s, const Action& a) {
        if (std::holds_alternative<AppFeature::DestinationAction>(a)) s.destination.reset();
    };
    shown.root.change([](State& s) {
        s.destination = AppDestination::State(
            AppDestination::CreateTeamSheet{NameColorFeature::State(NameColorFeature::Kind::team(), "")});
    });
    QDialog* sheet = shown.view->sheet(RootView::Sheet::createTeam);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_NE(sheet->findChild<QLineEdit*>("nameField"), nullptr);

    QTest::keyClick(sheet, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.root.sent.size(), 1u);
    const auto* dismiss = std::get_if<AppFeature::DestinationAction>(&shown.root.sent[0]);
    ASSERT_NE(dismiss, nullptr);
    EXPECT_TRUE(std::holds_alternative<feature::Dismiss>(dismiss->action));
    EXPECT_EQ(shown.view->sheet(RootView::Sheet::createTeam), nullptr);

    // The root closes a sheet itself: nothing is sent.
    shown.root.sent.clear();
    shown.root.change([](State& s) { s.signIn = SignInFeature::State{}; });
    ASSERT_NE(shown.view->sheet(RootView::Sheet::signIn), nullptr);
    shown.root.change([](State& s) { s.signIn.reset(); });
    EXPECT_EQ(shown.view->sheet(RootView::Sheet::signIn), nullptr);
    EXPECT_TRUE(shown.root.sent.empty());
}

// Each name-and-colour sheet as a person meets it: the sheet's own title, field and buttons; the field has
// the keyboard at once and keeps it while every keystroke is reduced; a swatch picks the colour; Return
// submits (here without a session, so the root answers at once); Escape closes it and clears the state.
TEST(RootViewSheets, EachNameSheetIsTypedIntoReducedAndClosed) {
    const QUuid folderID = QUuid::fromString(QStringLiteral("3f2a1b0c-9d8e-4f7a-8b6c-5d4e3f2a1b0c"));
    struct Row {
        const char* name;
        RootView::Sheet sheet;
        std::function<void(State&)> present;
        std::function<const NameColorFeature::State*(const State&)> sheetState;
        const char* title;
        const char* placeholder;
        const char* submit;
        const char* startName;
        // What the root leaves after Return: the failure text in the sheet, or the sheet closed.
        const char* failure;
    };
    auto destinationSheet = [](const State& s) -> const NameColorFeature::State* {
        if (!s.destination) return nullptr;
        return std::visit(
            [](const auto& sheet) -> const NameColorFeature::State* {
                if constexpr (std::is_same_v<std::decay_t<decltype(sheet.state)>, NameColorFeature::State>)
                    return &sheet.state;
                return nullptr;
            },
            *s.destination);
    };
    const std::vector<Row> rows = {
        {"create team", RootView::Sheet::createTeam,
         [](State& s) {
             s.destination = AppDestination::State(AppDestination::CreateTeamSheet{
                 NameColorFeature::State(NameColorFeature::Kind::team(), "")});
         },
         destinationSheet, "Create team", "Team name", "Create team", "", "That didn't work. Try again."},
        {"create folder", RootView::Sheet::createFolder,
         [](State& s) {
             s.destination = AppDestination::State(AppDestination::CreateFolderSheet{
                 NameColorFeature::State(NameColorFeature::Kind::folder("Design"), "")});
         },
         destinationSheet, "New folder", "Folder name", "Create folder", "", nullptr},
        {"edit folder", RootView::Sheet::editFolder,
         [folderID](State& s) {
             s.destination = AppDestination::State(AppDestination::EditFolderSheet{NameColorFeature::State(
                 NameColorFeature::Kind::folderEdit(folderID, true), "Research", 0xC2553A)});
         },
         destinationSheet, "Edit folder", "Folder name", "Save", "Research", nullptr},
        {"name a list", RootView::Sheet::list,
         [](State& s) {
             s.remindersUI.nameColor = NameColorFeature::State(NameColorFeature::Kind::list(), "", 0x2E7D66);
         },
         [](const State& s) { return s.remindersUI.nameColor.get(); }, "New list", "List name", "Create list",
         "", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        viewfix::ReducingRootStore root(signedIn(), [](feature::DependencyValues& d) {
            d.now = [] { return feature::Date{1'796'000'000}; };
        });
        pelmoset::MainWindow window;
        auto* view = new RootView(root.store());
        window.setRootView(view);
        window.show();
        QCoreApplication::processEvents();
        root.change(row.present);
        QDialog* sheet = view->sheet(row.sheet);
        ASSERT_NE(sheet, nullptr);
        QCoreApplication::processEvents();

        auto* field = sheet->findChild<QLineEdit*>("nameField");
        auto* submit = sheet->findChild<QAbstractButton*>("nameSubmit");
        ASSERT_NE(field, nullptr);
        ASSERT_NE(submit, nullptr);
        EXPECT_EQ(field->placeholderText(), row.placeholder);
        EXPECT_EQ(field->text(), row.startName);
        EXPECT_EQ(submit->text(), row.submit);
        bool titled = false;
        for (auto* label : sheet->findChildren<QLabel*>()) titled = titled || label->text() == row.title;
        EXPECT_TRUE(titled);
        QAbstractButton* gold = nullptr;
        for (auto* b : sheet->findChildren<QAbstractButton*>())
            if (b->accessibleName() == "Gold") gold = b;
        ASSERT_NE(gold, nullptr);
        EXPECT_EQ(submit->isEnabled(), std::string(row.startName) != "");

        // Typed where the keyboard is, one key at a time, each reduced and rendered back.
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClicks(QApplication::focusWidget(), " Lab");
        const std::string typed = std::string(row.startName) + " Lab";
        ASSERT_NE(row.sheetState(root.state()), nullptr);
        EXPECT_EQ(row.sheetState(root.state())->name, typed);
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->text(), QString::fromStdString(typed));
        EXPECT_EQ(field->cursorPosition(), field->text().size());
        EXPECT_TRUE(submit->isEnabled());
        QTest::mouseClick(gold, Qt::LeftButton);
        EXPECT_EQ(row.sheetState(root.state())->color, 0xD9A400u);
        EXPECT_TRUE(gold->isChecked());

        if (row.sheet != RootView::Sheet::list) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            root.settle();
            if (row.failure) {
                ASSERT_NE(view->sheet(row.sheet), nullptr);
                const NameColorFeature::State* after = row.sheetState(root.state());
                ASSERT_NE(after, nullptr);
                EXPECT_EQ(after->error, std::optional<std::string>(row.failure));
                EXPECT_FALSE(after->isSubmitting);
                EXPECT_EQ(field->text(), QString::fromStdString(typed));
                bool shown = false;
                for (auto* label : sheet->findChildren<QLabel*>())
                    shown = shown || (label->text() == row.failure && label->isVisible());
                EXPECT_TRUE(shown);
            } else {
                EXPECT_EQ(row.sheetState(root.state()), nullptr);
                EXPECT_EQ(view->sheet(row.sheet), nullptr);
                continue;
            }
        }
        // Escape where the keyboard is closes the sheet and clears its state.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        root.settle();
        EXPECT_EQ(row.sheetState(root.state()), nullptr);
        EXPECT_EQ(view->sheet(row.sheet), nullptr);
    }
}

TEST(RootViewAlerts, SignOutSendsOnlyTheConfirmAndEscapeOnlyTheCancel) {
    Shown shown(signedIn());
    shown.root.answer = [](State& s, const Action& a) {
        if (std::holds_alternative<AppFeature::SignOutConfirmed>(a) ||
            std::holds_alternative<AppFeature::SignOutCancelled>(a))
            s.isConfirmingSignOut = false;
    };
    shown.root.change([](State& s) { s.isConfirmingSignOut = true; });
    QMessageBox* box = shown.view->alerts().shown(Kind::signOut);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Sign out of your account?");
    EXPECT_EQ(box->informativeText(), "Your notes stay on this computer and sync when you sign in again.");
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    QTest::mouseClick(button(box, "Sign out"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.root.count<AppFeature::SignOutConfirmed>(), 1);
    EXPECT_EQ(shown.root.count<AppFeature::SignOutCancelled>(), 0);
    EXPECT_EQ(shown.view->alerts().shown(Kind::signOut), nullptr);

    for (const char* how : {"escape", "cancel"}) {
        SCOPED_TRACE(how);
        shown.root.sent.clear();
        shown.root.change([](State& s) { s.isConfirmingSignOut = true; });
        box = shown.view->alerts().shown(Kind::signOut);
        ASSERT_NE(box, nullptr);
        if (std::string(how) == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(button(box, "Cancel"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.root.count<AppFeature::SignOutCancelled>(), 1);
        EXPECT_EQ(shown.root.sent.size(), 1u);
    }
}

TEST(RootViewAlerts, EndNoticesCarryTheirTextsAndOkDismissesOnce) {
    using Notice = AppFeature::EndNotice;
    using Problem = MeetingFeature::DeleteProblem;
    struct Row {
        Notice notice;
        const char* title;
        const char* message;
    };
    const std::vector<Row> rows = {
        {Notice::noteNotDeleted(Problem::recording), "Couldn't delete the note",
         "The note is still being recorded."},
        {Notice::noteNotDeleted(Problem::refused), "Couldn't delete the note",
         "Only whoever recorded it or a team owner can delete this note."},
        {Notice::noteNotDeleted(Problem::failed), "Couldn't delete the note",
         "Couldn't delete the note. Try again."},
        {Notice::of(Notice::Kind::disconnected), "This computer was disconnected",
         "The disconnection was made on another device. Your notes stay here and sync when you sign in "
         "again."},
        {Notice::of(Notice::Kind::accountDeleted), "The account was deleted",
         "The account was deleted on another device. The notes on this computer were deleted too."},
        {Notice::of(Notice::Kind::invitationGone), "This invitation expired",
         "Ask whoever invited you for a new invitation."},
        {Notice::of(Notice::Kind::invitationUnavailable), "Couldn't open the invitation",
         "Check your connection and open the link again."},
        {Notice::of(Notice::Kind::folderNotDeleted), "Couldn't delete the folder",
         "Check your connection and try again."},
    };
    Shown shown(signedIn());
    shown.root.answer = [](State& s, const Action& a) {
        if (std::holds_alternative<AppFeature::EndNoticeDismissed>(a)) s.endNotice.reset();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        shown.root.sent.clear();
        shown.root.change([&](State& s) { s.endNotice = row.notice; });
        QMessageBox* box = shown.view->alerts().shown(Kind::endNotice);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), row.title);
        EXPECT_EQ(box->informativeText(), row.message);
        ASSERT_EQ(box->buttons().size(), 1);
        QTest::mouseClick(button(box, "OK"), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown.root.count<AppFeature::EndNoticeDismissed>(), 1);
        EXPECT_EQ(shown.root.sent.size(), 1u);
    }
}

TEST(RootViewAlerts, EnglishCountsOfOneAreSingular) {
    EnglishNumerus plurals;
    QCoreApplication::installTranslator(&plurals);
    struct Case {
        const char* key;
        int count;
        const char* shown;
    };
    const Case cases[] = {
        {"%n notes", 1, "1 note"},
        {"%n notes", 0, "0 notes"},
        {"%n notes", 2, "2 notes"},
        {"%n suggestions", 1, "1 suggestion"},
        {"%n meetings", 1, "1 meeting"},
        {"%n notes only you can see are deleted.", 1, "1 note only you can see is deleted."},
        {"%n open", 1, "1 open"},
        {"pelmoset heard %n tasks for you in this meeting.", 1,
         "pelmoset heard 1 task for you in this meeting."},
        {"pelmoset heard %n tasks for you in this meeting.", 3,
         "pelmoset heard 3 tasks for you in this meeting."},
    };
    for (const Case& c : cases) EXPECT_EQ(Texts::localized(c.key, nullptr, c.count), c.shown) << c.key;
}

TEST(RootViewAlerts, StopConfirmationCountsMinutesAndGoesQuietlyWhenTheRecordingEnds) {
    EnglishNumerus plurals;
    QCoreApplication::installTranslator(&plurals);
    EXPECT_EQ(stopRecordingMessage(1), "It's only been 1 minute. If the meeting isn't over, keep recording.");
    EXPECT_EQ(stopRecordingMessage(4),
              "It's only been 4 minutes. If the meeting isn't over, keep recording.");

    Shown shown(signedIn());
    shown.root.change([](State& s) {
        auto recording = recordingOf(id(40));
        recording.isConfirmingStop = true;
        recording.stopMinutes = 1;
        s.recording = recording;
    });
    QMessageBox* box = shown.view->alerts().shown(Kind::stopRecording);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Stop recording?");
    EXPECT_EQ(box->informativeText(), "It's only been 1 minute. If the meeting isn't over, keep recording.");
    EXPECT_NE(button(box, "Keep recording"), nullptr);

    // The recording ended by itself: the box closes without a cancel.
    shown.root.change([](State& s) { s.recording.reset(); });
    EXPECT_EQ(shown.view->alerts().shown(Kind::stopRecording), nullptr);
    EXPECT_TRUE(shown.root.sent.empty());
    QCoreApplication::removeTranslator(&plurals);
}

TEST(RootViewAlerts, DeleteConfirmationsReadTheirFolderAndNote) {
    Shown shown(signedIn());
    shown.root.change([](State& s) {
        s.folders = {folder(5, 1, "Design")};
        s.folderPendingDeletion = id(5);
    });
    QMessageBox* box = shown.view->alerts().shown(Kind::deleteFolder);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Delete the Design folder?");
    // Removed meanwhile: an empty name, and the confirmation still goes.
    shown.root.change([](State& s) { s.folders = {}; });
    EXPECT_EQ(box->text(), "Delete the  folder?");
    QTest::mouseClick(button(box, "Delete folder"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.root.count<AppFeature::FolderDeleteConfirmed>(), 1);

    struct Row {
        const char* name;
        std::optional<unsigned> folder;
        const char* message;
    };
    for (const Row& row :
         {Row{"filed", 5u, "It's deleted for everyone in the team, with the audio and the transcript."},
          Row{"unfiled", std::nullopt, "It's deleted with the audio and the transcript."}}) {
        SCOPED_TRACE(row.name);
        shown.root.change([&](State& s) {
            s.meetingPendingDeletion.reset();
            s.meetings = {meeting(30, 1, row.folder)};
        });
        shown.root.change([](State& s) { s.meetingPendingDeletion = id(30); });
        box = shown.view->alerts().shown(Kind::deleteNote);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Delete this note?");
        EXPECT_EQ(box->informativeText(), row.message);
        EXPECT_NE(box->findChild<QAbstractButton*>("homeMeetingDeleteConfirm"), nullptr);
    }
}

TEST(RootViewCommands, NewNoteFollowsCanStartNoteAndQuittingIsReportedWhileTheViewExists) {
    Shown shown(signedIn());
    QAction* newNote = shown.window.newNoteAction();
    EXPECT_TRUE(newNote->isEnabled());
    shown.root.change([](State& s) { s.recording = recordingOf(id(40)); });
    EXPECT_FALSE(newNote->isEnabled());
    shown.window.activateWindow();
    QTest::keyClick(&shown.window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(shown.root.count<AppFeature::NewNoteTapped>(), 0);
    shown.root.change([](State& s) { s.recording.reset(); });
    EXPECT_TRUE(newNote->isEnabled());
    newNote->trigger();
    EXPECT_EQ(shown.root.count<AppFeature::NewNoteTapped>(), 1);

    shown.window.openUrl(QStringLiteral("pelmoset://sign-in?code=abc"));
    EXPECT_EQ(shown.root.count<AppFeature::UrlOpened>(), 1);

    QMetaObject::invokeMethod(qApp, "aboutToQuit");
    EXPECT_EQ(shown.root.count<AppFeature::WillTerminate>(), 1);
    shown.window.setRootView(new QWidget);  // the window lets the root view go
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shown.view = nullptr;
    QMetaObject::invokeMethod(qApp, "aboutToQuit");
    EXPECT_EQ(shown.root.count<AppFeature::WillTerminate>(), 1);
}

}  // namespace
