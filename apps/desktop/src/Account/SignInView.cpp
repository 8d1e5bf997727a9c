#include "Account/SignInView.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/ButtonStyle.hpp"
#include "Design/Lockup.hpp"
#include "Design/PageStack.hpp"
#include "Design/ShownOpacityEffect.hpp"
#include "Design/Spinner.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TornEdge.hpp"

#include <feature/qt/view_binding.hpp>

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <variant>

namespace {

using Feature = SignInFeature;
using Phase = Feature::State::Phase;

constexpr int kColumnWidth = 340;
constexpr int kBandHeight = 210;
// The lowest band that still holds the lockup above its torn edge.
constexpr int kMinBandHeight = 140;
// The room between the band and the heading, in a window tall enough; the band shrinks before it is less
// than the least.
constexpr int kRoomAbove = 80;
constexpr int kLeastRoomAbove = 16;
constexpr int kTornEdgeHeight = 40;

// The brand band; its bottom edge is torn paper in the page colour, one point lower so no seam shows.
class Band : public QWidget {
  public:
    explicit Band(QWidget* parent) : QWidget(parent) {
        setFixedHeight(kBandHeight);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 20);
        layout->addWidget(new Lockup(this), 0, Qt::AlignCenter);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Theme::brand.color());
        const QRectF edge(0, height() - kTornEdgeHeight + 1, width(), kTornEdgeHeight);
        painter.fillPath(TornEdge{}.path(edge), Theme::page.color());
    }
};

// A rounded fill behind its content: the error box and the waiting box.
class Card : public QWidget {
  public:
    Card(Theme::ThemeColor fill, qreal fillOpacity, std::optional<Theme::ThemeColor> border, qreal radius,
         QWidget* parent)
        : QWidget(parent), fill_(fill), opacity_(fillOpacity), border_(border), radius_(radius) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = fill_.color();
        color.setAlphaF(opacity_);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, radius_, radius_);
        painter.fillPath(shape, color);
        if (border_) painter.strokePath(shape, QPen(border_->color(), 1));
    }

  private:
    Theme::ThemeColor fill_;
    qreal opacity_;
    std::optional<Theme::ThemeColor> border_;
    qreal radius_;
};

ThemeLabel* wrapping(const QString& text, const QFont& font, const Theme::ThemeColor& color, QWidget* parent,
                     Qt::Alignment alignment = Qt::AlignHCenter);

// The spinner beside its text; a text longer than the column wraps beside it, the spinner level with its
// first line.
QWidget* progressLine(const QString& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QFont font = Theme::systemFont(13);
    auto* spinner = new Spinner(16, line);
    auto* spinnerBox = new QVBoxLayout;
    spinnerBox->setContentsMargins(0, std::max(0, (QFontMetrics(font).height() - spinner->height()) / 2), 0,
                                   0);
    spinnerBox->addWidget(spinner);
    spinnerBox->addStretch(1);
    row->addLayout(spinnerBox);
    auto* label = wrapping(text, font, Theme::inkSecondary, line, Qt::AlignLeft | Qt::AlignTop);
    label->setObjectName(QStringLiteral("progressText"));
    row->addWidget(label, 1);
    return line;
}

// A wrapped text that never gets less height than its lines need at its width, however short the window.
class WrappingLabel : public ThemeLabel {
  public:
    using ThemeLabel::ThemeLabel;

  protected:
    // Only at a width its layout gave it: a hidden page's labels keep a stale width (a grab still sends
    // them its resize), and a stacked widget takes every page's minimum, so lines counted there would hold
    // the whole form taller than it is.
    void resizeEvent(QResizeEvent* event) override {
        ThemeLabel::resizeEvent(event);
        if (isVisible()) holdLines();
    }
    void showEvent(QShowEvent* event) override {
        ThemeLabel::showEvent(event);
        holdLines();
    }

  private:
    void holdLines() {
        const int needed = heightForWidth(width());
        if (needed > 0 && needed != minimumHeight()) setMinimumHeight(needed);
    }
};

ThemeLabel* wrapping(const QString& text, const QFont& font, const Theme::ThemeColor& color, QWidget* parent,
                     Qt::Alignment alignment) {
    auto* label = new WrappingLabel(text, font, color, parent);
    // An address or a name longer than the column breaks where it must, not past the column's edge.
    label->setBreaksLongWords(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    return label;
}

QWidget* heading(ThemeLabel* title, ThemeLabel* subtitle, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    title->setParent(box);
    subtitle->setParent(box);
    column->addWidget(title);
    column->addWidget(subtitle);
    return box;
}

QVBoxLayout* stack(QWidget* parent, int spacing) {
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

StyledButton* wide(StyledButton* button) {
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

enum Block { browserBlock, waitingBlock, confirmBlock };

}  // namespace

SignInView::Motion SignInView::motion(bool reduceMotion) {
    if (reduceMotion) return {150, QEasingCurve::InOutQuad};
    return {300, QEasingCurve::OutCubic};
}

SignInView::SignInView(Store store, bool reduceMotion, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), reduceMotion_(reduceMotion) {
    setObjectName(QStringLiteral("SignInView"));
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    band_ = new Band(this);
    window->addWidget(band_);

    // Below the band the form scrolls when the window is too short for it; the room above the form gives way
    // first.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* below = new QWidget;
    form_ = below;
    auto* belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(0, 0, 0, 0);
    belowLayout->setSpacing(0);
    above_ = new QSpacerItem(0, kRoomAbove, QSizePolicy::Minimum, QSizePolicy::Fixed);
    belowLayout->addItem(above_);
    auto* form = new QWidget(below);
    column_ = form;
    auto* centring = new QHBoxLayout(form);
    centring->setContentsMargins(32, 0, 32, 32);
    auto* columnWidget = new QWidget(form);
    columnWidget->setFixedWidth(kColumnWidth);
    centring->addStretch(1);
    centring->addWidget(columnWidget);
    centring->addStretch(1);
    QVBoxLayout* column = stack(columnWidget, 28);
    belowLayout->addWidget(form);
    belowLayout->addStretch(1);
    scroll->setWidget(below);
    // The view's own colour shows through; the scroll area would paint the palette's.
    scroll->viewport()->setAutoFillBackground(false);
    below->setAutoFillBackground(false);
    window->addWidget(scroll, 1);

    // The two headings: the sign-in's, and the confirmation of a link's code.
    headings_ = new PageStack(columnWidget);
    const QFont subtitleFont = Theme::systemFont(14);
    headings_->addWidget(
        heading(wrapping(Texts::tr("Sign in to pelmoset"), Theme::titleFont(), Theme::ink, nullptr),
                wrapping(Texts::tr("Your notes stay in your account and open on any computer."), subtitleFont,
                         Theme::inkSecondary, nullptr),
                headings_));
    confirmTitle_ = wrapping({}, Theme::titleFont(), Theme::ink, nullptr);
    confirmSubtitle_ = wrapping({}, subtitleFont, Theme::inkSecondary, nullptr);
    QWidget* confirmation = heading(confirmTitle_, confirmSubtitle_, headings_);
    Accessibility::apply(confirmation, AccessibilityID::signInConfirmation);
    headings_->addWidget(confirmation);
    column->addWidget(headings_);

    blocks_ = new PageStack(columnWidget);
    column->addWidget(blocks_);

    // Idle and finishing: the error, the browser button, then the provider line or the progress and Cancel.
    auto* browserPage = new QWidget(blocks_);
    QVBoxLayout* browserColumn = stack(browserPage, 12);
    errorBox_ = new Card(Theme::danger, 0.10, std::nullopt, 8, browserPage);
    Accessibility::apply(errorBox_, AccessibilityID::signInError);
    auto* errorPadding = new QVBoxLayout(errorBox_);
    errorPadding->setContentsMargins(12, 12, 12, 12);
    errorText_ = wrapping({}, Theme::systemFont(13), Theme::danger, errorBox_, Qt::AlignLeft);
    errorPadding->addWidget(errorText_);
    browserColumn->addWidget(errorBox_);
    browser_ = wide(new StyledButton(Texts::tr("Sign in with the browser"), ButtonStyle::filledStyle(),
                                     AccessibilityID::signInBrowser, browserPage));
    connect(browser_, &QAbstractButton::clicked, this, [this] { store_.send(Feature::BrowserTapped{}); });
    browserColumn->addWidget(browser_);
    providerLine_ = wrapping(Texts::tr("You choose Google or Apple on the pelmoset website."),
                             Theme::systemFont(12), Theme::inkSecondary, browserPage);
    browserColumn->addWidget(providerLine_);
    finishing_ = progressLine(Texts::tr("Signing in…"), browserPage);
    Accessibility::apply(finishing_, AccessibilityID::signInFinishing, Texts::tr("Signing in…"));
    browserColumn->addWidget(finishing_);
    finishingCancel_ = new StyledButton(Texts::tr("Cancel"), ButtonStyle::quietStyle(Theme::ink),
                                        AccessibilityID::signInCancel, browserPage);
    connect(finishingCancel_, &QAbstractButton::clicked, this,
            [this] { store_.send(Feature::CancelTapped{}); });
    browserColumn->addWidget(finishingCancel_, 0, Qt::AlignHCenter);
    browserColumn->addStretch(1);
    blocks_->addWidget(browserPage);

    // Waiting for the browser: one card with its four rows.
    auto* waitingPage = new QWidget(blocks_);
    QVBoxLayout* waitingColumn = stack(waitingPage, 0);
    auto* waiting = new Card(Theme::wash, 1.0, Theme::rule, 10, waitingPage);
    Accessibility::apply(waiting, AccessibilityID::signInWaiting, Texts::tr("Continue in the browser"));
    QVBoxLayout* rows = stack(waiting, 12);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->addWidget(new ThemeLabel(Texts::tr("Continue in the browser"),
                                   Theme::systemFont(15, QFont::DemiBold), Theme::ink, waiting));
    rows->addWidget(
        wrapping(Texts::tr("We opened the pelmoset website. Sign in with Google or Apple, and pelmoset "
                           "comes back on its own."),
                 Theme::systemFont(13), Theme::inkSecondary, waiting, Qt::AlignLeft));
    rows->addWidget(progressLine(Texts::tr("Waiting for you to sign in through the browser…"), waiting));
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    auto* reopen = new StyledButton(Texts::tr("Reopen the page"), ButtonStyle::quietStyle(Theme::accentText),
                                    AccessibilityID::signInReopen, waiting);
    connect(reopen, &QAbstractButton::clicked, this, [this] { store_.send(Feature::ReopenTapped{}); });
    auto* waitingCancel = new StyledButton(Texts::tr("Cancel"), ButtonStyle::quietStyle(Theme::ink),
                                           AccessibilityID::signInCancel, waiting);
    connect(waitingCancel, &QAbstractButton::clicked, this, [this] { store_.send(Feature::CancelTapped{}); });
    actions->addWidget(reopen);
    actions->addStretch(1);
    actions->addWidget(waitingCancel);
    rows->addLayout(actions);
    waitingColumn->addWidget(waiting);
    waitingColumn->addStretch(1);
    blocks_->addWidget(waitingPage);

    // Confirming a link's code.
    auto* confirmPage = new QWidget(blocks_);
    QVBoxLayout* confirmColumn = stack(confirmPage, 12);
    auto* confirm = wide(new StyledButton(Texts::tr("Sign in"), ButtonStyle::filledStyle(),
                                          AccessibilityID::signInConfirm, confirmPage));
    connect(confirm, &QAbstractButton::clicked, this, [this] { store_.send(Feature::ConfirmTapped{}); });
    auto* confirmCancel = new StyledButton(Texts::tr("Cancel"), ButtonStyle::quietStyle(Theme::ink),
                                           AccessibilityID::signInConfirmCancel, confirmPage);
    connect(confirmCancel, &QAbstractButton::clicked, this,
            [this] { store_.send(Feature::ConfirmCancelTapped{}); });
    confirmColumn->addWidget(confirm);
    confirmColumn->addWidget(confirmCancel, 0, Qt::AlignHCenter);
    confirmColumn->addStretch(1);
    blocks_->addWidget(confirmPage);

    feature::qt::bind(this, store_, [this](feature::qt::Reader<SignInFeature::State>& read) {
        read(&SignInFeature::State::phase);
        read(&SignInFeature::State::error);
        if (const SignInFeature::State* state = store_.state()) render(*state, rendered_);
        rendered_ = true;
    });
}

void SignInView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitBand();
}

// What the form leaves of the height goes to the room above it and to the band: the room gives way first,
// then the band down to its lowest; only then does the form scroll.
void SignInView::fitBand() {
    if (form_->layout()) form_->layout()->activate();
    // The form's own height: what the scroll area gives the page below the band, less the room above it.
    const int page = form_->hasHeightForWidth() ? form_->heightForWidth(form_->width()) : form_->sizeHint().height();
    const int needed = page - above_->sizeHint().height();
    const int left = height() - needed;
    const int band = std::clamp(left - kLeastRoomAbove, kMinBandHeight, kBandHeight);
    const int room = std::clamp(left - band, 0, kRoomAbove);
    if (band != band_->height()) band_->setFixedHeight(band);
    if (room != above_->sizeHint().height()) {
        above_->changeSize(0, room, QSizePolicy::Minimum, QSizePolicy::Fixed);
        form_->layout()->invalidate();
    }
}

void SignInView::render(const SignInFeature::State& state, bool animated) {
    const auto& phase = state.phase.value;
    const bool finishing = std::holds_alternative<Phase::Finishing>(phase);
    const auto* confirming = std::get_if<Phase::Confirming>(&phase);
    int block = browserBlock;
    if (std::holds_alternative<Phase::WaitingBrowser>(phase)) block = waitingBlock;
    if (confirming) block = confirmBlock;

    if (confirming) {
        const QString title = Texts::tr("Sign in as %1?");
        confirmTitle_->setText(
            title.arg(BidiText::inLine(QString::fromStdString(confirming->preview.email), title)));
        const QString subtitle =
            Texts::tr("%1's account. If you didn't just ask to sign in on the website, cancel.");
        confirmSubtitle_->setText(
            subtitle.arg(BidiText::inLine(QString::fromStdString(confirming->preview.name), subtitle)));
    }
    const int headingIndex = confirming ? 1 : 0;
    if (headings_->currentIndex() != headingIndex) {
        headings_->setCurrentIndex(headingIndex);
        if (animated) fadeIn(headings_->currentWidget());
    }

    // The error shows in idle and finishing only, as the feature wrote it.
    const bool showsError = state.error.has_value() && block == browserBlock;
    if (state.error) errorText_->setText(QString::fromStdString(*state.error));
    errorBox_->setVisible(showsError);
    if (showsError && !shownError_ && animated) fadeIn(errorBox_);
    shownError_ = showsError;

    browser_->setEnabled(!finishing);
    providerLine_->setVisible(!finishing);
    finishing_->setVisible(finishing);
    finishingCancel_->setVisible(finishing);
    if (block != shownBlock_) {
        blocks_->setCurrentIndex(block);
        if (animated) fadeIn(blocks_->currentWidget());
        shownBlock_ = block;
    }
    // Once the shown block has its size.
    QTimer::singleShot(0, this, [this] { fitBand(); });
}

void SignInView::fadeIn(QWidget* widget) {
    auto* effect = new ShownOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    const Motion move = motion(reduceMotion_);
    animation->setDuration(move.milliseconds);
    animation->setEasingCurve(move.curve);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QPropertyAnimation::finished, widget,
            [widget] { widget->setGraphicsEffect(nullptr); });
    animation->start();
}

void SignInView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::page.color());
}
