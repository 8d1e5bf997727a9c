// The one main window: its menu commands, the root view that fills it, and what closing it does: with a tray
// host showing the icon it only hides the window (the application stays in the tray), without one it asks to
// quit.
#pragma once

#include <functional>

#include <QMainWindow>
#include <QString>

class QAction;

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
    QAction* closeWindowAction() const { return closeWindow_; }
    QAction* aboutAction() const { return about_; }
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
    // Tab and Shift+Tab follow the screen's order (top to bottom, left to right), not the order the widgets
    // were made in.
    bool focusNextPrevChild(bool next) override;

  private:
    void showAbout();

    std::function<bool()> mayQuit_;
    bool closesToTray_ = false;
    QAction* checkForUpdates_;
    QAction* newNote_;
    QAction* quit_;
    QAction* settings_;
    QAction* closeWindow_;
    QAction* about_;
};

}  // namespace pelmoset
