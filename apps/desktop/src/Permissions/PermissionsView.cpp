#include "Permissions/PermissionsView.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/BackButton.hpp"
#include "Design/BackKeys.hpp"
#include "Design/BesideOrBelow.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/Icons.hpp"
#include "Design/PageBar.hpp"
#include "Design/ShownOpacityEffect.hpp"
#include "Design/Spinner.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TypingFocus.hpp"
#include "Permissions/OnboardingParts.hpp"
#include "Permissions/PermissionsSteps.hpp"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using client_core::AudioChannel;
using Feature = PermissionsFeature;

struct ChannelText {
    const char* title;
    const char* description;
    const char* symbol;
    const char* suffix;
};

ChannelText channelText(AudioChannel channel) {
    if (channel == AudioChannel::Mic)
        return {QT_TRANSLATE_NOOP("Pelmoset", "Microphone"),
                QT_TRANSLATE_NOOP("Pelmoset", "To transcribe what you say."), "mic", "mic"};
    return {QT_TRANSLATE_NOOP("Pelmoset", "App audio"),
            QT_TRANSLATE_NOOP("Pelmoset", "To transcribe who's on the other side: Zoom, Meet, Teams, Slack."),
            "speaker.wave.2", "system"};
}

QString channelId(AccessibilityID id, AudioChannel channel) {
    return Accessibility::text(id) + QLatin1Char('.') + QLatin1String(channelText(channel).suffix);
}

const QString& tagline() {
    static const QString text =
        Texts::tr("pelmoset records your microphone and the meeting app's audio, right from the computer.");
    return text;
}

// The list's rounded panel with its hairline.
class ListPanel : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath panel;
        panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(panel, Theme::surface.color());
        painter.setPen(QPen(Theme::hairline.color(), 1));
        painter.drawPath(panel);
    }
};

// The channel's symbol in accent on its tinted square.
class ChannelIcon : public QWidget {
  public:
    ChannelIcon(QString symbol, QWidget* parent) : QWidget(parent), symbol_(std::move(symbol)) {
        setFixedSize(32, 32);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(square, Theme::accentTint.color());
        Icons::paint(painter, QRectF(9, 9, 14, 14), symbol_, Theme::accent.color());
    }

  private:
    QString symbol_;
};

// "Allowed" after a check mark, in the success colour.
QWidget* allowedLabel(AudioChannel channel) {
    auto* label = new QWidget;
    auto* layout = new QHBoxLayout(label);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* check = new QLabel;
    ThemeBinding::follow(check, [check] {
        check->setPixmap(Icons::pixmap(QStringLiteral("checkmark"), 12, Theme::success.color()));
    });
    layout->addWidget(check);
    layout->addWidget(
        new ThemeLabel(Texts::tr("Allowed"), Theme::systemFont(13, QFont::Medium), Theme::success));
    Accessibility::apply(label, channelId(AccessibilityID::permissionsStatus, channel), Texts::tr("Allowed"));
    return label;
}

QPushButton* plainButton(const QString& text, int size, const Theme::ThemeColor& color,
                         QFont::Weight weight) {
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    button->setFont(Theme::systemFont(size, weight));
    ThemeBinding::styleSheet(button, [color] {
        return QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
            .arg(color.color().name());
    });
    return button;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    ThemeBinding::color(line, QPalette::Window, Theme::hairline);
    return line;
}

}  // namespace

PermissionsView::PermissionsView(const PermissionsFeature::State& state, Send send, bool reduceMotion,
                                 QWidget* parent)
    : QWidget(parent), send_(std::move(send)), reduceMotion_(reduceMotion), context_(state.context) {
    rows_[0].channel = AudioChannel::Mic;
    rows_[1].channel = AudioChannel::System;
    setObjectName(QStringLiteral("PermissionsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* face = context_ == Feature::Context::firstAccess ? makeFirstAccess() : makeSettings();
    Accessibility::apply(face, AccessibilityID::permissionsScreen);
    layout->addWidget(face);
    render(state);
}

QWidget* PermissionsView::makeFirstAccess() {
    auto* page = new QWidget;
    QVBoxLayout* column = centredColumn(page, 380, 28);

    auto* header = new QVBoxLayout;
    header->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    auto* step = ThemeLabel::eyebrow(Texts::tr("Step 2 of 2").toUpper(), Theme::inkSecondary);
    step->setAlignment(Qt::AlignCenter);
    titles->addWidget(step);
    auto* title = new ThemeLabel(Texts::tr("Computer permissions"), Theme::titleFont(), Theme::ink);
    title->setAlignment(Qt::AlignCenter);
    // One long compound in some languages: it breaks rather than run past the column's edges.
    title->setBreaksLongWords(true);
    titles->addWidget(title);
    header->addLayout(titles);
    auto* line = new ThemeLabel(tagline(), Theme::systemFont(14), Theme::inkSecondary);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    header->addWidget(line);
    column->addLayout(header);

    column->addWidget(makeList(page));

    auto* footer = new QVBoxLayout;
    footer->setSpacing(14);
    auto* reason = new ThemeLabel(QString::fromStdString(PermissionsSteps::startReasonText()),
                                  Theme::systemFont(12), Theme::inkSecondary);
    reason->setAlignment(Qt::AlignCenter);
    reason->setWordWrap(true);
    Accessibility::apply(reason, AccessibilityID::permissionsStartReason);
    startReason_ = reason;
    footer->addWidget(reason);
    start_ =
        new StyledButton(Texts::tr("Start"), ButtonStyle::filledStyle(), AccessibilityID::permissionsStart);
    start_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(start_, &QAbstractButton::clicked, this, [this] { send_(Feature::StartTapped{}); });
    footer->addWidget(start_);
    auto* later = plainButton(Texts::tr("Do this later"), 13, Theme::inkSecondary, QFont::Normal);
    Accessibility::apply(later, AccessibilityID::permissionsLater, Texts::tr("Do this later"));
    connect(later, &QAbstractButton::clicked, this, [this] { send_(Feature::LaterTapped{}); });
    later_ = later;
    footer->addWidget(later, 0, Qt::AlignHCenter);
    column->addLayout(footer);
    return page;
}

QWidget* PermissionsView::makeSettings() {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    ThemeBinding::color(page, QPalette::Window, Theme::page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new PageBar;
    bar->addBack([this] { send_(Feature::BackTapped{}); })->setAccessibleName(Texts::tr("Back"));
    BackKeys::install(this, Qt::WindowShortcut, [this] { send_(Feature::BackTapped{}); });
    layout->addWidget(bar);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* document = new DocumentColumn;
    document->setContentsMargins(0, 12, 0, 32);
    document->addWidget(ThemeLabel::eyebrow(Texts::tr("Settings").toUpper(), Theme::inkSecondary));
    QFont titleFont = Theme::titleFont();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.36);
    auto* title = new ThemeLabel(Texts::tr("Computer permissions"), titleFont, Theme::ink);
    title->setBreaksLongWords(true);
    document->addWidget(title);
    auto* line = new ThemeLabel(tagline(), Theme::systemFont(13), Theme::inkSecondary);
    line->setWordWrap(true);
    line->setContentsMargins(0, 0, 0, 8);
    document->addWidget(line);
    document->addWidget(makeList(document));
    scroll->setWidget(document);
    layout->addWidget(scroll, 1);
    return page;
}

QWidget* PermissionsView::makeList(QWidget* parent) {
    auto* list = new ListPanel(parent);
    auto* stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (i > 0) stack->addWidget(divider());
        stack->addWidget(makeRow(rows_[i], list));
    }
    return list;
}

QWidget* PermissionsView::makeRow(Row& row, QWidget* parent) {
    const ChannelText text = channelText(row.channel);
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);

    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    line->addWidget(new ChannelIcon(QString::fromLatin1(text.symbol), widget), 0, Qt::AlignVCenter);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* title = new ThemeLabel(Texts::tr(text.title), Theme::systemFont(14, QFont::Medium), Theme::ink);
    title->setWordWrap(true);
    words->addWidget(title);
    row.description = Texts::tr(text.description);
    row.subtitle = new ThemeLabel(row.description, Theme::systemFont(12), Theme::inkSecondary);
    row.subtitle->setWordWrap(true);
    words->addWidget(row.subtitle);

    row.control = new QStackedWidget(widget);
    row.control->addWidget(allowedLabel(row.channel));
    auto* openSettings = plainButton(Texts::tr("Open Settings"), 13, Theme::accent, QFont::Medium);
    Accessibility::apply(openSettings, channelId(AccessibilityID::permissionsOpenSettings, row.channel),
                         Texts::tr("Open Settings"));
    connect(openSettings, &QAbstractButton::clicked, this,
            [this, channel = row.channel] { send_(Feature::OpenSettingsTapped{channel}); });
    row.control->addWidget(openSettings);
    //: A button: grant the application access to this audio.
    row.allow = new StyledButton(Texts::tr("Allow"), ButtonStyle::outlinedStyle());
    Accessibility::apply(row.allow, channelId(AccessibilityID::permissionsAllow, row.channel),
                         Texts::tr("Allow"));
    auto* inButton = new QHBoxLayout(row.allow);
    inButton->setContentsMargins(0, 0, 0, 0);
    row.spinner = new Spinner(14, Theme::inkSecondary);
    inButton->addWidget(row.spinner, 0, Qt::AlignCenter);
    connect(row.allow, &QAbstractButton::clicked, this,
            [this, channel = row.channel] { send_(Feature::AllowTapped{channel}); });
    row.control->addWidget(row.allow);
    row.control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A longer translation of the control moves it under the words rather than squeeze them.
    line->addLayout(new BesideOrBelow(words, row.control, 12), 1);
    layout->addLayout(line);

    row.error = new ThemeLabel(QString(), Theme::systemFont(12), Theme::danger);
    row.error->setWordWrap(true);
    Accessibility::apply(row.error, channelId(AccessibilityID::permissionsError, row.channel));
    layout->addWidget(row.error);
    return widget;
}

void PermissionsView::render(const PermissionsFeature::State& state) {
    // A control that goes (an "Allow" pressed, replaced by its spinner, then by "Allowed") hands the keyboard
    // to the one after it.
    QWidget* focus = QApplication::focusWidget();
    const QPointer<QWidget> had = focus && isAncestorOf(focus) ? focus : nullptr;
    for (Row& row : rows_) {
        const auto found = state.statuses.find(row.channel);
        const std::optional<PermissionStatus> status =
            found == state.statuses.end() ? std::nullopt : std::optional(found->second);
        const bool requesting = state.requesting.contains(row.channel);
        row.subtitle->setText(status == PermissionStatus::denied
                                  ? QString::fromStdString(PermissionsSteps::deniedText())
                                  : row.description);
        const int page = status == PermissionStatus::granted ? 0 : status == PermissionStatus::denied ? 1 : 2;
        if (row.control->currentIndex() != page) {
            row.control->setCurrentIndex(page);
            fade(row.control->currentWidget());
        }
        row.control->setFixedSize(row.control->currentWidget()->sizeHint());
        const bool wasRequesting = row.spinner->isVisibleTo(row.allow);
        row.allow->setText(requesting ? QString() : Texts::tr("Allow"));
        row.allow->setEnabled(!requesting);
        row.spinner->setVisible(requesting);
        if (requesting != wasRequesting) fade(row.allow);
        const auto error = state.errors.find(row.channel);
        const bool hadError = row.error->isVisibleTo(this);
        row.error->setVisible(error != state.errors.end());
        row.error->setText(error != state.errors.end() ? QString::fromStdString(error->second) : QString());
        if (!hadError && error != state.errors.end()) fade(row.error);
    }
    if (start_) {
        const bool ready = PermissionsSteps::allGranted(state);
        startReason_->setVisible(!ready);
        later_->setVisible(!ready);
        start_->setEnabled(ready);
    }
    if (had && (!had->isVisible() || !had->isEnabled()))
        if (QWidget* next = TypingFocus::successor(this, had)) next->setFocus(Qt::OtherFocusReason);
}

void PermissionsView::fade(QWidget* widget) {
    if (!isVisible()) return;
    auto* effect = new ShownOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(motionMilliseconds(reduceMotion_));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(reduceMotion_ ? QEasingCurve::InOutQuad : QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, widget,
            [widget] { widget->setGraphicsEffect(nullptr); });
    animation->start();
}

void PermissionsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (send_) send_(Feature::Task{});
}
