// The one main window: its menu commands, the root view that fills it, where it stands, and what closing it
// does. Every close takes one road, closeEvent: the title bar's button, the window manager's key, Ctrl+W and
// File › Close Window alike. With a tray host showing the icon it only hides the window (the application stays
// in the tray), without one it asks to quit. Its place and size are kept in the settings store and given back
// at the next launch, on a screen that is there.
#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QMainWindow>
#include <QPoint>
#include <QString>

class QAction;
class QTimer;
class SettingsStore;

namespace pelmoset {

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    static constexpr int minimumWidth = 860;
    static constexpr int minimumHeight = 560;

    explicit MainWindow(QWidget* parent = nullptr);

    QAction* checkForUpdatesAction() const { return checkForUpdates_; }
    QAction* newNoteAction() const { return newNote_; }
    QAction* quitAction() const { return quit_; }
    QAction* settingsAction() const { return settings_; }
    // "Check for Updates…" is offered only where an update feed exists.
    void setCanCheckForUpdates(bool can);

    // The root view; later areas fill it.
    void setRootView(QWidget* view);
    // Asked before the person's quit (the Quit command, or closing the window, which quits): false keeps the
    // application running.
    void setQuitGuard(std::function<bool()> mayQuit) { mayQuit_ = std::move(mayQuit); }
    bool mayQuit() const { return !mayQuit_ || mayQuit_(); }
    // While a tray host shows the icon, closing the window hides it; otherwise closing asks to quit.
    void setClosesToTray(bool closesToTray) { closesToTray_ = closesToTray; }
    bool closesToTray() const { return closesToTray_; }

    // Takes the place and size kept in `store` (none kept: the minimum size where the window manager puts
    // it), and keeps them there from now on. A place on no screen of today's comes back onto the nearest one.
    void keepGeometryIn(SettingsStore& store);
    static constexpr const char* kGeometryKey = "window.geometry";
    // Shown again after a hide, it stands where it stood: the window manager would place a new window.
    void setVisible(bool visible) override;

  public slots:
    // A link the system opened in the application, as written: the link parsers read its text, which a
    // parsed URL would have changed (case of the scheme and host, encodings).
    void openUrl(const QString& link) { emit urlOpened(link); }

  signals:
    void urlOpened(const QString& link);
    void checkForUpdatesTriggered();
    void newNoteTriggered();
    // The person asked to quit: the Quit command (Ctrl+Q), or the window's close without a tray host.
    void quitRequested();
    void settingsTriggered();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Shift+Tab follow the screen's order (top to bottom, left to right), not the order the widgets
    // were made in.
    bool focusNextPrevChild(bool next) override;

  private:
    void showAbout();
    void followedByQuestions();
    void saveGeometryLater();
    void saveGeometryNow();

    std::function<bool()> mayQuit_;
    bool closesToTray_ = false;
    SettingsStore* geometryStore_ = nullptr;
    QTimer* geometrySave_ = nullptr;
    bool shown_ = false;
    QByteArray lastGeometry_;
    std::optional<QPoint> returningTo_;
    QAction* checkForUpdates_;
    QAction* newNote_;
    QAction* quit_;
    QAction* settings_;
    QAction* closeWindow_;
    QAction* about_;
};

}  // namespace pelmoset
