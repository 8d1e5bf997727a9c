// The main window's content pages other than reminders: home (the new-note button, the banners, a greeting
// with today's date, the pending reminders and the latest notes by day, or the empty home), one folder (its
// people, actions, card and notes) and search (the field bound to the root's query and its results). Each is
// a view over the root store that keeps nothing but its widgets and sends root actions.
#pragma once

#include "App/RootDerived.hpp"
#include "App/RootViewStore.hpp"
#include "Meetings/MeetingSections.hpp"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FlowLayout;
class HomeListButton;
class KeyedRows;
class NewNoteControl;
class PageHeader;
class QLabel;
class QLineEdit;
class QTimer;
class QVBoxLayout;
class FolderHeaderCard;

using PageEnvironment = MeetingSections::Environment;

class HomeView : public QWidget {
  public:
    HomeView(RootViewStore store, PageEnvironment environment, QWidget* parent = nullptr);
    ~HomeView() override;

    // Renders again (the minute timer's tick; tests after moving the clock).
    void refresh();
    PageHeader* header() const { return header_; }
    MeetingSections* sections() const { return sections_; }
    // The banners shown, top to bottom, without those still leaving.
    std::vector<QWidget*> banners() const;
    QWidget* emptyHome() const { return empty_; }
    // Shown in place of the empty home while the first sync is awaited.
    QLabel* loadingText() const { return loading_; }
    QLabel* refusedText() const { return refused_; }

  private:
    void render();
    void renderBanners(const RootState& state);
    void renderPending(const RootState& state);
    void scheduleMinute();
    bool animates() const;
    // Shows or hides a part of the page, with a fade and the page's motion once the page is on screen.
    void setShown(QWidget* part, bool shown, bool& current);

    RootViewStore store_;
    PageEnvironment environment_;
    NewNoteControl* newNote_;
    QWidget* banners_;
    QVBoxLayout* bannerLayout_;
    std::vector<std::pair<std::string, QWidget*>> bannerViews_;  // by key, in order
    PageHeader* header_;
    QWidget* pending_;
    QWidget* cards_;
    std::string cardsKey_;
    QWidget* chipsRow_;
    FlowLayout* chips_;
    std::map<QUuid, HomeListButton*> chipButtons_;
    MeetingSections* sections_;
    QWidget* empty_;
    QLabel* loading_;
    QLabel* refused_;
    bool pendingShown_ = false;
    bool sectionsShown_ = false;
    bool emptyShown_ = false;
    bool loadingShown_ = false;
    bool refusedShown_ = false;
    bool rendered_ = false;
    QTimer* minute_;
};

class FolderView : public QWidget {
  public:
    FolderView(RootViewStore store, QUuid folder, PageEnvironment environment, QWidget* parent = nullptr);

    MeetingSections* sections() const { return sections_; }
    // The folder actions' menu as it opens now.
    class QMenu* actionsMenu() const;

  private:
    void render();

    RootViewStore store_;
    QUuid folderID_;
    QWidget* people_;
    class MoreMenu* actions_;
    NewNoteControl* newNote_;
    FolderHeaderCard* card_;
    QLabel* empty_;
    MeetingSections* sections_;
};

class SearchView : public QWidget {
  public:
    SearchView(RootViewStore store, PageEnvironment environment, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    MeetingSections* sections() const { return sections_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // `foldBytes`: how much of the notes not folded yet the search folds itself; the folding thread folds the
    // rest, and the page renders again, looking in every note, once it is done.
    void render(std::size_t foldBytes);

    RootViewStore store_;
    feature::Locale locale_;
    std::shared_ptr<const std::function<void()>> whenFolded_;
    bool awaitsFold_ = false;
    NewNoteControl* newNote_;
    QLineEdit* field_;
    QLabel* message_;
    MeetingSections* sections_;
};
