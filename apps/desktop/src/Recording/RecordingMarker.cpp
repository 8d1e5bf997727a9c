#include "Recording/RecordingMarker.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"

#include "Base/Log.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Appearance.hpp"
#include "Design/Elision.hpp"
#include "Design/Fonts.hpp"
#include "Design/PelmosetMark.hpp"
#include "Design/Theme.hpp"
#include "Recording/RecordingPill.hpp"
#include "Recording/RecordingViewParts.hpp"

#include <feature/dependencies.hpp>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using State = RecordingFeature::State;

constexpr std::uint32_t kDefaultRibbon = 0x2F3E9E;
constexpr qreal kExpandedLeading = 26;
constexpr qreal kStopSide = 30;
constexpr std::uint32_t kGold = 0xD9A400;

const Log::Logger& recordingMarkerLog() {
    static const Log::Logger log("recording");
    return log;
}

bool isNativeWayland() {
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

// The ribbon: a rectangle whose left edge is cut by a V `notch` points deep.
QPainterPath ribbonPath(const QRectF& r, qreal notch) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.lineTo(r.left() + notch, r.center().y());
    path.closeSubpath();
    return path;
}

QFont timerFont() {
    QFont font = Fonts::font(QStringLiteral("Geist Mono"), 12, QFont::Medium, Fonts::Fallback::mono);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.48);
    return font;
}

QFont subtitleFont() {
    QFont font = Theme::monoCaptionFont();
    font.setCapitalization(QFont::AllUppercase);
    return font;
}

// The stop button of the expanded ribbon: a circle of the tint at 18 % with a small square of it inside.
class MarkerStopButton : public QAbstractButton {
  public:
    explicit MarkerStopButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        Accessibility::apply(this, AccessibilityID::markerStop, Texts::tr("Stop"));
    }
    QColor tint = Qt::white;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ring = tint;
        ring.setAlphaF(0.18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ring);
        painter.drawEllipse(QRectF(0, 0, 30, 30));
        QPainterPath square;
        square.addRoundedRect(QRectF(10, 10, 10, 10), 2, 2);
        painter.fillPath(square, tint);
    }
    bool hitButton(const QPoint& pos) const override {
        const QPointF d = QPointF(pos) - QPointF(15, 15);
        return d.x() * d.x() + d.y() * d.y() <= 15 * 15;
    }
};

}  // namespace

// ---- Controller

namespace {
MarkerPanelController* sharedController = nullptr;
}  // namespace

MarkerPanelController::MarkerPanelController(RecordingPreferencesClient preferences,
                                             VisibleFrame visibleFrame, QObject* parent)
    : QObject(parent),
      preferences_(std::move(preferences)),
      visibleFrame_(visibleFrame ? std::move(visibleFrame) : VisibleFrame(&primaryVisibleFrame)) {
    auto follow = [this](QScreen* screen) {
        if (!screen) return;
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { screenParametersChanged(); });
    };
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this, follow](QScreen* screen) {
        follow(screen);
        screenParametersChanged();
    });
    follow(QGuiApplication::primaryScreen());
    // The panel is a window of its own: it goes while the application still has its windows, not with the
    // application's children after them, and none is made while the windows go.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        quitting_ = true;
        delete panel_.data();
    });
}

MarkerPanelController::~MarkerPanelController() {
    delete panel_.data();
    if (sharedController == this) sharedController = nullptr;
}

MarkerPanelController& MarkerPanelController::shared() {
    if (!sharedController)
        sharedController =
            new MarkerPanelController(feature::dependencies().get<RecordingPreferencesClient>(), {}, qApp);
    return *sharedController;
}

MarkerPanelController* MarkerPanelController::existing() {
    return sharedController;
}

std::optional<QRect> MarkerPanelController::primaryVisibleFrame() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return screen->availableGeometry();
}

double MarkerPanelController::clampY(double y, double height) {
    const double low = 7.0 / height;
    const double high = std::max(1.0 - 49.0 / height, low);
    return std::min(high, std::max(y, low));
}

const State* MarkerPanelController::state() const {
    return store_ ? store_->state() : nullptr;
}

void MarkerPanelController::send(RecordingFeature::Action action) const {
    if (store_) store_->send(std::move(action));
}

std::optional<QRectF> MarkerPanelController::ribbonFrame() const {
    const std::optional<QRect> frame = visibleFrame_();
    if (!frame) return std::nullopt;
    const QRectF v(*frame);
    qreal w = collapsedWidth_;
    qreal h = kCollapsedHeight;
    double f = kDefaultY;
    if (const State* s = state()) {
        w = s->isMarkerExpanded ? kExpandedWidth : collapsedWidth_;
        h = s->isMarkerExpanded ? kExpandedHeight : kCollapsedHeight;
        f = s->markerY.value_or(kDefaultY);
    }
    // The collapsed ribbon's top stands f of the area's height below its top; expanded it keeps the same
    // centre line, 21 points lower.
    return QRectF(v.x() + v.width() - w, v.y() + f * v.height() + 21 - h / 2, w, h);
}

void MarkerPanelController::relayout(bool animated) {
    place(animated);
}

void MarkerPanelController::place(bool animated) {
    if (!panel_) return;
    const std::optional<QRectF> ribbon = ribbonFrame();
    if (!ribbon) return;
    const QRect frame = QRectF(ribbon->x() - kMargin, ribbon->y() - kMargin, ribbon->width() + kMargin,
                               ribbon->height() + 2 * kMargin)
                            .toAlignedRect();
    auto* running = panel_->findChild<QPropertyAnimation*>(QStringLiteral("markerMove"));
    if (running) running->stop();
    if (!animated) {
        panel_->setGeometry(frame);
        return;
    }
    if (!running) {
        running = new QPropertyAnimation(panel_, "geometry", panel_);
        running->setObjectName(QStringLiteral("markerMove"));
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.2, 0), QPointF(0, 1), QPointF(1, 1));
        running->setEasingCurve(curve);
        running->setDuration(350);
    }
    running->setStartValue(panel_->geometry());
    running->setEndValue(frame);
    running->start();
}

void MarkerPanelController::show(const RecordingViewStore& store) {
    if (isNativeWayland()) {
        static bool logged = false;
        if (!logged)
            recordingMarkerLog().notice("recording marker not shown: native wayland cannot place it");
        logged = true;
        return;
    }
    const State* incoming = store.state();
    if (!incoming || quitting_) return;
    if (store_ && shownMeeting_ == incoming->meetingID && panel_ && panel_->isVisible()) return;
    store_ = store;
    shownMeeting_ = incoming->meetingID;
    // The marker always starts collapsed.
    if (incoming->isMarkerExpanded) send(RecordingFeature::MarkerHovered{false});
    dragStart_.reset();
    if (!panel_) {
        auto* panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                               Qt::WindowDoesNotAcceptFocus);
        panel->setObjectName(QStringLiteral("markerPanel"));
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->setAttribute(Qt::WA_TranslucentBackground);
        panel->setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
        panel->setGeometry(0, 0, static_cast<int>(kMinCollapsedWidth), static_cast<int>(kCollapsedHeight));
        auto* fill = new QVBoxLayout(panel);
        fill->setContentsMargins(0, 0, 0, 0);
        panel_ = panel;
    }
    delete view_.data();
    view_ = new MarkerView(store, *this, panel_);
    panel_->layout()->addWidget(view_);
    if (const std::optional<QRect> frame = visibleFrame_()) {
        const double stored = preferences_.markerY ? preferences_.markerY().value_or(kDefaultY) : kDefaultY;
        send(RecordingFeature::MarkerPlaced{clampY(stored, frame->height())});
    }
    place(false);
    view_->show();
    panel_->show();
    panel_->raise();
}

void MarkerPanelController::hide() {
    dragStart_.reset();
    store_.reset();
    shownMeeting_ = QUuid();
    if (!panel_) return;
    panel_->hide();
    delete view_.data();
}

void MarkerPanelController::screenParametersChanged() {
    if (!panel_ || !panel_->isVisible()) return;
    const std::optional<QRect> frame = visibleFrame_();
    if (!frame) return;
    if (const State* s = state())
        send(RecordingFeature::MarkerPlaced{clampY(s->markerY.value_or(kDefaultY), frame->height())});
    place(false);
}

void MarkerPanelController::collapsedWidthChanged(qreal width) {
    const qreal wanted = std::max(width, kMinCollapsedWidth);
    if (const State* s = state(); s && s->isMarkerExpanded) return;
    if (wanted == collapsedWidth_) return;
    collapsedWidth_ = wanted;
    place(false);
}

void MarkerPanelController::drag(qreal translationHeight, qreal pointerY) {
    const std::optional<QRect> frame = visibleFrame_();
    if (!frame) return;
    if (!dragStart_) {
        const State* s = state();
        dragStart_ = DragStart{pointerY - translationHeight, s ? s->markerY.value_or(kDefaultY) : kDefaultY};
    }
    if (state()) {
        const double y = dragStart_->y + (pointerY - dragStart_->pointerY) / frame->height();
        send(RecordingFeature::MarkerPlaced{clampY(y, frame->height())});
    }
    place(false);
}

void MarkerPanelController::endDrag() {
    if (!dragStart_) return;
    dragStart_.reset();
    if (const State* s = state()) send(RecordingFeature::MarkerMoved{s->markerY.value_or(kDefaultY)});
}

// ---- View

namespace {

// The marker reads as one button whose default action opens the recording, as a click does.
class MarkerAccessible : public QAccessibleWidget {
  public:
    explicit MarkerAccessible(MarkerView* view) : QAccessibleWidget(view, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction()) static_cast<MarkerView*>(widget())->open();
    }
};

QAccessibleInterface* markerAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("MarkerView") && object && object->isWidgetType())
        return new MarkerAccessible(static_cast<MarkerView*>(object));
    return nullptr;
}

}  // namespace

MarkerView::MarkerView(RecordingViewStore store, MarkerPanelController& controller, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), controller_(controller), stop_(new MarkerStopButton(this)) {
    static const bool accessible = [] {
        QAccessible::installFactory(markerAccessible);
        return true;
    }();
    (void)accessible;
    Accessibility::apply(this, AccessibilityID::marker, Texts::tr("Open the recording"));
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    stop_->hide();
    connect(static_cast<QAbstractButton*>(stop_), &QAbstractButton::clicked, this,
            [this] { store_.send(RecordingFeature::StopTapped{}); });
    auto* timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &MarkerView::tick);
    timer->start();
    feature::qt::bind(this, store_, [this](feature::qt::Reader<State>& read) {
        const bool expanded = read(&State::isMarkerExpanded);
        read(&State::title);
        read(&State::folders);
        read(&State::folderID);
        read(&State::resumed);
        const bool changed = lastExpanded_.has_value() && *lastExpanded_ != expanded;
        lastExpanded_ = expanded;
        render(*store_.state(), changed);
    });
}

void MarkerView::open() {
    store_.send(RecordingFeature::OpenTapped{});
}

QString MarkerView::timeText() const {
    const State* state = store_.state();
    if (!state) return {};
    return RecordingParts::elapsedText(
        feature::Date::now().timeIntervalSince(RecordingParts::timerStart(*state)));
}

qreal MarkerView::measuredCollapsedWidth() const {
    const QFontMetricsF metrics(timerFont());
    return 22 + 24 + 8 + std::ceil(metrics.horizontalAdvance(timeText())) + 11;
}

void MarkerView::tick() {
    const State* state = store_.state();
    if (!state) return;
    if (!state->isMarkerExpanded) controller_.collapsedWidthChanged(measuredCollapsedWidth());
    update();
}

void MarkerView::render(const State& state, bool expandedChanged) {
    const std::optional<Folder> folder = state.selectedFolder();
    auto* stop = static_cast<MarkerStopButton*>(stop_);
    stop->tint = folder && folder->color == kGold ? QColor(20, 22, 31) : QColor(Qt::white);
    stop_->setVisible(state.isMarkerExpanded);
    if (!state.isMarkerExpanded) controller_.collapsedWidthChanged(measuredCollapsedWidth());
    if (expandedChanged) controller_.relayout(!Appearance::shared().reducesMotion());
    resizeEvent(nullptr);
    update();
}

void MarkerView::resizeEvent(QResizeEvent*) {
    // The stop button leads the widened ribbon, left of the part the collapsed one covered, where the pointer
    // that widened it is: a hover never lands on it.
    stop_->move(static_cast<int>(MarkerPanelController::kMargin + kExpandedLeading),
                (height() - stop_->height()) / 2);
}

void MarkerView::paintEvent(QPaintEvent*) {
    const State* state = store_.state();
    if (!state) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool expanded = state->isMarkerExpanded;
    const qreal notch = expanded ? 16 : 13;
    const QRectF ribbon(MarkerPanelController::kMargin, MarkerPanelController::kMargin,
                        width() - MarkerPanelController::kMargin,
                        height() - 2 * MarkerPanelController::kMargin);
    const std::optional<Folder> folder = state->selectedFolder();
    const QColor fill = Theme::colorFromRGB(folder ? folder->color : kDefaultRibbon);
    const QColor tint = folder && folder->color == kGold ? QColor(20, 22, 31) : QColor(Qt::white);

    // The shadow below the ribbon, in the transparent margin.
    const qreal blur = expanded ? 6 : 4;
    const qreal opacity = expanded ? 0.2 : 0.19;
    for (int i = static_cast<int>(blur); i >= 1; --i) {
        QColor shade(0, 0, 0);
        shade.setAlphaF(opacity * 0.3 * (1.0 - i / (blur + 1)));
        painter.fillPath(ribbonPath(ribbon.adjusted(-i, -i, i, i).translated(0, blur), notch), shade);
    }
    painter.fillPath(ribbonPath(ribbon, notch), fill);
    painter.setClipPath(ribbonPath(ribbon, notch));

    const qreal badge = expanded ? 28 : 24;
    const qreal radius = expanded ? 7 : 6;
    const qreal spacing = expanded ? 10 : 8;
    // Widened, the stop button comes first (resizeEvent).
    const qreal leading = expanded ? kExpandedLeading + kStopSide + spacing : 22;
    const QRectF badgeRect(ribbon.left() + leading, ribbon.center().y() - badge / 2, badge, badge);
    QPainterPath badgeShape;
    badgeShape.addRoundedRect(badgeRect, radius, radius);
    painter.fillPath(badgeShape, Qt::white);
    PelmosetMark::paint(painter, badgeRect.adjusted(2, 2, -2, -2), ColorScheme::light);

    const qreal textLeft = badgeRect.right() + spacing;
    painter.setPen(tint);
    if (!expanded) {
        painter.setFont(timerFont());
        painter.drawText(QRectF(textLeft, ribbon.top(), ribbon.right() - textLeft, ribbon.height()),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, timeText());
        return;
    }
    const qreal textRight = ribbon.right() - 12;
    const QFont titleFont = Theme::systemFont(13, QFont::DemiBold);
    const QFont subFont = subtitleFont();
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subMetrics(subFont);
    const qreal block = titleMetrics.height() + 2 + subMetrics.height();
    const qreal top = ribbon.center().y() - block / 2;
    const qreal room = std::max<qreal>(0, textRight - textLeft);
    painter.setFont(titleFont);
    const QString title = RecordingPill::shownTitle(state->title);
    painter.drawText(QRectF(textLeft, top, room, titleMetrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                     Elision::elided(titleMetrics, title, room));
    painter.setFont(subFont);
    QColor faded = tint;
    faded.setAlphaF(0.7);
    painter.setPen(faded);
    const QString subtitle =
        folder ? BidiText::inLine(QString::fromStdString(folder->name)) + QStringLiteral(" · ") + timeText()
               : timeText();
    painter.drawText(QRectF(textLeft, top + titleMetrics.height() + 2, room, subMetrics.height()),
                     Qt::AlignLeft | Qt::TextSingleLine,
                     Elision::elided(subMetrics, subtitle, room));
}

void MarkerView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressedAt_ = event->globalPosition();
}

void MarkerView::mouseMoveEvent(QMouseEvent* event) {
    updateHover(event->globalPosition());
    if (!pressedAt_) return;
    const QPointF travel = event->globalPosition() - *pressedAt_;
    // Under 3 points it may still be a click.
    if (!controller_.isDragging() && std::hypot(travel.x(), travel.y()) < 3) return;
    controller_.drag(travel.y(), event->globalPosition().y());
}

void MarkerView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) return;
    pressedAt_.reset();
    if (controller_.isDragging())
        controller_.endDrag();
    else
        open();
}

void MarkerView::enterEvent(QEnterEvent* event) {
    updateHover(event->globalPosition());
}

void MarkerView::leaveEvent(QEvent*) {
    updateHover(std::nullopt);
}

void MarkerView::updateHover(std::optional<QPointF> pointer) {
    const std::optional<QRectF> ribbon = controller_.ribbonFrame();
    bool inside = false;
    if (pointer && ribbon && window())
        inside = ribbon->contains(*pointer) && window()->geometry().contains(pointer->toPoint());
    if (inside == isHovering_) return;
    isHovering_ = inside;
    store_.send(RecordingFeature::MarkerHovered{inside});
}
