// The menu-bar panel's content: the sign-in prompt, or the header (or the running recording's block) with
// the list button and the new-reminder and open buttons, the composer, the chosen list's groups, the recent
// meetings and the suggestions line; drawn on the panel's card. It renders the menu bar's state and the content
// the root side gives it, again after each batch that changed what they are made of, reusing its row widgets
// by reminder and meeting, and sends the panel's actions; the list button calls `pickList`. Rows
// and group titles fade in when they come and fade out where they stood when they go, a leaving row with its
// circle done, while the list closes up (only fades, and quicker, under reduced motion).
#pragma once

#include "MenuBar/PanelModel.hpp"

#include <feature/store.hpp>

#include <QAbstractButton>
#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPainter;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class DuePickerView;
class ReminderCircle;

// A small glyph in a 26-point square, dimmed while pressed.
class IconButton : public QAbstractButton {
  public:
    enum class Glyph { plus, openArrow };
    IconButton(Glyph glyph, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {26, 26}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Glyph glyph_;
};

namespace PanelGlyphs {
// Stroked with round caps and joins in their frames: the open arrow 12 by 12, the chevrons 8 by 5 and 5 by 8.
void paintOpenArrow(QPainter& painter, QPointF origin, const QColor& color);
void paintChevronDown(QPainter& painter, QPointF origin, const QColor& color);
void paintChevronRight(QPainter& painter, QPointF origin, const QColor& color);
}  // namespace PanelGlyphs

using MenuBarViewStore = feature::ViewStore<MenuBarFeature::State, MenuBarFeature::Action>;

// What the panel draws and where its actions go, given by the root side.
struct PanelInputs {
    // The panel's own feature: the chosen list, the composer and its picker, the hover; the panel's actions.
    MenuBarViewStore menuBar;
    // The running recording's block, which tops the panel while one runs, made by the host over its clock.
    std::function<QWidget*(std::function<feature::Date()> now)> recordingBlock;
    // What the root state gives the panel now.
    std::function<PanelContent(feature::Date now, const feature::Calendar&, const feature::Locale&)> content;
    // Calls back after each batch that changed the menu bar's state or what `content` is made of, as long as
    // the observation is held.
    std::function<feature::Observation(std::function<void()>)> observe;
};

// Enters send the target; a leave clears the hover only while it is still this target.
void sendPanelHover(const MenuBarViewStore& store, const MenuBarHover& target, bool inside);

class PanelFlight;
class PanelRowView;
class PanelMeetingRowView;

class MenuBarPanelView : public QWidget {
  public:
    static constexpr int kWidth = 340;

    MenuBarPanelView(PanelInputs inputs, std::function<void()> pickList, PanelEnvironment environment,
                     QWidget* parent = nullptr);
    ~MenuBarPanelView() override;

    // The greatest height of the reminders' scrolling list; 420 until the controller lowers it.
    void setScrollLimit(qreal limit);
    qreal scrollLimit() const { return scrollLimit_; }
    // Called on the next turn after the content's preferred size changed.
    std::function<void()> resized;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Snapshot;
    void render();
    void renderSignedOut(const Snapshot& s);
    void renderTop(const Snapshot& s);
    void renderComposer(const Snapshot& s);
    void renderGroups(const Snapshot& s);
    void renderMeetings(const Snapshot& s);
    void renderSuggestions(const Snapshot& s);
    void updateScrollHeight();

    PanelInputs inputs_;
    std::function<void()> pickList_;
    PanelEnvironment environment_;
    qreal scrollLimit_ = 420;
    bool resizePending_ = false;
    QVBoxLayout* layout_;

    // Each block, made when first shown and kept while its kind stays.
    QWidget* signedOut_ = nullptr;
    QLabel* signedOutDate_ = nullptr;
    QWidget* top_ = nullptr;
    std::optional<bool> topForRecording_;
    QLabel* headerDate_ = nullptr;
    QAbstractButton* listButton_ = nullptr;
    QLabel* listTitle_ = nullptr;
    QLabel* listCount_ = nullptr;
    QWidget* recording_ = nullptr;
    QVBoxLayout* composerSlot_ = nullptr;
    QWidget* composer_ = nullptr;
    QLineEdit* composerField_ = nullptr;
    std::array<QAbstractButton*, 3> chips_{};
    QLabel* hint_ = nullptr;
    QPointer<QWidget> popover_;
    DuePickerView* picker_ = nullptr;
    bool closingPopover_ = false;
    QScrollArea* scroll_ = nullptr;
    QWidget* groupsBox_ = nullptr;
    QVBoxLayout* groupsLayout_ = nullptr;
    QWidget* empty_ = nullptr;
    std::map<std::string, QLabel*> groupTitles_;
    std::map<QUuid, PanelRowView*> rows_;
    // Rows and titles on their way out, fading where they stood; they take no input.
    std::vector<QPointer<QWidget>> leaving_;
    // Pictures of rows and titles moving to their new place in the order.
    std::vector<QPointer<PanelFlight>> flights_;
    QWidget* meetings_ = nullptr;
    QVBoxLayout* meetingsLayout_ = nullptr;
    std::map<QUuid, PanelMeetingRowView*> meetingRows_;
    QAbstractButton* suggestions_ = nullptr;
    QLabel* suggestionsText_ = nullptr;

    std::unique_ptr<Snapshot> last_;
    feature::Observation observation_;
};
