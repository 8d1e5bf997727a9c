#include "MainWindow.hpp"

#include "Design/PelmosetMark.hpp"
#include "Design/TabOrder.hpp"
#include "Meetings/Identifiers.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

namespace pelmoset {

namespace {

// The installed theme's application icon; where none is installed (a build run in place), the same picture
// drawn here.
QIcon applicationIcon() {
    QIcon drawn;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        PelmosetMark::paintAppIcon(painter, side);
        painter.end();
        drawn.addPixmap(picture);
    }
    return QIcon::fromTheme(QStringLiteral("pelmoset"), drawn);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("main");
    setWindowTitle("pelmoset");
    setMinimumSize(minimumWidth, minimumHeight);
    resize(minimumWidth, minimumHeight);
    setWindowIcon(applicationIcon());

    //: The application menu: the product name, kept as it is.
    QMenu* app = menuBar()->addMenu(Texts::tr("pelmoset"));
    app->setObjectName("menu.app");
    checkForUpdates_ = app->addAction(Texts::tr("Check for Updates…"));
    checkForUpdates_->setObjectName("menu.checkForUpdates");
    connect(checkForUpdates_, &QAction::triggered, this, &MainWindow::checkForUpdatesTriggered);
    app->addSeparator();
    quit_ = app->addAction(Texts::tr("Quit pelmoset"));
    quit_->setObjectName("menu.quit");
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // From the panels too, and while the window is hidden in the tray.
    quit_->setShortcutContext(Qt::ApplicationShortcut);
    connect(quit_, &QAction::triggered, this, &MainWindow::quitRequested);

    QMenu* file = menuBar()->addMenu(Texts::tr("File"));
    file->setObjectName("menu.file");
    newNote_ = file->addAction(Texts::tr("New note"));
    newNote_->setObjectName("menu.newNote");
    newNote_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(newNote_, &QAction::triggered, this, &MainWindow::newNoteTriggered);

    setRootView(new QWidget);
}

// The application's own quit hides the window first, so a close that arrives here is the person's (the close
// button, the window manager's key) or a quit from outside with the window shown.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (closesToTray_) {
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    emit quitRequested();
}

bool MainWindow::focusNextPrevChild(bool next) {
    QWidget* target = TabOrder::next(this, QApplication::focusWidget(), next);
    if (!target) return QMainWindow::focusNextPrevChild(next);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MainWindow::setRootView(QWidget* view) {
    view->setObjectName(view->objectName().isEmpty() ? QStringLiteral("root") : view->objectName());
    setCentralWidget(view);
}

}  // namespace pelmoset
