#include "Recording/RecordingPanelBlock.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/BarButton.hpp"
#include "Design/PelmosetMark.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Recording/MicrophoneMenu.hpp"

#include <feature/qt/view_binding.hpp>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// "2:32", or "1:02:03" once an hour has passed.
QString elapsedText(double seconds) {
    const long total = std::max(0L, static_cast<long>(seconds));
    const long h = total / 3600, m = (total / 60) % 60, s = total % 60;
    if (h > 0) return QString::asprintf("%ld:%02ld:%02ld", h, m, s);
    return QString::asprintf("%ld:%02ld", m, s);
}

}  // namespace

RecordingPanelBlock::RecordingPanelBlock(const RecordingViewStore& store, std::function<feature::Date()> now,
                                         QWidget* parent)
    : QWidget(parent), store_(store), now_(std::move(now)) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->setContentsMargins(14, 14, 14, 14);
    auto* header = new QWidget;
    auto* h = new QHBoxLayout(header);
    h->setSpacing(8);
    h->setContentsMargins({});
    auto* mark = new PelmosetMark;
    mark->setFixedSize(18, 18);
    h->addWidget(mark);
    h->addWidget(ThemeLabel::eyebrow(Texts::tr("Recording"), Theme::inkSecondary));
    h->addStretch(1);
    QFont mono = Theme::eyebrowFont();
    mono.setCapitalization(QFont::MixedCase);
    mono.setPixelSize(12);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 1.44);
    elapsed_ = new ThemeLabel("0:00", mono, Theme::recordingRed);
    h->addWidget(elapsed_);
    column->addWidget(header);
    title_ = new ThemeLabel("", Theme::systemFont(15, QFont::DemiBold), Theme::ink);
    title_->setWordWrap(true);
    title_->setMaximumHeight(QFontMetrics(title_->font()).lineSpacing() * 2 + 2);
    column->addWidget(title_);
    column->addWidget(MicrophoneMenu::over<RecordingFeature>(store_, true));
    auto* buttons = new QWidget;
    auto* b = new QHBoxLayout(buttons);
    b->setSpacing(8);
    b->setContentsMargins({});
    auto* open = new BarButton(Texts::tr("Open note"), BarButton::Style::outlined, BarButton::Glyph::none,
                               AccessibilityID::menuBarOpen);
    auto* stop = new BarButton(Texts::tr("Stop"), BarButton::Style::quiet, BarButton::Glyph::stopSquare,
                               AccessibilityID::menuBarStop);
    connect(open, &QAbstractButton::clicked, this, [this] { store_.send(RecordingFeature::OpenTapped{}); });
    connect(stop, &QAbstractButton::clicked, this, [this] { store_.send(RecordingFeature::StopTapped{}); });
    b->addWidget(open, 1);
    b->addWidget(stop, 1);
    column->addWidget(buttons);
    feature::qt::bind(this, store_, [this](feature::qt::Reader<RecordingFeature::State>& read) {
        const std::string& title = read(&RecordingFeature::State::title);
        read(&RecordingFeature::State::startedAt);
        read(&RecordingFeature::State::resumed);
        title_->setText(title.empty() ? Texts::tr("New note") : QString::fromStdString(title));
        tick();
    });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { tick(); });
    timer->start(1000);
}

void RecordingPanelBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), Theme::hairline.color());
}

void RecordingPanelBlock::tick() {
    if (const RecordingFeature::State* s = store_.state())
        elapsed_->setText(elapsedText(now_().timeIntervalSince(s->timerStart())));
}
