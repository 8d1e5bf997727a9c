// One team's page: its people in the top bar, the counts line over the team's name, and the team's folders
// as a flow of cards that open the folder. It reads the root state and sends root actions.
#pragma once

#include "App/AppFeature.hpp"

#include <feature/store.hpp>

#include <QWidget>

#include <vector>

class PageHeader;
class QGridLayout;
class QLabel;

class TeamView : public QWidget {
  public:
    using Store = feature::ViewStore<AppFeature::State, AppFeature::Action>;
    TeamView(Store store, Team team, QWidget* parent = nullptr);

    // "Personal · %lld notes", "Team · %lld people · %lld notes" once the people are loaded, else
    // "Team · %lld notes".
    static QString countsLine(const Team& team, std::int64_t notes, bool peopleLoaded);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render(const AppFeature::State& state);
    void placeCards();

    Store store_;
    Team team_;
    PageHeader* header_;
    QWidget* folders_;
    QGridLayout* grid_;
    std::vector<QWidget*> cards_;
    int columns_ = 0;
};
