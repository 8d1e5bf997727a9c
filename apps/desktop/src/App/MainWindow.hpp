// The one main window: its menu commands and the root view that fills it.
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

    // The root view; later areas fill it.
    void setRootView(QWidget* view);
    // Asked before the person's quit (the Quit command, or closing the window, which quits): false keeps the
    // application running.
    void setQuitGuard(std::function<bool()> mayQuit) { mayQuit_ = std::move(mayQuit); }
    bool mayQuit() const { return !mayQuit_ || mayQuit_(); }

  public slots:
    // A link the system opened in the application, as written: the link parsers read its text, which a
    // parsed URL would have changed (case of the scheme and host, encodings).
    void openUrl(const QString& link) { emit urlOpened(link); }

  signals:
    void urlOpened(const QString& link);
    void checkForUpdatesTriggered();
    void newNoteTriggered();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::function<bool()> mayQuit_;
    QAction* checkForUpdates_;
    QAction* newNote_;
};

}  // namespace pelmoset
