// The page on which suggestions from meetings are reviewed: the bar with "New reminder", the header with the
// count line, the offers of a new list or of moves, one card per meeting with its suggested tasks (each a
// row, or the editor while it is being edited), the closing line and the undo toast. It keeps nothing but its
// widgets: every value comes from the reminders screen or the root's data it is given, and every choice goes
// back to the screen's store, or to the root through `Root`. Cards, groups and the
// suggestions in a group are kept by identity and rendered in place; while the page is shown one that comes
// fades in and one that goes moves 40 to the right while it fades, the rest closing up with a spring (under
// reduced motion: fades and a short ease). The editor fades in over the row it replaces.
#pragma once

#include "Reminders/ReminderReads.hpp"
#include "Reminders/SuggestionGroups.hpp"
#include "Reminders/SuggestionRowsView.hpp"
#include "Shared/Meeting.hpp"
#include "Shared/Workspace.hpp"

#include <feature/date.hpp>
#include <feature/identified_array.hpp>

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class DuePickerView;
class ReminderToastView;
class RemindersPageMotion;
class QScrollArea;
class QTimer;
class QVBoxLayout;

// The root's data that the page reads, borrowed for one render, and the offers the root makes of it.
struct SuggestionsPageData {
    const feature::IdentifiedArray<Suggestion>& suggestions;
    const feature::IdentifiedArray<Meeting>& meetings;
    const feature::IdentifiedArray<ReminderListModel>& lists;
    const feature::IdentifiedArray<Team>& teams;
    const feature::IdentifiedArray<Folder>& folders;
    const std::map<QUuid, std::vector<TranscriptEntry>>& quotes;
    const DateComponents& noticeTime;
    std::vector<SuggestionCard> cards;
};

class SuggestionsPage : public QWidget {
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
        // The root's data as it stands; none before the first state.
        std::function<std::optional<SuggestionsPageData>()> data;
        ReminderReads::Observe observe;
        // The bar's "New reminder": the composer opens on the reminders page.
        std::function<void()> newReminder;
    };

    SuggestionsPage(Root root, Environment environment, QWidget* parent = nullptr);

    // Renders again (the minute timer's tick; tests after moving the clock).
    void refresh();
    QScrollArea* scrollArea() const { return scroll_; }
    // Whether a transition is still running.
    bool isMoving() const;

    // "%lld suggestions", and " · %lld meetings" when any group has a meeting.
    static std::string countLine(std::size_t suggestions, const std::vector<SuggestionGroup>& groups);
    // The day ("Today", "Tomorrow", "Yesterday", or the weekday and date) and time a meeting began.
    static std::string moment(const Meeting& meeting, feature::Date now, const feature::Calendar& calendar,
                              const feature::Locale& locale);
    // The meeting's team, with its folder's name and colour when it is filed in a known folder.
    static std::optional<GroupOrigin::Place> place(const Meeting& meeting,
                                                   const feature::IdentifiedArray<Team>& teams,
                                                   const feature::IdentifiedArray<Folder>& folders);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void render();
    QWidget* groupCard(const SuggestionsPageData& data, const SuggestionGroup& group, feature::Date now);
    // The suggestion's row or editor in `card`: the one shown before when it shows the same, or the editor
    // of the same suggestion rendered in place.
    QWidget* cell(const SuggestionsPageData& data, const Suggestion& suggestion, feature::Date now,
                  QWidget* card);
    QWidget* cardView(const SuggestionCard& card);
    bool moves() const;
    void renderToast(const SuggestionsPageData& data, feature::Date now);
    void scrollToFocused();
    void send(RemindersFeature::Action action);

    Root root_;
    Environment environment_;
    feature::Observation heard_;
    QScrollArea* scroll_;
    QVBoxLayout* columnLayout_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    QWidget* parts_;  // the empty line, cards and groups
    QVBoxLayout* partsLayout_;
    QWidget* closing_;
    struct Cell {
        QPointer<QWidget> view;
        bool editing = false;
        std::optional<SuggestionRow::Inputs> row;  // what a row shows
    };
    std::map<QUuid, Cell> cells_;                  // by suggestion
    std::set<QUuid> usedCells_;                    // the cells of the render under way
    struct Group {
        QPointer<QWidget> card;
        RemindersPageMotion* motion = nullptr;  // of its suggestions; owned by the card
    };
    std::map<QString, Group> groups_;  // the meetings' cards, by their object name
    struct Offer {
        SuggestionCard card;
        QPointer<QWidget> view;
    };
    std::map<QUuid, Offer> offers_;  // the cards above the groups, by their id
    RemindersPageMotion* motion_;    // of the cards and groups
    QPointer<QWidget> emptyLine_;
    QPointer<DuePickerView> editorPicker_;         // the editor's due picker
    QWidget* toastSlot_;
    QPointer<ReminderToastView> toast_;  // the shown toast, kept while its text stays
    std::optional<QUuid> scrolledTo_;
    bool rendering_ = false;
    bool appeared_ = false;
    bool rendered_ = false;
};
