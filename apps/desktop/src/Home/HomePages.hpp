// The main window's content pages other than reminders: home (the new-note button, the banners, a greeting
// with today's date, the pending reminders and the latest notes by day, or the empty home), one folder (its
// people, actions, card and notes) and search (the field bound to the root's query and its results). Each
// draws its slice of the root's state, again whenever the root says it changed, keeps nothing but its
// widgets, and hands its gestures to the root.
#pragma once

#include "Design/FolderActions.hpp"
#include "Home/HomeModel.hpp"
#include "Meetings/MeetingParts.hpp"
#include "Meetings/MeetingSections.hpp"

#include <feature/store.hpp>

#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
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
// Calls its argument after each batch that changed the page's slice, until the observation ends.
using SliceObserve = std::function<feature::Observation(std::function<void()> changed)>;

class HomeView : public QWidget {
  public:
    // The page's slice (none before the root's first state), word of its changes, and its gestures.
    struct Root {
        std::function<std::optional<HomeSlice>()> data;
        SliceObserve observe;
        NewNoteActions newNote;
        MeetingListActions rows;
        std::function<void()> signIn;          // the ended session's banner
        std::function<void()> outdatedUpdate;  // the outdated client's banner
        std::function<void()> restart;         // the ready update's banner
        std::function<void(ReminderList)> openList;
        std::function<void(const QUuid&, bool)> hoverList;  // a list chip entered (true) or left
    };

    HomeView(Root root, PageEnvironment environment, QWidget* parent = nullptr);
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
    void renderBanners(const HomeSlice& slice);
    void renderPending(const HomeSlice& slice);
    void scheduleMinute();
    bool animates() const;
    // Shows or hides a part of the page, with a fade and the page's motion once the page is on screen.
    void setShown(QWidget* part, bool shown, bool& current);

    Root root_;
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
    struct Root {
        std::function<std::optional<FolderSlice>()> data;  // none once the folder is gone
        SliceObserve observe;
        NewNoteActions newNote;
        MeetingListActions rows;
        std::function<std::optional<FolderActions>()> actions;  // the folder menu's items as it opens
    };

    FolderView(Root root, PageEnvironment environment, QWidget* parent = nullptr);

    MeetingSections* sections() const { return sections_; }
    // The folder actions' menu as it opens now.
    class QMenu* actionsMenu() const;

  private:
    void render();

    Root root_;
    QWidget* people_;
    class MoreMenu* actions_;
    NewNoteControl* newNote_;
    FolderHeaderCard* card_;
    QLabel* empty_;
    MeetingSections* sections_;
};

class SearchView : public QWidget {
  public:
    struct Root {
        std::function<std::optional<SearchSlice>()> data;
        SliceObserve observe;
        NewNoteActions newNote;
        MeetingListActions rows;
        std::function<void(std::string)> queryChanged;
    };

    SearchView(Root root, PageEnvironment environment, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    MeetingSections* sections() const { return sections_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // `foldBytes`: how much of the notes not folded yet the search folds itself; the folding thread folds the
    // rest, and the page renders again, looking in every note, once it is done.
    void render(std::size_t foldBytes);

    Root root_;
    feature::Locale locale_;
    std::shared_ptr<const std::function<void()>> whenFolded_;
    bool awaitsFold_ = false;
    NewNoteControl* newNote_;
    QLineEdit* field_;
    QLabel* message_;
    MeetingSections* sections_;
};
