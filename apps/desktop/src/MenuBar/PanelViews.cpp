#include "MenuBar/PanelViews.hpp"

#include "Base/Texts.hpp"
#include "Base/ZoneNotice.hpp"
#include "Design/GiveWayRow.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/BarButton.hpp"
#include "Design/DuePickerView.hpp"
#include "Design/Elision.hpp"
#include "Design/HoverFollow.hpp"
#include "Design/Motion.hpp"
#include "Design/PelmosetMark.hpp"
#include "Design/PopupPlacement.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/Retire.hpp"
#include "Design/ShownOpacityEffect.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Shared/ListColor.hpp"

#include <feature/qt/view_binding.hpp>

#include <QCoreApplication>

#include <QEasingCurve>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using MB = MenuBarFeature;
using Design::retire;

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QHBoxLayout* hbox(QWidget* owner, int spacing, QMargins margins = {}) {
    auto* l = new QHBoxLayout(owner);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

QVBoxLayout* vbox(QWidget* owner, int spacing, QMargins margins = {}) {
    auto* l = new QVBoxLayout(owner);
    l->setSpacing(spacing);
    l->setContentsMargins(margins);
    return l;
}

PelmosetMark* mark18() {
    auto* m = new PelmosetMark;
    m->setFixedSize(18, 18);
    return m;
}

void strokePath(QPainter& p, const QPainterPath& path, const QColor& color, qreal width) {
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// A whole-rectangle button over a layout of its own, dimmed while pressed.
class PressButton : public QAbstractButton {
  public:
    explicit PressButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    std::optional<Theme::ThemeColor> fill;
    qreal radius = 8;

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!fill) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill->color());
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }
};

// A chip of the composer: a capsule 22 points high.
class Chip : public QAbstractButton {
  public:
    explicit Chip(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setFont(Theme::systemFont(12));
        setCursor(Qt::PointingHandCursor);
        // A click picks the day; the keyboard stays in the title field, where Return saves.
        setFocusPolicy(Qt::NoFocus);
    }
    void set(const QString& text, bool selected) {
        if (text == this->text() && selected == selected_) return;
        selected_ = selected;
        setText(text);
        updateGeometry();
        update();
    }
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override { return {TextWidth::of(font(), text()) + 18, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown()) p.setOpacity(0.6);
        p.setPen(Qt::NoPen);
        p.setBrush((selected_ ? Theme::accentTint : Theme::wash).color());
        p.drawRoundedRect(QRectF(rect()), 11, 11);
        p.setPen((selected_ ? Theme::accentInk : Theme::inkSecondary).color());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

  private:
    bool selected_ = false;
};

// MARK: motion

// The list's motion: a critically damped spring of response 0.3 s, or the reduced ease.
std::pair<int, QEasingCurve> listMotion(bool reduceMotion) {
    const Motion::Timing timing = Motion::spring(reduceMotion, 0.3, 1.0);
    return {timing.milliseconds, timing.curve};
}

QPropertyAnimation* opacityAnimation(QWidget* widget, qreal from, qreal to, bool reduceMotion) {
    auto* effect = new ShownOpacityEffect(widget);
    effect->setOpacity(from);
    widget->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", widget);
    const auto [ms, curve] = listMotion(reduceMotion);
    fade->setDuration(ms);
    fade->setEasingCurve(curve);
    fade->setStartValue(from);
    fade->setEndValue(to);
    return fade;
}

// A row or title that came: it fades in where the layout put it.
void fadeIn(QWidget* widget, bool reduceMotion) {
    QPropertyAnimation* fade = opacityAnimation(widget, 0, 1, reduceMotion);
    QObject::connect(fade, &QAbstractAnimation::finished, widget,
                     [widget] { widget->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// A row or title that went: it fades where it stood while its slot closes, takes no input meanwhile, and is
// retired at the end; `step` runs on each frame (the list's height follows).
void fadeOut(QWidget* widget, bool reduceMotion, const std::function<void()>& step) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    // No longer the reminder's controls: what finds them by identifier finds them no more.
    QList<QWidget*> parts = widget->findChildren<QWidget*>();
    parts << widget;
    for (QWidget* part : parts) {
        if (!part->objectName().isEmpty()) part->setObjectName("leaving." + part->objectName());
        if (part->hasFocus()) part->clearFocus();
        part->setFocusPolicy(Qt::NoFocus);
    }
    auto* group = new QParallelAnimationGroup(widget);
    group->addAnimation(opacityAnimation(widget, 1, 0, reduceMotion));
    auto* close = new QPropertyAnimation(widget, "maximumHeight", widget);
    const auto [ms, curve] = listMotion(reduceMotion);
    close->setDuration(ms);
    close->setEasingCurve(curve);
    close->setStartValue(widget->height());
    close->setEndValue(0);
    QObject::connect(close, &QVariantAnimation::valueChanged, widget, [step] { step(); });
    group->addAnimation(close);
    QObject::connect(group, &QAbstractAnimation::finished, widget, [widget, step] {
        retire(widget);
        step();
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

// A row or title that stayed but changed its place in the order: its picture flies over the list from
// where it stood to where the list puts it now (read at each frame, as leaving slots close), and takes no
// input; the widget itself waits invisible in its new place, where it already takes clicks.
class PanelFlight : public QWidget {
  public:
    PanelFlight(QWidget* target, QPoint from, QWidget* stage)
        : QWidget(stage), picture_(target->grab()), from_(from), target_(target) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName("flying." + target->objectName());
        auto* hidden = new ShownOpacityEffect(target);
        hidden->setOpacity(0);
        target->setGraphicsEffect(hidden);
        resize(picture_.deviceIndependentSize().toSize());
        move(from);
        show();
        raise();
        const auto [ms, curve] = listMotion(false);
        auto* flight = new QVariantAnimation(this);
        flight->setObjectName("panelFlight");
        flight->setStartValue(0.0);
        flight->setEndValue(1.0);
        flight->setDuration(ms);
        flight->setEasingCurve(curve);
        connect(flight, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { follow(value.toDouble()); });
        connect(flight, &QVariantAnimation::finished, this, [this] { land(); });
        flight->start();
    }
    ~PanelFlight() override {
        if (target_) target_->setGraphicsEffect(nullptr);
    }
    // Ends where it was going: the widget shows, the picture goes.
    void land() {
        if (target_) target_->setGraphicsEffect(nullptr);
        target_ = nullptr;
        hide();
        deleteLater();
    }
    QWidget* target() const { return target_; }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(QPoint(0, 0), picture_); }

  private:
    void follow(double t) {
        if (!target_) return;
        move(from_ + (target_->pos() - from_) * t);
        raise();
    }

    QPixmap picture_;
    QPoint from_;
    QPointer<QWidget> target_;
};

// MARK: buttons and glyphs

IconButton::IconButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
    setFixedSize(26, 26);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown()) p.setOpacity(0.6);
    if (glyph_ == Glyph::plus) {
        QPainterPath path = ReminderGlyphs::plus(12, 1);
        path.translate(7, 7);
        strokePath(p, path, Theme::ink.color(), 1.5);
    } else {
        PanelGlyphs::paintOpenArrow(p, QPointF(7, 7), Theme::ink.color());
    }
}

namespace PanelGlyphs {

void paintOpenArrow(QPainter& p, QPointF o, const QColor& color) {
    QPainterPath path;
    path.moveTo(o + QPointF(4.5, 1.5));
    path.lineTo(o + QPointF(10.5, 1.5));
    path.lineTo(o + QPointF(10.5, 7.5));
    path.moveTo(o + QPointF(10.5, 1.5));
    path.lineTo(o + QPointF(2, 10));
    strokePath(p, path, color, 1.5);
}

// Both chevrons: (1, 1), (4, 4), and the first point mirrored across x = 4 or y = 4.
void paintChevronDown(QPainter& p, QPointF o, const QColor& color) {
    QPainterPath path;
    path.moveTo(o + QPointF(1, 1));
    path.lineTo(o + QPointF(4, 4));
    path.lineTo(o + QPointF(7, 1));
    strokePath(p, path, color, 1.6);
}

void paintChevronRight(QPainter& p, QPointF o, const QColor& color) {
    QPainterPath path;
    path.moveTo(o + QPointF(1, 1));
    path.lineTo(o + QPointF(4, 4));
    path.lineTo(o + QPointF(1, 7));
    strokePath(p, path, color, 1.5);
}

}  // namespace PanelGlyphs

namespace {

class GlyphView : public QWidget {
  public:
    enum class Kind { chevronDown, chevronRight, sparkle };
    explicit GlyphView(Kind kind) : kind_(kind) {
        setFixedSize(kind == Kind::chevronDown ? QSize(8, 5) : kind == Kind::chevronRight ? QSize(5, 8) : QSize(14, 14));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        switch (kind_) {
            case Kind::chevronDown: PanelGlyphs::paintChevronDown(p, {0, 0}, Theme::inkSecondary.color()); break;
            case Kind::chevronRight: PanelGlyphs::paintChevronRight(p, {0, 0}, Theme::inkSecondary.color()); break;
            case Kind::sparkle: ReminderGlyphs::paintSparkle(p, {0, 0}, 14, Theme::accent.color()); break;
        }
    }

  private:
    Kind kind_;
};

}  // namespace

void sendPanelHover(const MenuBarViewStore& store, const MenuBarHover& target, bool inside) {
    if (inside) {
        store.send(MB::HoverChanged{target});
        return;
    }
    const MB::State* state = store.state();
    if (state && state->hovered == target) store.send(MB::HoverChanged{std::nullopt});
}

// MARK: rows

class PanelRowView : public QWidget {
  public:
    PanelRowView(const MenuBarViewStore& store, const QUuid& id, const std::function<bool()>& reduceMotion)
        : store_(store), id_(id) {
        // The panel's environment without a setting reduces nothing.
        const std::function<bool()> reduced = [reduceMotion] { return reduceMotion && reduceMotion(); };
        // Its height is the one its width gives (a title may wrap): the row's items stand at its top.
        auto* row = hbox(this, 10, {8, 7, 8, 7});
        circle_ = new ReminderCircle(
            false, false, 16, [this] { store_.send(MB::CircleTapped{id_}); }, nullptr, reduced);
        Accessibility::apply(circle_, "menuBarCircle." + Accessibility::uuidText(id), Texts::tr("Complete"));
        row->addWidget(circle_, 0, Qt::AlignTop);
        open_ = new PressButton;
        // As narrow as the panel: its names give way, its title wraps.
        open_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        Accessibility::apply(open_, "menuBarRow." + Accessibility::uuidText(id));
        auto* lines = vbox(open_, 2);
        auto* first = new QWidget;
        first->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* f = hbox(first, 6);
        urgency_ = new UrgencyMark(reduced);
        urgency_->setObjectName("menuBarUrgency." + Accessibility::uuidText(id));
        f->addWidget(urgency_);
        title_ = new ThemeLabel("", Theme::systemFont(13, QFont::Medium), Theme::ink);
        title_->setBreaksLongWords(true);
        f->addWidget(title_, 1);
        lines->addWidget(first);
        second_ = new QWidget;
        second_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The due day stays whole; the list's and the team's names give way, the longer first.
        auto* s = new GiveWayRow(8, second_);
        due_ = new ThemeLabel("", Theme::systemFont(11), Theme::inkSecondary);
        s->addWidget(due_);
        listDot_ = new QWidget;
        listDot_->setFixedSize(6, 6);
        listDot_->installEventFilter(this);
        s->addWidget(listDot_);
        listName_ = new ThemeLabel("", Theme::systemFont(11), Theme::inkSecondary);
        listName_->setElided(true);
        s->addWidget(listName_);
        teamGlyph_ = new QWidget;
        teamGlyph_->setFixedSize(10, 11);
        teamGlyph_->installEventFilter(this);
        s->addWidget(teamGlyph_);
        teamName_ = new ThemeLabel("", Theme::systemFont(11), Theme::inkSecondary);
        teamName_->setElided(true);
        s->addWidget(teamName_);
        lines->addWidget(second_);
        lines->addStretch(1);
        row->addWidget(open_, 1);
        connect(open_, &QAbstractButton::clicked, this, [this] { store_.send(MB::RowTapped{id_}); });
        setAttribute(Qt::WA_Hover);
        // Hover ends also when the row moves out from under a still pointer.
        HoverFollow::follow(this, [this](bool inside) { sendPanelHover(store_, MenuBarHover::row(id_), inside); });
        HoverFollow::follow(circle_, [this](bool inside) {
            sendPanelHover(store_, MenuBarHover::circle(id_), inside);
            if (!inside && underMouse()) sendPanelHover(store_, MenuBarHover::row(id_), true);
        });
    }

    // The row leaves as completed: its circle shows done while it fades (not under reduced motion).
    void showCompleting() { circle_->set(true, false); }

    void render(const PanelRowModel& m) {
        if (model_ && *model_ == m) return;
        model_ = m;
        circle_->set(false, m.isCircleHovered);
        urgency_->set(m.reminder.urgency, m.reminder.urgencyReason);
        urgency_->setVisible(m.reminder.urgency.has_value());
        title_->setText(qs(m.reminder.title));
        due_->setVisible(m.due.has_value());
        due_->setText(qs(m.due.value_or("")));
        due_->setColor(m.isOverdue ? Theme::danger : Theme::inkSecondary);
        listDot_->setVisible(m.list.has_value());
        listName_->setVisible(m.list.has_value());
        listName_->setText(m.list ? qs(m.list->name) : QString());
        teamGlyph_->setVisible(m.team.has_value());
        teamName_->setVisible(m.team.has_value());
        teamName_->setText(m.team ? qs(m.team->name) : QString());
        second_->setVisible(m.due || m.list || m.team);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!model_ || !(model_->isHovered || model_->isCircleHovered)) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::wash.color());
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && model_) {
            QPainter p(static_cast<QWidget*>(watched));
            p.setRenderHint(QPainter::Antialiasing);
            if (watched == listDot_ && model_->list) {
                p.setPen(Qt::NoPen);
                p.setBrush(Theme::colorFromRGB(ListColors::rgb(model_->list->color)));
                p.drawEllipse(QRectF(0, 0, 6, 6));
            }
            if (watched == teamGlyph_ && model_->team) ReminderGlyphs::paintTeamGlyph(p, {}, *model_->team);
            return true;
        }
        return false;
    }

  private:
    MenuBarViewStore store_;
    QUuid id_;
    std::optional<PanelRowModel> model_;
    ReminderCircle* circle_;
    PressButton* open_;
    UrgencyMark* urgency_;
    ThemeLabel* title_;
    QWidget* second_;
    ThemeLabel* due_;
    QWidget* listDot_;
    ThemeLabel* listName_;
    QWidget* teamGlyph_;
    ThemeLabel* teamName_;
};

class PanelMeetingRowView : public PressButton {
  public:
    PanelMeetingRowView(const MenuBarViewStore& store, const QUuid& id) : store_(store), id_(id) {
        auto* row = hbox(this, 10, {8, 6, 8, 6});
        colour_ = new QWidget;
        colour_->setFixedSize(6, 6);
        colour_->installEventFilter(this);
        colour_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(colour_);
        title_ = new ThemeLabel("", Theme::systemFont(13), Theme::ink);
        title_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(title_, 1);
        day_ = new ThemeLabel("", Theme::systemFont(11), Theme::inkSecondary);
        day_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(day_);
        connect(this, &QAbstractButton::clicked, this, [this] { store_.send(MB::MeetingTapped{id_}); });
    }
    void render(const PanelMeetingModel& m) {
        if (model_ && *model_ == m) return;
        model_ = m;
        title_->setText(Elision::elided(QFontMetrics(title_->font()), qs(m.title), 220));
        day_->setText(qs(m.dayLabel));
        fill = m.isHovered ? std::optional<Theme::ThemeColor>(Theme::wash) : std::nullopt;
        update();
    }

  protected:
    void enterEvent(QEnterEvent*) override { sendPanelHover(store_, MenuBarHover::meeting(id_), true); }
    void leaveEvent(QEvent*) override { sendPanelHover(store_, MenuBarHover::meeting(id_), false); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == colour_ && event->type() == QEvent::Paint && model_) {
            QPainter p(colour_);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::colorFromRGB(model_->color));
            p.drawRoundedRect(QRectF(0, 0, 6, 6), 2, 2);
            return true;
        }
        return false;
    }

  private:
    MenuBarViewStore store_;
    QUuid id_;
    std::optional<PanelMeetingModel> model_;
    QWidget* colour_;
    ThemeLabel* title_;
    ThemeLabel* day_;
};

// MARK: the panel

// What one render read, to skip the blocks whose inputs did not change.
struct MenuBarPanelView::Snapshot {
    bool signedIn = false;
    bool recording = false;
    std::string headerDate;
    std::string listKey;
    std::string listTitle;
    std::int64_t listCount = 0;
    std::optional<ReminderEdit> composer;
    bool isDatePickerOpen = false;
    std::optional<DateComponents> pickerMonth;
    std::string timeText;
    std::optional<ComposerChipsModel> chips;
    std::vector<PanelGroupModel> groups;
    PanelEmptyModel empty;
    std::vector<PanelMeetingModel> meetings;
    std::int64_t suggestions = 0;
};

MenuBarPanelView::MenuBarPanelView(PanelInputs inputs, std::function<void()> pickList, PanelEnvironment environment,
                                   QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), pickList_(std::move(pickList)), environment_(std::move(environment)) {
    Accessibility::apply(this, AccessibilityID::menuBarPanel);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(kWidth);
    layout_ = vbox(this, 0);
    layout_->setSizeConstraint(QLayout::SetMinAndMaxSize);
    render();
    observation_ = inputs_.observe([this] { render(); });
    // The header's date, the rows' due texts and the meetings' days and times, read again in a new zone.
    ZoneNotice::follow(this, [this] { render(); });
}

MenuBarPanelView::~MenuBarPanelView() {
    if (popover_) delete popover_.data();
}

void MenuBarPanelView::setScrollLimit(qreal limit) {
    if (limit == scrollLimit_) return;
    scrollLimit_ = limit;
    updateScrollHeight();
}

QSize MenuBarPanelView::sizeHint() const {
    return {kWidth, layout_->sizeHint().height()};
}

bool MenuBarPanelView::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest && !resizePending_) {
        resizePending_ = true;
        QTimer::singleShot(0, this, [this] {
            resizePending_ = false;
            if (resized) resized();
        });
    }
    return QWidget::event(event);
}

void MenuBarPanelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::surface.color());
    p.drawRoundedRect(r, 12, 12);
    p.setPen(QPen(Theme::rule.color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
}

void MenuBarPanelView::render() {
    const MB::State* menuBar = inputs_.menuBar.state();
    if (!menuBar) return;
    const feature::Date now = environment_.now();
    PanelContent content = inputs_.content(now, environment_.calendar, environment_.locale);
    auto s = std::make_unique<Snapshot>();
    s->signedIn = content.signedIn;
    s->recording = content.recording;
    s->headerDate = PanelModel::headerDate(now, environment_.calendar, environment_.locale);
    if (s->signedIn) {
        s->listKey = menuBar->list.key();
        s->listTitle = std::move(content.listTitle);
        s->listCount = content.listCount;
        s->composer = menuBar->composer;
        s->isDatePickerOpen = menuBar->isDatePickerOpen;
        s->pickerMonth = menuBar->pickerMonth;
        s->timeText = menuBar->timeText;
        if (s->composer)
            s->chips = PanelModel::chips(*s->composer, now, environment_.calendar, environment_.locale);
        s->groups = std::move(content.groups);
        s->empty = std::move(content.empty);
        s->meetings = std::move(content.meetings);
        s->suggestions = content.suggestions;
    }
    renderSignedOut(*s);
    renderTop(*s);
    renderComposer(*s);
    renderGroups(*s);
    renderMeetings(*s);
    renderSuggestions(*s);
    last_ = std::move(s);
}

void MenuBarPanelView::renderSignedOut(const Snapshot& s) {
    if (s.signedIn) {
        retire(signedOut_);
        signedOut_ = nullptr;
        return;
    }
    if (!signedOut_) {
        signedOut_ = new QWidget;
        auto* column = vbox(signedOut_, 0);
        auto* header = new QWidget;
        auto* h = hbox(header, 8, {14, 14, 14, 10});
        h->addWidget(mark18());
        signedOutDate_ = ThemeLabel::eyebrow("", Theme::inkSecondary);
        h->addWidget(signedOutDate_, 1);
        column->addWidget(header);
        auto* prompt = new QWidget;
        auto* p = vbox(prompt, 12, {14, 4, 14, 16});
        auto* texts = new QWidget;
        auto* t = vbox(texts, 4);
        t->addWidget(new ThemeLabel(Texts::tr("Sign in to see your reminders"),
                                    Theme::systemFont(15, QFont::DemiBold), Theme::ink));
        auto* why = new ThemeLabel(Texts::tr("Your lists and notes show up here after you sign in."),
                                   Theme::systemFont(12), Theme::inkSecondary);
        why->setWordWrap(true);
        t->addWidget(why);
        p->addWidget(texts);
        auto* signIn = new BarButton(Texts::tr("Sign in"), BarButton::Style::filled);
        signIn->setDimsWhilePressed(true);
        connect(signIn, &QAbstractButton::clicked, this, [this] { inputs_.menuBar.send(MB::SignInTapped{}); });
        p->addWidget(signIn);
        column->addWidget(prompt);
        layout_->insertWidget(0, signedOut_);
    }
    signedOutDate_->setText(qs(s.headerDate));
}

void MenuBarPanelView::renderTop(const Snapshot& s) {
    if (!s.signedIn || topForRecording_ != s.recording) {
        retire(recording_);
        recording_ = nullptr;
        if (top_) {
            // The composer lives in the top block: keep it across the rebuild.
            if (composer_) composer_->setParent(nullptr);
            retire(top_);
            top_ = nullptr;
            composerSlot_ = nullptr;
            headerDate_ = nullptr;
            listButton_ = nullptr;
            listTitle_ = nullptr;
            listCount_ = nullptr;
        }
        topForRecording_.reset();
    }
    if (!s.signedIn) {
        // The composer goes with the top block; renderComposer lets go of its popover and pointers.
        return;
    }
    if (!top_) {
        topForRecording_ = s.recording;
        if (s.recording) {
            recording_ = inputs_.recordingBlock(environment_.now);
            layout_->insertWidget(0, recording_);
        }
        top_ = new QWidget;
        auto* column = vbox(top_, 10, {14, s.recording ? 12 : 14, 14, 10});
        listButton_ = new PressButton;
        auto* lb = hbox(listButton_, 6);
        listTitle_ = new ThemeLabel("", Theme::systemFont(15, QFont::DemiBold), Theme::ink);
        listCount_ = new ThemeLabel("", Theme::systemFont(13), Theme::inkSecondary);
        for (QWidget* w : {static_cast<QWidget*>(listTitle_), static_cast<QWidget*>(listCount_)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        lb->addWidget(listTitle_);
        lb->addWidget(listCount_);
        lb->addWidget(new GlyphView(GlyphView::Kind::chevronDown));
        connect(listButton_, &QAbstractButton::clicked, this, [this] {
            if (pickList_) pickList_();
        });
        auto* add = new IconButton(IconButton::Glyph::plus);
        const QString newReminder = Texts::tr("New reminder");
        Accessibility::apply(add, AccessibilityID::menuBarAdd, newReminder);
        add->setToolTip(newReminder);
        connect(add, &QAbstractButton::clicked, this, [this] { inputs_.menuBar.send(MB::AddTapped{}); });
        auto* open = new IconButton(IconButton::Glyph::openArrow);
        const QString openApp = Texts::tr("Open pelmoset");
        Accessibility::apply(open, AccessibilityID::menuBarOpenApp, openApp);
        open->setToolTip(openApp);
        connect(open, &QAbstractButton::clicked, this, [this] { inputs_.menuBar.send(MB::OpenAppTapped{}); });
        auto* bar = new QWidget;
        auto* b = hbox(bar, 8);
        if (s.recording) {
            b->setSpacing(6);
            b->addWidget(listButton_);
            b->addStretch(1);
        } else {
            b->addWidget(mark18());
            headerDate_ = ThemeLabel::eyebrow("", Theme::inkSecondary);
            b->addWidget(headerDate_, 1);
        }
        b->addWidget(add);
        b->addWidget(open);
        column->addWidget(bar);
        if (!s.recording) column->addWidget(listButton_, 0, Qt::AlignLeft);
        auto* slot = new QWidget;
        composerSlot_ = vbox(slot, 0);
        column->addWidget(slot);
        if (composer_) composerSlot_->addWidget(composer_);
        layout_->insertWidget(s.recording ? 1 : 0, top_);
    }
    if (headerDate_ && !s.recording) headerDate_->setText(qs(s.headerDate));
    listTitle_->setText(qs(s.listTitle));
    listCount_->setVisible(s.listCount >= 1);
    listCount_->setText(QString::number(s.listCount));
    Accessibility::apply(listButton_, "menuBarList." + qs(s.listKey), qs(s.listTitle));
}

void MenuBarPanelView::renderComposer(const Snapshot& s) {
    if (!s.composer) {
        // Return in the field closes the composer: the field is still handling that key.
        closingPopover_ = true;
        retire(popover_);
        closingPopover_ = false;
        retire(composer_);
        composer_ = nullptr;
        composerField_ = nullptr;
        chips_ = {};
        hint_ = nullptr;
        picker_ = nullptr;
        return;
    }
    if (!composer_) {
        composer_ = new QWidget;
        composer_->installEventFilter(this);
        auto* card = vbox(composer_, 10, {10, 10, 10, 10});
        auto* first = new QWidget;
        auto* f = hbox(first, 10);
        auto* hollow = new QWidget;
        hollow->setFixedSize(16, 16);
        hollow->setObjectName("menuBarComposerCircle");
        f->addWidget(hollow);
        composerField_ = new QLineEdit;
        composerField_->setFrame(false);
        composerField_->setPlaceholderText(Texts::tr("New reminder"));
        composerField_->setFont(Theme::systemFont(13, QFont::Medium));
        composerField_->setStyleSheet("QLineEdit { background: transparent; }");
        Accessibility::apply(composerField_, AccessibilityID::menuBarComposer);
        connect(composerField_, &QLineEdit::textEdited, this,
                [this](const QString& text) { inputs_.menuBar.send(MB::ComposerTitleChanged{text.toStdString()}); });
        connect(composerField_, &QLineEdit::returnPressed, this, [this] { inputs_.menuBar.send(MB::ComposerSubmitted{}); });
        f->addWidget(composerField_, 1);
        card->addWidget(first);
        auto* second = new QWidget;
        auto* c = hbox(second, 6, {26, 0, 0, 0});
        for (int i = 0; i < 3; ++i) {
            auto* chip = new Chip;
            chip->setObjectName(QStringLiteral("menuBarChip.%1").arg(i));
            chips_[static_cast<std::size_t>(i)] = chip;
            connect(chip, &QAbstractButton::clicked, this, [this, i] {
                const MB::State* st = inputs_.menuBar.state();
                if (!st || !st->composer) return;
                const ComposerChipsModel m =
                    PanelModel::chips(*st->composer, environment_.now(), environment_.calendar, environment_.locale);
                inputs_.menuBar.send(PanelModel::chipAction(m, static_cast<ComposerChipsModel::Chip>(i), *st->composer));
            });
            c->addWidget(chip);
        }
        c->addStretch(1);
        hint_ = new ThemeLabel(Texts::tr("Return to save"), Theme::systemFont(11), Theme::inkFaint);
        c->addWidget(hint_);
        card->addWidget(second);
        if (composerSlot_) composerSlot_->addWidget(composer_);
        QTimer::singleShot(0, composerField_, [field = composerField_] { field->setFocus(Qt::OtherFocusReason); });
    }
    const QString title = qs(s.composer->title);
    if (composerField_->text() != title) composerField_->setText(title);
    const ComposerChipsModel& m = *s.chips;
    using C = ComposerChipsModel::Chip;
    static_cast<Chip*>(chips_[0])->set(qs(m.today), m.selected == C::today);
    static_cast<Chip*>(chips_[1])->set(qs(m.tomorrow), m.selected == C::tomorrow);
    static_cast<Chip*>(chips_[2])->set(qs(m.date), m.selected == C::date);
    int chipsWidth = 26 + 12;
    for (QAbstractButton* chip : chips_) chipsWidth += chip->sizeHint().width();
    hint_->setVisible(chipsWidth + 6 + hint_->sizeHint().width() <= kWidth - 28 - 20);

    // The date picker's popover under the date chip, open while the state says so.
    DuePickerView::Inputs inputs{s.composer->dueDate, s.composer->dueTime, s.pickerMonth, s.timeText};
    if (s.isDatePickerOpen) {
        if (!popover_) {
            auto* pop = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
            pop->setObjectName("menuBarDatePopover");
            auto* l = vbox(pop, 0, {8, 8, 8, 8});
            picker_ = new DuePickerView(
                inputs,
                [this](DuePicker::Pick pick) {
                    const MB::State* st = inputs_.menuBar.state();
                    if (st && st->composer) inputs_.menuBar.send(PanelModel::pickAction(pick, *st->composer));
                },
                DuePickerView::Environment{environment_.calendar, environment_.locale, environment_.now});
            l->addWidget(picker_);
            pop->installEventFilter(this);
            popover_ = pop;
        } else {
            picker_->render(inputs);
        }
        if (!popover_->isVisible()) {
            popover_->adjustSize();
            PopupPlacement::place(popover_, chips_[2],
                                  {PopupPlacement::Side::below, PopupPlacement::Align::centre});
            popover_->show();
        }
    } else if (popover_ && popover_->isVisible()) {
        closingPopover_ = true;
        popover_->hide();
        closingPopover_ = false;
    }
}

void MenuBarPanelView::renderGroups(const Snapshot& s) {
    if (!s.signedIn) {
        retire(scroll_);
        retire(empty_);
        scroll_ = nullptr;
        groupsBox_ = nullptr;
        groupsLayout_ = nullptr;
        empty_ = nullptr;
        rows_.clear();
        groupTitles_.clear();
        leaving_.clear();
        return;
    }
    if (!scroll_) {
        scroll_ = new QScrollArea;
        scroll_->setObjectName("menuBarReminders");
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setFocusPolicy(Qt::NoFocus);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->viewport()->setAutoFillBackground(false);
        groupsBox_ = new QWidget;
        groupsLayout_ = vbox(groupsBox_, 0, {6, 0, 6, 8});
        groupsLayout_->addStretch(1);
        scroll_->setWidget(groupsBox_);
        groupsBox_->setAutoFillBackground(false);  // setWidget turns it on
        layout_->insertWidget(layout_->indexOf(top_) + 1, scroll_);
    }
    // The empty text stands in when there are no groups.
    if (s.groups.empty()) {
        if (!empty_) {
            empty_ = new QWidget;
            empty_->setObjectName("menuBarEmpty");
            auto* e = vbox(empty_, 4, {20, 22, 20, 26});
            auto* title = new ThemeLabel("", Theme::systemFont(13, QFont::Medium), Theme::ink);
            title->setObjectName("menuBarEmptyTitle");
            title->setAlignment(Qt::AlignCenter);
            auto* detail = new ThemeLabel("", Theme::systemFont(12), Theme::inkSecondary);
            detail->setObjectName("menuBarEmptyDetail");
            detail->setAlignment(Qt::AlignCenter);
            detail->setWordWrap(true);
            e->addWidget(title);
            e->addWidget(detail);
            layout_->insertWidget(layout_->indexOf(scroll_) + 1, empty_);
        }
        empty_->findChild<QLabel*>("menuBarEmptyTitle")->setText(qs(s.empty.title));
        auto* detail = empty_->findChild<QLabel*>("menuBarEmptyDetail");
        detail->setVisible(s.empty.detail.has_value());
        detail->setText(qs(s.empty.detail.value_or("")));
    } else {
        retire(empty_);
        empty_ = nullptr;
    }
    scroll_->setVisible(!s.groups.empty());

    // Rows and titles are kept by reminder and group key and moved into the new order; what goes fades
    // where it stood, after the widget it followed.
    const bool animates = isVisible() && last_ && last_->signedIn && !s.groups.empty();
    const bool reduce = environment_.reduceMotion && environment_.reduceMotion();
    std::vector<QWidget*> before;
    std::map<QWidget*, QPoint> stood;  // where each shown widget stood, or its picture flew
    for (int i = 0; i < groupsLayout_->count(); ++i)
        if (QWidget* w = groupsLayout_->itemAt(i)->widget()) {
            before.push_back(w);
            stood[w] = w->pos();
        }
    for (const QPointer<PanelFlight>& flight : flights_)
        if (flight && flight->target()) stood[flight->target()] = flight->pos();
    std::vector<QWidget*> order;
    std::vector<QWidget*> came;
    std::map<QUuid, PanelRowView*> rows;
    std::map<std::string, QLabel*> titles;
    for (std::size_t g = 0; g < s.groups.size(); ++g) {
        const PanelGroupModel& group = s.groups[g];
        if (group.title) {
            QLabel* title;
            if (auto it = groupTitles_.find(group.key); it != groupTitles_.end()) {
                title = it->second;
                groupTitles_.erase(it);
            } else {
                title = ThemeLabel::eyebrow("", Theme::inkSecondary);
                title->setObjectName(qs("menuBarGroup." + group.key));
                came.push_back(title);
            }
            title->setText(qs(*group.title));
            static_cast<ThemeLabel*>(title)->setColor(group.titleIsOverdue ? Theme::danger : Theme::inkSecondary);
            title->setContentsMargins(8, g == 0 ? 6 : 12, 8, 4);
            order.push_back(title);
            titles[group.key] = title;
        }
        for (const PanelRowModel& row : group.rows) {
            PanelRowView* view;
            if (auto it = rows_.find(row.reminder.id); it != rows_.end()) {
                view = it->second;
                rows_.erase(it);
            } else {
                view = new PanelRowView(inputs_.menuBar, row.reminder.id, environment_.reduceMotion);
                came.push_back(view);
            }
            view->render(row);
            order.push_back(view);
            rows[row.reminder.id] = view;
        }
    }
    const QPointer<MenuBarPanelView> self(this);
    const auto step = [self] {
        if (self) self->updateScrollHeight();
    };
    const auto leave = [&](QWidget* w) {
        if (!animates) return retire(w);
        leaving_.emplace_back(w);
        fadeOut(w, reduce, step);
    };
    // Out of the maps before a hide can send: a Leave that renders the panel again finds them settled.
    const auto goneRows = std::exchange(rows_, {});
    const auto goneTitles = std::exchange(groupTitles_, {});
    for (const auto& [id, view] : goneRows) {
        if (animates && !reduce) view->showCompleting();
        leave(view);
    }
    for (const auto& [key, title] : goneTitles) leave(title);
    std::erase_if(leaving_, [&](const QPointer<QWidget>& w) {
        // With no list shown there is nothing to fade in.
        if (!w.isNull() && !animates) retire(w.data());
        return w.isNull() || !w->parentWidget();
    });
    for (const QPointer<QWidget>& w : leaving_) {
        // After the nearest widget it followed that is still in the list, else first.
        auto at = std::find(before.begin(), before.end(), w.data());
        std::size_t slot = 0;
        while (at != before.end() && at != before.begin()) {
            --at;
            if (auto found = std::find(order.begin(), order.end(), *at); found != order.end()) {
                slot = static_cast<std::size_t>(found - order.begin()) + 1;
                break;
            }
        }
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(slot), w.data());
    }
    for (std::size_t i = 0; i < order.size(); ++i) groupsLayout_->insertWidget(static_cast<int>(i), order[i]);
    // The layout shows a widget it takes on the next turn, after the list's height is reckoned: shown now, it
    // counts.
    for (QWidget* w : came) w->show();
    if (animates)
        for (QWidget* w : came) fadeIn(w, reduce);
    rows_ = std::move(rows);
    groupTitles_ = std::move(titles);
    updateScrollHeight();

    // Rows and titles that stayed but whose order changed move to their new place: all but a longest run
    // whose order held. Under reduced motion they fade in there instead.
    std::vector<QWidget*> kept;
    std::vector<std::size_t> oldPositions;
    for (QWidget* w : order) {
        const auto at = std::find(before.begin(), before.end(), w);
        if (at == before.end() || std::find(came.begin(), came.end(), w) != came.end()) continue;
        if (std::any_of(leaving_.begin(), leaving_.end(), [w](const QPointer<QWidget>& l) { return l == w; }))
            continue;
        kept.push_back(w);
        oldPositions.push_back(static_cast<std::size_t>(at - before.begin()));
    }
    const std::vector<bool> held = Motion::keepsPlace(oldPositions);
    std::erase_if(flights_, [](const QPointer<PanelFlight>& f) { return f.isNull(); });
    for (std::size_t i = 0; i < kept.size(); ++i) {
        QWidget* w = kept[i];
        // One flight at a time for a widget: a new move starts from where the last one had got to.
        for (const QPointer<PanelFlight>& flight : flights_)
            if (flight && flight->target() == w) delete flight.data();
        if (held[i] || !animates) continue;
        if (reduce) {
            fadeIn(w, true);
        } else if (stood[w] != w->pos()) {
            flights_.emplace_back(new PanelFlight(w, stood[w], groupsBox_));
        }
    }
}

void MenuBarPanelView::updateScrollHeight() {
    if (!scroll_ || !groupsBox_) return;
    groupsLayout_->activate();
    // At the panel's width: a title wraps to as many lines as that width makes.
    const QMargins around = layout_->contentsMargins();
    const int width = kWidth - around.left() - around.right();
    const int content =
        groupsBox_->hasHeightForWidth() ? groupsBox_->heightForWidth(width) : groupsBox_->sizeHint().height();
    const int height = std::min(content, static_cast<int>(scrollLimit_));
    scroll_->setFixedHeight(std::max(0, height));
    scroll_->setVerticalScrollBarPolicy(content > height ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void MenuBarPanelView::renderMeetings(const Snapshot& s) {
    if (s.meetings.empty()) {
        retire(meetings_);
        meetings_ = nullptr;
        meetingRows_.clear();
        return;
    }
    if (!meetings_) {
        meetings_ = new QWidget;
        meetings_->setObjectName("menuBarMeetings");
        meetings_->installEventFilter(this);
        meetingsLayout_ = vbox(meetings_, 0, {6, 8, 6, 8});
        auto* header = ThemeLabel::eyebrow(Texts::tr("Recent meetings"), Theme::inkSecondary);
        header->setContentsMargins(8, 6, 8, 4);
        meetingsLayout_->addWidget(header);
        QWidget* before = empty_ ? empty_ : static_cast<QWidget*>(scroll_);
        layout_->insertWidget(layout_->indexOf(before) + 1, meetings_);
    }
    std::map<QUuid, PanelMeetingRowView*> rows;
    int index = 1;
    for (const PanelMeetingModel& m : s.meetings) {
        PanelMeetingRowView* view;
        if (auto it = meetingRows_.find(m.id); it != meetingRows_.end()) {
            view = it->second;
            meetingRows_.erase(it);
        } else {
            view = new PanelMeetingRowView(inputs_.menuBar, m.id);
        }
        view->render(m);
        meetingsLayout_->insertWidget(index++, view);
        rows[m.id] = view;
    }
    const auto gone = std::exchange(meetingRows_, std::move(rows));
    for (const auto& [id, view] : gone) retire(view);
}

void MenuBarPanelView::renderSuggestions(const Snapshot& s) {
    if (s.suggestions == 0) {
        retire(suggestions_);
        suggestions_ = nullptr;
        return;
    }
    if (!suggestions_) {
        auto* button = new PressButton;
        auto* row = hbox(button, 10, {14, 10, 14, 10});
        row->addWidget(new GlyphView(GlyphView::Kind::sparkle));
        suggestionsText_ = new ThemeLabel("", Theme::systemFont(13, QFont::Medium), Theme::ink);
        suggestionsText_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(suggestionsText_, 1);
        row->addWidget(new GlyphView(GlyphView::Kind::chevronRight));
        connect(button, &QAbstractButton::clicked, this, [this] { inputs_.menuBar.send(MB::SuggestionsTapped{}); });
        button->installEventFilter(this);
        suggestions_ = button;
        layout_->addWidget(suggestions_);
    }
    suggestionsText_->setText(qs(PanelModel::suggestionsText(s.suggestions)));
}

bool MenuBarPanelView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popover_ && event->type() == QEvent::Hide && !closingPopover_) {
        // Dismissed by a click outside it.
        inputs_.menuBar.send(MB::DatePickerPresented{false});
        return false;
    }
    if (event->type() != QEvent::Paint) return false;
    auto* widget = static_cast<QWidget*>(watched);
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    if (watched == composer_) {
        // The halo 3 points around the card, the card, its border and the hollow circle.
        const QRectF card = QRectF(widget->rect()).adjusted(3, 3, -3, -3);
        QColor halo = Theme::accent.color();
        halo.setAlphaF(0.15);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawRoundedRect(QRectF(widget->rect()), 11, 11);
        p.setBrush(Theme::surface.color());
        p.drawRoundedRect(card, 8, 8);
        p.setPen(QPen(Theme::accent.color(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
        if (auto* hollow = widget->findChild<QWidget*>("menuBarComposerCircle")) {
            const QRectF c = QRectF(hollow->mapTo(widget, QPoint(0, 0)), QSizeF(16, 16)).adjusted(0.75, 0.75, -0.75, -0.75);
            p.setPen(QPen(Theme::inkFaint.color(), 1.5));
            p.drawEllipse(c);
        }
        return false;
    }
    if (watched == meetings_) {
        p.fillRect(QRect(0, 0, widget->width(), 1), Theme::rule.color());
        return false;
    }
    if (watched == suggestions_) {
        // Inside the card's rounded corners.
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
        p.setClipPath(card.translated(-QPointF(widget->mapTo(this, QPoint(0, 0)))));
        p.fillRect(widget->rect(), Theme::wash.color());
        p.fillRect(QRect(0, 0, widget->width(), 1), Theme::rule.color());
        return false;
    }
    return false;
}
