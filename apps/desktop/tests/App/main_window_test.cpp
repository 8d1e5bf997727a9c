// The main window as the desktop shows it: its name, its least size, its two menu commands and activation.
#include "Base/AppActivationClient.hpp"
#include "Base/BundleInfo.hpp"
#include "Window/AboutDialog.hpp"
#include "Window/MainWindow.hpp"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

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

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_W,
                    Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible());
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
