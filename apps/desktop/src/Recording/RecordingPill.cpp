#include "Recording/RecordingPill.hpp"

#include "Base/Texts.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/Fonts.hpp"
#include "Design/PlainText.hpp"
#include "Design/ThemeLabel.hpp"

#include <QHBoxLayout>

RecordingPill::RecordingPill(std::function<void()> open, std::function<void()> stop, RunningTime::Now now,
                             QWidget* parent)
    : FloatingBar(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* openButton = new CapsuleButton(this);
    Accessibility::apply(openButton, AccessibilityID::recordingPill, Texts::tr("Open the recording"));
    auto* label = new QHBoxLayout(openButton);
    label->setContentsMargins(14, 0, 12, 0);
    label->setSpacing(10);
    bars_ = new LevelBars(openButton);
    label->addWidget(bars_, 0, Qt::AlignVCenter);
    title_ = new ThemeLabel(QString(), Theme::systemFont(13, QFont::Medium), Theme::ink, openButton);
    title_->setMaximumWidth(kTitleMaxWidth);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(title_, 0, Qt::AlignVCenter);
    QFont mono = Fonts::font(QStringLiteral("Geist Mono"), 12, QFont::Medium, Fonts::Fallback::mono);
    time_ = new RunningTime(mono, Theme::recordingRed, {}, std::move(now), openButton);
    label->addWidget(time_, 0, Qt::AlignVCenter);
    label->addWidget(makeGlyph(QStringLiteral("chevron.right"), 10, Theme::mutedInk, openButton), 0,
                     Qt::AlignVCenter);
    openButton->setFixedHeight(40);
    row->addWidget(openButton, 0, Qt::AlignVCenter);
    row->addWidget(makeCapsuleDivider(this), 0, Qt::AlignVCenter);

    CapsuleButton* stopButton = makeStopButton(this);
    Accessibility::apply(stopButton, AccessibilityID::recordingPillStop, Texts::tr("Stop"));
    row->addWidget(stopButton, 0, Qt::AlignVCenter);

    connect(openButton, &QAbstractButton::clicked, this, [open = std::move(open)] {
        if (open) open();
    });
    connect(stopButton, &QAbstractButton::clicked, this, [stop = std::move(stop)] {
        if (stop) stop();
    });
    connect(time_, &RunningTime::widthChanged, this, [this] { updateGeometry(); });
    render(Model{});
    title_->setText(shownTitle({}));
}

QString RecordingPill::shownTitle(const std::string& title) {
    return title.empty() ? Texts::tr("New note") : QString::fromStdString(title);
}

QString RecordingPill::titleText() const {
    return shownTitle(model_.title);
}

void RecordingPill::render(const Model& model) {
    bars_->setLevel(model.micLevel);
    // A level reading redraws only the meter: the title and the time are laid out again when they change.
    const bool sameText = rendered_ && model.title == model_.title && model.timerStart == model_.timerStart;
    model_ = model;
    rendered_ = true;
    if (sameText) return;
    time_->setStart(model.timerStart);
    // One line, cut at the end within 200 points.
    const QString shown = shownTitle(model.title);
    title_->setText(Elision::elided(title_->fontMetrics(), shown, kTitleMaxWidth));
    title_->setToolTip(PlainText::toolTip(shown));
    updateGeometry();
}
