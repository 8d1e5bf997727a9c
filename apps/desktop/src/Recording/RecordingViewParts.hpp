// The small pieces that the recording page's bar, the pill and the marker share: the four level bars, the
// self-updating running time, the plain buttons of the floating bar they sit on, and the instant the time
// counts from.
#pragma once

#include "Design/FloatingBar.hpp"
#include "Design/Theme.hpp"
// moc cannot read the model's headers; it needs none of their types.
#ifndef Q_MOC_RUN
#include "Recording/RecordingFeature.hpp"
#endif

#ifndef Q_MOC_RUN
#include <feature/date.hpp>
#endif

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <array>
#include <functional>

class QTimer;

namespace RecordingParts {

// "0:05", "12:34", from an hour on "1:02:03"; a negative elapsed time shows "0:00".
QString elapsedText(double seconds);
// The instant every timer of a recording counts from: its start, or after a resume the resume instant
// minus the audio recorded before it (whole milliseconds).
feature::Date timerStart(const RecordingFeature::State& state);

}  // namespace RecordingParts

// Four capsules whose heights follow a level from 0 to 1: 4 + level × 12 × weight, with the weights 0.6, 1,
// 0.8 and 0.5. Hidden from accessibility.
class LevelBars : public QWidget {
    Q_OBJECT
  public:
    explicit LevelBars(QWidget* parent = nullptr);

    void setLevel(float level);
    // The level drawn: a new one that would move no bar visibly leaves it as it is.
    float level() const { return level_; }
    // Bar i's height at a level.
    static qreal barHeight(float level, int i);

    QSize sizeHint() const override { return {18, 16}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    float level_ = 0;
    qreal step_ = 0.25;  // a quarter of a device pixel, in points
};

// The time elapsed since an instant, redrawn once a second by a timer of its own; no action, no state.
class RunningTime : public QLabel {
    Q_OBJECT
  public:
    using Now = std::function<feature::Date()>;

    // `prefix` stands before the time ("RECORDING · "); the clock is the wall clock unless given.
    RunningTime(const QFont& font, const Theme::ThemeColor& color, QString prefix = {}, Now now = {},
                QWidget* parent = nullptr);

    void setStart(feature::Date start);
    feature::Date start() const { return start_; }
    void refresh();

  signals:
    // The text's width changed (a digit more).
    void widthChanged();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    Theme::ThemeColor color_;
    QString prefix_;
    Now now_;
    feature::Date start_;
    QTimer* timer_;
};

// A plain button of the capsule: its own children are its label, the whole rectangle takes clicks.
class CapsuleButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit CapsuleButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The capsule's stop button: the "stop.fill" symbol and "Stop", system 13 medium, 14 points each side.
CapsuleButton* makeStopButton(QWidget* parent);
// A thin vertical line 18 points tall in the hairline colour.
QWidget* makeCapsuleDivider(QWidget* parent);
// A symbol of the icon set, `side` points square, that lets clicks through.
QWidget* makeGlyph(const QString& name, qreal side, const Theme::ThemeColor& color, QWidget* parent);
