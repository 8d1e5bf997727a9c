// A person's road through the running application: the real application object (its root store, views and
// live clients) on the private X server under openbox, signed in with the development sign-in against the
// development Core API in this process on 127.0.0.1. Keys go to whatever has the keyboard focus, one event
// per keystroke; clicks go to the window at the place where a control is shown, so whatever stands there
// takes them. After each flow the test reads what the window shows and what the local store kept; each
// flow also takes its Cancel or Escape road once. With PELMOSET_ROAD_PICTURES naming a folder, each step
// saves a picture of the window there.
#include "RoadProcess.hpp"
#include "RoadServer.hpp"

#include "Account/Keychain.hpp"
#include "App/Application.hpp"
#include "App/RootView.hpp"
#include "Design/AccessibilityID.hpp"

#include "records.hpp"
#include "store.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kLogin = "person@localhost";
constexpr int kSignIn = 30'000;
constexpr int kStep = 10'000;

// Rows of the local store, read with SQLite in read-only mode while the application runs.
std::vector<std::vector<std::string>> rows(const std::filesystem::path& database, const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            out.push_back(std::move(row));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

class PersonRoad : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariableIsEmpty("PELMOSET_KEYRING")) return;
        serverData_ = new QTemporaryDir;
        server_ = new road::RoadServer(serverData_->path().toStdString(), 0);
        road::application({QStringLiteral("--core-url"), QString::fromStdString(server_->baseURL()),
                           QStringLiteral("--dev-login"), QString::fromLatin1(kLogin),
                           QStringLiteral("--data-dir"), QString::fromStdString(appData().string())});
        // A window manager gives the window the keyboard as a desktop does.
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!openbox.isEmpty()) {
            windowManager_ = new QProcess;
            windowManager_->start(openbox, {QStringLiteral("--sm-disable")});
            windowManager_->waitForStarted();
            QTest::qWait(500);
        }
        Keychain::shared().remove(QStringLiteral("session"));
        Keychain::shared().remove(QStringLiteral("device"));
        app_ = new Application(std::unique_ptr<SingleInstance>{});
        app_->start();
    }

    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
        delete server_;
        server_ = nullptr;
        delete serverData_;
        serverData_ = nullptr;
        if (windowManager_) {
            windowManager_->terminate();
            windowManager_->waitForFinished(5000);
            delete windowManager_;
            windowManager_ = nullptr;
        }
        if (!qEnvironmentVariableIsEmpty("PELMOSET_KEYRING")) {
            Keychain::shared().remove(QStringLiteral("session"));
            Keychain::shared().remove(QStringLiteral("device"));
        }
    }

    void SetUp() override {
        if (!app_)
            GTEST_SKIP()
                << "needs the private X server, D-Bus session and keyring: source scripts/test-services";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return rootContent(state()) == RootContent::signedIn &&
                       state().accountStatus == AppFeature::AccountStatus::ready;
            },
            kSignIn))
            << "not signed in";
        QMainWindow& window = app_->window();
        window.raise();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static std::filesystem::path appData() { return road::processFolder() / "person"; }
    static std::filesystem::path database() { return appData() / "pelmoset.sqlite"; }

    const AppFeature::State& state() { return app_->store().state(); }
    RootView& rootView() { return *static_cast<RootView*>(app_->window().centralWidget()); }

    // The control a person sees by that object name, in the window or one of its sheets and popups.
    template <class W = QWidget>
    W* shown(const QString& name) {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (W* w : top->findChildren<W*>(name))
                if (w->isVisible()) return w;
        return nullptr;
    }
    template <class W = QWidget>
    W* shown(AccessibilityID id) {
        return shown<W>(Accessibility::text(id));
    }
    template <class W = QWidget>
    W* waitShown(const QString& name, int timeout = kStep) {
        W* found = nullptr;
        if (!QTest::qWaitFor([&] { return (found = shown<W>(name)) != nullptr; }, timeout)) return nullptr;
        return found;
    }

    // Runs xdotool while the application runs: its X events reach whatever the X server gives them to,
    // as a person's keys and pointer do, and the application handles them as they come.
    static void xdotool(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(tool.waitForStarted()) << "no xdotool";
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, kStep))
            << "xdotool did not finish";
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // What the X server sent meanwhile is read and handled.
        QTest::qWait(150);
    }

    // A click of `button` on the screen where `control` is shown: whatever stands at that place takes it
    // (a right click there opens a context menu).
    static QStringList clickArguments(QWidget* control, Qt::MouseButton button) {
        const QPoint at = control->mapToGlobal(control->rect().center());
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), button == Qt::RightButton ? "3" : "1"};
    }
    void clickOn(QWidget* control, Qt::MouseButton button = Qt::LeftButton) {
        ASSERT_TRUE(control);
        xdotool(clickArguments(control, button));
    }
    void clickOn(const QString& name) {
        QWidget* control = waitShown(name);
        ASSERT_TRUE(control) << "nothing shown as " << name.toStdString();
        clickOn(control);
    }

    // Words typed on the keyboard, one key event per character, at a brisk person's pace.
    void type(const QString& text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                 QStringLiteral("--"), text});
    }
    // Keys pressed one after the other, in xdotool's names ("Return", "ctrl+a").
    void press(const QString& keys) {
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
        arguments += keys.split(QLatin1Char(' '));
        xdotool(arguments);
    }

    // The context menu `control` opens on a right click, and in it the item of that object name, clicked
    // where it stands (the menu runs its own loop, so the click is sent from a timer).
    void chooseFromMenu(QWidget* control, const QString& item) {
        ASSERT_TRUE(control);
        bool chosen = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || chosen) return;
            for (QAction* action : menu->actions())
                if (action->objectName() == item) {
                    chosen = true;
                    const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
                    QProcess::startDetached(
                        QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("1")});
                    return;
                }
        });
        poll.start();
        clickOn(control, Qt::RightButton);
        const bool done =
            QTest::qWaitFor([&] { return chosen && !QApplication::activePopupWidget(); }, kStep);
        poll.stop();
        ASSERT_TRUE(chosen) << "no menu item " << item.toStdString();
        ASSERT_TRUE(done) << "the menu stayed open";
    }

    // The window as it is now, as <test>-<step>.png in PELMOSET_ROAD_PICTURES when it names a folder.
    void picture(const char* step) {
        const QString folder = qEnvironmentVariable("PELMOSET_ROAD_PICTURES");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QString name =
            QStringLiteral("Person-") +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            QLatin1Char('-') + QLatin1String(step) + QStringLiteral(".png");
        QPixmap shot = app_->window().grab();
        // An open sheet is drawn over the window where it stands.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top == &app_->window() || !top->isVisible() || !qobject_cast<QDialog*>(top)) continue;
            QPainter painter(&shot);
            painter.drawPixmap(app_->window().mapFromGlobal(top->mapToGlobal(QPoint(0, 0))), top->grab());
        }
        EXPECT_TRUE(shot.save(QDir(folder).filePath(name))) << name.toStdString();
    }

    // The page's "New reminder", or "Create the first reminder" while there has never been one.
    void startReminder() {
        QWidget* control = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                control = shown(AccessibilityID::remindersNew);
                if (!control) control = shown(AccessibilityID::remindersFirst);
                return control != nullptr;
            },
            kStep))
            << "the page offers no new reminder";
        clickOn(control);
    }

    // The sidebar row of a reminder list.
    QString listRow(const ReminderList& list) {
        return QStringLiteral("sidebarReminders.") + QString::fromStdString(list.key());
    }
    const ReminderListModel* listNamed(const std::string& name) {
        for (const ReminderListModel& l : state().lists)
            if (l.name == name) return &l;
        return nullptr;
    }
    std::vector<std::string> storedListNames() {
        std::vector<std::string> out;
        for (const auto& row : rows(database(), "SELECT name FROM lists WHERE deleted = 0 ORDER BY name"))
            out.push_back(row[0]);
        return out;
    }

    // The teams the development server keeps.
    static std::vector<dev_server::TeamRecord> serverTeams() {
        return dev_server::Store(serverData_->path().toStdString()).all<dev_server::TeamRecord>("team");
    }

    // The open sheet's name field has the keyboard.
    void expectNameFieldFocused() {
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(field) << "the sheet's field does not have the keyboard";
        EXPECT_EQ(field->objectName(), Accessibility::text(AccessibilityID::nameField));
    }

    static inline QTemporaryDir* serverData_ = nullptr;
    static inline road::RoadServer* server_ = nullptr;
    static inline QProcess* windowManager_ = nullptr;
    static inline Application* app_ = nullptr;
};

// "New list" in the sidebar: the sheet takes the name as typed; Return stores the list and the sidebar
// shows it; Escape on a second sheet stores nothing. Its menu's "Rename" opens the sheet with the name,
// which is replaced by typing.
TEST_F(PersonRoad, AListIsNamedAndRenamed) {
    clickOn(Accessibility::text(AccessibilityID::sidebarNewList));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::list) != nullptr; }, kStep));
    ASSERT_NO_FATAL_FAILURE(expectNameFieldFocused());
    type(QStringLiteral("Errands"));
    picture("1-named");
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return listNamed("Errands") != nullptr; }, kStep)) << "no list Errands";
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::list) == nullptr; }, kStep));
    const QUuid id = listNamed("Errands")->id;
    ASSERT_TRUE(waitShown(listRow(ReminderList::userList(id))));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto names = storedListNames();
            return std::find(names.begin(), names.end(), "Errands") != names.end();
        },
        kStep))
        << "the local store has no list Errands";
    picture("2-stored");

    // Escape: the sheet goes and nothing is stored.
    clickOn(Accessibility::text(AccessibilityID::sidebarNewList));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::list) != nullptr; }, kStep));
    type(QStringLiteral("Never"));
    press("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::list) == nullptr; }, kStep));
    EXPECT_EQ(listNamed("Never"), nullptr);

    // Renamed from the list's menu: the name is selected and typing replaces it.
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(waitShown(listRow(ReminderList::userList(id))), "listRename"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::list) != nullptr; }, kStep));
    ASSERT_NO_FATAL_FAILURE(expectNameFieldFocused());
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    EXPECT_EQ(field->text(), QStringLiteral("Errands"));
    press("ctrl+a");
    type(QStringLiteral("Shopping"));
    picture("3-renaming");
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const ReminderListModel* list = state().lists.find(id);
            return list && list->name == "Shopping";
        },
        kStep))
        << "the list was not renamed";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto names = storedListNames();
            return std::find(names.begin(), names.end(), "Shopping") != names.end() &&
                   std::find(names.begin(), names.end(), "Errands") == names.end();
        },
        kStep))
        << "the local store kept the old name";
    picture("4-renamed");
}

// A reminder typed into the composer of All, Today and a list's page: "New reminder" gives the composer
// the keyboard; the words and Return store it with the phrase's day and time; Escape ends composing.
TEST_F(PersonRoad, RemindersAreTypedIntoEachListsComposer) {
    if (!listNamed("Shopping") && !listNamed("Errands")) {
        clickOn(Accessibility::text(AccessibilityID::sidebarNewList));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::list) != nullptr; }, kStep));
        type(QStringLiteral("Errands"));
        press("Return");
        ASSERT_TRUE(QTest::qWaitFor([&] { return listNamed("Errands") != nullptr; }, kStep));
    }
    const ReminderListModel* list = listNamed("Shopping") ? listNamed("Shopping") : listNamed("Errands");
    const QUuid listID = list->id;
    struct Row {
        const char* name;
        ReminderList list;
        QString title;
    };
    const Row pages[] = {
        {"all", ReminderList::of(ReminderList::Kind::all), QStringLiteral("Call Ana tomorrow at 9:30")},
        {"today", ReminderList::of(ReminderList::Kind::today), QStringLiteral("Call Bea tomorrow at 9:30")},
        {"list", ReminderList::userList(listID), QStringLiteral("Call Caio tomorrow at 9:30")},
    };
    const feature::Calendar calendar = feature::Calendar::current();
    const feature::DateComponents tomorrow =
        calendar.components(calendar.addingDays(1, feature::Date::now()));
    for (const Row& page : pages) {
        SCOPED_TRACE(page.name);
        clickOn(listRow(page.list));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return state().sidebarSelection == SidebarItem::remindersOf(page.list); }, kStep));
        ASSERT_NO_FATAL_FAILURE(startReminder());
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.composer.has_value(); }, kStep));
        auto* field = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(field) << "the composer's field does not have the keyboard";
        EXPECT_EQ(field->objectName(), Accessibility::text(AccessibilityID::reminderComposer));
        type(page.title);
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->toPlainText(), page.title);
        picture((std::string(page.name) + "-1-typed").c_str());
        press("Return");
        const std::string name = page.title.section(QLatin1Char(' '), 0, 1).toStdString();  // "Call Ana"
        const Reminder* made = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                made = nullptr;
                for (const Reminder& r : state().reminders)
                    if (r.title.rfind(name, 0) == 0) made = &r;
                return made != nullptr;
            },
            kStep))
            << "no reminder " << name;
        ASSERT_TRUE(made->dueDate);
        EXPECT_EQ(made->dueDate->day, tomorrow.day);
        EXPECT_EQ(made->dueTime, DateComponents::hm(9, 30));
        if (page.list.kind == ReminderList::Kind::list) {
            EXPECT_EQ(made->listID, std::optional<QUuid>(listID));
        }
        const std::string id = Accessibility::uuidText(made->id).toStdString();
        std::vector<std::vector<std::string>> stored;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                stored = rows(database(),
                              "SELECT title, due_date, due_time FROM reminders WHERE lower(id) = lower('" +
                                  id + "') AND deleted = 0");
                return !stored.empty();
            },
            kStep))
            << "the local store has no reminder " << name;
        EXPECT_EQ(stored[0][0], made->title);
        EXPECT_NE(stored[0][1].find(std::to_string(tomorrow.day)), std::string::npos) << stored[0][1];
        EXPECT_NE(stored[0][2].find("09:30"), std::string::npos) << stored[0][2];
        // The composer stays for the next one, empty, with the keyboard. Escape ends it: an empty composer
        // goes with nothing stored, words typed into it are kept (Escape commits, nothing typed is lost).
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->toPlainText(), QString());
        picture((std::string(page.name) + "-2-stored").c_str());
        const std::size_t count = state().reminders.size();
        const bool typesFirst = page.list.kind == ReminderList::Kind::all;
        if (typesFirst) type(QStringLiteral("Buy milk"));
        press("Escape");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().remindersUI.composer.has_value(); }, kStep));
        if (typesFirst) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return !rows(database(),
                                 "SELECT id FROM reminders WHERE title = 'Buy milk' AND deleted = 0")
                                .empty();
                },
                kStep))
                << "the words typed before Escape were lost";
            EXPECT_EQ(state().reminders.size(), count + 1);
        } else {
            EXPECT_EQ(state().reminders.size(), count) << "Escape on an empty composer stored a reminder";
        }
    }
}

// An open reminder edited by typing: the row opens its page; the title typed at its end; the due chip
// opens the picker, whose time field takes "930" as 9:30 and Return closes it; Escape goes back to the
// list; the local store keeps both.
TEST_F(PersonRoad, AnOpenReminderIsEditedByTyping) {
    clickOn(listRow(ReminderList::of(ReminderList::Kind::all)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return state().sidebarSelection ==
                   SidebarItem::remindersOf(ReminderList::of(ReminderList::Kind::all));
        },
        kStep));
    if (state().reminders.empty()) {
        ASSERT_NO_FATAL_FAILURE(startReminder());
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.composer.has_value(); }, kStep));
        type(QStringLiteral("Call Ana tomorrow at 9:30"));
        press("Return");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().reminders.empty(); }, kStep));
        press("Escape");
    }
    const QUuid id = state().reminders.begin()->id;
    const std::string before = state().reminders.begin()->title;
    clickOn(QStringLiteral("reminderRow.") + Accessibility::uuidText(id));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state().remindersUI.expanded == std::optional<QUuid>(id); }, kStep));
    clickOn(Accessibility::text(AccessibilityID::reminderTitle));
    auto* title = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(title) << "the title does not have the keyboard after a click";
    press("ctrl+End");
    type(QStringLiteral(" soon"));
    EXPECT_EQ(QApplication::focusWidget(), title);
    EXPECT_EQ(title->toPlainText(), QString::fromStdString(before + " soon"));
    picture("1-title");

    clickOn(Accessibility::text(AccessibilityID::reminderDue));
    QLineEdit* time = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (time = shown<QLineEdit>(Accessibility::text(AccessibilityID::reminderTime))) != nullptr;
        },
        kStep))
        << "the due picker did not open";
    clickOn(time);
    ASSERT_EQ(QApplication::focusWidget(), time);
    press("ctrl+a");
    type(QStringLiteral("1045"));
    EXPECT_EQ(QApplication::focusWidget(), time) << "the time field lost the keyboard while typing";
    ASSERT_TRUE(state().remindersUI.editing);
    EXPECT_EQ(state().remindersUI.editing->dueTime, DateComponents::hm(10, 45))
        << "the field reads " << time->text().toStdString() << ", the picker's text "
        << state().remindersUI.timeText;
    press("ctrl+a");
    type(QStringLiteral("930"));
    EXPECT_EQ(QApplication::focusWidget(), time) << "the time field lost the keyboard while typing";
    EXPECT_EQ(state().remindersUI.editing->dueTime, DateComponents::hm(9, 30));
    EXPECT_EQ(time->text(), QStringLiteral("930"));
    picture("2-time");
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().remindersUI.isDatePickerOpen; }, kStep));
    // Escape goes back to the list; the edit is stored.
    clickOn(Accessibility::text(AccessibilityID::reminderTitle));
    press("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().remindersUI.expanded; }, kStep));
    const std::string key = Accessibility::uuidText(id).toStdString();
    std::vector<std::vector<std::string>> stored;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            stored = rows(database(),
                          "SELECT title, due_time FROM reminders WHERE lower(id) = lower('" + key + "')");
            return !stored.empty() && stored[0][0] == before + " soon" && stored[0][1].find("09:30") == 0;
        },
        kStep))
        << "stored: " << (stored.empty() ? "nothing" : stored[0][0] + " at " + stored[0][1]);
    picture("3-back");
}

// "Create team" in the sidebar: a name and a colour, Return; the server creates the team, the sheet goes
// and the sidebar shows it; Escape on a second sheet creates nothing.
TEST_F(PersonRoad, ATeamIsCreated) {
    clickOn(Accessibility::text(AccessibilityID::sidebarCreateTeam));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createTeam) != nullptr; }, kStep));
    ASSERT_NO_FATAL_FAILURE(expectNameFieldFocused());
    type(QStringLiteral("Design"));
    QWidget* gold = nullptr;
    for (auto* b : rootView().sheet(RootView::Sheet::createTeam)->findChildren<QAbstractButton*>())
        if (b->accessibleName() == QStringLiteral("Gold")) gold = b;
    clickOn(gold);
    picture("1-named");
    const QString submit = Accessibility::text(AccessibilityID::nameSubmit);
    clickOn(submit);
    const Team* made = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            made = nullptr;
            for (const Team& t : state().teams)
                if (t.name == "Design") made = &t;
            return made != nullptr;
        },
        kStep))
        << "no team Design";
    EXPECT_EQ(made->color, 0xD9A400u);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createTeam) == nullptr; }, kStep));
    ASSERT_TRUE(waitShown(QStringLiteral("sidebarTeam.") + Accessibility::uuidText(made->id)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& team : serverTeams())
                if (team.name == "Design") return true;
            return false;
        },
        kStep))
        << "the server has no team Design";
    picture("2-created");

    clickOn(Accessibility::text(AccessibilityID::sidebarCreateTeam));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createTeam) != nullptr; }, kStep));
    type(QStringLiteral("Never"));
    press("Escape");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createTeam) == nullptr; }, kStep));
    for (const Team& t : state().teams) EXPECT_NE(t.name, "Never");
    for (const auto& team : serverTeams()) EXPECT_NE(team.name, "Never");
}

// The account page from the footer's menu: the name replaced by typing and left with Tab is the account's
// name in the window and on the server; the menu opened once more goes with Escape.
TEST_F(PersonRoad, TheAccountNameIsChanged) {
    clickOn(Accessibility::text(AccessibilityID::accountFooter));
    ASSERT_TRUE(waitShown(QStringLiteral("accountMenu")));
    picture("1-menu");
    press("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(QStringLiteral("accountMenu")); }, kStep))
        << "Escape left the account menu open";

    clickOn(Accessibility::text(AccessibilityID::accountFooter));
    clickOn(Accessibility::text(AccessibilityID::accountMenuAccount));
    ASSERT_TRUE(waitShown(Accessibility::text(AccessibilityID::accountScreen)));
    clickOn(Accessibility::text(AccessibilityID::accountNameField));
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(field) << "the name field does not have the keyboard after a click";
    press("ctrl+a");
    type(QStringLiteral("Ana Lima"));
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->text(), QStringLiteral("Ana Lima"));
    picture("2-typed");
    press("Tab");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state().account && state().account->person.name == "Ana Lima"; }, kStep))
        << "the account's name did not change";
    picture("3-renamed");
    clickOn(Accessibility::text(AccessibilityID::sidebarHome));
}

// Ctrl+K opens search with the keyboard in its field: typing searches at once, and a space types a space.
TEST_F(PersonRoad, SearchTakesTheKeyboardAtOnce) {
    press("ctrl+k");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state().sidebarSelection.kind == SidebarItem::Kind::search; }, kStep));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return field && field->objectName() == Accessibility::text(AccessibilityID::searchField);
        },
        kStep))
        << "the search field does not have the keyboard";
    type(QStringLiteral("weekly sync"));
    EXPECT_EQ(state().searchQuery, "weekly sync");
    EXPECT_FALSE(state().recording) << "a key started a note";
    picture("1-typed");
    press("ctrl+a");
    press("BackSpace");
    EXPECT_EQ(state().searchQuery, "");
}

}  // namespace
