// The main window as the desktop shows it: its name, its least size, its two menu commands and activation.
#include "App/AppActivationClient.hpp"
#include "MainWindow.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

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
    EXPECT_EQ(window.checkForUpdatesAction()->text(), QString::fromUtf8("Check for Updates…"));
    EXPECT_EQ(window.newNoteAction()->text(), "New note");
    EXPECT_EQ(window.newNoteAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));

    QStringList shown;
    for (QAction* menu : window.menuBar()->actions())
        for (QAction* item : menu->menu()->actions()) shown << item->text();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Check for Updates…")));
    EXPECT_TRUE(shown.contains("New note"));
}

TEST(MainWindowTest, CommandsReachTheirSignalsAndControlNTriggersNewNote) {
    MainWindow window;
    window.show();
    QSignalSpy updates(&window, &MainWindow::checkForUpdatesTriggered);
    QSignalSpy newNote(&window, &MainWindow::newNoteTriggered);

    window.checkForUpdatesAction()->trigger();
    EXPECT_EQ(updates.count(), 1);

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(newNote.count(), 1);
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
