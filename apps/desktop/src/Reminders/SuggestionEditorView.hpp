// A suggestion opened for editing, in its row's place: the title field (Return accepts), the due chip with
// the due picker in a popup, the team picker and notice, the quoted lines, and Cancel and Accept. Escape
// cancels. The page owns every value; the editor reports through closures.
#pragma once

#include "Shared/Meeting.hpp"
#include "Shared/Reminder.hpp"
#include "Shared/Workspace.hpp"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class TeamPicker;

class SuggestionEditor : public QWidget {
  public:
    struct Inputs {
        Suggestion suggestion;
        std::string title;
        std::string due;
        std::optional<std::string> notice;
        std::optional<Team> team;
        std::vector<Team> teams;
        std::vector<TranscriptEntry> quotes;
        bool isQuoteHovered = false;
        bool isDatePickerOpen = false;
    };
    struct Actions {
        std::function<void(std::string)> setTitle;
        std::function<void(bool)> hoverQuote;
        std::function<void()> openQuote;
        std::function<void(bool)> setDatePickerOpen;
        std::function<void(QUuid)> pickTeam;
        std::function<void()> cancel;
        std::function<void()> accept;
    };

    // `datePicker` is the page's; it stays in the editor's popup for the editor's life.
    SuggestionEditor(const Inputs& inputs, QWidget* datePicker, Actions actions, QWidget* parent = nullptr);
    ~SuggestionEditor() override;

    // Shows new inputs of the same suggestion in place: the title field keeps the keyboard and its caret.
    void render(const Inputs& inputs);
    void setDatePickerOpen(bool open);
    QWidget* popup() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Puts the popup under the due chip once the chip has its place in the window.
    void placePopup();
    // Places it again once this turn's layouts have run: the chip moves with every ancestor that moves.
    void followChip();
    void stopFollowing();

    // The parts of the inputs the rebuilt children show; a render that changes none of them keeps the
    // children, so the open popup and the layout stay put.
    struct Shown {
        std::optional<Team> team;
        std::vector<Team> teams;
        std::optional<std::string> notice;
        std::vector<TranscriptEntry> quotes;
        bool isQuoteHovered = false;
    };
    void renderDetail(const Inputs& inputs);
    void renderQuotes(const Inputs& inputs);

    Actions actions_;
    std::optional<Shown> shown_;
    bool pickerOpen_;
    QString due_;
    QLineEdit* title_ = nullptr;
    QWidget* dueChip_ = nullptr;
    QHBoxLayout* detail_ = nullptr;
    TeamPicker* teamPicker_ = nullptr;  // stays from render to render
    QWidget* notice_ = nullptr;         // on a line of its own under the chips
    QVBoxLayout* column_ = nullptr;
    QWidget* quotes_ = nullptr;
    QFrame* popup_ = nullptr;
    std::vector<QPointer<QWidget>> followed_;  // the chip's ancestors watched while the popup shows
    bool followPending_ = false;
};
