// One team's page: a top bar with the team's people, its menu and the new-note button; below it, scrolling,
// the counts line over the team's name, the team's folders as a flow of cards that open the folder, and the
// team's meetings by day. It draws the model it is given and calls its actions.
#pragma once

#include "Meetings/MeetingParts.hpp"
#include "Meetings/MeetingSections.hpp"
#include "Shared/Workspace.hpp"
#include "Design/TeamMenuAnchor.hpp"

#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What the team's page shows.
struct TeamPageModel {
    Team team;
    std::vector<Meeting> meetings;  // the team's, newest first
    bool peopleLoaded = false;      // the team's people are known
    bool menuOpen = false;          // the team's menu of this page
    std::vector<TeamMenuItem> menuItems;
    bool newNoteEnabled = true;
    std::vector<std::pair<Folder, int>> folders;  // the team's, each with its count of notes
    MeetingSections::RowInputs rows;              // the meeting rows' inputs
};

// What the page's controls ask for.
struct TeamPageActions {
    std::function<void()> toggleMenu;
    std::function<void()> dismissMenu;
    NewNoteActions newNote;
    std::function<void(const QUuid&)> openFolder;
    MeetingListActions meetings;
};

class DiscRow;
class NewNoteControl;
class PageHeader;
class QGridLayout;
class TeamMenuButton;

class TeamView : public QWidget {
  public:
    TeamView(TeamPageActions actions, MeetingSections::Environment environment,
             std::shared_ptr<MenuPresenter> presenter = sharedMenuPresenter(), QWidget* parent = nullptr);

    void render(const TeamPageModel& model);

    // "Personal · %n notes", "Team · %n people · %n notes" once the people are loaded, else
    // "Team · %n notes", each count in its plural form.
    static QString countsLine(const Team& team, std::int64_t notes, bool peopleLoaded);

    TeamMenuButton* menuButton() const { return menu_; }
    MeetingSections* sections() const { return sections_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeCards();

    std::function<void(const QUuid&)> openFolder_;
    DiscRow* people_;
    TeamMenuButton* menu_;
    NewNoteControl* newNote_;
    PageHeader* header_;
    QWidget* folders_;
    QGridLayout* grid_;
    std::vector<std::pair<Folder, int>> shownCards_;
    std::vector<QWidget*> cards_;
    int columns_ = 0;
    MeetingSections* sections_;
};
