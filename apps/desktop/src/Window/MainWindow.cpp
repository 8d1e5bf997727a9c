#include "MainWindow.hpp"

#include "Base/BundleInfo.hpp"
#include "Base/SettingsStore.hpp"
#include "Base/Texts.hpp"
#include "Design/PelmosetMark.hpp"
#include "Design/TabOrder.hpp"
#include "Updates/UpdateDriver.hpp"
#include "Window/AboutDialog.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <utility>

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

// A menu text with its first letter as the Alt key (Alt+F for "File"); a literal "&" stays one.
QString withMnemonic(QString text) {
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).isLetterOrNumber()) return text.insert(i, QLatin1Char('&'));
    return text;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("main");
    setWindowTitle("pelmoset");
    setMinimumSize(minimumWidth, minimumHeight);
    resize(minimumWidth, minimumHeight);
    setWindowIcon(applicationIcon());

    //: The application menu: the product name, kept as it is.
    QMenu* app = menuBar()->addMenu(withMnemonic(Texts::tr("pelmoset")));
    app->setObjectName("menu.app");
    checkForUpdates_ = app->addAction(withMnemonic(Texts::tr("Check for Updates…")));
    checkForUpdates_->setObjectName("menu.checkForUpdates");
    connect(checkForUpdates_, &QAction::triggered, this, &MainWindow::checkForUpdatesTriggered);
    // Without a feed there is nothing to check (updating stays off).
    // Checking needs the updater: a feed alone, with no framework to read it, would give a dead command.
    setCanCheckForUpdates(UpdateDriver::shared().canUpdate());
    //: The application menu: opens the account page, where the settings are.
    settings_ = app->addAction(withMnemonic(Texts::tr("Settings…")));
    settings_->setObjectName("menu.settings");
    settings_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(settings_, &QAction::triggered, this, &MainWindow::settingsTriggered);
    app->addSeparator();
    quit_ = app->addAction(withMnemonic(Texts::tr("Quit pelmoset")));
    quit_->setObjectName("menu.quit");
    quit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // From the panels too, and while the window is hidden in the tray.
    quit_->setShortcutContext(Qt::ApplicationShortcut);
    connect(quit_, &QAction::triggered, this, &MainWindow::quitRequested);

    QMenu* file = menuBar()->addMenu(withMnemonic(Texts::tr("File")));
    file->setObjectName("menu.file");
    newNote_ = file->addAction(withMnemonic(Texts::tr("New note")));
    newNote_->setObjectName("menu.newNote");
    newNote_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(newNote_, &QAction::triggered, this, &MainWindow::newNoteTriggered);
    //: The File menu: hides the main window into the tray, or quits where there is no tray.
    closeWindow_ = file->addAction(withMnemonic(Texts::tr("Close Window")));
    closeWindow_->setObjectName("menu.closeWindow");
    closeWindow_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // The same road as the title bar's button.
    connect(closeWindow_, &QAction::triggered, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(withMnemonic(Texts::tr("Help")));
    help->setObjectName("menu.help");
    about_ = help->addAction(withMnemonic(Texts::tr("About pelmoset")));
    about_->setObjectName("menu.about");
    about_->setShortcut(QKeySequence::HelpContents);
    connect(about_, &QAction::triggered, this, &MainWindow::showAbout);

    setRootView(new QWidget);
}

void MainWindow::setCanCheckForUpdates(bool can) {
    checkForUpdates_->setEnabled(can);
}

void MainWindow::showAbout() {
    if (about_->property("open").toBool()) return;
    auto* dialog = new AboutDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    about_->setProperty("open", true);
    connect(dialog, &QObject::destroyed, about_, [about = about_] { about->setProperty("open", false); });
    dialog->open();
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

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    shown_ = true;
    // A window manager places a window that comes back as a new one, wherever it likes: the first place it
    // gives within a moment is corrected back to where the window stood.
    if (!lastGeometry_.isEmpty() && !isMaximized() && !isFullScreen()) {
        returningTo_ = pos();
        QTimer::singleShot(1000, this, [this] { returningTo_.reset(); });
    }
    followedByQuestions();
}

void MainWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    lastGeometry_ = saveGeometry();
    saveGeometryNow();
}

void MainWindow::setVisible(bool visible) {
    if (visible && !isVisible() && !lastGeometry_.isEmpty()) restoreGeometry(lastGeometry_);
    QMainWindow::setVisible(visible);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (returningTo_ && pos() != *returningTo_) {
        const QPoint back = *std::exchange(returningTo_, std::nullopt);
        QTimer::singleShot(0, this, [this, back] { move(back); });
        return;
    }
    saveGeometryLater();
    followedByQuestions();
}

// A question open on the window (a window-modal box, the stop of a recording asked from the marker while the
// window was hidden) stands over the window's middle, above it, wherever the window is.
void MainWindow::followedByQuestions() {
    if (!isVisible()) return;
    for (QDialog* dialog : findChildren<QDialog*>()) {
        if (!dialog->isVisible() || !dialog->isWindow() || dialog->windowModality() != Qt::WindowModal) continue;
        const QRect frame = geometry();
        dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
        dialog->raise();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    saveGeometryLater();
}

namespace {

// Whether a good part of the frame (a title bar's height, a third of its width) lies on one screen.
bool standsOnAScreen(const QRect& frame) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(frame);
        if (shared.height() >= 40 && shared.width() >= frame.width() / 3) return true;
    }
    return false;
}

}  // namespace

void MainWindow::keepGeometryIn(SettingsStore& store) {
    geometryStore_ = nullptr;
    if (const std::optional<QString> kept = store.text(kGeometryKey))
        restoreGeometry(QByteArray::fromBase64(kept->toLatin1()));
    resize(size().expandedTo(minimumSize()));
    if (!standsOnAScreen(frameGeometry())) {
        // The screen it stood on is gone: the middle of the primary one, as large as fits.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            resize(size().boundedTo(room.size()).expandedTo(minimumSize()));
            move(room.center() - QPoint(width() / 2, height() / 2));
        }
    }
    geometryStore_ = &store;
    if (!geometrySave_) {
        geometrySave_ = new QTimer(this);
        geometrySave_->setSingleShot(true);
        geometrySave_->setInterval(1000);
        connect(geometrySave_, &QTimer::timeout, this, [this] { saveGeometryNow(); });
    }
}

// A moved or resized window writes once the moving has stopped, so a drag does not write at every step.
void MainWindow::saveGeometryLater() {
    if (geometrySave_ && geometryStore_ && isVisible()) geometrySave_->start();
}

void MainWindow::saveGeometryNow() {
    // Before its first showing the window has no place of its own yet.
    if (!geometryStore_ || !shown_) return;
    if (geometrySave_) geometrySave_->stop();
    const QString kept = QString::fromLatin1(saveGeometry().toBase64());
    if (geometryStore_->text(kGeometryKey) != kept) geometryStore_->setText(kGeometryKey, kept);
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
