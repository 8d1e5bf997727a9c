// A person's road through the running application: the real application object (its root store, views and
// live clients) on an X server of its own under openbox, signed in with the development sign-in against the
// development Core API in this process on 127.0.0.1. Keys and clicks are X events from xdotool, one event per
// keystroke: the keys reach whatever has the keyboard focus, a click whatever stands where a control is
// shown. After each flow the test reads what the window shows, what the local store kept and what the server
// holds; each flow also takes its Cancel or Escape road once. Meetings and suggestions that would come from
// another computer are put in the server's store and arrive with the sync, which the person's next write
// wakes. With PELMOSET_ROAD_PICTURES naming a folder, each step saves a picture of the screen around the
// window (its sheets, panels and menus) there. A stub xdg-open first on the PATH counts the browsers the
// application opens; the session ended by the server's refusals (its 401 with each reason) and a recording
// it stops are arrivals the keyboard tests take too.
#include "LocalCopy.hpp"
#include "RoadProcess.hpp"
#include "RoadServer.hpp"
#include "WindowManager.hpp"

#include "Account/Keychain.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/FocusRing.hpp"
#include "Design/TypingFocus.hpp"
#include "Meetings/NoteTitleField.hpp"
#include "Window/Application.hpp"
#include "Window/ReplayLaunch.hpp"
#include "Window/RootView.hpp"

#include "records.hpp"
#include "store.hpp"
#include "sync/api/reminders.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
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
        if (!startOwnDisplay()) return;
        serverData_ = new QTemporaryDir;
        server_ = new road::RoadServer(serverData_->path().toStdString(), 0);
        stubBrowser();
        road::application({QStringLiteral("--core-url"), QString::fromStdString(server_->baseURL()),
                           QStringLiteral("--dev-login"), QString::fromLatin1(kLogin),
                           QStringLiteral("--data-dir"), QString::fromStdString(appData().string())});
        // A window manager gives the window the keyboard as a desktop does.
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!openbox.isEmpty()) {
            windowManager_ = new QProcess;
            windowManager_->start(openbox, {QStringLiteral("--sm-disable")});
            windowManager_->waitForStarted();
            if (!road::awaitWindowManager(QProcessEnvironment::systemEnvironment()))
                ADD_FAILURE() << "openbox did not take the display";
        }
        Keychain::shared().remove(QStringLiteral("session"));
        Keychain::shared().remove(QStringLiteral("device"));
        app_ = new Application(std::unique_ptr<SingleInstance>{});
        app_->start();
    }

    // A stub xdg-open first on the PATH writes a line for each launch: a browser the application opens is
    // counted, and none opens on the machine.
    static std::filesystem::path launchLog() { return road::processFolder() / "xdg-open.log"; }
    static void stubBrowser() {
        const std::filesystem::path bin = road::processFolder() / "bin";
        std::filesystem::create_directories(bin);
        const std::filesystem::path stub = bin / "xdg-open";
        {
            std::ofstream out(stub);
            out << "#!/bin/sh\necho \"$*\" >> '" << launchLog().string() << "'\n";
        }
        std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
        qputenv("PATH", QByteArray(bin.c_str()) + ':' + qgetenv("PATH"));
    }
    static int launches() {
        std::ifstream in(launchLog());
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }

    // The road types on an X server of its own: on the shared one, a window another test maps (and the window
    // manager started here focuses) takes the keyboard in the middle of a word.
    static bool startOwnDisplay() {
        xServer_ = new QProcess;
        xServer_->start(QStringLiteral("Xvfb"),
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QByteArray number;
        for (QElapsedTimer waited; !number.endsWith('\n') && xServer_->state() != QProcess::NotRunning;) {
            if (!waited.isValid()) waited.start();
            if (waited.elapsed() > 20'000) break;
            xServer_->waitForReadyRead(200);
            number += xServer_->readAllStandardOutput();
        }
        if (!number.endsWith('\n')) {
            ADD_FAILURE() << "no X server of the road's own: "
                          << xServer_->readAllStandardError().toStdString();
            return false;
        }
        qputenv("DISPLAY", ":" + number.trimmed());
        return true;
    }

    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
        delete server_;
        server_ = nullptr;
        delete serverData_;
        serverData_ = nullptr;
        for (QProcess** process : {&windowManager_, &xServer_}) {
            if (!*process) continue;
            (*process)->terminate();
            (*process)->waitForFinished(5000);
            delete *process;
            *process = nullptr;
        }
        if (!qEnvironmentVariableIsEmpty("PELMOSET_KEYRING")) {
            Keychain::shared().remove(QStringLiteral("session"));
            Keychain::shared().remove(QStringLiteral("device"));
            // The data folder's own session item: the next test's keyring holds no trace of this run.
            ReplayLaunch::folderSessions(appData()).clear();
        }
    }

    void SetUp() override {
        if (!app_)
            GTEST_SKIP()
                << "needs the private X server, D-Bus session and keyring: source scripts/test-services";
        // A test before ended the session: the application starts again and signs in.
        if (rootContent(state()) == RootContent::signIn ||
            state().accountStatus == AppFeature::AccountStatus::sessionEnded) {
            ASSERT_NO_FATAL_FAILURE(relaunchSignedOut());
        }
        ASSERT_NO_FATAL_FAILURE(arrive("not signed in"));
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
        // What the X server sent meanwhile is read (a round trip to it) and handled, with what that posts.
        QGuiApplication::sync();
        QCoreApplication::sendPostedEvents();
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
        QPointer<QWidget> clicked(control);
        scrollIntoSight(control);
        ASSERT_TRUE(clicked) << "the control went while its page scrolled";
        xdotool(clickArguments(clicked, button));
    }
    // A control its page has scrolled out of sight is first brought into it with the wheel over the page;
    // whether the page scrolled.
    bool scrollIntoSight(QWidget* control) {
        QPointer<QWidget> watched(control);
        QScrollArea* area = nullptr;
        for (QWidget* at = control->parentWidget(); at && !area; at = at->parentWidget())
            area = qobject_cast<QScrollArea*>(at);
        if (!area) return false;
        QPointer<QWidget> viewport = area->viewport();
        const QPoint middle = viewport->mapToGlobal(viewport->rect().center());
        bool scrolled = false;
        for (int turn = 0; turn < 60 && watched && viewport; ++turn) {
            const QRect at(watched->mapTo(viewport, QPoint(0, 0)), watched->size());
            if (viewport->rect().contains(at)) break;
            xdotool({QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y()),
                     QStringLiteral("click"), at.bottom() > viewport->height() ? "5" : "4"});
            scrolled = true;
            QTest::qWait(60);
        }
        return scrolled;
    }
    // The control shown by that name, clicked where it has come to rest. A view that renders again (a sync
    // that reloads what it shows) may put a new control in the place of the one found first: the click goes
    // to the one shown now, never to where a control no longer stands.
    void clickOn(const QString& name) {
        QWidget* control = stillShown(name);
        ASSERT_TRUE(control) << "nothing shown as " << name.toStdString();
        if (scrollIntoSight(control)) control = stillShown(name);
        ASSERT_TRUE(control) << "nothing shown as " << name.toStdString() << " after its page scrolled";
        xdotool(clickArguments(control, Qt::LeftButton));
    }
    // The control shown by that name once the same one has held its place on the screen for a few frames
    // (rows leaving, places opening, the view rendering again); null when none is shown.
    QWidget* stillShown(const QString& name) {
        QPointer<QWidget> last;
        QRect lastPlace;
        QElapsedTimer waited;
        waited.start();
        for (int still = 0; waited.elapsed() < kStep; QTest::qWait(40)) {
            QWidget* now = shown(name);
            const QRect place = now ? QRect(now->mapToGlobal(QPoint(0, 0)), now->size()) : QRect();
            still = now && now == last && place == lastPlace ? still + 1 : 0;
            last = now;
            lastPlace = place;
            if (still >= 4) return now;
        }
        return last ? last.data() : shown(name);
    }
    // A person clicks a control where it has come to rest: while the page around it moves (rows leaving,
    // places opening), its place on the screen is waited for to hold still for a few frames.
    static void awaitStill(QWidget* control) {
        QPointer<QWidget> watched(control);
        QRect last;
        QElapsedTimer waited;
        waited.start();
        for (int still = 0; watched && still < 5 && waited.elapsed() < kStep; QTest::qWait(40)) {
            const QRect now(watched->mapToGlobal(QPoint(0, 0)), watched->size());
            still = now == last ? still + 1 : 0;
            last = now;
        }
    }

    // The X server sends keys to its own focus window, which a window just opened may not have yet while Qt
    // already gives it the keyboard; keys sent before would reach the window behind it, blocked by the sheet.
    static WId xFocusWindow() {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        if (!tool.waitForFinished(2000)) return 0;
        return static_cast<WId>(tool.readAllStandardOutput().trimmed().toULongLong());
    }
    static void awaitXFocus() {
        QWidget* focus = QApplication::focusWidget();
        // Popups grab the keyboard instead of taking the X focus.
        if (!focus || focus->window()->windowType() == Qt::Popup) return;
        const WId window = focus->window()->winId();
        if (!QTest::qWaitFor([&] { return xFocusWindow() == window; }, kStep))
            ADD_FAILURE() << "the X focus stayed on window " << xFocusWindow() << " ("
                          << (QWidget::find(xFocusWindow())
                                  ? QWidget::find(xFocusWindow())->objectName().toStdString()
                                  : std::string("not ours"))
                          << "), not on " << focus->window()->objectName().toStdString() << " (" << window
                          << ", type " << focus->window()->windowType() << ")";
    }

    // Words typed on the keyboard, one key event per character, at a brisk person's pace.
    void type(const QString& text) {
        awaitXFocus();
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                 QStringLiteral("--"), text});
    }
    // The focused line field holds `text` once every key typed has been handled; the message names where
    // the keyboard is when it does not.
    void expectFieldHolds(const QString& text) {
        const auto holds = [&] {
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return field && field->text() == text;
        };
        if (QTest::qWaitFor(holds, kStep)) return;
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QWidget* window = QApplication::activeWindow();
        ADD_FAILURE() << "typed \"" << text.toStdString() << "\", the keyboard is at " << focusName()
                      << (field ? " holding \"" + field->text().toStdString() + "\"" : std::string())
                      << " in the window " << (window ? window->objectName().toStdString() : "none");
    }
    // Words typed into the focused line field, which must hold them once every key has been handled.
    void typeInField(const QString& text) {
        type(text);
        expectFieldHolds(text);
    }
    // Keys pressed one after the other, in xdotool's names ("Return", "ctrl+a").
    void press(const QString& keys) {
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
        arguments += keys.split(QLatin1Char(' '));
        xdotool(arguments);
    }
    // Ctrl+A in the focused field, pressed again if the whole text is not selected after it (under load the
    // X server has been seen to deliver the letter before the held Ctrl).
    void selectAll() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            press(QStringLiteral("ctrl+a"));
            if (wholeTextSelected()) return;
        }
        ADD_FAILURE() << "Ctrl+A did not select the text of " << focusName();
    }
    static bool wholeTextSelected() {
        QWidget* focused = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(focused))
            return line->text().isEmpty() || line->selectedText() == line->text();
        const auto covers = [](const QTextCursor& cursor, const QString& text) {
            return text.isEmpty() || (cursor.selectionStart() == 0 && cursor.selectionEnd() == text.size());
        };
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
            return covers(plain->textCursor(), plain->toPlainText());
        if (auto* rich = qobject_cast<QTextEdit*>(focused))
            return covers(rich->textCursor(), rich->toPlainText());
        return true;  // a widget of its own: its tests check what Ctrl+A does there
    }

    // The context menu `control` opens on a right click, and in it the item of that object name or text,
    // clicked where it stands (the menu runs its own loop, so the click is sent from a timer).
    void chooseFromMenu(QWidget* control, const QString& item, Qt::MouseButton button = Qt::RightButton) {
        ASSERT_TRUE(control);
        bool chosen = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || chosen) return;
            for (QAction* action : menu->actions())
                if (action->objectName() == item || action->text() == item) {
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
        clickOn(control, button);
        const bool done =
            QTest::qWaitFor([&] { return chosen && !QApplication::activePopupWidget(); }, kStep);
        poll.stop();
        ASSERT_TRUE(chosen) << "no menu item " << item.toStdString();
        ASSERT_TRUE(done) << "the menu stayed open";
    }

    // The meeting opened from the home list and filed in `folderName` from its page's folder chip, until the
    // store holds it in `folder`.
    void fileFromItsPage(const QUuid& meeting, const QString& folderName, const std::optional<QUuid>& folder) {
        clickOn(Accessibility::text(AccessibilityID::sidebarHome));
        clickOn(QStringLiteral("homeMeetingRow.") + Accessibility::uuidText(meeting));
        ASSERT_TRUE(waitShown(Accessibility::text(AccessibilityID::noteTitle))) << "the meeting did not open";
        ASSERT_NO_FATAL_FAILURE(
            chooseFromMenu(waitShown(Accessibility::text(AccessibilityID::folderChip)), folderName, Qt::LeftButton));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const Meeting* m = state().meetings.find(meeting);
                return m && m->folderID == folder;
            },
            kStep))
            << "the meeting was not filed in " << folderName.toStdString();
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
        // What the screen shows around the window: its sheets, panels, popovers and menus where they stand.
        QRect area = app_->window().frameGeometry();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) area |= top->frameGeometry();
        QScreen* screen = app_->window().screen();
        area &= screen->geometry();
        const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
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

    // The main window's menu-bar item of that object name, clicked where it stands.
    void clickMenuBarItem(const QString& name) {
        QMenuBar* bar = app_->window().menuBar();
        for (QAction* action : bar->actions())
            if (action->objectName() == name && action->isVisible()) {
                const QPoint at = bar->mapToGlobal(bar->actionGeometry(action).center());
                xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("1")});
                return;
            }
        FAIL() << "no menu-bar item " << name.toStdString();
    }

    // The object name of the widget that has the keyboard, or "nothing".
    static std::string focusName() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName().toStdString() : std::string("nothing");
    }
    static bool focusIs(const QString& name) {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->objectName() == name;
    }

    // Tab until the keyboard is at `name`; the places it went through say the order when it never gets there.
    void tabTo(const QString& name) {
        QStringList passed;
        for (int i = 0; i < 80 && !focusIs(name); ++i) {
            press(QStringLiteral("Tab"));
            passed << QString::fromStdString(focusName());
        }
        ASSERT_TRUE(focusIs(name)) << "Tab never reached " << name.toStdString() << ": "
                                   << passed.join(QStringLiteral(", ")).toStdString();
    }

    // The open alert confirmed from the keyboard as a person does: Tab from Cancel, where the alert opens, to
    // the button that reads `confirm`, then Space (Return would take Cancel).
    void confirmWithKeys(const QString& alert, const QString& confirm) {
        auto* box = waitShown<QMessageBox>(alert);
        ASSERT_TRUE(box) << "no alert " << alert.toStdString();
        awaitXFocus();
        const auto atConfirm = [&] {
            auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            return button && button->window() == box && button->text() == confirm;
        };
        for (int i = 0; i < 4 && !atConfirm(); ++i) press(QStringLiteral("Tab"));
        ASSERT_TRUE(atConfirm()) << "Tab never reached \"" << confirm.toStdString()
                                 << "\"; the keyboard is at " << focusName();
        press(QStringLiteral("space"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(alert); }, kStep)) << "Space left the alert open";
    }
    // Return on the open alert takes its Cancel: the alert goes and `kept` still holds after it.
    void returnKeeps(const QString& alert, const std::function<bool()>& kept, const char* what) {
        ASSERT_TRUE(waitShown(alert)) << "no alert " << alert.toStdString();
        awaitXFocus();
        press(QStringLiteral("Return"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(alert); }, kStep)) << "Return left the alert open";
        QTest::qWait(300);  // fixed wait: the time given to a stop that must not come
        EXPECT_TRUE(kept()) << "Return " << what;
    }

    // The reminder of the root state whose title starts with `prefix`.
    const Reminder* reminderStarting(const std::string& prefix) {
        for (const Reminder& r : state().reminders)
            if (r.title.rfind(prefix, 0) == 0) return &r;
        return nullptr;
    }
    // Title, due date and due time of a reminder in the local store.
    std::optional<std::vector<std::string>> storedReminder(const QUuid& id) {
        const std::string key = Accessibility::uuidText(id).toStdString();
        const auto found = rows(database(),
                                "SELECT title, due_date, due_time FROM reminders WHERE lower(id) = "
                                "lower('" +
                                    key + "') AND deleted = 0");
        if (found.empty()) return std::nullopt;
        return found[0];
    }

    // The team of that name in the root state, made through the "Create team" sheet when there is none.
    const Team* teamNamed(const std::string& name) {
        for (const Team& t : state().teams)
            if (t.name == name) return &t;
        return nullptr;
    }
    void ensureTeam(const std::string& name) {
        if (teamNamed(name)) return;
        clickOn(Accessibility::text(AccessibilityID::sidebarCreateTeam));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createTeam) != nullptr; }, kStep));
        typeInField(QString::fromStdString(name));
        press("Return");
        ASSERT_TRUE(QTest::qWaitFor([&] { return teamNamed(name) != nullptr; }, kStep)) << "no team " << name;
    }

    // Wakes the reminders' and meetings' sync as a person's write does: a reminder typed on the All page.
    void writeSomething(const QString& title) {
        clickOn(listRow(ReminderList::of(ReminderList::Kind::all)));
        ASSERT_NO_FATAL_FAILURE(startReminder());
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.composer.has_value(); }, kStep));
        type(title);
        press("Return");
        press("Escape");
    }
    // The person's id and personal team on the development server.
    struct ServerPerson {
        std::string id;
        std::string personalTeam;
    };
    static ServerPerson serverPerson() {
        ServerPerson out;
        for (const auto& person : serverStore().all<client_core::account::http::PersonBody>("person", kLogin))
            out.id = person.id;
        for (const auto& team : serverTeams())
            if (team.kind == "personal") out.personalTeam = team.id;
        return out;
    }

    // A meeting that ended half an hour ago, kept by the development server in the person's personal team
    // as if recorded on another computer; it reaches the application with the next sync cycle.
    static QUuid seedMeeting(const std::string& title) {
        const ServerPerson person = serverPerson();
        const QUuid id = QUuid::createUuid();
        const std::string key = Accessibility::uuidText(id).toUpper().toStdString();
        dev_server::MeetingRecord record;
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        record.meeting.meeting_id = key;
        record.meeting.started_at_ms = now - 3'600'000;
        record.meeting.ended_at_ms = now - 1'800'000;
        record.meeting.duration_ms = 1'800'000;
        record.meeting.title = title;
        record.meeting.team_id = person.personalTeam;
        record.meeting.recorded_by = {person.id, "Person", "C2410C"};
        record.ended = true;
        record.audio_ended = true;
        record.closed = true;
        record.enhanced = {"empty", std::nullopt, std::nullopt, 1};
        serverStore().put("meeting", key, person.id, record);
        return id;
    }
    static std::string meetingKey(const QUuid& id) {
        return Accessibility::uuidText(id).toUpper().toStdString();
    }

    static dev_server::Store serverStore() { return dev_server::Store(serverData_->path().toStdString()); }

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

    // A short note recorded as a person does: Ctrl+N, a few seconds, "Stop", Return on the confirmation
    // (which keeps recording), "Stop" again and Tab and Space on the confirmation. Its id.
    QUuid recordNote() {
        press("ctrl+n");
        if (!QTest::qWaitFor([&] { return state().recording.has_value(); }, kStep)) {
            ADD_FAILURE() << "Ctrl+N started no note; the keyboard is at " << focusName();
            return {};
        }
        const QUuid id = state().recording->meetingID;
        QTest::qWait(2000);  // fixed wait: the note's length
        const QString alert = QStringLiteral("alert.stopRecording");
        clickOn(Accessibility::text(AccessibilityID::recordStop));
        returnKeeps(
            alert, [&] { return state().recording && !state().recording->isConfirmingStop; },
            "stopped the recording");
        clickOn(Accessibility::text(AccessibilityID::recordStop));
        confirmWithKeys(alert, QStringLiteral("Stop"));
        if (!QTest::qWaitFor([&] { return !state().recording && state().meetings.find(id); }, kStep))
            ADD_FAILURE() << "the note did not stop into the list";
        return id;
    }

    // The application signed in, its account ready, and its window raised and active.
    void arrive(const char* otherwise) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return rootContent(state()) == RootContent::signedIn &&
                       state().accountStatus == AppFeature::AccountStatus::ready;
            },
            kSignIn))
            << otherwise;
        QMainWindow& window = app_->window();
        window.raise();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The application quit and started again on the same data folder and keyring, signed in again.
    void relaunch() {
        delete app_;
        app_ = new Application(std::unique_ptr<SingleInstance>{});
        app_->start();
        ASSERT_NO_FATAL_FAILURE(arrive("not signed in after the relaunch"));
    }

    bool sessionEnded() {
        return state().endNotice.has_value() || rootContent(state()) != RootContent::signedIn ||
               state().accountStatus == AppFeature::AccountStatus::sessionEnded;
    }
    // The session the server ended let go, the application started again and signed in afresh.
    void relaunchSignedOut() {
        delete app_;
        app_ = nullptr;
        Keychain::shared().remove(QStringLiteral("session"));
        Keychain::shared().remove(QStringLiteral("device"));
        ReplayLaunch::folderSessions(appData()).clear();
        app_ = new Application(std::unique_ptr<SingleInstance>{});
        app_->start();
        ASSERT_NO_FATAL_FAILURE(arrive("not signed in after the relaunch"));
    }

    // What the X server and the window manager say of a window: where it stands and whether it is viewable
    // (xwininfo), the order of the managed windows from the bottom up and the active one (the root's
    // _NET_CLIENT_LIST_STACKING and _NET_ACTIVE_WINDOW).
    struct XWindow {
        QRect frame;
        bool viewable = false;
    };
    static QString xOutput(const QString& program, const QStringList& arguments) {
        QProcess tool;
        tool.start(program, arguments);
        if (!tool.waitForFinished(5000)) return {};
        return QString::fromLocal8Bit(tool.readAllStandardOutput());
    }
    static XWindow xWindow(WId id) {
        const QString info =
            xOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
        const auto number = [&](const QString& label) {
            const qsizetype at = info.indexOf(label);
            return at < 0 ? 0
                          : info.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
        };
        return {QRect(number(QStringLiteral("Absolute upper-left X:")),
                      number(QStringLiteral("Absolute upper-left Y:")), number(QStringLiteral("Width:")),
                      number(QStringLiteral("Height:"))),
                info.contains(QStringLiteral("IsViewable"))};
    }
    static std::vector<WId> xRootWindows(const char* property) {
        const QString said =
            xOutput(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("-notype"), QString::fromLatin1(property)});
        std::vector<WId> out;
        for (const QString& word :
             said.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const WId id = word.trimmed().toULongLong(nullptr, 16)) out.push_back(id);
        return out;
    }

    // `window` is seen and takes the keys: viewable, no window stacked above it covers any of it, the window
    // manager's active window and the X focus; in Qt the active window, and the front modal one when it is
    // modal. Its first fault, or empty.
    static std::string unseen(QWidget* window) {
        if (!window || !window->isVisible()) return "it is not shown";
        const WId id = window->winId();
        const XWindow self = xWindow(id);
        if (!self.viewable) return "the X server does not show it";
        const std::vector<WId> stacking = xRootWindows("_NET_CLIENT_LIST_STACKING");
        const auto at = std::find(stacking.begin(), stacking.end(), id);
        if (at == stacking.end()) return "the window manager does not manage it";
        for (auto above = std::next(at); above != stacking.end(); ++above) {
            const XWindow over = xWindow(*above);
            if (over.viewable && over.frame.intersects(self.frame)) {
                QWidget* ours = QWidget::find(*above);
                return "window " + std::to_string(*above) + " (" +
                       (ours ? ours->objectName().toStdString() : std::string("not ours")) + ") covers it";
            }
        }
        const std::vector<WId> active = xRootWindows("_NET_ACTIVE_WINDOW");
        if (active.empty() || active.front() != id) return "the window manager's active window is another";
        if (xFocusWindow() != id) return "the X focus is on window " + std::to_string(xFocusWindow());
        if (!window->isActiveWindow()) return "Qt's active window is another";
        if (window->isModal() && QApplication::activeModalWidget() != window)
            return "another modal is in front";
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window) return "the keyboard is at " + focusName();
        return {};
    }

    static inline QTemporaryDir* serverData_ = nullptr;
    static inline road::RoadServer* server_ = nullptr;
    static inline QProcess* xServer_ = nullptr;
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
    typeInField(QStringLiteral("Errands"));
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
    selectAll();
    typeInField(QStringLiteral("Shopping"));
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
        typeInField(QStringLiteral("Errands"));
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
    selectAll();
    type(QStringLiteral("1045"));
    EXPECT_EQ(QApplication::focusWidget(), time) << "the time field lost the keyboard while typing";
    ASSERT_TRUE(state().remindersUI.editing);
    EXPECT_EQ(state().remindersUI.editing->dueTime, DateComponents::hm(10, 45))
        << "the field reads " << time->text().toStdString() << ", the picker's text "
        << state().remindersUI.timeText;
    selectAll();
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
    typeInField(QStringLiteral("Design"));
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
    selectAll();
    typeInField(QStringLiteral("Ana Lima"));
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->text(), QStringLiteral("Ana Lima"));
    picture("2-typed");
    press("Tab");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state().account && state().account->person.name == "Ana Lima"; }, kStep))
        << "the account's name did not change";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& person :
                 serverStore().all<client_core::account::http::PersonBody>("person", kLogin))
                if (person.name == "Ana Lima") return true;
            return false;
        },
        kStep))
        << "the server kept the old name";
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
    selectAll();
    press("BackSpace");
    EXPECT_EQ(state().searchQuery, "");
}

// The menu-bar panel from the window's "Reminders" menu (no tray host here): "New reminder" gives its
// composer the keyboard; the words, a due date picked with a chip or read from the words, and Return store
// the reminder; Escape drops a composer with nothing stored, and a second Escape closes the panel.
TEST_F(PersonRoad, ThePanelsComposerStoresATypedReminder) {
    ASSERT_NO_FATAL_FAILURE(clickMenuBarItem(QStringLiteral("menu.menuBarPanel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().menuBar.isOpen; }, kStep)) << "the panel did not open";
    ASSERT_TRUE(waitShown(Accessibility::text(AccessibilityID::menuBarPanel)));
    const feature::Calendar calendar = feature::Calendar::current();
    const feature::DateComponents tomorrow =
        calendar.components(calendar.addingDays(1, feature::Date::now()));
    struct Row {
        const char* name;
        QString typed;
        std::string title;
        const char* chip;  // clicked after typing, or none
        std::optional<DateComponents> time;
    };
    const Row cases[] = {
        {"chip", QStringLiteral("Pay rent"), "Pay rent", "menuBarChip.1", std::nullopt},
        {"phrase", QStringLiteral("Call Dora tomorrow at 9:30"), "Call Dora", nullptr,
         DateComponents::hm(9, 30)},
    };
    const QString composer = Accessibility::text(AccessibilityID::menuBarComposer);
    for (const Row& c : cases) {
        SCOPED_TRACE(c.name);
        clickOn(Accessibility::text(AccessibilityID::menuBarAdd));
        ASSERT_TRUE(QTest::qWaitFor([&] { return focusIs(composer); }, kStep))
            << "the composer does not have the keyboard: " << focusName();
        type(c.typed);
        ASSERT_TRUE(state().menuBar.composer);
        EXPECT_EQ(state().menuBar.composer->title, c.typed.toStdString());
        if (c.chip) {
            clickOn(QString::fromLatin1(c.chip));
            EXPECT_TRUE(focusIs(composer)) << "the chip took the keyboard: " << focusName();
        }
        picture((std::string(c.name) + "-1-typed").c_str());
        press("Return");
        const Reminder* made = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (made = reminderStarting(c.title)) != nullptr; }, kStep))
            << "no reminder " << c.title;
        EXPECT_EQ(made->title, c.title);
        ASSERT_TRUE(made->dueDate);
        EXPECT_EQ(made->dueDate->day, tomorrow.day);
        EXPECT_EQ(made->dueTime, c.time);
        const QUuid id = made->id;
        std::optional<std::vector<std::string>> stored;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (stored = storedReminder(id)).has_value(); }, kStep))
            << "the local store has no reminder " << c.title;
        EXPECT_EQ((*stored)[0], c.title);
        EXPECT_NE((*stored)[1].find(std::to_string(tomorrow.day)), std::string::npos) << (*stored)[1];
        picture((std::string(c.name) + "-2-stored").c_str());
    }

    // Escape drops the composer and what it holds; the next Escape closes the panel.
    const std::size_t count = state().reminders.size();
    clickOn(Accessibility::text(AccessibilityID::menuBarAdd));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusIs(composer); }, kStep)) << focusName();
    type(QStringLiteral("Never"));
    press("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().menuBar.composer; }, kStep))
        << "Escape kept the composer";
    EXPECT_TRUE(state().menuBar.isOpen);
    picture("3-cancelled");
    QTest::qWait(500);  // fixed wait: the time given to a store of the dropped composer that must not come
    EXPECT_EQ(state().reminders.size(), count) << "Escape stored the dropped composer";
    EXPECT_EQ(reminderStarting("Never"), nullptr);
    press("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().menuBar.isOpen; }, kStep))
        << "Escape left the panel open";
}

// Two suggestions from a meeting, kept by the development server: the reminders' sync brings them once a
// write wakes it. One is opened, its title and due time typed ("930" gives 9:30, the time field keeping the
// keyboard), and accepted: the reminder is stored as edited. The other is dismissed and goes; Cancel on an
// opened editor keeps the suggestion as it was.
TEST_F(PersonRoad, ASuggestionIsEditedAndAcceptedAnotherDismissed) {
    dev_server::Store server = serverStore();
    const ServerPerson person = serverPerson();
    ASSERT_FALSE(person.id.empty()) << "the server knows no " << kLogin;
    ASSERT_FALSE(person.personalTeam.empty());
    const std::string meeting = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const char* titles[] = {"Send the slides", "Book the room"};
    std::size_t n = 0;
    for (const char* title : titles) {
        client_core::sync::api::RemoteSuggestion s;
        s.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        s.team_id = person.personalTeam;
        s.source = {"meeting", meeting};
        s.title = title;
        s.source_keys = {"meeting:" + meeting + ":" + std::to_string(n++)};
        s.state = "pending";
        server.put("suggestion", s.id, person.id, s);
    }

    ASSERT_NO_FATAL_FAILURE(writeSomething(QStringLiteral("Water the plants")));
    const auto suggestionNamed = [&](const std::string& title) -> const Suggestion* {
        for (const Suggestion& s : state().suggestions)
            if (s.title == title) return &s;
        return nullptr;
    };
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return suggestionNamed(titles[0]) && suggestionNamed(titles[1]); }, 30'000))
        << "the suggestions never arrived";
    // The notice of the new suggestions shows whole: its card is not wider than its window.
    QWidget* notice = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (notice = shown(QStringLiteral("noticeStack"))) != nullptr; }, kStep))
        << "no notice of the suggestions";
    QTest::qWait(500);  // fixed wait: after its slide in, which nothing in the state tells
    EXPECT_LE(notice->width(), notice->window()->width()) << "the notice is cut off by its window";
    const QUuid first = suggestionNamed(titles[0])->id;
    const QUuid second = suggestionNamed(titles[1])->id;
    const ReminderList suggestions = ReminderList::of(ReminderList::Kind::suggestions);
    clickOn(listRow(suggestions));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return state().sidebarSelection == SidebarItem::remindersOf(suggestions); }, kStep));
    picture("1-page");

    // Opened and cancelled: nothing changes.
    const QString firstKey = Accessibility::uuidText(first);
    clickOn(QStringLiteral("suggestionRow.") + firstKey);
    ASSERT_TRUE(waitShown(QStringLiteral("suggestionTitle.") + firstKey)) << "the editor did not open";
    clickOn(QStringLiteral("suggestionTitle.") + firstKey);
    press("End");
    type(QStringLiteral(" again"));
    clickOn(QStringLiteral("suggestionCancel.") + firstKey);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !shown(QStringLiteral("suggestionTitle.") + firstKey); }, kStep));
    ASSERT_TRUE(suggestionNamed(titles[0])) << "Cancel changed the suggestion";

    // Opened, edited by typing, accepted.
    clickOn(QStringLiteral("suggestionRow.") + firstKey);
    ASSERT_TRUE(waitShown(QStringLiteral("suggestionTitle.") + firstKey));
    clickOn(QStringLiteral("suggestionTitle.") + firstKey);
    QWidget* title = QApplication::focusWidget();
    ASSERT_TRUE(title) << "the title does not have the keyboard after a click";
    press("End");
    type(QStringLiteral(" to Ana"));
    EXPECT_EQ(QApplication::focusWidget(), title)
        << "the title lost the keyboard while typing: " << focusName();
    clickOn(QStringLiteral("suggestionDue.") + firstKey);
    QLineEdit* time = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (time = shown<QLineEdit>(Accessibility::text(AccessibilityID::reminderTime))) != nullptr;
        },
        kStep))
        << "the due picker did not open";
    // A day first, so the time has a date to go with.
    clickOn(QStringLiteral("duePickerShortcut.tomorrow"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (time = shown<QLineEdit>(Accessibility::text(AccessibilityID::reminderTime))) != nullptr;
        },
        kStep))
        << "picking a day closed the picker";
    clickOn(time);
    ASSERT_EQ(QApplication::focusWidget(), time) << focusName();
    selectAll();
    type(QStringLiteral("930"));
    EXPECT_EQ(QApplication::focusWidget(), time)
        << "the time field lost the keyboard while typing: " << focusName();
    EXPECT_EQ(time->text(), QStringLiteral("930"));
    ASSERT_TRUE(state().remindersUI.suggestionDraft);
    EXPECT_EQ(state().remindersUI.suggestionDraft->dueTime, DateComponents::hm(9, 30));
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().remindersUI.isDatePickerOpen; }, kStep));
    picture("2-edited");
    clickOn(QStringLiteral("suggestionAccept.") + firstKey);
    const Reminder* made = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (made = reminderStarting("Send the slides to Ana")) != nullptr; }, kStep))
        << "the accepted suggestion made no reminder";
    EXPECT_EQ(made->title, "Send the slides to Ana");
    EXPECT_EQ(made->dueTime, DateComponents::hm(9, 30));
    const QUuid madeID = made->id;
    std::optional<std::vector<std::string>> stored;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (stored = storedReminder(madeID)).has_value(); }, kStep))
        << "the local store has no reminder from the suggestion";
    EXPECT_EQ((*stored)[0], "Send the slides to Ana");
    EXPECT_NE((*stored)[2].find("09:30"), std::string::npos) << (*stored)[2];
    EXPECT_EQ(suggestionNamed(titles[0]), nullptr) << "the accepted suggestion stayed";

    // The other dismissed.
    const QString secondKey = Accessibility::uuidText(second);
    clickOn(QStringLiteral("suggestionDismiss.") + secondKey);
    ASSERT_TRUE(QTest::qWaitFor([&] { return suggestionNamed(titles[1]) == nullptr; }, kStep))
        << "the dismissed suggestion stayed";
    EXPECT_EQ(reminderStarting(titles[1]), nullptr) << "the dismissed suggestion made a reminder";
    picture("3-done");
}

// A folder of the personal team: "New folder" from the team's menu, named by typing, Return (Escape on a
// second sheet makes none); renamed from the folder's menu; a meeting filed in it from its page's folder
// chip; deleted after the confirmation, which Escape cancels once. The server keeps each step, the sidebar
// leaves the deleted folder and the meeting stays in the team without one.
TEST_F(PersonRoad, AFolderIsCreatedRenamedFiledIntoAndDeleted) {
    const Team* personal = nullptr;
    for (const Team& t : state().teams)
        if (t.isPersonal) personal = &t;
    ASSERT_TRUE(personal);
    const QUuid team = personal->id;
    const QString teamKey = Accessibility::uuidText(team);
    const auto folderNamed = [&](const std::string& name) -> const Folder* {
        for (const Folder& f : state().folders)
            if (f.name == name && f.teamID == team) return &f;
        return nullptr;
    };
    const auto serverFolders = [&] {
        std::vector<std::string> names;
        for (const auto& f : serverStore().all<client_core::sync::http::FolderBody>("folder"))
            names.push_back(f.name);
        return names;
    };
    const auto onServer = [&](const std::string& name) {
        const auto names = serverFolders();
        return std::find(names.begin(), names.end(), name) != names.end();
    };

    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(waitShown(QStringLiteral("sidebarTeamMenu.") + teamKey),
                                           QStringLiteral("sidebarNewFolder.") + teamKey, Qt::LeftButton));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createFolder) != nullptr; }, kStep));
    ASSERT_NO_FATAL_FAILURE(expectNameFieldFocused());
    typeInField(QStringLiteral("Roadmap"));
    picture("1-named");
    press("Return");
    const Folder* made = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (made = folderNamed("Roadmap")) != nullptr; }, kStep))
        << "no folder Roadmap";
    const QUuid id = made->id;
    const QString row = QStringLiteral("sidebarFolder.") + Accessibility::uuidText(id);
    ASSERT_TRUE(waitShown(row)) << "the sidebar does not show the folder";
    ASSERT_TRUE(QTest::qWaitFor([&] { return onServer("Roadmap"); }, kStep))
        << "the server has no folder Roadmap";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createFolder) == nullptr; }, kStep));
    picture("2-created");
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(waitShown(QStringLiteral("sidebarTeamMenu.") + teamKey),
                                           QStringLiteral("sidebarNewFolder.") + teamKey, Qt::LeftButton));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createFolder) != nullptr; }, kStep));
    type(QStringLiteral("Never"));
    press("Escape");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createFolder) == nullptr; }, kStep));
    EXPECT_EQ(folderNamed("Never"), nullptr);
    EXPECT_FALSE(onServer("Never"));

    // Renamed: the sheet holds the name, typing replaces it.
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(waitShown(row), QStringLiteral("folderEdit")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::editFolder) != nullptr; }, kStep));
    ASSERT_NO_FATAL_FAILURE(expectNameFieldFocused());
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("Roadmap"));
    selectAll();
    typeInField(QStringLiteral("Plans"));
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Folder* f = state().folders.find(id);
            return f && f->name == "Plans";
        },
        kStep))
        << "the folder was not renamed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return onServer("Plans") && !onServer("Roadmap"); }, kStep))
        << "the server kept the old name";
    picture("3-renamed");

    // A meeting filed in it from the meeting's page.
    const QUuid meeting = seedMeeting("Design review");
    ASSERT_NO_FATAL_FAILURE(writeSomething(QStringLiteral("Read the brief")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().meetings.find(meeting) != nullptr; }, 30'000))
        << "the meeting never arrived";
    ASSERT_NO_FATAL_FAILURE(fileFromItsPage(meeting, QStringLiteral("Plans"), id));
    // The placement goes up with the next sync cycle, which the person's next write wakes.
    ASSERT_NO_FATAL_FAILURE(writeSomething(QStringLiteral("File the receipts")));
    const auto serverFolderOf = [&] {
        const auto record = serverStore().get<dev_server::MeetingRecord>("meeting", meetingKey(meeting));
        return record ? record->meeting.folder_id.value_or("") : std::string("gone");
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QUuid::fromString(QString::fromStdString(serverFolderOf())) == id; }, kStep))
        << "the server files the meeting in " << serverFolderOf();
    picture("3-filed");
    clickOn(row);

    // Delete: Escape and Return on the confirmation keep it; Tab to "Delete folder" and Space confirm.
    const QString alert = QStringLiteral("alert.deleteFolder");
    for (const char* key : {"Escape", "Return", "Tab space"}) {
        SCOPED_TRACE(key);
        const bool confirms = std::string(key) == "Tab space";
        ASSERT_NO_FATAL_FAILURE(chooseFromMenu(waitShown(row), QStringLiteral("folderDelete")));
        ASSERT_TRUE(waitShown(alert)) << "no confirmation";
        QTest::qWait(200);  // fixed wait: the picture after the alert's fade in
        picture(confirms ? "5-confirming" : "4-asked");
        if (confirms) {
            ASSERT_NO_FATAL_FAILURE(confirmWithKeys(alert, QStringLiteral("Delete folder")));
            continue;
        }
        awaitXFocus();
        press(QString::fromLatin1(key));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(alert); }, kStep));
        QTest::qWait(300);  // fixed wait: the time given to a delete that must not come
        EXPECT_TRUE(state().folders.find(id)) << key << " deleted the folder";
        EXPECT_TRUE(onServer("Plans"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().folders.find(id); }, kStep)) << "the folder stayed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(row); }, kStep)) << "the sidebar kept the folder";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !onServer("Plans"); }, kStep)) << "the server kept the folder";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Meeting* m = state().meetings.find(meeting);
            return m && !m->folderID && m->teamID == team;
        },
        kStep))
        << "the meeting did not stay in the team without a folder: "
        << (state().meetings.find(meeting)
                ? (state().meetings.find(meeting)->folderID
                       ? Accessibility::uuidText(*state().meetings.find(meeting)->folderID).toStdString()
                       : std::string("no folder")) +
                      " in " + Accessibility::uuidText(state().meetings.find(meeting)->teamID).toStdString()
                : std::string("gone"))
        << ", folder " << Accessibility::uuidText(id).toStdString() << ", team "
        << Accessibility::uuidText(team).toStdString();
    picture("6-deleted");
}

// Team settings from the team's menu: the name replaced by typing and Return is the team's name in the
// sidebar and on the server; an address typed into the invitation field and Return sends the invitation.
TEST_F(PersonRoad, ATeamIsRenamedAndSomeoneInvited) {
    ASSERT_NO_FATAL_FAILURE(ensureTeam("Design"));
    const QUuid team = teamNamed("Design")->id;
    const QString teamKey = Accessibility::uuidText(team);
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(waitShown(QStringLiteral("sidebarTeamMenu.") + teamKey),
                                           QStringLiteral("teamSettingsOpen.") + teamKey, Qt::LeftButton));
    const QString nameField = Accessibility::text(AccessibilityID::teamSettingsName);
    ASSERT_TRUE(waitShown(nameField)) << "team settings did not open";
    picture("1-settings");
    clickOn(nameField);
    ASSERT_TRUE(focusIs(nameField)) << focusName();
    selectAll();
    typeInField(QStringLiteral("Product Design"));
    EXPECT_TRUE(focusIs(nameField)) << "the name lost the keyboard while typing: " << focusName();
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const Team& t : state().teams)
                if (t.id == team) return t.name == "Product Design";
            return false;
        },
        kStep))
        << "the team was not renamed";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& t : serverTeams())
                if (t.name == "Product Design") return true;
            return false;
        },
        kStep))
        << "the server kept the old name";

    const QString invite = Accessibility::text(AccessibilityID::teamSettingsInviteField);
    clickOn(invite);
    ASSERT_TRUE(focusIs(invite)) << focusName();
    typeInField(QStringLiteral("bia@example.com"));
    EXPECT_TRUE(focusIs(invite)) << "the invitation field lost the keyboard while typing: " << focusName();
    picture("2-inviting");
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& inv : serverStore().all<dev_server::InvitationRecord>("invitation"))
                if (inv.email == "bia@example.com") return true;
            return false;
        },
        kStep))
        << "the server has no invitation";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<QLineEdit*>(shown(invite))->text().isEmpty(); }, kStep))
        << "the field kept the sent address";
    picture("3-invited");
    clickOn(Accessibility::text(AccessibilityID::sidebarHome));
}

// A meeting kept by the development server, brought by the sync: found with Ctrl+K and a typed word, opened
// from the result; its title replaced and its notes typed; the page left for Home and reopened from there:
// both as typed, in the local store and on the server.
TEST_F(PersonRoad, AMeetingFoundBySearchIsRetitledAndItsNotesTyped) {
    ASSERT_FALSE(serverPerson().personalTeam.empty());
    const QUuid id = seedMeeting("Weekly sync");
    const std::string key = meetingKey(id);
    ASSERT_NO_FATAL_FAILURE(writeSomething(QStringLiteral("Prepare the agenda")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().meetings.find(id) != nullptr; }, 30'000))
        << "the meeting never arrived";

    press("ctrl+k");
    const QString searchField = Accessibility::text(AccessibilityID::searchField);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusIs(searchField); }, kStep)) << focusName();
    type(QStringLiteral("weekly"));
    const QString row = QStringLiteral("homeMeetingRow.") + Accessibility::uuidText(id);
    ASSERT_TRUE(waitShown(row)) << "search does not show the meeting";
    picture("1-found");
    clickOn(row);
    const QString titleField = Accessibility::text(AccessibilityID::noteTitle);
    ASSERT_TRUE(waitShown(titleField)) << "the result did not open the meeting";
    if (QWidget* mine = shown(AccessibilityID::noteTabMyNotes)) clickOn(mine);

    clickOn(titleField);
    ASSERT_TRUE(focusIs(titleField)) << focusName();
    selectAll();
    type(QStringLiteral("Weekly planning"));
    EXPECT_TRUE(focusIs(titleField)) << "the title lost the keyboard while typing: " << focusName();
    QWidget* notes = waitShown(Accessibility::text(AccessibilityID::noteNotes));
    ASSERT_TRUE(notes) << "no notes editor";
    clickOn(notes);
    type(QStringLiteral("Ship the beta on Friday"));
    picture("2-typed");

    // Left for Home, reopened from its row there.
    clickOn(Accessibility::text(AccessibilityID::sidebarHome));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(titleField); }, kStep)) << "the page stayed";
    ASSERT_TRUE(waitShown(row)) << "Home does not show the meeting";
    clickOn(row);
    auto* title = qobject_cast<NoteTitleField*>(waitShown(titleField));
    ASSERT_TRUE(title) << "the meeting did not open again";
    if (QWidget* mine = shown(AccessibilityID::noteTabMyNotes)) clickOn(mine);
    EXPECT_EQ(title->text(), QStringLiteral("Weekly planning"));
    const Meeting* held = state().meetings.find(id);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->title, "Weekly planning");
    EXPECT_EQ(held->notes, "Ship the beta on Friday");
    picture("3-reopened");
    const road::LocalCopy local(database());
    std::optional<road::LocalMeeting> kept;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            kept = local.meeting(key);
            return kept && kept->title == "Weekly planning" && kept->notes == "Ship the beta on Friday";
        },
        kStep))
        << "the local store has " << (kept ? kept->title + " / " + kept->notes : std::string("nothing"));
    // Edits go up with the next sync cycle: the person's next write wakes it.
    ASSERT_NO_FATAL_FAILURE(writeSomething(QStringLiteral("Print the agenda")));
    const road::ServerCopy server(serverData_->path().toStdString());
    std::optional<road::ServerMeeting> sent;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            sent = server.meeting(key);
            return sent && sent->title == "Weekly planning" && sent->notes == "Ship the beta on Friday";
        },
        kStep))
        << "the server has " << (sent ? sent->title + " / " + sent->notes : std::string("nothing"));
    clickOn(Accessibility::text(AccessibilityID::sidebarHome));
}

// Three notes recorded (Ctrl+N, "Stop", confirmed): one deleted from its row's menu on Home, one from its
// page's "More" menu, one filed into a folder that is then deleted. After the sync and a relaunch neither
// deleted note nor the folder comes back, the server holds none of them, and the filed note stays in the
// team without a folder.
TEST_F(PersonRoad, DeletedNotesAndFoldersStayDeleted) {
    const QUuid fromHome = recordNote();
    ASSERT_FALSE(fromHome.isNull());
    const QUuid fromPage = recordNote();
    ASSERT_FALSE(fromPage.isNull());
    const QUuid filed = recordNote();
    ASSERT_FALSE(filed.isNull());
    const road::ServerCopy server(serverData_->path().toStdString());
    const road::LocalCopy local(database());
    for (const QUuid& id : {fromHome, fromPage, filed})
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.meeting(meetingKey(id)).has_value(); }, 30'000))
            << "the server never had the note " << meetingKey(id);
    picture("1-recorded");

    // From Home: the row's menu, "Delete note…", then the confirmation.
    clickOn(Accessibility::text(AccessibilityID::sidebarHome));
    const QString homeRow = QStringLiteral("homeMeetingRow.") + Accessibility::uuidText(fromHome);
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(waitShown(homeRow), QStringLiteral("homeMeetingDelete")));
    ASSERT_TRUE(waitShown(QStringLiteral("alert.deleteNote"))) << "no confirmation";
    picture("2-asked-on-home");
    clickOn(Accessibility::text(AccessibilityID::homeMeetingDeleteConfirm));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().meetings.find(fromHome); }, kStep))
        << "the note stayed after its deletion from Home";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(homeRow); }, kStep)) << "Home still shows the note";

    // From its page: "More", "Delete note", then the confirmation.
    clickOn(QStringLiteral("homeMeetingRow.") + Accessibility::uuidText(fromPage));
    ASSERT_TRUE(waitShown(Accessibility::text(AccessibilityID::noteTitle))) << "the note did not open";
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(waitShown(Accessibility::text(AccessibilityID::noteMore)),
                                           Accessibility::text(AccessibilityID::noteDelete), Qt::LeftButton));
    clickOn(Accessibility::text(AccessibilityID::noteDeleteConfirm));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().meetings.find(fromPage); }, kStep))
        << "the note stayed after its deletion from its page";
    picture("3-deleted-from-page");

    // A folder with the third note in it, deleted from the sidebar's menu.
    clickOn(Accessibility::text(AccessibilityID::sidebarHome));
    const QUuid team = state().meetings.find(filed)->teamID;
    const QString teamKey = Accessibility::uuidText(team);
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(waitShown(QStringLiteral("sidebarTeamMenu.") + teamKey),
                                           QStringLiteral("sidebarNewFolder.") + teamKey, Qt::LeftButton));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createFolder) != nullptr; }, kStep));
    ASSERT_NO_FATAL_FAILURE(expectNameFieldFocused());
    typeInField(QStringLiteral("Archive"));
    press("Return");
    std::optional<QUuid> folder;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const Folder& f : state().folders)
                if (f.name == "Archive") folder = f.id;
            return folder.has_value();
        },
        kStep))
        << "no folder Archive";
    ASSERT_NO_FATAL_FAILURE(fileFromItsPage(filed, QStringLiteral("Archive"), folder));
    ASSERT_NO_FATAL_FAILURE(writeSomething(QStringLiteral("Empty the archive")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto kept = server.meeting(meetingKey(filed));
            const auto record = serverStore().get<dev_server::MeetingRecord>("meeting", meetingKey(filed));
            return kept && record && record->meeting.folder_id &&
                   QUuid::fromString(QString::fromStdString(*record->meeting.folder_id)) == *folder;
        },
        30'000))
        << "the server never filed the note";
    const QString folderRow = QStringLiteral("sidebarFolder.") + Accessibility::uuidText(*folder);
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(waitShown(folderRow), QStringLiteral("folderDelete")));
    ASSERT_NO_FATAL_FAILURE(
        confirmWithKeys(QStringLiteral("alert.deleteFolder"), QStringLiteral("Delete folder")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().folders.find(*folder); }, kStep))
        << "the folder stayed";
    picture("4-folder-deleted");

    // What the server holds after the next sync cycles, which the person's writes wake.
    const auto serverFolders = [&] {
        std::vector<std::string> ids;
        for (const auto& f : serverStore().all<client_core::sync::http::FolderBody>("folder"))
            ids.push_back(f.id);
        return ids;
    };
    const auto gone = [&] {
        if (server.meeting(meetingKey(fromHome)) || server.meeting(meetingKey(fromPage))) return false;
        for (const std::string& id : serverFolders())
            if (QUuid::fromString(QString::fromStdString(id)) == *folder) return false;
        const auto record = serverStore().get<dev_server::MeetingRecord>("meeting", meetingKey(filed));
        return record && !record->meeting.folder_id;
    };
    ASSERT_NO_FATAL_FAILURE(writeSomething(QStringLiteral("Call the plumber")));
    ASSERT_TRUE(QTest::qWaitFor(gone, 30'000)) << "the server still holds what was deleted";

    // A relaunch and a sync cycle later nothing deleted is back, here or there.
    ASSERT_NO_FATAL_FAILURE(relaunch());
    ASSERT_NO_FATAL_FAILURE(writeSomething(QStringLiteral("Book the venue")));
    QTest::qWait(5000);  // fixed wait: the time given to a deleted note to come back, which it must not
    for (const QUuid& id : {fromHome, fromPage}) {
        EXPECT_FALSE(state().meetings.find(id)) << "the deleted note " << meetingKey(id) << " came back";
        EXPECT_FALSE(local.meeting(meetingKey(id)))
            << "the local store holds the deleted note " << meetingKey(id);
    }
    EXPECT_FALSE(state().folders.find(*folder)) << "the deleted folder came back";
    const Meeting* kept = state().meetings.find(filed);
    ASSERT_TRUE(kept) << "the note of the deleted folder is gone";
    EXPECT_EQ(kept->folderID, std::nullopt);
    EXPECT_EQ(kept->teamID, team);
    EXPECT_TRUE(gone()) << "the server holds what was deleted after the relaunch";
    clickOn(Accessibility::text(AccessibilityID::sidebarHome));
    EXPECT_TRUE(waitShown(QStringLiteral("homeMeetingRow.") + Accessibility::uuidText(filed)))
        << "Home does not show the note of the deleted folder";
    for (const QUuid& id : {fromHome, fromPage})
        EXPECT_FALSE(shown(QStringLiteral("homeMeetingRow.") + Accessibility::uuidText(id)));
    picture("5-relaunched");
}

// A page opened from the keyboard and left by each way back (Escape, Ctrl+[, Alt+Left, its Back button
// pressed with Space) leaves the keyboard at the control of the page that opened it: the next Space there
// opens the same note again from its row on Home. The account page opened with Ctrl+, from a sidebar item
// takes the keyboard, and leaving it puts the keyboard in the page shown again, not back on the sidebar.
TEST_F(PersonRoad, BackLeavesTheKeyboardWhereThePageWasOpened) {
    ASSERT_FALSE(serverPerson().personalTeam.empty());
    const QUuid id = seedMeeting("Keyboard return review");
    ASSERT_NO_FATAL_FAILURE(writeSomething(QStringLiteral("Note the review")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().meetings.find(id) != nullptr; }, 30'000))
        << "the meeting never arrived";
    ASSERT_NO_FATAL_FAILURE(clickOn(Accessibility::text(AccessibilityID::sidebarHome)));
    const QString row = QStringLiteral("homeMeetingRow.") + Accessibility::uuidText(id);
    ASSERT_TRUE(waitShown(row)) << "Home does not show the meeting";
    ASSERT_NO_FATAL_FAILURE(tabTo(row));
    const QString back = Accessibility::text(AccessibilityID::noteBack);
    const QString title = Accessibility::text(AccessibilityID::noteTitle);
    struct Road {
        const char* name;
        std::function<void()> leave;
    };
    const std::vector<Road> roads{
        {"Escape", [&] { press(QStringLiteral("Escape")); }},
        {"Ctrl+[", [&] { press(QStringLiteral("ctrl+bracketleft")); }},
        {"Alt+Left", [&] { press(QStringLiteral("alt+Left")); }},
        // The page opens with the keyboard in its title; Back stands before it (the notes after it take Tab
        // themselves, an indent).
        {"Back with Space",
         [&] {
             for (int i = 0; i < 8 && !focusIs(back); ++i) press(QStringLiteral("shift+Tab"));
             ASSERT_TRUE(focusIs(back)) << "Shift+Tab never reached Back; the keyboard is at " << focusName();
             press(QStringLiteral("space"));
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        press(QStringLiteral("space"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().path.empty() && shown(title); }, kStep))
            << "Space on the row opened nothing; the keyboard is at " << focusName();
        ASSERT_NO_FATAL_FAILURE(road.leave());
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().path.empty() && !shown(title); }, kStep))
            << "the page stayed";
        EXPECT_TRUE(QTest::qWaitFor([&] { return focusIs(row); }, 2000))
            << "after " << road.name << " the keyboard is at " << focusName();
        if (!focusIs(row)) {
            ASSERT_NO_FATAL_FAILURE(tabTo(row));
        }
    }

    // Over a sidebar item further down than the first: the keyboard on Reminders' "All" while Home shows,
    // Ctrl+, and Escape: the account page has the keyboard, then Home does.
    const QString all = listRow(ReminderList::of(ReminderList::Kind::all));
    ASSERT_NO_FATAL_FAILURE(tabTo(all));
    press(QStringLiteral("ctrl+comma"));
    const QString account = Accessibility::text(AccessibilityID::accountScreen);
    QWidget* accountPage = waitShown(account);
    ASSERT_TRUE(accountPage) << "Ctrl+, opened no account page";
    const auto inPage = [&] {
        QWidget* focus = QApplication::focusWidget();
        QWidget* page = rootView().shownPage();
        return focus && page && page->isAncestorOf(focus);
    };
    EXPECT_TRUE(QTest::qWaitFor(inPage, 2000))
        << "the account page opened with the keyboard at " << focusName();
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(account); }, kStep)) << "Escape left the account page";
    EXPECT_TRUE(QTest::qWaitFor(inPage, 2000)) << "after the account page the keyboard is at " << focusName();
    EXPECT_FALSE(focusIs(all)) << "the keyboard went back to the sidebar";
}

// The keyboard where the person looks, on the roads that lost it: the words typed after the sidebar's "+"
// beside REMINDERS, after "New reminder" with an empty composer open, and after Return on the focused "New
// reminder" are stored as reminders; a digit after a click on an open reminder's due chip sets its urgency
// and leaves its title; Escape in the search clears it and a second one leaves the field for the page; Ctrl+,
// opens the account page with the keyboard in it; a note's tabs clicked keep the keyboard in the page, and
// the notes tab takes the words typed next; and an alert that opens on its own while the notes of a recording
// are typed ("This invitation expired", from a link) takes none of the words, nor their spaces, and stays
// open.
TEST_F(PersonRoad, TheKeyboardIsWhereThePersonLooksAfterClicksAndPageChanges) {
    const auto inShownPage = [&] {
        QWidget* focus = QApplication::focusWidget();
        QWidget* page = rootView().shownPage();
        return focus && page && page->isAncestorOf(focus) && focus->isVisible();
    };
    const auto storedTitle = [&](const std::string& prefix) -> std::optional<std::vector<std::string>> {
        const Reminder* made = reminderStarting(prefix);
        return made ? storedReminder(made->id) : std::nullopt;
    };

    // The sidebar's "+": the Today page opens with the composer, which takes the words.
    clickOn(Accessibility::text(AccessibilityID::sidebarNewReminder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.composer.has_value(); }, kStep));
    picture("plus");
    type(QStringLiteral("Road plus words"));
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedTitle("Road plus words").has_value(); }, kStep))
        << "the words after the \"+\" were not stored; the keyboard is at " << focusName();
    EXPECT_EQ((*storedTitle("Road plus words"))[0], "Road plus words");

    // "New reminder" with the fresh, empty composer open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.composer.has_value(); }, kStep));
    clickOn(Accessibility::text(AccessibilityID::remindersNew));
    type(QStringLiteral("Road new words"));
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedTitle("Road new words").has_value(); }, kStep))
        << "the words after \"New reminder\" were not stored; the keyboard is at " << focusName();
    press("Escape");

    // Return on the focused "New reminder" opens the composer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().remindersUI.composer.has_value(); }, kStep));
    tabTo(Accessibility::text(AccessibilityID::remindersNew));
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.composer.has_value(); }, kStep))
        << "Return on the focused \"New reminder\" opened nothing";
    type(QStringLiteral("Road return words"));
    press("Return");
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedTitle("Road return words").has_value(); }, kStep))
        << "the words after Return on the button were not stored; the keyboard is at " << focusName();
    press("Escape");

    // An open reminder's due chip clicked, its picker closed with Escape, then 3: high urgency, the same
    // title.
    const Reminder* plus = reminderStarting("Road plus words");
    ASSERT_TRUE(plus);
    const QUuid plusID = plus->id;
    clickOn(QStringLiteral("reminderRow.") + Accessibility::uuidText(plusID));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.expanded == plusID; }, kStep));
    clickOn(Accessibility::text(AccessibilityID::reminderDue));
    press("Escape");
    press("3");
    const auto urgency = [&] {
        const auto found = rows(database(), "SELECT title, urgency FROM reminders WHERE lower(id) = lower('" +
                                                Accessibility::uuidText(plusID).toStdString() + "')");
        return found.empty() ? std::vector<std::string>{} : found[0];
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return state().remindersUI.editing && state().remindersUI.editing->urgency; }, kStep))
        << "3 set no urgency; the keyboard is at " << focusName();
    press("Escape");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto r = urgency();
            return !r.empty() && r[1] == "high";
        },
        kStep));
    EXPECT_EQ(urgency().at(0), "Road plus words") << "the digit was typed into the title";

    // The search: Escape clears it, a second Escape leaves the field for the page.
    clickOn(Accessibility::text(AccessibilityID::sidebarSearch));
    typeInField(QStringLiteral("Road"));
    press("Escape");
    EXPECT_TRUE(QTest::qWaitFor([&] { return state().searchQuery.empty(); }, kStep))
        << "Escape kept the query";
    EXPECT_TRUE(focusIs(Accessibility::text(AccessibilityID::searchField))) << focusName();
    press("Escape");
    EXPECT_FALSE(focusIs(Accessibility::text(AccessibilityID::searchField))) << "a second Escape stayed";
    EXPECT_TRUE(inShownPage()) << "the second Escape left the page for " << focusName();

    // Ctrl+, opens the account page with the keyboard in it, at its name.
    press("ctrl+comma");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().path.empty(); }, kStep)) << "Ctrl+, opened nothing";
    EXPECT_TRUE(QTest::qWaitFor(inShownPage, kStep))
        << "the account page opened with the keyboard at " << focusName();
    press("ctrl+bracketleft");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().path.empty(); }, kStep));

    // A recording's notes typed while an alert opens on its own: every word and space stays in the notes.
    press("ctrl+n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().recording.has_value(); }, kStep));
    const QUuid meeting = state().recording->meetingID;
    clickOn(Accessibility::text(AccessibilityID::recordNotes));
    type(QStringLiteral("alpha beta"));
    app_->store().send(AppFeature::UrlOpened{"pelmoset://invite?token=road-gone-token"});
    type(QStringLiteral(" gamma delta epsilon zeta"));
    const QString alert = QStringLiteral("alert.endNotice");
    ASSERT_TRUE(waitShown(alert)) << "no alert for the link";
    type(QStringLiteral(" eta theta"));
    picture("alert-while-typing");
    EXPECT_TRUE(shown(alert)) << "a typed Space pressed the alert's button";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return state().recording &&
                   state().recording->notes == "alpha beta gamma delta epsilon zeta eta theta";
        },
        kStep))
        << "the notes hold \"" << (state().recording ? state().recording->notes : std::string()) << "\"";
    clickOn(qobject_cast<QMessageBox*>(shown(alert))->escapeButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(alert); }, kStep));

    // Stopped, its page: a click on the Note tab keeps the keyboard in the page, not on the sidebar; the
    // My notes tab clicked again takes the words typed next.
    clickOn(Accessibility::text(AccessibilityID::recordStop));
    confirmWithKeys(QStringLiteral("alert.stopRecording"), QStringLiteral("Stop"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().recording && !state().path.empty(); }, kStep));
    clickOn(Accessibility::text(AccessibilityID::noteTabMyNotes));
    clickOn(Accessibility::text(AccessibilityID::noteTabNotes));
    EXPECT_TRUE(QTest::qWaitFor(inShownPage, kStep)) << "the Note tab left the keyboard at " << focusName();
    // The Transcript tab has nothing to type into: a word typed there renames nothing.
    const auto noteTitle = [&] {
        const auto found = rows(database(), "SELECT title FROM meetings WHERE lower(id) = lower('" +
                                                Accessibility::uuidText(meeting).toStdString() + "')");
        return found.empty() ? std::string() : found[0][0];
    };
    const std::string titleBefore = noteTitle();
    clickOn(Accessibility::text(AccessibilityID::noteTabTranscript));
    EXPECT_TRUE(QTest::qWaitFor(inShownPage, kStep))
        << "the Transcript tab left the keyboard at " << focusName();
    type(QStringLiteral("kappa"));
    EXPECT_FALSE(QTest::qWaitFor([&] { return noteTitle() != titleBefore; }, 2500))
        << "a word typed on the Transcript tab renamed the note \"" << noteTitle()
        << "\"; the keyboard is at " << focusName();
    clickOn(Accessibility::text(AccessibilityID::noteTabMyNotes));
    press("ctrl+End");
    type(QStringLiteral(" iota"));
    const auto storedNotes = [&] {
        const auto found = rows(database(), "SELECT notes FROM meetings WHERE lower(id) = lower('" +
                                                Accessibility::uuidText(meeting).toStdString() + "')");
        return found.empty() ? std::string() : found[0][0];
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return storedNotes() == "alpha beta gamma delta epsilon zeta eta theta iota"; }, kStep))
        << "the notes stored are \"" << storedNotes() << "\"; the keyboard is at " << focusName();
    press("ctrl+bracketleft");
}

// An X tray of the test's own (tools/tray-host) at the screen's top right, which docks the application's
// icon; stopped by its pid when the holder goes, and the application shows its window again.
class TrayHost {
  public:
    TrayHost() {
        process_.start(QStringLiteral(PELMOSET_TRAY_HOST), {QStringLiteral("xembed")});
        process_.waitForStarted(5000);
    }
    ~TrayHost() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // The icon it docked, once it has: the window's place on the screen.
    std::optional<WId> icon() {
        said_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
        for (const QString& line : said_.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("docked ")))
                return line.section(QLatin1Char(' '), 1).toULongLong(nullptr, 16);
        return std::nullopt;
    }

  private:
    QProcess process_;
    QString said_;
};

// An alert opened from the tray is seen and takes the keys, with the main window shown, minimized or closed
// into the tray: "Stop recording?" after the panel's Stop (clicked, or reached by Tab and pressed with Space)
// and after the recording marker's Stop, and "Stop recording?" of the tray menu's "Quit pelmoset". It stands
// mapped with no window over it, is the window manager's active window and has the X focus; the keys then
// answer it: its Stop stops the recording, Return keeps it.
TEST_F(PersonRoad, AnAlertFromTheTrayIsSeenAndTakesTheKeyboard) {
    TrayHost host;
    std::optional<WId> icon;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (icon = host.icon()).has_value(); }, kStep))
        << "the tray docked no icon";
    QMainWindow& window = app_->window();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return xWindow(*icon).viewable && xWindow(*icon).frame.width() > 0; }, kStep));
    const auto clickIcon = [&](const char* button) {
        const QPoint at = xWindow(*icon).frame.center();
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QString::fromLatin1(button)});
    };
    const auto startRecording = [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, kStep))
            << "the window came back without the keyboard";
        awaitXFocus();
        press("ctrl+n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().recording.has_value(); }, kStep))
            << "Ctrl+N started no note; the keyboard is at " << focusName();
    };

    enum class Window { shown, minimized, hidden };
    enum class Press { panelClick, panelKeys, marker };
    struct Row {
        const char* name;
        Window window;
        Press press;
        bool stop;  // the alert's Stop by Tab and Space; else Return keeps recording
    };
    const Row rows[] = {
        {"shown, the panel's Stop clicked, stopped", Window::shown, Press::panelClick, true},
        {"shown, the panel's Stop by keys, kept", Window::shown, Press::panelKeys, false},
        {"minimized, the panel's Stop clicked, kept", Window::minimized, Press::panelClick, false},
        {"minimized, the panel's Stop by keys, stopped", Window::minimized, Press::panelKeys, true},
        {"hidden, the panel's Stop clicked, stopped", Window::hidden, Press::panelClick, true},
        {"hidden, the panel's Stop by keys, kept", Window::hidden, Press::panelKeys, false},
        {"minimized, the marker's Stop, kept", Window::minimized, Press::marker, false},
        {"hidden, the marker's Stop, stopped", Window::hidden, Press::marker, true},
    };
    const QString alert = QStringLiteral("alert.stopRecording");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!state().recording) {
            ASSERT_NO_FATAL_FAILURE(startRecording());
        }
        if (row.window == Window::minimized) {
            xdotool({QStringLiteral("windowminimize"), QString::number(window.winId())});
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMinimized(); }, kStep)) << "the window stayed";
        } else if (row.window == Window::hidden) {
            press("ctrl+w");
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, kStep))
                << "Ctrl+W kept the window";
        }
        if (row.press == Press::marker) {
            // The pointer on the ribbon widens it, with its Stop.
            QWidget* marker = waitShown(Accessibility::text(AccessibilityID::marker));
            ASSERT_TRUE(marker) << "no recording marker";
            awaitStill(marker);
            const QPoint at = marker->mapToGlobal(marker->rect().center());
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
            clickOn(Accessibility::text(AccessibilityID::markerStop));
        } else {
            clickIcon("1");
            ASSERT_TRUE(QTest::qWaitFor([&] { return state().menuBar.isOpen; }, kStep))
                << "the icon opened no panel";
            QWidget* stop = waitShown(Accessibility::text(AccessibilityID::menuBarStop));
            ASSERT_TRUE(stop) << "the panel shows no Stop";
            awaitStill(stop);
            if (row.press == Press::panelClick) {
                clickOn(stop);
            } else {
                ASSERT_TRUE(QTest::qWaitFor([&] { return stop->window()->isActiveWindow(); }, kStep))
                    << "the panel opened without the keyboard";
                awaitXFocus();
                ASSERT_NO_FATAL_FAILURE(tabTo(Accessibility::text(AccessibilityID::menuBarStop)));
                press("space");
            }
        }
        auto* box = waitShown<QMessageBox>(alert);
        ASSERT_TRUE(box) << "no \"Stop recording?\"";
        std::string fault;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (fault = unseen(box)).empty(); }, kStep))
            << "\"Stop recording?\" is not seen with the keyboard: " << fault;
        EXPECT_TRUE(xWindow(window.winId()).viewable) << "the alert stands over no window on screen";
        picture((std::string("stop-") + std::to_string(&row - rows)).c_str());
        if (row.stop) {
            ASSERT_NO_FATAL_FAILURE(confirmWithKeys(alert, QStringLiteral("Stop")));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !state().recording; }, kStep)) << "Stop kept recording";
        } else {
            ASSERT_NO_FATAL_FAILURE(returnKeeps(
                alert, [&] { return state().recording && !state().recording->isConfirmingStop; },
                "stopped the recording"));
        }
    }

    // The tray menu's quit asks first during a recording; its menu and then its alert run loops of their
    // own, so the person's choice and answer come from a timer, which also reads what the alert looks like.
    const QString quitAlert = QStringLiteral("quitWhileRecording");
    // Asked with the window closed into the tray, the alert is a window of its own.
    const auto shownAlert = [&](const QString& name) -> QMessageBox* {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top);
                box && box->isVisible() && box->objectName() == name)
                return box;
        return shown<QMessageBox>(name);
    };
    for (const Window before : {Window::shown, Window::minimized, Window::hidden}) {
        SCOPED_TRACE(static_cast<int>(before));
        if (!state().recording) {
            ASSERT_NO_FATAL_FAILURE(startRecording());
        }
        if (before == Window::minimized) {
            xdotool({QStringLiteral("windowminimize"), QString::number(window.winId())});
            ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMinimized(); }, kStep));
        } else if (before == Window::hidden) {
            press("ctrl+w");
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, kStep));
        }
        bool chosen = false;
        bool answered = false;
        std::string fault = "never shown";
        QElapsedTimer asked;
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!chosen) {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QAction* quit = menu ? menu->findChild<QAction*>(QStringLiteral("trayMenu.quit")) : nullptr;
                if (!quit) return;
                chosen = true;
                const QPoint at = menu->mapToGlobal(menu->actionGeometry(quit).center());
                QProcess::startDetached(
                    QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
                return;
            }
            QMessageBox* box = shownAlert(quitAlert);
            if (answered) return;
            if (!asked.isValid()) asked.start();
            if (!box) {
                // No alert in sight: Escape ends whatever loop runs, so the test goes on to report it.
                if (asked.elapsed() > 2 * kStep) {
                    answered = true;
                    QProcess::startDetached(QStringLiteral("xdotool"),
                                            {QStringLiteral("key"), QStringLiteral("Escape")});
                }
                return;
            }
            fault = unseen(box);
            // An alert of the window's stands over it on screen.
            if (fault.empty() && box->parentWidget() && !xWindow(window.winId()).viewable)
                fault = "it stands over no window on screen";
            // Answered once it is seen, or after the wait, to end the alert's loop either way.
            if (fault.empty() || asked.elapsed() > kStep) {
                answered = true;
                QProcess::startDetached(QStringLiteral("xdotool"),
                                        {QStringLiteral("key"), QStringLiteral("Return")});
            }
        });
        poll.start();
        clickIcon("3");
        const bool closed = QTest::qWaitFor([&] { return answered && !shownAlert(quitAlert); }, 3 * kStep);
        poll.stop();
        ASSERT_TRUE(chosen) << "the tray menu offered no quit";
        ASSERT_TRUE(closed) << "the quit's alert stayed open";
        EXPECT_EQ(fault, "") << "the quit's \"Stop recording?\" is not seen with the keyboard";
        EXPECT_TRUE(state().recording) << "Return on the quit's alert stopped the recording";
    }
    // The window still closed into the tray, the recording is stopped from the panel.
    clickIcon("1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().menuBar.isOpen; }, kStep)) << "the icon opened no panel";
    clickOn(Accessibility::text(AccessibilityID::menuBarStop));
    confirmWithKeys(alert, QStringLiteral("Stop"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state().recording; }, kStep));
}

// A person with the keyboard alone, from launch: Tab and Space reach every page, and one flow is done on each
// with keys only: a list named in its sheet; a reminder typed into a list's composer, then opened with
// Return and closed with Escape; a team named; a search typed; a note started with Ctrl+N, named at once and
// stopped with Ctrl+.; the account page opened with Ctrl+, and left with Escape; and signing out from the
// footer's menu. At each stop the picture shows the ring around the control that has the keyboard.
TEST_F(PersonRoad, TheKeyboardAloneReachesEveryPageAndCompletesEachFlow) {
    // The control with the keyboard wears the ring (a field shows its caret instead).
    const auto atStop = [&](const char* step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << "nothing has the keyboard at " << step;
        if (FocusRing::rings(focus)) {
            const QRect control(focus->mapToGlobal(QPoint(0, 0)), focus->size());
            QWidget* ring = shown(QStringLiteral("focusRing"));
            ASSERT_TRUE(ring) << "no ring around " << focusName() << " at " << step;
            const QRect around(ring->mapToGlobal(QPoint(0, 0)), ring->size());
            EXPECT_TRUE(around.contains(control.center()) && around.intersects(control))
                << "the ring stands away from " << focusName() << " at " << step;
        }
        picture(step);
    };
    const auto sheetFieldHasTheKeyboard = [&] {
        return QTest::qWaitFor([&] { return focusIs(Accessibility::text(AccessibilityID::nameField)); },
                               kStep);
    };

    // A list: the sidebar's "New list", its sheet's name field, Return.
    ASSERT_NO_FATAL_FAILURE(tabTo(Accessibility::text(AccessibilityID::sidebarNewList)));
    ASSERT_NO_FATAL_FAILURE(atStop("1-new-list"));
    press(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::list) != nullptr; }, kStep));
    ASSERT_TRUE(sheetFieldHasTheKeyboard())
        << "the sheet's field does not have the keyboard: " << focusName();
    typeInField(QStringLiteral("Errands"));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listNamed("Errands") != nullptr; }, kStep)) << "no list Errands";
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::list) == nullptr; }, kStep));

    // A reminder: the list chosen with Space takes the keyboard (Errands, just made, is the chosen one: "All"
    // is chosen instead); its composer takes the words.
    ASSERT_TRUE(waitShown(listRow(ReminderList::userList(listNamed("Errands")->id))));
    const QString row = listRow(ReminderList::of(ReminderList::Kind::all));
    ASSERT_TRUE(waitShown(row));
    ASSERT_NO_FATAL_FAILURE(tabTo(row));
    ASSERT_NO_FATAL_FAILURE(atStop("2-list-row"));
    press(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusIs(QStringLiteral("RemindersView")); }, kStep))
        << "the chosen list does not have the keyboard: " << focusName();
    const QString first = Accessibility::text(AccessibilityID::remindersFirst);
    const QString add = Accessibility::text(AccessibilityID::remindersNew);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(first) || shown(add); }, kStep));
    ASSERT_NO_FATAL_FAILURE(tabTo(shown(first) ? first : add));
    ASSERT_NO_FATAL_FAILURE(atStop("3-new-reminder"));
    press(QStringLiteral("space"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.composer.has_value(); }, kStep));
    type(QStringLiteral("Post the letters"));
    ASSERT_NO_FATAL_FAILURE(atStop("4-composer"));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reminderStarting("Post the letters") != nullptr; }, kStep))
        << "Return stored no reminder";
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !state().remindersUI.composer && focusIs(QStringLiteral("RemindersView")); }, kStep))
        << "after the composer the keyboard is at " << focusName();
    press(QStringLiteral("Down"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.selected.has_value(); }, kStep))
        << "Down chose none";
    press(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.expanded.has_value(); }, kStep))
        << "Return opened none";
    ASSERT_NO_FATAL_FAILURE(atStop("5-reminder-open"));
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().remindersUI.expanded; }, kStep))
        << "Escape left it open";

    // A team: "Create team", its name, Return.
    ASSERT_NO_FATAL_FAILURE(tabTo(Accessibility::text(AccessibilityID::sidebarCreateTeam)));
    ASSERT_NO_FATAL_FAILURE(atStop("6-create-team"));
    press(QStringLiteral("space"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rootView().sheet(RootView::Sheet::createTeam) != nullptr; }, kStep));
    ASSERT_TRUE(sheetFieldHasTheKeyboard()) << focusName();
    typeInField(QStringLiteral("Keys"));
    press(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return teamNamed("Keys") != nullptr; }, kStep)) << "no team Keys";

    // A search: Ctrl+K, the words.
    press(QStringLiteral("ctrl+k"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return focusIs(Accessibility::text(AccessibilityID::searchField)); }, kStep))
        << focusName();
    type(QStringLiteral("letters"));
    EXPECT_EQ(state().searchQuery, "letters");
    ASSERT_NO_FATAL_FAILURE(atStop("7-search"));

    // A note: Ctrl+N puts the keyboard in its title; Ctrl+. stops it from wherever the keyboard is.
    ASSERT_NO_FATAL_FAILURE(tabTo(Accessibility::text(AccessibilityID::sidebarHome)));
    press(QStringLiteral("space"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state().sidebarSelection.kind == SidebarItem::Kind::home; }, kStep));
    press(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().recording && state().showsRecording; }, kStep))
        << "Ctrl+N started no note";
    const QString title = Accessibility::text(AccessibilityID::recordTitle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusIs(title); }, kStep))
        << "after Ctrl+N the keyboard is at " << focusName();
    typeInField(QStringLiteral("Keyboard standup"));
    ASSERT_NO_FATAL_FAILURE(atStop("8-note"));
    // Return ends the title and goes on in the notes.
    press(QStringLiteral("Return"));
    const QString notes = Accessibility::text(AccessibilityID::recordNotes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusIs(notes); }, kStep))
        << "after Return in the title the keyboard is at " << focusName();
    type(QStringLiteral("Agenda first"));
    const QUuid recorded = state().recording->meetingID;
    press(QStringLiteral("ctrl+period"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !state().recording || state().recording->isConfirmingStop; }, kStep))
        << "Ctrl+. did not stop the note";
    if (state().recording) {
        ASSERT_TRUE(waitShown(QStringLiteral("alert.stopRecording")));
        awaitXFocus();
        picture("9-stop");
        ASSERT_NO_FATAL_FAILURE(
            confirmWithKeys(QStringLiteral("alert.stopRecording"), QStringLiteral("Stop")));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().recording; }, kStep)) << "the note still records";
    // The note's page takes the keyboard over in its notes, the caret where it was.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return focusIs(Accessibility::text(AccessibilityID::noteNotes)); }, kStep))
        << "after the stop the keyboard is at " << focusName();
    type(QStringLiteral(", then questions"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Meeting* held = state().meetings.find(recorded);
            return held && held->notes == "Agenda first, then questions";
        },
        kStep))
        << "the notes are \""
        << (state().meetings.find(recorded) ? state().meetings.find(recorded)->notes : "") << "\"";

    // The account page: Ctrl+, and back with Escape.
    press(QStringLiteral("ctrl+comma"));
    ASSERT_TRUE(waitShown(Accessibility::text(AccessibilityID::accountScreen)))
        << "Ctrl+, opened no account page";
    picture("10-account");
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !shown(Accessibility::text(AccessibilityID::accountScreen)); }, kStep))
        << "Escape did not leave the account page";

    // Signing out: the footer's menu, its "Sign out", Tab to the alert's "Sign out" and Space.
    ASSERT_NO_FATAL_FAILURE(tabTo(Accessibility::text(AccessibilityID::accountFooter)));
    ASSERT_NO_FATAL_FAILURE(atStop("11-footer"));
    press(QStringLiteral("space"));
    ASSERT_TRUE(waitShown(QStringLiteral("accountMenu")));
    ASSERT_NO_FATAL_FAILURE(tabTo(Accessibility::text(AccessibilityID::accountMenuSignOut)));
    ASSERT_NO_FATAL_FAILURE(atStop("12-sign-out"));
    press(QStringLiteral("space"));
    ASSERT_NO_FATAL_FAILURE(confirmWithKeys(QStringLiteral("alert.signOut"), QStringLiteral("Sign out")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootContent(state()) != RootContent::signedIn; }, kSignIn))
        << "still signed in";
    picture("13-signed-out");
}

}  // namespace

// ---- typed keys: only the field with the caret takes them, whatever changes the page

namespace {

// Counts the typed keys that reach a button (a Space there presses it) while it is installed.
class KeysOnButtons : public QObject {
  public:
    KeysOnButtons() { qApp->installEventFilter(this); }
    ~KeysOnButtons() override { qApp->removeEventFilter(this); }
    int count = 0;
    std::string last;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractButton*>(watched)) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Q || key == Qt::Key_Z) {
                ++count;
                last = watched->objectName().toStdString();
            }
        }
        return false;
    }
};

}  // namespace

// The session ends while the person types (a server's 401 on the push of what they wrote, with each reason
// it gives): the sign-in page and the notice of why come on their own, and the words typed on press no
// button, open no browser, and the notice stays until it is answered.
TEST_F(PersonRoad, WordsTypedWhileTheSessionEndsPressNothingAndOpenNothing) {
    const std::pair<const char*, const char*> reasons[] = {{"account_deleted", "account deleted"},
                                                           {"revoked", "this computer disconnected"},
                                                           {"ended", "ended"}};
    for (const auto& [reason, what] : reasons) {
        SCOPED_TRACE(what);
        if (sessionEnded()) {
            ASSERT_NO_FATAL_FAILURE(relaunchSignedOut());
        }
        const int launchesBefore = launches();
        clickOn(listRow(ReminderList::of(ReminderList::Kind::all)));
        ASSERT_NO_FATAL_FAILURE(startReminder());
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.composer.has_value(); }, kStep));
        server_->answerNext("PUT", "/reminders/*", 401, std::string(R"({"reason":")") + reason + "\"}");
        KeysOnButtons keys;
        type(QStringLiteral("Keys through the end"));
        press("Return");
        QString words;
        for (int i = 0; i < 40; ++i) words += QStringLiteral("qz ");
        type(words);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sessionEnded(); }, kStep)) << "the session did not end";
        type(words);
        const int opened = launches() - launchesBefore;
        const bool notice = shown(QStringLiteral("alert.endNotice")) != nullptr;
        std::printf("%s: %d browser launches, %d keys on buttons (last %s), the notice %s\n", what, opened,
                    keys.count, keys.last.c_str(), notice ? "shown" : "not shown");
        EXPECT_EQ(opened, 0) << "typed words opened the browser";
        EXPECT_EQ(keys.count, 0) << "typed keys reached the button " << keys.last;
        // An ended session says so in its banner; a disconnection and a deletion also in a notice.
        if (std::string(reason) != "ended") {
            EXPECT_TRUE(notice) << "the notice went unanswered";
        }
        if (QWidget* shownNotice = shown(QStringLiteral("alert.endNotice")))
            static_cast<QDialog*>(shownNotice->window())->reject();
        server_->clearAnswers();
        ASSERT_NO_FATAL_FAILURE(relaunchSignedOut());
    }
}

// The server ends the session while the person types the notes of a recording: the recording stops, and
// every word typed is kept in the note, the one typed at the moment of the stop too; the notice of why stays
// on screen.
TEST_F(PersonRoad, WordsTypedWhileTheServerStopsTheRecordingAreKept) {
    const int count = qEnvironmentVariableIntValue("PELMOSET_ROAD_WORDS") > 0
                          ? qEnvironmentVariableIntValue("PELMOSET_ROAD_WORDS")
                          : 120;
    press("ctrl+n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().recording.has_value(); }, kStep));
    const QUuid meeting = state().recording->meetingID;
    clickOn(Accessibility::text(AccessibilityID::recordNotes));
    QStringList words;
    for (int i = 1; i <= count; ++i) words << QStringLiteral("a%1").arg(i, 4, 10, QLatin1Char('0'));
    const int half = count / 2;
    KeysOnButtons keys;
    // Typed in runs of 40 words (about three seconds each at 12 ms a key), one space between runs as between
    // all the other words.
    const auto typeWords = [&](int from, int to) {
        for (int at = from; at < to; at += 40) {
            const QString run = words.mid(at, std::min(40, to - at)).join(QLatin1Char(' ')) +
                                (std::min(at + 40, to) < count ? " " : "");
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("12"),
                     QStringLiteral("--"), run});
        }
    };
    awaitXFocus();
    typeWords(0, half);
    server_->answerNext("GET", "/me", 401, R"({"reason":"revoked"})");
    // The window comes to the front again while the person types: the account is asked for, and the server
    // refuses it.
    QTimer::singleShot(1500, &app_->window(), [] { app_->store().send(AppFeature::AppBecameActive{}); });
    typeWords(half, count);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state().recording.has_value(); }, kStep))
        << "the recording did not stop";
    const road::LocalCopy local(database());
    std::optional<road::LocalMeeting> kept;
    const auto keptAll = [&] {
        kept = local.meeting(Accessibility::uuidText(meeting).toStdString());
        return kept && kept->notes.find(words.last().toStdString()) != std::string::npos;
    };
    if (!QTest::qWaitFor(keptAll, kStep)) std::printf("the last word is not stored\n");
    int whole = 0;
    const QString notes = kept ? QString::fromStdString(kept->notes) : QString();
    const QStringList stored = notes.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& word : words) whole += stored.contains(word) ? 1 : 0;
    const bool noticeShown = shown(QStringLiteral("alert.endNotice")) != nullptr;
    std::printf("words kept: %d of %d; the notice %s; the keyboard at %s on the page %s\n", whole, count,
                noticeShown ? "shown" : "gone", focusName().c_str(),
                rootView().shownPage() ? qPrintable(rootView().shownPage()->objectName()) : "none");
    EXPECT_EQ(whole, count) << "stored: " << notes.toStdString();
    EXPECT_TRUE(noticeShown) << "the notice of the disconnection went unanswered";
    EXPECT_EQ(keys.count, 0) << "typed keys reached the button " << keys.last;
    server_->clearAnswers();
    if (QWidget* shownNotice = shown(QStringLiteral("alert.endNotice")))
        static_cast<QDialog*>(shownNotice->window())->reject();
    ASSERT_NO_FATAL_FAILURE(relaunchSignedOut());
}

// Ctrl+, from each page puts the keyboard in the account page's first field; a sign-out the person asks for
// shows the sign-in page with the keyboard on no button. "qz" and a Space typed after each press nothing.
TEST_F(PersonRoad, KeysAfterAShortcutOrASignOutPressNothing) {
    auto keys = std::make_unique<KeysOnButtons>();
    const int launchesBefore = launches();
    for (const ReminderList::Kind list : {ReminderList::Kind::all, ReminderList::Kind::today}) {
        clickOn(listRow(ReminderList::of(list)));
        press("ctrl+comma");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state().path.empty(); }, kStep)) << "Ctrl+, opened nothing";
        EXPECT_TRUE(
            QTest::qWaitFor([] { return TypingFocus::typesText(QApplication::focusWidget()); }, kStep))
            << "Ctrl+, left the keyboard at " << focusName();
        type(QStringLiteral("qz "));
        EXPECT_FALSE(state().path.empty()) << "the typed keys left the page";
        press("ctrl+z");
        press("ctrl+bracketleft");
        ASSERT_TRUE(QTest::qWaitFor([&] { return state().path.empty(); }, kStep));
    }
    EXPECT_EQ(keys->count, 0) << "typed keys reached the button " << keys->last;
    keys.reset();
    // Signing out: the footer's menu, its "Sign out", Tab to the alert's "Sign out" and Space.
    ASSERT_NO_FATAL_FAILURE(tabTo(Accessibility::text(AccessibilityID::accountFooter)));
    press(QStringLiteral("space"));
    ASSERT_TRUE(waitShown(QStringLiteral("accountMenu")));
    ASSERT_NO_FATAL_FAILURE(tabTo(Accessibility::text(AccessibilityID::accountMenuSignOut)));
    press(QStringLiteral("space"));
    ASSERT_NO_FATAL_FAILURE(confirmWithKeys(QStringLiteral("alert.signOut"), QStringLiteral("Sign out")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rootContent(state()) == RootContent::signIn; }, kStep))
        << "not signed out";
    keys = std::make_unique<KeysOnButtons>();
    // The person clicks the window the alert stood over, beside the page's controls.
    const QPoint blank = app_->window().mapToGlobal(QPoint(24, app_->window().height() - 24));
    xdotool({QStringLiteral("mousemove"), QString::number(blank.x()), QString::number(blank.y()),
             QStringLiteral("click"), QStringLiteral("1")});
    type(QStringLiteral("qz qz qz "));
    EXPECT_EQ(launches() - launchesBefore, 0) << "typed words opened the browser";
    EXPECT_EQ(keys->count, 0) << "typed keys reached the button " << keys->last;
    ASSERT_NO_FATAL_FAILURE(relaunchSignedOut());
}

// A click on a tab moves the keyboard into the tab's pane whatever had it (the title, the notes, the pane
// left): "qz" typed after each order of clicks renames nothing, and only the My notes tab takes it into the
// notes.
TEST_F(PersonRoad, ATabClickTakesTheKeyboardIntoItsPane) {
    const QUuid meeting = recordNote();
    ASSERT_FALSE(meeting.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().path.empty(); }, kStep))
        << "no note page after the stop";
    const auto stored = [&](const char* column) {
        const auto found =
            rows(database(), std::string("SELECT ") + column + " FROM meetings WHERE lower(id) = lower('" +
                                 Accessibility::uuidText(meeting).toStdString() + "')");
        return found.empty() ? std::string() : found[0][0];
    };
    const QString title = Accessibility::text(AccessibilityID::noteTitle);
    const QString notes = Accessibility::text(AccessibilityID::noteNotes);
    const QString note = Accessibility::text(AccessibilityID::noteTabNotes);
    const QString mine = Accessibility::text(AccessibilityID::noteTabMyNotes);
    const QString transcript = Accessibility::text(AccessibilityID::noteTabTranscript);
    struct Order {
        const char* name;
        std::vector<QString> clicks;
        bool intoNotes;  // the last tab is My notes: the keys go into the notes
    };
    const Order orders[] = {
        {"after the stop, Note then Transcript", {note, transcript}, false},
        {"My notes, into its text, then Transcript", {mine, notes, transcript}, false},
        {"the title, then Transcript", {title, transcript}, false},
        {"the title, then Note", {title, note}, false},
        {"the title, then My notes", {title, mine}, true},
        {"the notes, then Note", {mine, notes, note}, false},
    };
    int renamed = 0;
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        for (const QString& control : order.clicks) ASSERT_NO_FATAL_FAILURE(clickOn(control));
        // fixed wait: a save the clicks started lands before the values the keys must not change are read
        QTest::qWait(200);
        const std::string titleBefore = stored("title");
        const std::string notesBefore = stored("notes");
        KeysOnButtons keys;
        type(QStringLiteral("qz"));
        const bool changed = QTest::qWaitFor([&] { return stored("title") != titleBefore; }, 1500);
        std::printf("%s: the title reads \"%s\", the keyboard at %s\n", order.name, stored("title").c_str(),
                    focusName().c_str());
        if (changed) ++renamed;
        EXPECT_FALSE(changed) << "the keys renamed the note; the keyboard is at " << focusName();
        if (order.intoNotes) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return stored("notes").find("qz") != std::string::npos; }, kStep))
                << "the keys did not reach the notes; the keyboard is at " << focusName();
        } else {
            EXPECT_EQ(stored("notes"), notesBefore) << "the keys reached the notes of a pane not shown";
        }
        EXPECT_EQ(keys.count, 0) << "the keys reached the button " << keys.last;
    }
    std::printf("orders that renamed the note: %d of %zu\n", renamed, std::size(orders));
}

// The keyboard's roads through dialogs and pages: a forward Tab from a reminders page that has the keyboard
// reaches its rows; Tab reaches the Back of the account, recording and note pages; an alert closed with
// Escape gives the keyboard back to the button that opened it; the account page opened by Ctrl+, has it in
// its first field.
TEST_F(PersonRoad, TabReachesTheRowsAndBackAndAlertsGiveTheKeyboardBack) {
    ASSERT_NO_FATAL_FAILURE(writeSomething(QStringLiteral("Tab into the rows")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !state().remindersUI.composer && focusIs(QStringLiteral("RemindersView")); }, kStep))
        << "after the composer the keyboard is at " << focusName();
    press(QStringLiteral("Tab"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return state().remindersUI.selected.has_value(); }, kStep))
        << "a forward Tab from the page skipped the rows, to " << focusName();

    press(QStringLiteral("ctrl+comma"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().path.empty(); }, kStep)) << "Ctrl+, opened nothing";
    EXPECT_TRUE(QTest::qWaitFor([] { return TypingFocus::typesText(QApplication::focusWidget()); }, kStep))
        << "Ctrl+, left the keyboard at " << focusName();
    EXPECT_NO_FATAL_FAILURE(tabTo(QStringLiteral("accountBack")));
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().path.empty(); }, kStep));

    // The notes take Tab themselves (an indent): the page's bar is reached backwards, from the title.
    const auto tabBackTo = [&](const QString& name) {
        QStringList passed;
        for (int i = 0; i < 40 && !focusIs(name); ++i) {
            press(QStringLiteral("shift+Tab"));
            passed << QString::fromStdString(focusName());
        }
        EXPECT_TRUE(focusIs(name)) << "Shift+Tab never reached " << name.toStdString() << ": "
                                   << passed.join(QStringLiteral(", ")).toStdString();
    };
    press(QStringLiteral("ctrl+n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().recording.has_value(); }, kStep));
    const QString stop = Accessibility::text(AccessibilityID::recordStop);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return focusIs(Accessibility::text(AccessibilityID::recordTitle)); }, kStep))
        << "a new note's title does not have the keyboard: " << focusName();
    tabBackTo(stop);
    ASSERT_TRUE(focusIs(stop));
    press(QStringLiteral("space"));
    ASSERT_TRUE(waitShown(QStringLiteral("alert.stopRecording"))) << "Stop asked nothing";
    awaitXFocus();
    press(QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(QStringLiteral("alert.stopRecording")); }, kStep));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focusIs(stop); }, kStep))
        << "Escape on the alert left the keyboard at " << focusName() << ", not at Stop";
    ASSERT_NO_FATAL_FAILURE(clickOn(Accessibility::text(AccessibilityID::recordTitle)));
    tabBackTo(Accessibility::text(AccessibilityID::recordBack));
    ASSERT_NO_FATAL_FAILURE(clickOn(Accessibility::text(AccessibilityID::recordTitle)));
    tabBackTo(stop);
    ASSERT_TRUE(focusIs(stop));
    press(QStringLiteral("space"));
    ASSERT_NO_FATAL_FAILURE(confirmWithKeys(QStringLiteral("alert.stopRecording"), QStringLiteral("Stop")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().recording && !state().path.empty(); }, kStep));
    ASSERT_NO_FATAL_FAILURE(clickOn(Accessibility::text(AccessibilityID::noteTitle)));
    tabBackTo(Accessibility::text(AccessibilityID::noteBack));
}
