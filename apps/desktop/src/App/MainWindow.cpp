#include "MainWindow.hpp"

#include "Meetings/Identifiers.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>

namespace pelmoset {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("main");
    setWindowTitle("pelmoset");
    setMinimumSize(minimumWidth, minimumHeight);
    resize(minimumWidth, minimumHeight);

    //: The application menu: the product name, kept as it is.
    QMenu* app = menuBar()->addMenu(Texts::tr("pelmoset"));
    app->setObjectName("menu.app");
    checkForUpdates_ = app->addAction(Texts::tr("Check for Updates…"));
    checkForUpdates_->setObjectName("menu.checkForUpdates");
    connect(checkForUpdates_, &QAction::triggered, this, &MainWindow::checkForUpdatesTriggered);

    QMenu* file = menuBar()->addMenu(Texts::tr("File"));
    file->setObjectName("menu.file");
    newNote_ = file->addAction(Texts::tr("New note"));
    newNote_->setObjectName("menu.newNote");
    newNote_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(newNote_, &QAction::triggered, this, &MainWindow::newNoteTriggered);

    setRootView(new QWidget);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!mayQuit()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::setRootView(QWidget* view) {
    view->setObjectName(view->objectName().isEmpty() ? QStringLiteral("root") : view->objectName());
    setCentralWidget(view);
}

}  // namespace pelmoset
