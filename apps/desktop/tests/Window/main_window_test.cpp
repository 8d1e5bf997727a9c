// The main window as the desktop shows it: its name, its least size, its two menu commands, its menu bar
// under the keyboard and activation.
#include "Base/AppActivationClient.hpp"
#include "Base/BundleInfo.hpp"
#include "Design/DesignStyle.hpp"
#include "Keyboard.hpp"
#include "Window/AboutDialog.hpp"
#include "Window/MainWindow.hpp"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace pelmoset {
namespace {

TEST(MainWindowTest, IsNamedMainAndNeverSmallerThanItsLeastSize) {
    MainWindow window;
    window.show();
    window.resize(100, 100);
    QCoreApplication::processEvents();

    EXPECT_EQ(window.objectName(), "main");
    EXPECT_EQ(window.minimumSize(), QSize(860, 560));
    EXPECT_GE(window.width(), 860);
    EXPECT_GE(window.height(), 560);
}

TEST(MainWindowTest, MenuCommandsCarryTheirTextsAndNewNoteIsControlN) {
    MainWindow window;
    EXPECT_EQ(window.checkForUpdatesAction()->text(), QString::fromUtf8("&Check for Updates…"));
    EXPECT_EQ(window.newNoteAction()->text(), "&New note");
    EXPECT_EQ(window.newNoteAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));

    QStringList shown;
    for (QAction* menu : window.menuBar()->actions())
        for (QAction* item : menu->menu()->actions()) shown << item->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Check for Updates…")));
    EXPECT_TRUE(shown.contains("New note"));
}

TEST(MainWindowTest, CommandsReachTheirSignalsAndControlNTriggersNewNote) {
    MainWindow window;
    window.show();
    QSignalSpy updates(&window, &MainWindow::checkForUpdatesTriggered);
    QSignalSpy newNote(&window, &MainWindow::newNoteTriggered);

    // Offered where a feed exists (this build has none).
    window.setCanCheckForUpdates(true);
    window.checkForUpdatesAction()->trigger();
    EXPECT_EQ(updates.count(), 1);

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(newNote.count(), 1);
}

// The keys a Linux desktop expects: every menu and item opens with Alt and its underlined letter, one letter
// per menu; Ctrl+W hides the window (the application goes on), Ctrl+, asks for the settings, F1 opens About
// with this build's version and the licences; "Check for Updates…" is off without an update feed.
TEST(MainWindowTest, MenusHaveMnemonicsAndTheDesktopsKeys) {
    MainWindow window;
    QStringList titles;
    for (QAction* menu : window.menuBar()->actions()) {
        titles << menu->text();
        QList<QChar> letters;
        for (QAction* item : menu->menu()->actions()) {
            if (item->isSeparator()) continue;
            const qsizetype amp = item->text().indexOf(QLatin1Char('&'));
            ASSERT_GE(amp, 0) << item->text().toStdString() << " has no mnemonic";
            const QChar letter = item->text().at(amp + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << item->text().toStdString() << " repeats a mnemonic";
            letters << letter;
        }
    }
    EXPECT_TRUE(titles.contains("&pelmoset"));
    EXPECT_TRUE(titles.contains("&File"));
    EXPECT_TRUE(titles.contains("&Help"));
    EXPECT_FALSE(window.checkForUpdatesAction()->isEnabled()) << "this build has no update feed";

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy settings(&window, &MainWindow::settingsTriggered);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Comma,
                    Qt::ControlModifier);
    EXPECT_EQ(settings.count(), 1);

    bool aboutShown = false;
    QString version;
    QTimer::singleShot(0, &window, [&] {
        auto* about = window.findChild<QDialog*>(QStringLiteral("about"));
        aboutShown = about && about->isVisible();
        if (auto* label = about ? about->findChild<QLabel*>(QStringLiteral("about.version")) : nullptr)
            version = label->text();
        if (about)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about,
                            Qt::Key_Escape);
    });
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_F1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return aboutShown; }, 2000)) << "F1 opened no About";
    EXPECT_TRUE(version.contains(QString::fromStdString(BundleInfo::main().versionOrZero())))
        << version.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.findChild<QDialog*>(QStringLiteral("about")); }, 2000))
        << "Escape left About open";
    EXPECT_FALSE(AboutDialog::fonts().empty());
    EXPECT_FALSE(AboutDialog::libraries().empty());

    // Ctrl+W closes as the title bar's button does: without a tray host it asks to quit and the window
    // stays; with one it hides the window into the tray.
    QSignalSpy quits(&window, &MainWindow::quitRequested);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_W,
                    Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 1);
    EXPECT_TRUE(window.isVisible());
    window.setClosesToTray(true);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_W,
                    Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(quits.count(), 1);
}

// Escape out of a menu leaves the keyboard on the menu bar, at that menu's title, where the next arrow or
// Return acts: the title stands out while the bar has the keyboard, and rests again once it leaves.
TEST(MainWindowTest, TheMenuBarMarksTheTitleItIsAtWhileItHasTheKeyboard) {
    DesignStyle style;
    MainWindow window;
    QMenuBar* bar = window.menuBar();
    bar->setStyle(&style);
    auto* field = new QLineEdit;
    window.setRootView(field);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(clickInto(field));
    QAction* file = nullptr;
    QAction* help = nullptr;
    for (QAction* menu : bar->actions()) {
        if (menu->text() == "&File") file = menu;
        if (menu->text() == "&Help") help = menu;
    }
    ASSERT_TRUE(file && help);
    const auto title = [bar](QAction* menu) { return bar->grab(bar->actionGeometry(menu)).toImage(); };
    // The share of the title's pixels that moved away from its picture at rest.
    const auto marked = [](const QImage& now, const QImage& resting) {
        int changed = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                const QColor a = now.pixelColor(x, y);
                const QColor b = resting.pixelColor(x, y);
                const int distance = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                     std::abs(a.blue() - b.blue());
                if (distance > 60) ++changed;
            }
        return double(changed) / double(std::max(1, now.width() * now.height()));
    };
    const QImage fileAtRest = title(file);
    const QImage helpAtRest = title(help);
    // A key to what has the keyboard: an open menu, else the focused widget.
    const auto key = [&window](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* keyboard = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                              : QApplication::focusWidget();
        QTest::keyClick(keyboard ? keyboard : &window, k, modifiers);
        QCoreApplication::processEvents();
    };

    key(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->menu()->isVisible(); }, 2000)) << "Alt+F opened no menu";
    key(Qt::Key_Escape);
    ASSERT_FALSE(file->menu()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), bar) << "Escape left the keyboard off the menu bar";
    EXPECT_GT(marked(title(file), fileAtRest), 0.3) << "the bar has the keyboard at File and shows nothing";
    EXPECT_LT(marked(title(help), helpAtRest), 0.05);

    key(Qt::Key_Right);
    ASSERT_EQ(QApplication::focusWidget(), bar);
    EXPECT_GT(marked(title(help), helpAtRest), 0.3) << "the keyboard moved to Help unseen";
    EXPECT_LT(marked(title(file), fileAtRest), 0.05);

    key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), field) << "the keyboard did not go back to the field";
    EXPECT_LT(marked(title(help), helpAtRest), 0.05) << "the bar let the keyboard go and still shows a title";
}

}  // namespace
}  // namespace pelmoset

// Activation brings the main window back from the taskbar without undoing its maximised state, and leaves
// other windows alone.
TEST(MainWindowTest, ActivationRestoresTheMainWindowOnly) {
    pelmoset::MainWindow window;
    window.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    QWidget other;
    other.setObjectName("other");
    other.setWindowState(Qt::WindowMinimized);

    AppActivationClient::liveValue().activate();
    QCoreApplication::processEvents();

    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(other.isMinimized());
    EXPECT_FALSE(other.isVisible());

    // Already in front: a second call changes nothing.
    AppActivationClient::liveValue().activate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
}
