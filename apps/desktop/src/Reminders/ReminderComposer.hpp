// The row in which a new reminder is typed: the parent's title field, and under it the due chip (which opens
// the parent's due picker in a popup and can be removed), the team picker and the "Return to save" hint.
#pragma once

#include "Shared/Workspace.hpp"

#include <QToolButton>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QHBoxLayout;

// A chip showing the chosen team that opens a menu of the given teams, in the given order.
class TeamPicker : public QToolButton {
  public:
    TeamPicker(const std::optional<Team>& team, const std::vector<Team>& teams,
               std::function<void(QUuid)> pick, QWidget* parent = nullptr);

    // The next render's team and teams: the same picker, with the keyboard it may have.
    void set(const std::optional<Team>& team, const std::vector<Team>& teams,
             std::function<void(QUuid)> pick);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<Team> team_;
};

class ReminderComposer : public QWidget {
  public:
    struct Inputs {
        std::optional<std::string> due;
        std::optional<Team> team;
        std::vector<Team> teams;
        bool isDatePickerOpen = false;
    };
    struct Actions {
        std::function<void(bool)> setDatePickerOpen;  // the popover's binding
        std::function<void()> removeDate;
        std::function<void(QUuid)> pickTeam;
    };

    // `field` and `datePicker` are the parent's; the composer places them (the picker inside its popup).
    // The parent keeps both for the composer's life and renders them in place.
    ReminderComposer(Inputs inputs, QWidget* field, QWidget* datePicker, Actions actions,
                     QWidget* parent = nullptr);
    ~ReminderComposer() override;

    // Shows new inputs in place: the field, the picker and the popup stay as they are.
    void render(Inputs inputs);
    // Shows or closes the popup as the parent's flag says.
    void setDatePickerOpen(bool open);
    QWidget* popup() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Puts the open popup under the due chip, once the chip has its place in the window.
    void placePopup();

    Inputs inputs_;
    Actions actions_;
    QWidget* chip_ = nullptr;
    QWidget* dueButton_ = nullptr;
    QHBoxLayout* chips_ = nullptr;
    TeamPicker* teamPicker_ = nullptr;
    QFrame* popup_ = nullptr;
};
