// The notes of a page grouped by day: a heading per day and one row per meeting, rows kept by meeting id
// between renders so the pointer's place survives. A row opens its note on a click, offers "Open note" and,
// when allowed, "Delete note…" on a secondary click, reports the pointer entering and leaving, and shows a
// suggestions chip (a button of its own before the place label) from one suggestion up. The highlight is the
// hovered meeting the inputs name, never the row's own.
#pragma once

#include "Meetings/MeetingListModel.hpp"

#include <feature/date.hpp>
#include <feature/identified_array.hpp>

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class Avatar;
class PlaceLabel;
class QAbstractScrollArea;
class QMenu;
class SuggestionsChip;
class ThemeLabel;

struct MeetingRowActions {
    std::function<void()> open;
    std::function<void()> remove;
    std::function<void(bool)> hover;
    std::function<void()> suggestions;
};

class MeetingRow : public QAbstractButton {
  public:
    MeetingRow(MeetingRowActions actions, QWidget* parent = nullptr);

    void render(const MeetingRowInputs& inputs, const QString& startTime);
    const MeetingRowInputs& inputs() const { return inputs_; }
    // The context menu as it would open now; its owner deletes it.
    QMenu* makeMenu() const;
    SuggestionsChip* chip() const { return chip_; }
    PlaceLabel* place() const { return place_; }

    QSize sizeHint() const override { return {400, 44}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The title and the place's name share what the chip, the avatar and the time leave: the longer gives
    // way first.
    void sharePlace();
    MeetingRowActions actions_;
    MeetingRowInputs inputs_;
    SuggestionsChip* chip_;
    PlaceLabel* place_;
    Avatar* avatar_;
    ThemeLabel* time_;
    QWidget* trailing_;
};

// Lays the sections out as a column of fixed-height places and makes widgets only for the places near the
// scroll area's viewport (one viewport above and below it): a long list costs its visible rows, whatever its
// length. A render updates the rows that are made and whose inputs changed; the day grouping is worked out
// again only when the list's meetings, their starts or the system's time zone changed.
class MeetingSections : public QWidget {
  public:
    // A row's inputs from its meeting, as the page that lists them has them at the last render.
    using RowInputs = std::function<MeetingRowInputs(const Meeting&)>;
    struct Environment {
        std::function<feature::Date()> now;
        feature::Calendar calendar;
        feature::Locale locale;
        // Whether motion should be quiet; when empty, the desktop's wish.
        std::function<bool()> reducesMotion = {};
    };

    MeetingSections(MeetingListActions actions, Environment environment, QWidget* parent = nullptr);
    ~MeetingSections() override;

    // The rows read `rows`, kept until the next render (rows made while scrolling read it too). A shared
    // array: an unchanged one (one buffer) costs no regrouping.
    void render(RowInputs rows, const feature::IdentifiedArray<Meeting>& meetings, MeetingListFlags flags);
    void render(RowInputs rows, std::vector<Meeting> meetings, MeetingListFlags flags);
    // The meeting's row while it is made (near the viewport), else null.
    MeetingRow* row(const QUuid& meeting) const;
    // Where the meeting's row stands in this widget, made or not.
    std::optional<QRect> rowGeometry(const QUuid& meeting) const;
    // The rows made now, top to bottom.
    std::vector<MeetingRow*> madeRows() const;

    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A heading, a row or the gap between two days, at its place in the column.
    struct Place {
        enum class Kind { heading, row, gap };
        Kind kind = Kind::row;
        std::size_t section = 0;
        std::size_t meeting = 0;  // of a row: its place in the list
        int top = 0;
        int height = 0;
    };
    struct Made {
        MeetingRow* row = nullptr;
        QString time;
        bool rendered = false;
        unsigned seen = 0;
    };
    struct Heading {
        ThemeLabel* label = nullptr;
        std::string text;
        unsigned seen = 0;
    };
    // The list by place: the shared array or the owned vector.
    std::size_t meetingCount() const;
    const Meeting& meetingAt(std::size_t at) const;
    // Groups the list by day again unless its ids and starts are those of the last grouping, in the zone of
    // the last grouping.
    void regroupIfChanged();
    bool zoneChanged() const;
    void followZone();
    // Makes the widgets of the places in the window and retires the others; `refresh` renders the kept
    // rows from the fields too (after a state change), else only the new ones are rendered.
    void placeWidgets(bool refresh);
    void renderRow(Made& made, const Meeting& meeting);
    std::string headingText(std::size_t section, feature::Date day);
    void watchScrollArea();
    QRect window() const;

    MeetingListActions actions_;
    Environment environment_;
    MeetingListFlags flags_;
    RowInputs rowInputs_;
    std::optional<feature::IdentifiedArray<Meeting>> shared_;  // the list, when it is a shared array
    std::vector<Meeting> owned_;                               // else the list
    std::vector<std::pair<QUuid, double>> grouped_;            // the ids and starts of the last grouping
    bool isGrouped_ = false;
    std::string zone_;                      // the time zone of the last grouping
    double today_ = -1;                     // the start of the day the titles were made on
    std::map<double, std::string> titles_;  // by the start of their day
    KnownDays knownDays_;
    std::vector<Place> places_;
    std::vector<feature::Date> dayOf_;  // each section's day
    int headingHeight_ = 0;
    unsigned generation_ = 0;
    std::map<QUuid, Made> rows_;
    std::map<double, Heading> headings_;  // by the start of their day
    QPointer<QAbstractScrollArea> area_;
};
