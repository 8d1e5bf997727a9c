// The main window's page for one reminder list (Today, Scheduled, All or a user's list): the header bar
// with its one command, the page header and the list's sections, rows, composer and done section, or the
// open reminder's page; the undo toast floating over the bottom edge; and the page's keys. It keeps nothing
// but its widgets: rows are kept by id between renders, the composer and the open page are rendered in place
// (so the focused field keeps the keyboard, its caret and selection), and everything the user does reaches
// the reminders screen's store, or the root through `Root`.
// Changes after the first render move (RemindersPageMotion) while the page is shown.
#pragma once

#include "Reminders/ReminderReads.hpp"
#include "Reminders/RemindersPageModel.hpp"

#include <feature/date.hpp>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class DuePickerView;
class PageBar;
class QAbstractButton;
class QLabel;
class ReminderComposer;
class ReminderPage;
class ReminderToastView;
class RemindersPageMotion;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;

class RemindersPage : public QWidget {
  public:
    struct Environment {
        std::function<feature::Date()> now;
        feature::Calendar calendar;
        feature::Locale locale;
        // Whether motion should be quiet; when empty, the desktop's wish (Appearance).
        std::function<bool()> reducesMotion = {};
    };

    // What the page reads and sends beyond its screen.
    struct Root {
        ReminderReads::Screen screen;
        // The root's data as it stands, with the screen's state and the shown list; none before the root's
        // first state.
        std::function<std::optional<RemindersPageData>()> data;
        ReminderReads::Observe observe;
        // Shows another list of reminders (the undated pointer's All).
        std::function<void(ReminderList)> showList;
    };

    RemindersPage(Root root, Environment environment, QWidget* parent = nullptr);

    // The model of the page as it stands now.
    RemindersPageModel model() const;
    // Renders again (the minute timer's tick; tests after moving the clock).
    void refresh();
    // Whether a transition is still running.
    bool isMoving() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render();
    void renderHeaderBar(const RemindersPageModel& model);
    void renderList(const RemindersPageModel& model);
    void renderOpenPage(const RemindersPageModel& model, const Reminder& reminder);
    void renderToast(const RemindersPageModel& model);
    // Puts the toast at its resting place: centred, over the bottom edge.
    void placeToast();
    // Keeps room below the column's last part while a toast shows or goes, so that it scrolls clear of it.
    void reserveToastRoom();
    QWidget* rowFor(const RemindersPageModel::Row& row);
    QWidget* composerSlot(const RemindersPageModel& model);
    void send(RemindersFeature::Action action);
    void openComposer();
    void focusOpenComposer();
    // Whether this render's changes move: the page is shown and has been rendered before.
    bool moves() const;

    Root root_;
    Environment environment_;
    feature::Observation heard_;
    PageBar* headerBar_;
    QScrollArea* scroll_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    QPointer<ReminderToastView> toast_;  // the shown toast, a child of the page outside its layout
    int toastsLeaving_ = 0;
    std::map<QUuid, QWidget*> rows_;  // the open rows by reminder id, kept between renders
    // The composer while it is open, with its field and due picker, rendered in place.
    QPointer<ReminderComposer> composer_;
    QPointer<QPlainTextEdit> composerField_;
    QPointer<DuePickerView> composerPicker_;
    bool focusComposer_ = false;
    QPointer<QWidget> listBody_;  // the list's column, kept while the list shows
    QVBoxLayout* listStack_ = nullptr;
    QPointer<ReminderPage> openPage_;  // the open reminder's page, kept while the same reminder is open
    QPointer<DuePickerView> openPicker_;
    bool rendering_ = false;
    bool wasEditing_ = true;
    RemindersPageMotion* motion_;
    QLabel* savedMark_;
    // The header's "New reminder" stays from render to render: a sync that renders the page again while the
    // keyboard rests on it leaves the keyboard there.
    QPointer<QAbstractButton> newReminder_;
    QPointer<QAbstractButton> more_;         // the open reminder's "…" menu, kept while it stays open
    std::optional<QUuid> selected_;          // the selection as last rendered
    std::optional<ReminderList> keyedList_;  // the list the page last rendered, for its keys
    std::optional<ReminderList> shownList_;  // the list the column last showed; absent: the open page
    bool rendered_ = false;
};
