#include "Recording/RecordingViewParts.hpp"

#include "Base/Texts.hpp"

#include "Design/Icons.hpp"
#include "Design/TextWidth.hpp"
#include "Design/ThemeBinding.hpp"
#include "Shared/TranscriptItem.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace RecordingParts {

QString elapsedText(double seconds) {
    return QString::fromStdString(transcriptTimestamp(seconds));
}

feature::Date timerStart(const RecordingFeature::State& state) {
    return state.timerStart();
}

}  // namespace RecordingParts

namespace {

constexpr std::array<qreal, 4> kWeights = {0.6, 1.0, 0.8, 0.5};

}  // namespace

LevelBars::LevelBars(QWidget* parent) : QWidget(parent) {
    setFixedSize(18, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName({});
    step_ = 0.25 / devicePixelRatioF();
}

void LevelBars::setLevel(float level) {
    // Repainted only when a bar moves by a visible step (a quarter of a device pixel): a level that
    // wavers in its last digits, as a steady sound's does from window to window, draws nothing new.
    bool moved = false;
    for (int i = 0; i < 4; ++i)
        moved = moved || std::abs(barHeight(level, i) - barHeight(level_, i)) >= step_;
    if (!moved && (level == 0) == (level_ == 0)) return;
    level_ = level;
    update();
}

qreal LevelBars::barHeight(float level, int i) {
    return 4 + static_cast<qreal>(level) * 12 * kWeights[static_cast<std::size_t>(i)];
}

void LevelBars::paintEvent(QPaintEvent*) {
    // The step follows the screen the bars were last drawn on: asking for the ratio at each reading costs a
    // walk to the screen, twenty times a second.
    step_ = 0.25 / devicePixelRatioF();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = Theme::indigo.color();
    for (int i = 0; i < 4; ++i) {
        const qreal h = barHeight(level_, i);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(i * 5.0, (height() - h) / 2, 3, h), 1.5, 1.5);
        painter.fillPath(bar, fill);
    }
}

RunningTime::RunningTime(const QFont& font, const Theme::ThemeColor& color, QString prefix, Now now,
                         QWidget* parent)
    : QLabel(parent),
      color_(color),
      prefix_(std::move(prefix)),
      now_(now ? std::move(now) : Now([] { return feature::Date::now(); })),
      timer_(new QTimer(this)) {
    setFont(font);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ThemeBinding::color(this, QPalette::WindowText, color_);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &RunningTime::refresh);
    timer_->start();
    refresh();
}

void RunningTime::setStart(feature::Date start) {
    if (start == start_) return;
    start_ = start;
    refresh();
}

void RunningTime::refresh() {
    const QString shown = prefix_ + RecordingParts::elapsedText(now_().timeIntervalSince(start_));
    if (shown == text()) return;
    const int before = TextWidth::of(font(), text());
    setText(shown);
    if (TextWidth::of(font(), shown) != before) emit widthChanged();
}

void RunningTime::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        QPalette palette = this->palette();
        if (palette.color(QPalette::WindowText) != color_.color()) {
            palette.setColor(QPalette::WindowText, color_.color());
            setPalette(palette);
        }
    }
    QLabel::changeEvent(event);
}

CapsuleButton::CapsuleButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CapsuleButton::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize(40, 40);
}

void CapsuleButton::paintEvent(QPaintEvent*) {
    if (!isDown()) return;
    QPainter painter(this);
    QColor pressed = Theme::ink.color();
    pressed.setAlphaF(0.06);
    painter.fillRect(rect(), pressed);
}

namespace {

class Glyph : public QWidget {
  public:
    Glyph(QString name, qreal side, const Theme::ThemeColor& color, QWidget* parent)
        : QWidget(parent), name_(std::move(name)), side_(side), color_(color) {
        setFixedSize(static_cast<int>(std::ceil(side)), static_cast<int>(std::ceil(side)));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Icons::paint(painter, QRectF(0, 0, side_, side_), name_, color_.color());
    }

  private:
    QString name_;
    qreal side_;
    Theme::ThemeColor color_;
};

}  // namespace

CapsuleButton* makeStopButton(QWidget* parent) {
    auto* stop = new CapsuleButton(parent);
    auto* row = new QHBoxLayout(stop);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(5);
    row->addWidget(new Glyph(QStringLiteral("stop.fill"), 11, Theme::ink, stop), 0, Qt::AlignVCenter);
    auto* title = new QLabel(Texts::tr("Stop"), stop);
    title->setFont(Theme::systemFont(13, QFont::Medium));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    ThemeBinding::color(title, QPalette::WindowText, Theme::ink);
    row->addWidget(title, 0, Qt::AlignVCenter);
    stop->setFixedHeight(40);
    stop->setText(Texts::tr("Stop"));
    return stop;
}

QWidget* makeCapsuleDivider(QWidget* parent) {
    class Divider : public QWidget {
      public:
        explicit Divider(QWidget* parent) : QWidget(parent) { setFixedSize(1, 18); }

      protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Theme::hairline.color()); }
    };
    return new Divider(parent);
}

QWidget* makeGlyph(const QString& name, qreal side, const Theme::ThemeColor& color, QWidget* parent) {
    return new Glyph(name, side, color, parent);
}
