// The one main window: its menu commands and the root view that fills it.
#pragma once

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

  public slots:
    // A link the system opened in the application, as written: the link parsers read its text, which a
    // parsed URL would have changed (case of the scheme and host, encodings).
    void openUrl(const QString& link) { emit urlOpened(link); }

  signals:
    void urlOpened(const QString& link);
    void checkForUpdatesTriggered();
    void newNoteTriggered();

  private:
    QAction* checkForUpdates_;
    QAction* newNote_;
};

}  // namespace pelmoset
