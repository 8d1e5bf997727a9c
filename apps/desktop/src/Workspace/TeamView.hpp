// One team's page: a top bar with the team's people, its menu and the new-note button; below it, scrolling,
// the counts line over the team's name, the team's folders as a flow of cards that open the folder, and the
// team's meetings by day. It reads the root state and sends root actions.
#pragma once

#include "App/AppFeature.hpp"
#include "Meetings/MeetingSections.hpp"
#include "Workspace/TeamMenuAnchor.hpp"

#include <feature/store.hpp>

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class DiscRow;
class NewNoteControl;
class PageHeader;
class QGridLayout;
class TeamMenuButton;

class TeamView : public QWidget {
  public:
    using Store = feature::ViewStore<AppFeature::State, AppFeature::Action>;
    TeamView(Store store, Team team, MeetingSections::Environment environment,
             std::shared_ptr<MenuPresenter> presenter = sharedMenuPresenter(), QWidget* parent = nullptr);

    // "Personal · %n notes", "Team · %n people · %n notes" once the people are loaded, else
    // "Team · %n notes", each count in its plural form.
    static QString countsLine(const Team& team, std::int64_t notes, bool peopleLoaded);

    TeamMenuButton* menuButton() const { return menu_; }
    MeetingSections* sections() const { return sections_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render(const AppFeature::State& state);
    void placeCards();

    Store store_;
    Team team_;  // as the root state has it, at each render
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
