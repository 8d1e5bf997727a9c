// The recording page: the meeting's start, the note's title, its place, the user's notes while the capture
// runs, and a floating bar with the microphone level, the running time, the transcript toggle, the
// microphone menu and the stop button; above the bar the live transcript as chat bubbles, and at the top
// the capture banners. It keeps nothing of its own: every value comes from the recording's state and every
// control sends one of its actions.
#pragma once

// moc cannot read the model's headers; it needs none of their types.
#ifndef Q_MOC_RUN
#include "Recording/RecordingFeature.hpp"
#endif

#ifndef Q_MOC_RUN
#include <feature/date.hpp>
#endif
#include <feature/qt/view_binding.hpp>
#include <feature/store.hpp>

#include <QAbstractListModel>
#include <QEasingCurve>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CaptureBanner;
class LiveTranscriptBanner;
class QLineEdit;
class QListView;
class MarkdownEditor;
class QGraphicsOpacityEffect;
class QTimer;
class QVariantAnimation;
class FolderChip;
class ThemeLabel;

using RecordingViewStore = feature::ViewStore<RecordingFeature::State, RecordingFeature::Action>;

// The rows of the transcript card: bubbles and resumption dividers, with the identifiers and accessibility
// values of each row.
class TranscriptRows : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Role {
        identifierRole = Qt::UserRole + 1,  // "transcriptLine.mic.12", "transcriptResumed"
        focusedRole,                        // the row is the focused line
        itemRole,                           // the TranscriptItem's id
    };

    // What a resumption divider reads as ("Resumed · 10:42 AM").
    using DividerLabel = std::function<QString(const ResumptionMarker&)>;

    explicit TranscriptRows(DividerLabel label, QObject* parent = nullptr)
        : QAbstractListModel(parent), label_(std::move(label)) {}

    // The rows of TranscriptItem::merged: keeps the rows that stay, inserts new ones in place, and resets
    // only when the order changed. The rows read the lines where the state keeps them, so a long meeting's
    // transcript is held once.
    void setRows(TranscriptLines lines, std::vector<ResumptionMarker> resumptions,
                 std::optional<QUuid> focused);
    // The line of a row, or null for a resumption divider.
    const TranscriptEntry* lineAt(int row) const;
    // The divider of a row, or null for a line.
    const ResumptionMarker* markerAt(int row) const;
    // The lines the rows read.
    const TranscriptLines& lines() const { return lines_; }
    // The row of the line with this id, or -1.
    int rowOf(const QUuid& line) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    QString dividerLabel(const ResumptionMarker& mark) const { return label_(mark); }

  private:
    DividerLabel label_;
    TranscriptLines lines_;
    std::vector<ResumptionMarker> markers_;  // by offset
    // Each row: a line's index in `lines_`, or for a divider -1 less its index in `markers_`.
    std::vector<std::int32_t> order_;
    std::optional<QUuid> focused_;
};

class RecordingView : public QWidget {
    Q_OBJECT
  public:
    // Where the page reads the day and time of the meeting's start.
    struct Environment {
        feature::Calendar calendar;
        feature::Locale locale;
        std::function<feature::Date()> now;
        // The card only fades, and faster.
        bool reduceMotion = false;
        static Environment current();
    };

    explicit RecordingView(RecordingViewStore store, Environment environment = Environment::current(),
                           QWidget* parent = nullptr);

    // The notes' side margin in an area this wide: the distance to the column's text, at most the room the
    // heading markers need.
    static int editorMargin(int areaWidth);
    // "######" in the semibold system font of 16, rounded up, plus 8; measured once.
    static int headingMarkerWidth();
    // The margin the notes have now.
    int notesMargin() const;
    // How the transcript card comes in and goes: a cubic curve with control points (0.2, 0) and (0, 1)
    // over 0.35 s, or with reduced motion ease-in-out over 0.15 s.
    static QEasingCurve cardCurve(bool reduceMotion);
    static int cardDuration(bool reduceMotion);

  protected:
    // The page colour of the appearance in effect, at every paint.
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    class Area;

    void buildHeader(QWidget* header);
    void buildBottom(QWidget* bottom);
    void bindAll();
    void send(RecordingFeature::Action action) const { store_.send(std::move(action)); }
    void moveCard(bool in, bool animated);
    // The eyebrow from the clock's date: "Today" turns "Yesterday" at midnight.
    void refreshEyebrow();
    void scheduleEyebrow();

    RecordingViewStore store_;
    Environment environment_;
    Area* area_ = nullptr;
    ThemeLabel* eyebrow_ = nullptr;
    QLineEdit* title_ = nullptr;
    FolderChip* chip_ = nullptr;
    QWidget* conflictHolder_ = nullptr;
    MarkdownEditor* notes_ = nullptr;
    CaptureBanner* captureBanner_ = nullptr;
    LiveTranscriptBanner* liveBanner_ = nullptr;
    QWidget* card_ = nullptr;
    QVariantAnimation* cardMotion_ = nullptr;
    QGraphicsOpacityEffect* cardFade_ = nullptr;
    QListView* list_ = nullptr;
    TranscriptRows* rows_ = nullptr;
    QWidget* listening_ = nullptr;
    QWidget* bar_ = nullptr;
    QTimer* eyebrowClock_ = nullptr;
    std::optional<std::optional<QUuid>> scrolledFocus_;
    bool cardShown_ = false;
    bool cardBound_ = false;
    bool followsBottom_ = true;
};
