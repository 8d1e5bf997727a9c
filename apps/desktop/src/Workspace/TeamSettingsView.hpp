// The team settings page: the team's identity and counts, its name and colour, its invitation link and the
// way out (leave, delete) on the left; the people section (members with their roles, pending invitations,
// inviting by e-mail) on the right. It shows `TeamSettingsFeature.State` and sends its actions; who may do
// what is the feature's, the page only hides and disables controls.
#pragma once

#include "Workspace/TeamSettingsFeature.hpp"

#include <feature/date.hpp>
#include <feature/qt/view_binding.hpp>
#include <feature/store.hpp>

#include <QPointer>
#include <QWidget>

#include <optional>
#include <set>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class StyledButton;
class SwatchPicker;
class DestructiveBlock;

class TeamSettingsView : public QWidget {
  public:
    using Store = feature::ViewStore<TeamSettingsFeature::State, TeamSettingsFeature::Action>;
    explicit TeamSettingsView(Store store, feature::Calendar calendar = feature::Calendar::current(),
                              feature::Locale locale = feature::Locale::current(), QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render(feature::qt::Reader<TeamSettingsFeature::State>& read);
    void renderPeople(const TeamSettingsFeature::State& state);
    QString untilText(feature::Date expiresAt) const;
    void send(TeamSettingsFeature::Action action) const { store_.send(std::move(action)); }

    Store store_;
    feature::Calendar calendar_;
    feature::Locale locale_;
    bool appeared_ = false;
    QLabel* title_;
    QLabel* counts_;
    QLineEdit* name_;
    SwatchPicker* swatches_;
    QLabel* memberNote_;
    QWidget* linkBlock_;
    QCheckBox* linkToggle_;
    QWidget* linkRows_;
    QLabel* link_;
    StyledButton* rotate_;
    StyledButton* leave_;
    QLabel* error_;
    QLabel* leaveBlocked_;
    QWidget* deleteBlock_;
    QWidget* deleteConfirm_;
    StyledButton* deleteConfirmButton_;
    QLabel* deleteQuestion_;
    QWidget* inviteControls_;
    QLineEdit* inviteField_;
    StyledButton* invite_;
    QLabel* peopleNote_;
    QLabel* peopleError_;
    QVBoxLayout* rows_;
    // What the people rows show: they are made again only when it changes, so a render for another part of
    // the page leaves the rows, and the keyboard on one of them, as they are.
    struct PeopleShown {
        std::vector<Member> members;
        std::vector<PendingInvite> pending;
        Role myRole;
        std::set<TeamSettingsFeature::PeopleCall> calls;
        friend bool operator==(const PeopleShown&, const PeopleShown&) = default;
    };
    std::optional<PeopleShown> peopleShown_;
    // The pending invitations' "until" lines with their days, read again in place in a new zone.
    std::vector<std::pair<QPointer<QLabel>, feature::Date>> untilLabels_;
};
