// The page of one reminder: the back link with the eyebrow, the completion circle and the large title field,
// the chips for list, due day, urgency and team with the notice, the urgency's reason, the description in the
// Markdown editor and, when there is one, the card that leads to where the reminder came from. The presenter
// words every text, owns the title, the description and the popover flag through bindings, and hears every
// choice through closures; the page keeps its controls between renders, only their texts and states follow,
// so typing goes on and a keyboard resting on a chip stays there while a sync renders the page again.
#pragma once

#include "Editor/EditorProps.hpp"
#include "Shared/Reminder.hpp"
#include "Shared/ReminderEdit.hpp"
#include "Shared/ReminderListModel.hpp"
#include "Shared/Workspace.hpp"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ChipMenu;
class MarkdownEditor;
class PaintedButton;
class ReminderCircle;
class SourceCard;
class TeamPicker;
class QFrame;
class QPlainTextEdit;
class QVBoxLayout;

class ReminderPage : public QWidget {
  public:
    struct Inputs {
        Reminder reminder;
        ReminderEdit edit;  // read: listID, urgency, urgencyReason
        std::string eyebrow;
        std::string due;
        std::optional<std::string> notice;
        std::optional<Team> team;
        std::vector<Team> teams;
        std::vector<ReminderListModel> lists;
        std::optional<std::string> source;
        bool isDatePickerOpen = false;
    };
    struct Actions {
        Binding<QString> title = Binding<QString>::constant({});
        Binding<QString> note = Binding<QString>::constant({});
        std::function<void(bool)> setDatePickerOpen;  // the popover's binding
        std::function<void()> back;
        std::function<void()> complete;
        std::function<void(QUuid)> pickTeam;
        std::function<void(std::optional<QUuid>)> pickList;
        std::function<void(std::optional<Urgency>)> pickUrgency;
        std::function<void()> openSource;
    };

    // `datePicker` is the presenter's; the page shows it in its popover.
    ReminderPage(Inputs inputs, QWidget* datePicker, Actions actions, QWidget* parent = nullptr);
    ~ReminderPage() override;

    // The next render of the same reminder: the controls stay, their texts and states follow.
    void render(Inputs inputs, QWidget* datePicker);

    const QUuid& reminderID() const { return inputs_.reminder.id; }
    QWidget* popup() const;
    QPlainTextEdit* titleField() const { return title_; }
    MarkdownEditor* noteEditor() const { return note_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuild(QWidget* datePicker);
    void setDatePickerOpen(bool open);
    // Puts the popover under the due chip, once the chip has its place in the window.
    void placePopup();
    // Again after this turn's layouts, which may still move the chip.
    void placePopupSoon();
    void syncTitle();

    Inputs inputs_;
    Actions actions_;
    QVBoxLayout* header_;
    PaintedButton* backLink_ = nullptr;
    QWidget* titleRow_;
    QWidget* circleSlot_;
    ReminderCircle* circle_ = nullptr;
    QPlainTextEdit* title_;
    QWidget* detail_ = nullptr;
    ChipMenu* listChip_ = nullptr;
    PaintedButton* dueChip_ = nullptr;
    ChipMenu* urgencyChip_ = nullptr;
    TeamPicker* teamChip_ = nullptr;
    QVBoxLayout* notes_ = nullptr;  // the notice and the urgency's reason, under the chips
    QVBoxLayout* stack_;
    MarkdownEditor* note_;
    QWidget* source_ = nullptr;
    SourceCard* sourceCard_ = nullptr;
    QFrame* popup_;
    bool settingTitle_ = false;
};
