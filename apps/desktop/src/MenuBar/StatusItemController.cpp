#include "MenuBar/StatusItemController.hpp"

#include "Base/Log.hpp"
#include "Base/Texts.hpp"
#include "Design/Appearance.hpp"
#include "Design/Retire.hpp"
#include "MenuBar/MenuBarIcon.hpp"
#include "MenuBar/PanelPlacement.hpp"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEasingCurve>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

using MB = MenuBarFeature;

namespace {

const Log::Logger& menubarLog() {
    static Log::Logger logger("menubar");
    return logger;
}

constexpr qint64 kClickAfterCloseMs = 300;

// The panels and their popups: windows whose clicks and activation stay with the panel.
bool isPanelWindow(const QWidget* window) {
    if (!window) return false;
    const QString name = window->objectName();
    return name == "menuBarPanelWindow" || name == "noticePanelWindow" || window->windowType() == Qt::Popup;
}

// The XEmbed icon's own window inside the tray host.
bool isStatusItemWindow(const QWidget* window) {
    return window && window->inherits("QSystemTrayIconSys");
}

// The appearance portal's own colour-scheme preference (1 dark, 2 light), none when it states none or does
// not answer: what the bar follows, where the window may follow its palette.
std::optional<ColorScheme> portalPreference() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("ReadOne"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage answer = bus.call(call, QDBus::Block, 1000);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return std::nullopt;
    QVariant value = answer.arguments().first();
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (ok && scheme == 1) return ColorScheme::dark;
    if (ok && scheme == 2) return ColorScheme::light;
    return std::nullopt;
}

}  // namespace

// MARK: panel window

AnchoredPanel::AnchoredPanel(bool takesFocus, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          (takesFocus ? Qt::WindowFlags() : Qt::WindowFlags(Qt::WindowDoesNotAcceptFocus))) {
    setObjectName(takesFocus ? "menuBarPanelWindow" : "noticePanelWindow");
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    if (!takesFocus) setAttribute(Qt::WA_ShowWithoutActivating);
}

void AnchoredPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && escape) {
        escape();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AnchoredPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || !isVisible()) return;
    // Where the activation went is known once the change has settled.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || isActiveWindow()) return;
        QWidget* now = QApplication::activeWindow();
        if (now && isPanelWindow(now)) return;
        if (deactivated) deactivated();
    });
}

void AnchoredPanel::enterEvent(QEnterEvent*) {
    if (hovered) hovered(true);
}

void AnchoredPanel::leaveEvent(QEvent*) {
    if (hovered) hovered(false);
}

// MARK: platform

StatusItemController::Platform StatusItemController::Platform::live(QWidget* mainWindow,
                                                                    std::function<void(bool)> marker) {
    Platform p;
    QPointer<QWidget> window(mainWindow);
    p.openMainWindow = [window] {
        if (!window) return;
        window->showNormal();
        window->raise();
        // A question open in front of the window (the stop's confirmation) stays in front with the keyboard.
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* front = modal && modal != window && modal->isVisible() ? modal : window.data();
        front->raise();
        front->activateWindow();
    };
    // A hidden window is never the active one, whatever the focus said last: a window the window manager
    // closed is gone before any focus change reaches us.
    p.isAppActive = [] {
        QWidget* active = QApplication::activeWindow();
        return active && !isPanelWindow(active) && active->isVisible();
    };
    p.cursor = [] { return QCursor::pos(); };
    p.availableGeometry = [](std::optional<QPoint> at) {
        QScreen* screen = at ? QGuiApplication::screenAt(*at) : nullptr;
        if (!screen) screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    };
    p.execMenu = [](QMenu& menu, QPoint at) { menu.exec(at); };
    p.marker = std::move(marker);
    p.reduceMotion = [] { return Appearance::shared().reducesMotion(); };
    return p;
}

// MARK: controller

StatusItemController::StatusItemController(StatusItemInputs inputs, std::unique_ptr<StatusItem> item,
                                           Platform platform, PanelEnvironment environment, QObject* parent)
    : QObject(parent),
      inputs_(std::move(inputs)),
      item_(std::move(item)),
      platform_(std::move(platform)),
      environment_(std::move(environment)),
      activityClock_(new QTimer(this)),
      panel_(new AnchoredPanel(true)),
      noticePanel_(new AnchoredPanel(false)) {
    // The tooltip counts whole minutes: read again a few times a minute.
    activityClock_->setInterval(10'000);
    connect(activityClock_, &QTimer::timeout, this, [this] { renderActivity(); });
    renderActivity();
    if (!environment_.reduceMotion) environment_.reduceMotion = platform_.reduceMotion;
    panel_->escape = [this] {
        const MB::State* state = menuBar().state();
        if (!state) return;
        if (state->composer)
            menuBar().send(MB::ComposerCancelled{});
        else
            menuBar().send(MB::Closed{});
    };
    panel_->deactivated = [this] { closeForOutside(); };
    noticePanel_->hovered = [this](bool inside) {
        inputs_.notices.send(NoticesFeature::Hovered{inside});
    };
    item_->clicked = [this](std::optional<QPoint> at) {
        if (at) activationPoint_ = at;
        iconClicked();
    };
    item_->hostChanged = [this] {
        // The item hands the picture it holds to the new host itself; a bar whose colour became known gets
        // its ink.
        followBar();
        if (hostChanged) hostChanged(item_->isHosted());
    };
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { syncActivity(); }); });
    barScheme_ = MenuBarIcon::barScheme(portalPreference(), item_->barColor());
    connect(&Appearance::shared(), &Appearance::changed, this, [this] { followBar(); });
    QTimer::singleShot(0, this, [this] { syncActivity(); });
    observation_ = inputs_.observe([this] { observed(); });
    observed();
    menubarLog().info("menu bar icon installed");
}

StatusItemController::~StatusItemController() {
    qApp->removeEventFilter(this);
    delete panel_;
    delete noticePanel_;
}

MenuBarPanelView* StatusItemController::panelView() const {
    return panel_->findChild<MenuBarPanelView*>(QString(), Qt::FindDirectChildrenOnly);
}

void StatusItemController::observed() {
    const MB::State* menuBarState = menuBar().state();
    const NoticesFeature::State* notices = inputs_.notices.state();
    const std::optional<TrayState> tray = inputs_.tray();
    if (!menuBarState || !notices || !tray) return;
    Snapshot s;
    s.iconState = tray->iconState;
    s.glue.windowRequests = tray->windowRequests;
    s.glue.isConfirmingStop = tray->isConfirmingStop;
    s.glue.isRecording = tray->isRecording;
    s.glue.showsMarker = tray->showsMarker;
    if (tray->recordingSince != recordingSince_) {
        recordingSince_ = tray->recordingSince;
        renderActivity();
    }
    s.isOpen = menuBarState->isOpen;
    s.showsNotices = !notices->stack.empty() && !s.isOpen;
    if (!(renderedNotices_ == *notices)) {
        renderedNotices_ = *notices;
        QTimer::singleShot(0, this, [this] {
            if (const NoticesFeature::State* now = inputs_.notices.state()) renderNotices(*now);
        });
    }
    if (posted_ == s) return;
    posted_ = s;
    // The window work runs on the next turn, with the values as they are now.
    QTimer::singleShot(0, this, [this, s] {
        renderIcon(s.iconState);
        apply(s.glue);
        updatePanel(s.isOpen);
        updateNoticePanel(s.showsNotices);
    });
}

void StatusItemController::followBar() {
    const MenuBarIcon::BarScheme bar = MenuBarIcon::barScheme(portalPreference(), item_->barColor());
    if (bar == barScheme_) return;
    barScheme_ = bar;
    if (iconState_ >= 0) {
        const int state = iconState_;
        iconState_ = -1;
        renderIcon(state);
    }
}

void StatusItemController::renderIcon(int state) {
    if (state == iconState_) return;
    iconState_ = state;
    // The bar's scheme, not the window's: the two differ on desktops with a dark bar in the light appearance.
    item_->setIcon(state, barScheme_, QStringLiteral("pelmoset"));
}

void StatusItemController::renderActivity() {
    if (!recordingSince_) {
        activityClock_->stop();
        item_->setActivity(false, Texts::tr("Not recording"));
        return;
    }
    if (!activityClock_->isActive()) activityClock_->start();
    const feature::Date now = platform_.now ? platform_.now() : feature::Date::now();
    const auto minutes = static_cast<int>(std::max(0.0, now.timeIntervalSince(*recordingSince_)) / 60);
    item_->setActivity(true, minutes < 1 ? Texts::tr("Recording for less than a minute")
                                         : Texts::tr("Recording for %1 min").arg(minutes));
}

void StatusItemController::apply(const Glue& glue) {
    const std::optional<Glue> old = glue_;
    glue_ = glue;
    if (!old) {
        if (glue.isConfirmingStop) platform_.openMainWindow();
        if (glue.isRecording) platform_.openMainWindow();
    } else {
        if (glue.windowRequests != old->windowRequests) platform_.openMainWindow();
        if (glue.isConfirmingStop && !old->isConfirmingStop) platform_.openMainWindow();
        if (glue.isRecording && !old->isRecording) platform_.openMainWindow();
        if (glue.showsMarker == old->showsMarker) return;
    }
    if (!platform_.marker) return;
    platform_.marker(glue.showsMarker);
}

void StatusItemController::iconClicked() {
    // A host outside the process takes activation first, which closed the panel just now: this click
    // is the one that closed it.
    if (sinceDeactivationClose_.isValid() && sinceDeactivationClose_.elapsed() < kClickAfterCloseMs) {
        sinceDeactivationClose_.invalidate();
        return;
    }
    openAnchor_.reset();
    menuBar().send(MB::IconClicked{});
}

void StatusItemController::closeForOutside() {
    const MB::State* state = menuBar().state();
    if (!state || !state->isOpen) return;
    sinceDeactivationClose_.start();
    menuBar().send(MB::Closed{});
}

void StatusItemController::toggleFrom(const QRect& anchor) {
    const MB::State* state = menuBar().state();
    if (!state) return;
    // The press on the window's menu bar closed the panel just now: this choice is the one that closed it.
    if (sinceDeactivationClose_.isValid() && sinceDeactivationClose_.elapsed() < kClickAfterCloseMs) {
        sinceDeactivationClose_.invalidate();
        return;
    }
    if (state->isOpen) {
        menuBar().send(MB::Closed{});
        return;
    }
    openAnchor_ = anchor;
    menuBar().send(MB::IconClicked{});
}

QRect StatusItemController::anchor() const {
    if (openAnchor_) return *openAnchor_;
    const QRect icon = item_->geometry();
    if (icon.isValid() && !icon.isEmpty()) return icon;
    if (activationPoint_) {
        const QRectF available(platform_.availableGeometry(*activationPoint_));
        return PanelPlacement::pointAnchor(QPointF(*activationPoint_), available).toAlignedRect();
    }
    return PanelPlacement::topRightAnchor(QRectF(platform_.availableGeometry(std::nullopt))).toAlignedRect();
}

std::optional<QRect> StatusItemController::place(AnchoredPanel* panel, bool apply) {
    QWidget* content = panel->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (!content) return std::nullopt;
    const QRect at = anchor();
    const QRect available = platform_.availableGeometry(at.center());
    if (available.isEmpty()) return std::nullopt;
    // Within the content's own bounds (the notice stack's fixed width), which its layout's hint ignores.
    QSize size = content->sizeHint().expandedTo(content->minimumSize()).boundedTo(content->maximumSize());
    if (auto* view = dynamic_cast<MenuBarPanelView*>(content); view && panel == panel_) {
        const PanelPlacement::Room room = PanelPlacement::room(QRectF(at), QRectF(available));
        const qreal limit = PanelPlacement::scrollLimit(room.height, scrollLimit_, size.height());
        if (limit != scrollLimit_) {
            scrollLimit_ = limit;
            view->setScrollLimit(limit);
            if (view->layout()) view->layout()->activate();
            size = view->sizeHint();
        }
    }
    // Rounded, not widened: a half-point centre keeps the content's width.
    const QRect frame = PanelPlacement::frame(QRectF(at), QRectF(available), QSizeF(size)).toRect();
    if (apply) {
        if (panel->geometry() != frame) panel->setGeometry(frame);
        content->setGeometry(0, 0, frame.width(), size.height());
    }
    return frame;
}

void StatusItemController::updatePanel(bool isOpen) {
    const bool visible = panel_->isVisible();
    if (isOpen && !visible) {
        scrollLimit_ = PanelPlacement::kDefaultScrollLimit;
        QPointer<StatusItemController> self(this);
        auto* view = new MenuBarPanelView(
            inputs_.panel,
            [self] {
                // Never inside a render: the menu runs on its own turn.
                QTimer::singleShot(0, [self] {
                    if (self) self->showListMenu();
                });
            },
            environment_, panel_);
        view->resized = [self] {
            if (self) self->place(self->panel_, true);
        };
        place(panel_, true);
        panel_->show();
        panel_->raise();
        panel_->activateWindow();
    } else if (!isOpen && visible) {
        panel_->hide();
        Design::retire(panelView());
        openAnchor_.reset();
    }
}

void StatusItemController::updateNoticePanel(bool visible) {
    QWidget* content = noticePanel_->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    const bool reduce = platform_.reduceMotion && platform_.reduceMotion();
    if (visible) {
        // A hide that has not moved the opacity yet still counts as hiding.
        const bool hiding = noticePanel_->property("hiding").toBool();
        if (content && noticePanel_->windowOpacity() >= 1 && noticePanel_->isVisible() && !hiding) return;
        noticePanel_->setProperty("hiding", false);
        ++noticeGeneration_;
        if (!content) {
            content = makeNoticeStack(reduce);
        } else if (NoticeStackView* stack = noticeStack(); stack && inputs_.notices.state()) {
            // Shown again during its fade-out: the notices may have changed while it was hiding.
            stack->render(*inputs_.notices.state());
            stack->adjustSize();
        }
        const std::optional<QRect> target = place(noticePanel_, false);
        if (!target) return;
        if (!noticePanel_->isVisible()) {
            noticePanel_->setWindowOpacity(0);
            noticePanel_->setGeometry(reduce ? *target : target->translated(0, -8));
            noticePanel_->show();
        }
        if (noticeAnimation_) noticeAnimation_->stop();
        auto* group = new QParallelAnimationGroup(this);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.2, 0), QPointF(0, 1), QPointF(1, 1));
        auto* opacity = new QPropertyAnimation(noticePanel_, "windowOpacity");
        opacity->setEndValue(1.0);
        auto* geometry = new QPropertyAnimation(noticePanel_, "geometry");
        geometry->setEndValue(*target);
        for (QPropertyAnimation* a : {opacity, geometry}) {
            a->setDuration(reduce ? 150 : 350);
            a->setEasingCurve(curve);
            group->addAnimation(a);
        }
        noticeAnimation_ = group;
        group->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    if (!noticePanel_->isVisible() || !content) return;
    const std::int64_t generation = ++noticeGeneration_;
    noticePanel_->setProperty("hiding", true);
    if (noticeAnimation_) noticeAnimation_->stop();
    auto* group = new QParallelAnimationGroup(this);
    auto* opacity = new QPropertyAnimation(noticePanel_, "windowOpacity");
    opacity->setEndValue(0.0);
    opacity->setDuration(reduce ? 150 : 300);
    opacity->setEasingCurve(QEasingCurve::InOutQuad);
    group->addAnimation(opacity);
    connect(group, &QAbstractAnimation::finished, this, [this, generation] {
        // A show or hide started since has moved the generation on.
        if (noticeGeneration_ != generation) return;
        noticePanel_->setProperty("hiding", false);
        noticePanel_->hide();
        Design::retire(noticePanel_->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    });
    noticeAnimation_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

NoticeStackView* StatusItemController::noticeStack() const {
    return noticePanel_->findChild<NoticeStackView*>(QString(), Qt::FindDirectChildrenOnly);
}

NoticeStackView* StatusItemController::makeNoticeStack(bool reduceMotion) {
    QPointer<StatusItemController> self(this);
    auto* stack = new NoticeStackView(
        [notices = inputs_.notices](NoticesFeature::Action action) { notices.send(std::move(action)); },
        [self](const std::string& id) {
            if (self) self->showSnoozeMenu(id);
        },
        [self](const QUuid& id) -> std::optional<NoticeMeeting> {
            if (!self) return std::nullopt;
            return self->inputs_.meeting(id);
        },
        environment_.calendar, environment_.locale, reduceMotion, noticePanel_);
    stack->setObjectName("noticeStack");
    stack->setFixedWidth(MenuBarPanelView::kWidth);
    if (const NoticesFeature::State* notices = inputs_.notices.state()) stack->render(*notices);
    stack->adjustSize();
    return stack;
}

// The shown stack follows every change of the notices, and the panel its height.
void StatusItemController::renderNotices(const NoticesFeature::State& notices) {
    NoticeStackView* stack = noticeStack();
    if (!stack || noticePanel_->property("hiding").toBool() || notices.stack.empty()) return;
    stack->render(notices);
    stack->adjustSize();
    if (noticePanel_->isVisible() && !(noticeAnimation_ && noticeAnimation_->state() == QAbstractAnimation::Running))
        place(noticePanel_, true);
}

void StatusItemController::syncActivity() {
    const std::optional<TrayState> tray = inputs_.tray();
    if (!tray || !platform_.isAppActive) return;
    const bool active = platform_.isAppActive();
    if (active == tray->isAppActive) return;
    inputs_.activityChanged(active);
}

bool StatusItemController::isInsidePanel(const QWidget* window) const {
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == panel_) return true;
    return window && window->windowType() == Qt::Popup;
}

void StatusItemController::showListMenu() {
    if (!menuBar().state()) return;
    menuBar().send(MB::ListPickerToggled{});
    std::unique_ptr<QMenu> menu(StatusItemMenus::listMenu(
        inputs_.listEntries(), [store = menuBar()](const ReminderList& list) { store.send(MB::ListPicked{list}); }));
    if (platform_.execMenu) platform_.execMenu(*menu, platform_.cursor());
    if (const MB::State* after = menuBar().state(); after && after->isPickingList)
        menuBar().send(MB::ListPickerToggled{});
}

void StatusItemController::showSnoozeMenu(const std::string& noticeID) {
    const NoticesViewStore& notices = inputs_.notices;
    if (!notices.state()) return;
    notices.send(NoticesFeature::SnoozeMenuToggled{noticeID});
    std::unique_ptr<QMenu> menu(StatusItemMenus::snoozeMenu([notices, noticeID](NoticesFeature::Snooze snooze) {
        notices.send(
            NoticesFeature::Answered{noticeID, NoticesFeature::Answer{NoticesFeature::Answer::SnoozeFor{snooze}}});
    }));
    if (platform_.execMenu) platform_.execMenu(*menu, platform_.cursor());
    if (const NoticesFeature::State* after = notices.state(); after && after->snoozeMenuFor == noticeID)
        notices.send(NoticesFeature::SnoozeMenuToggled{std::nullopt});
}

bool StatusItemController::eventFilter(QObject* watched, QEvent* event) {
    // A window shown or hidden, however (the window manager's close, Ctrl+W, the tray): the activity is read
    // again, so the marker follows the main window's hiding.
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Show) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && !isPanelWindow(static_cast<QWidget*>(watched))) {
        QTimer::singleShot(0, this, [this] { syncActivity(); });
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() || !panel_->isVisible())
        return false;
    // A press travelling up to the parents comes here again; the first one closed the panel.
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (isInsidePanel(window) || isStatusItemWindow(window)) return false;
    closeForOutside();
    return false;
}
