// The notes of a page grouped by day: a heading per day and one row per meeting, rows kept by meeting id
// between renders so the pointer's place survives. A row opens its note on a click, offers "Open note" and,
// when allowed, "Delete note…" on a secondary click, reports the pointer entering and leaving, and shows a
// suggestions chip (a button of its own before the place label) from one suggestion up. The highlight is the
// root's hovered meeting, never the row's own.
#pragma once

#include "Home/HomeModel.hpp"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <memory>

class Avatar;
class KeyedRows;
class PlaceLabel;
class QMenu;
class QVBoxLayout;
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
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    MeetingRowActions actions_;
    MeetingRowInputs inputs_;
    SuggestionsChip* chip_;
    PlaceLabel* place_;
    Avatar* avatar_;
    ThemeLabel* time_;
    QWidget* trailing_;
};

class MeetingSections : public QWidget {
  public:
    using Send = std::function<void(AppFeature::Action)>;
    struct Environment {
        std::function<feature::Date()> now;
        feature::Calendar calendar;
        feature::Locale locale;
    };

    MeetingSections(Send send, Environment environment, QWidget* parent = nullptr);
    ~MeetingSections() override;

    void render(const RootState& state, const std::vector<Meeting>& meetings, MeetingListFlags flags);
    MeetingRow* row(const QUuid& meeting) const;

  private:
    Send send_;
    Environment environment_;
    QVBoxLayout* layout_;
    std::unique_ptr<KeyedRows> rows_;
};
