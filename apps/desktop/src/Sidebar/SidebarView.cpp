#include "Sidebar/SidebarView.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Avatar.hpp"
#include "Design/Elision.hpp"
#include "Design/Icons.hpp"
#include "Design/KeyedRows.hpp"
#include "Design/Motion.hpp"
#include "Design/PlainText.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/RollingText.hpp"
#include "Design/Theme.hpp"
#include "Reminders/ReminderDrag.hpp"
#include "Design/SidebarGlyphs.hpp"

#include <feature/qt/view_binding.hpp>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

using Trailing = SidebarRow::Trailing;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QString uuid(const QUuid& id) {
    return Accessibility::uuidText(id);
}

void paintLabelText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                    const QColor& color, Qt::Alignment align = Qt::AlignLeft) {
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = Elision::elided(QFontMetricsF(font), text, box.width());
    painter.drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

qreal advance(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

// A plain painted control of the sidebar: clickable over its whole rectangle, no look of its own.
class PaintedControl : public QAbstractButton {
  public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    PaintedControl(QSize size, std::function<void()> action, QWidget* parent = nullptr)
        : QAbstractButton(parent), size_(size) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
    void setPaint(Paint paint) {
        paint_ = std::move(paint);
        update();
    }
    QSize sizeHint() const override { return size_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (paint_) paint_(painter, QRectF(rect()));
    }

  private:
    QSize size_;
    Paint paint_;
};

// A section header: the title with its chevron (toggles the section), and the add button when given.
class SectionHeader : public QWidget {
  public:
    SectionHeader(const QString& title, std::function<void()> toggle, std::function<void()> add)
        : title_(title) {
        setFixedHeight(46);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 20, 0, 2);
        row->setSpacing(0);
        toggle_ = new PaintedControl({100, 24}, std::move(toggle), this);
        toggle_->setAccessibleName(title);
        toggle_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addWidget(toggle_, 1);
        if (add) {
            auto* plus = new PaintedControl({24, 24}, std::move(add), this);
            Accessibility::apply(plus, AccessibilityID::sidebarNewReminder, qs(Texts::localized("New reminder")));
            plus->setToolTip(qs(Texts::localized("New reminder")));
            plus->setFixedSize(24, 24);
            plus->setPaint([](QPainter& p, const QRectF& r) {
                const QRectF box(r.center() - QPointF(5, 5), QSizeF(10, 10));
                p.strokePath(ReminderGlyphs::plus(10, 1).translated(box.topLeft()),
                             QPen(Theme::inkSecondary.color(), 1.6, Qt::SolidLine, Qt::RoundCap));
            });
            row->addWidget(plus, 0, Qt::AlignVCenter);
        }
    }

    void render(bool isCollapsed) {
        toggle_->setPaint([title = title_, isCollapsed](QPainter& p, const QRectF& r) {
            const QFont font = Theme::eyebrowFont();
            const QColor ink = Theme::inkSecondary.color();
            paintLabelText(p, r.adjusted(10, 0, 0, 0), title, font, ink);
            QFont upper = font;
            const qreal x = 10 + advance(upper, title.toUpper()) + 4;
            SidebarGlyphs::paintChevron(p, {x, r.center().y() - 4}, isCollapsed, ink);
        });
    }

  private:
    QString title_;
    PaintedControl* toggle_;
};

// A list of the person's: a sidebar row that takes dragged reminders (filed into it) and dragged lists
// (moved to its place), and is dragged itself as its list.
class ListRowWidget : public SidebarRow {
  public:
    ListRowWidget(QUuid list, std::function<std::optional<SidebarSlice>()> state, SidebarSend send,
                  std::function<bool()> reduced)
        : SidebarRow(10, {}, nullptr),
          list_(list),
          state_(std::move(state)),
          send_(std::move(send)),
          reduced_(std::move(reduced)),
          highlight_(new QVariantAnimation(this)) {
        setAcceptDrops(true);
        highlight_->setObjectName(QStringLiteral("dropHighlight"));
        connect(highlight_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            backdrop_ = value.toDouble();
            update();
        });
        connect(this, &QAbstractButton::clicked, this,
                [this] { send_->reminders(RemindersFeature::ListTapped{list_}); });
        setMenu([this](QMenu& menu) {
            const QUuid id = list_;
            const SidebarSend send = send_;
            auto edit = [send, id] { send->reminders(RemindersFeature::EditListTapped{id}); };
            QAction* rename = menu.addAction(qs(Texts::localized("Rename")));
            rename->setObjectName(QStringLiteral("listRename"));
            connect(rename, &QAction::triggered, &menu, edit);
            QAction* recolor = menu.addAction(qs(Texts::localized("Change color")));
            recolor->setObjectName(QStringLiteral("listRecolor"));
            connect(recolor, &QAction::triggered, &menu, edit);
            menu.addSeparator();
            QAction* remove = menu.addAction(qs(Texts::localized("Delete")));
            remove->setObjectName(QStringLiteral("listDelete"));
            connect(remove, &QAction::triggered, &menu, [send, id] {
                send->reminders(RemindersFeature::DeleteListConfirmed{id});
            });
        });
    }

    // The highlight eases in and out as a drop target comes and goes; a row not yet on screen takes it as it is.
    void setDropHighlight(bool on) {
        if (highlighted_ == on) return;
        highlighted_ = on;
        if (!isVisible()) {
            highlight_->stop();
            backdrop_ = on ? 1.0 : 0.0;
            update();
            return;
        }
        const Motion::Timing timing = Motion::chip(reduced_());
        highlight_->stop();
        highlight_->setStartValue(backdrop_);
        highlight_->setEndValue(on ? 1.0 : 0.0);
        highlight_->setDuration(timing.milliseconds);
        highlight_->setEasingCurve(timing.curve);
        highlight_->start();
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressedAt_ = event->position().toPoint();
        SidebarRow::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if ((event->buttons() & Qt::LeftButton) &&
            (event->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
            setDown(false);
            auto* drag = new QDrag(this);
            auto* mime = new QMimeData;
            ListDrag{list_}.writeTo(*mime);
            drag->setMimeData(mime);
            drag->setPixmap(grab());
            drag->exec(Qt::MoveAction);
            return;
        }
        SidebarRow::mouseMoveEvent(event);
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        const QMimeData* mime = event->mimeData();
        if (mime->hasFormat(QString::fromLatin1(ReminderDrag::contentType))) {
            dragging_ = Dragging::reminder;
            send_->reminders(RemindersFeature::DropTargeted{list_});
            event->acceptProposedAction();
        } else if (mime->hasFormat(QString::fromLatin1(ListDrag::contentType))) {
            dragging_ = Dragging::list;
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dragLeaveEvent(QDragLeaveEvent*) override {
        const bool wasReminder = dragging_ == Dragging::reminder;
        dragging_ = Dragging::none;
        // Only this row's own claim: the next row may already hold the highlight.
        const std::optional<SidebarSlice> s = state_();
        if (wasReminder && s && s->dropTarget == list_) send_->reminders(RemindersFeature::DropTargeted{std::nullopt});
    }
    void dropEvent(QDropEvent* event) override {
        dragging_ = Dragging::none;
        const QMimeData* mime = event->mimeData();
        if (mime->hasFormat(QString::fromLatin1(ReminderDrag::contentType))) {
            const std::optional<ReminderDrag> drag = ReminderDrag::readFrom(*mime);
            if (!drag) return event->ignore();
            send_->reminders(RemindersFeature::ReminderDropped{drag->reminderID, list_});
            return event->acceptProposedAction();
        }
        const std::optional<ListDrag> drag = ListDrag::readFrom(*mime);
        const std::optional<SidebarSlice> s = state_();
        if (!drag || !s) return event->ignore();
        const auto move = SidebarModel::listMove(s->shownLists, drag->listID, list_);
        if (!move) return event->ignore();
        send_->reminders(RemindersFeature::ListMoved{{move->from}, move->to});
        event->acceptProposedAction();
    }

  private:
    enum class Dragging { none, reminder, list };
    QUuid list_;
    std::function<std::optional<SidebarSlice>()> state_;
    SidebarSend send_;
    std::function<bool()> reduced_;
    QVariantAnimation* highlight_;
    bool highlighted_ = false;
    QPoint pressedAt_;
    Dragging dragging_ = Dragging::none;
};

// A team's row: the collapse toggle, the badge and name (selects the team) and the three-dot menu button
// with its anchor.
class TeamRowWidget : public QWidget {
  public:
    TeamRowWidget(const QUuid& team, SidebarSend send, std::shared_ptr<MenuPresenter> presenter)
        : team_(team), send_(std::move(send)) {
        setFixedHeight(34);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 0, 6, 0);
        row->setSpacing(0);
        const SidebarSend s = send_;
        toggle_ = new PaintedControl({16, 34}, [s, team] { s->toggleTeam(team); }, this);
        toggle_->setFixedSize(16, 34);
        Accessibility::apply(toggle_, QStringLiteral("sidebarTeamToggle.") + uuid(team));
        row->addWidget(toggle_);
        button_ = new PaintedControl({100, 34}, [s, team] { s->select(SidebarItem::team(team)); }, this);
        button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Accessibility::apply(button_, QStringLiteral("sidebarTeam.") + uuid(team));
        row->addWidget(button_, 1);
        menu_ = new PaintedControl({24, 24}, [s, team] {
            s->toggleTeamMenu(TeamMenu{team, TeamMenu::Place::sidebar});
        }, this);
        menu_->setFixedSize(24, 24);
        Accessibility::apply(menu_, QStringLiteral("sidebarTeamMenu.") + uuid(team), qs(Texts::localized("More")));
        menu_->setPaint([](QPainter& p, const QRectF& r) {
            const qreal pitch = 4.5, dot = 2.4;
            SidebarGlyphs::paintDots(p, r.center() - QPointF((2 * pitch + dot) / 2, dot / 2), pitch, dot,
                                     Theme::inkSecondary.color());
        });
        anchor_ = new TeamMenuAnchor(std::move(presenter), menu_);
        anchor_->setGeometry(0, 0, 24, 24);
        row->addWidget(menu_, 0, Qt::AlignVCenter);
    }

    void render(const SidebarModel::TeamBlock& block, const std::optional<Account>& account) {
        selected_ = block.isSelected;
        toggle_->setPaint([collapsed = block.isCollapsed](QPainter& p, const QRectF& r) {
            SidebarGlyphs::paintChevron(p, r.center() - QPointF(4, 4), collapsed, Theme::inkSecondary.color());
        });
        const Team team = block.team;
        std::optional<std::pair<QString, std::uint32_t>> avatar;
        if (team.isPersonal && account)
            avatar = std::pair{qs(Person::initials(account->person.name)), account->person.color};
        button_->setAccessibleName(qs(team.name));
        button_->setPaint([team, avatar, selected = block.isSelected](QPainter& p, const QRectF& r) {
            const QPointF badge(4, (r.height() - 18) / 2);
            if (avatar)
                Avatar::paint(p, badge, 18, avatar->first, avatar->second);
            else
                SidebarGlyphs::paintTeamBadge(p, badge, 18, team);
            paintLabelText(p, QRectF(4 + 18 + 8, 0, r.width() - 30, r.height()), qs(team.name),
                           Theme::systemFont(14, QFont::Medium), (selected ? Theme::accentInk : Theme::ink).color());
        });
        const SidebarSend s = send_;
        anchor_->update(block.isMenuOpen, s->teamMenu(team), [s] { s->dismissTeamMenu(); });
        update();
    }

    TeamMenuAnchor* anchor() const { return anchor_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!selected_) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accentTint.color());
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }

  private:
    QUuid team_;
    SidebarSend send_;
    PaintedControl* toggle_;
    PaintedControl* button_;
    PaintedControl* menu_;
    TeamMenuAnchor* anchor_;
    bool selected_ = false;
};

class InvitationRowWidget : public PaintedControl {
  public:
    InvitationRowWidget(const QUuid& invitation, SidebarSend send)
        : PaintedControl({212, 34}, [send, invitation] { send->invitation(invitation); }) {
        setFixedHeight(34);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Accessibility::apply(this, QStringLiteral("sidebarInvitation.") + uuid(invitation));
    }
    void render(const Invitation& invitation) {
        setToolTip(PlainText::toolTip(qs(SidebarModel::invitationHelp(invitation))));
        setAccessibleName(qs(invitation.team.name));
        setPaint([team = invitation.team](QPainter& p, const QRectF& r) {
            SidebarGlyphs::paintTeamBadge(p, {26, (r.height() - 18) / 2}, 18, team);
            const QFont pillFont = Theme::systemFont(11, QFont::Medium);
            const QString pill = qs(Texts::localized("Invitation"));
            const qreal pillWidth = advance(pillFont, pill) + 14;
            const QRectF pillBox(r.width() - 10 - pillWidth, (r.height() - 20) / 2, pillWidth, 20);
            paintLabelText(p, QRectF(26 + 18 + 8, 0, pillBox.left() - 52 - 8, r.height()), qs(team.name),
                           Theme::systemFont(14, QFont::Medium), Theme::ink.color());
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::accentTint.color());
            p.drawRoundedRect(pillBox, 10, 10);
            paintLabelText(p, pillBox, pill, pillFont, Theme::accentInk.color(), Qt::AlignHCenter);
        });
    }
};

// "Create team" and "New list": a plus and a muted text.
PaintedControl* plusRow(const QString& text, AccessibilityID id, std::function<void()> action) {
    auto* row = new PaintedControl({212, 34}, std::move(action));
    row->setFixedHeight(34);
    // As narrow as the column: with the scroll bar shown the other rows' counts stay inside it.
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::apply(row, id, text);
    row->setPaint([text](QPainter& p, const QRectF& r) {
        const QColor ink = Theme::inkSecondary.color();
        SidebarGlyphs::paintPlus(p, {10 + 3, (r.height() - 10) / 2}, ink);
        paintLabelText(p, QRectF(10 + 16 + 10, 0, r.width() - 46, r.height()), text, Theme::systemFont(13), ink);
    });
    return row;
}

class Divider : public QWidget {
  public:
    Divider() { setFixedHeight(13); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRectF(10, 6, width() - 20, 1), Theme::rule.color());
    }
};

SidebarRow::Content reminderContent(const SidebarModel::ReminderRow& row) {
    const ReminderList::Kind kind = row.list.kind;
    SidebarRow::Content content;
    content.glyph = [kind](QPainter& p, QPointF at, const QColor& ink) {
        SidebarGlyphs::paintReminderGlyph(p, at + QPointF(1, 1), kind, ink);
    };
    content.glyphKey = qs(row.list.key());
    content.title = qs(row.title);
    if (row.isPill) {
        content.trailing = QString::number(row.count);
        content.trailingKind = Trailing::pill;
    } else {
        content.trailing = qs(SidebarModel::countText(row.count));
        content.trailingKind = content.trailing.isEmpty() ? Trailing::none : Trailing::count;
    }
    return content;
}

}  // namespace

// ---- SidebarRow

SidebarRow::SidebarRow(int leading, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), leading_(leading), roll_(new RollingText(this)) {
    setFixedHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void SidebarRow::render(Content content, bool isSelected) {
    const auto counts = [](Trailing kind) {
        return kind == Trailing::count || kind == Trailing::faintCount || kind == Trailing::pill;
    };
    if (counts(content.trailingKind) && counts(content_.trailingKind) &&
        content.trailing != content_.trailing) {
        const bool reduced = reducesMotion_ ? reducesMotion_() : Motion::desktopReduces();
        roll_->roll(content_.trailing, content.trailing, Motion::chip(reduced), reduced);
    }
    content_ = std::move(content);
    selected_ = isSelected;
    setAccessibleName(content_.title);
    update();
}

QVariantAnimation* SidebarRow::countRoll() const {
    return roll_->animation();
}

QMenu* SidebarRow::makeMenu() const {
    if (!menu_) return nullptr;
    auto* menu = new QMenu;
    menu_(*menu);
    return menu;
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (selected_ || backdrop_ > 0) {
        QColor fill = Theme::accentTint.color();
        if (!selected_) fill.setAlphaF(fill.alphaF() * static_cast<float>(std::clamp(backdrop_, 0.0, 1.0)));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    const QColor ink = (selected_ ? Theme::accentInk : Theme::ink).color();
    if (content_.glyph) content_.glyph(p, QPointF(leading_, (height() - 16) / 2.0), ink);
    qreal right = width() - 10;
    switch (content_.trailingKind) {
        case Trailing::none:
            break;
        case Trailing::count:
        case Trailing::faintCount:
        case Trailing::hint: {
            const QFont font = Theme::systemFont(12);
            const qreal w = advance(font, content_.trailing);
            const QColor color = content_.trailingKind == Trailing::count ? Theme::inkSecondary.color()
                                                                          : Theme::inkFaint.color();
            const QRectF box(right - w, 0, w + 1, height());
            if (content_.trailingKind == Trailing::hint)
                paintLabelText(p, box, content_.trailing, font, color);
            else
                roll_->paint(p, box, content_.trailing, font, color, Qt::AlignLeft, box.height() * 0.6, box);
            right -= w + 8;
            break;
        }
        case Trailing::pill: {
            const QFont font = Theme::systemFont(11, QFont::DemiBold);
            const qreal w = std::max<qreal>(18, advance(font, content_.trailing) + 10);
            const QRectF pill(right - w, (height() - 18) / 2.0, w, 18);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::accent.color());
            p.drawRoundedRect(pill, 9, 9);
            roll_->paint(p, pill, content_.trailing, font, Qt::white, Qt::AlignHCenter, pill.height() * 0.6,
                         pill);
            right -= w + 8;
            break;
        }
    }
    const qreal x = leading_ + 16 + 10;
    paintLabelText(p, QRectF(x, 0, right - x, height()), content_.title, Theme::systemFont(14, QFont::Medium), ink);
}

void SidebarRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    if (!menu) return;
    menu->exec(event->globalPos());
    menu->deleteLater();
}

// ---- SidebarView

SidebarView::SidebarView(Root root, std::shared_ptr<MenuPresenter> presenter, QWidget* parent)
    : QWidget(parent),
      data_(std::move(root.data)),
      send_(std::make_shared<const SidebarActions>(std::move(root.actions))),
      presenter_(std::move(presenter)) {
    setObjectName(QStringLiteral("SidebarView"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(2);
    column->addSpacing(40 - 2);

    const SidebarSend send = send_;
    home_ = new SidebarRow(10, [send] { send->select(SidebarItem::home()); });
    Accessibility::apply(home_, AccessibilityID::sidebarHome, qs(Texts::localized("Home")));
    column->addWidget(home_);
    search_ = new SidebarRow(10, [send] { send->select(SidebarItem::search()); });
    Accessibility::apply(search_, AccessibilityID::sidebarSearch, qs(Texts::localized("Search")));
    column->addWidget(search_);
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this,
            [send] { send->select(SidebarItem::search()); });

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    sections_ = new QVBoxLayout;
    sections_->setContentsMargins(0, 0, 0, 0);
    sections_->setSpacing(0);
    stack->addLayout(sections_);
    stack->addStretch(1);
    scroll->setWidget(content);
    // The column's colour shows through; the scroll area would paint the palette's.
    content->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    rows_ = std::make_unique<KeyedRows>(sections_);

    // The signed-in person and the account menu; nothing at all without an account.
    column->addWidget(new AccountFooter(std::move(root.footer), this));

    feature::qt::bindSlice(this, root.observe, [this] { render(); });
}

SidebarView::~SidebarView() = default;

QWidget* SidebarView::control(const QString& identifier) const {
    return findChild<QWidget*>(identifier);
}

void SidebarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::sidebar.color());
    p.fillRect(QRect(width() - 1, 0, 1, height()), Theme::rule.color());
}

void SidebarView::render() {
    const std::optional<SidebarSlice> slice = data_();
    if (!slice) return;
    home_->render({[](QPainter& p, QPointF at, const QColor& ink) {
                       Icons::paint(p, QRectF(at + QPointF(1.5, 1.5), QSizeF(13, 13)), QStringLiteral("house"), ink);
                   },
                   QStringLiteral("house"), qs(Texts::localized("Home")), {}, Trailing::none},
                  slice->homeSelected);
    search_->render({[](QPainter& p, QPointF at, const QColor& ink) {
                         Icons::paint(p, QRectF(at + QPointF(1.5, 1.5), QSizeF(13, 13)),
                                      QStringLiteral("magnifyingglass"), ink);
                     },
                     QStringLiteral("magnifyingglass"), qs(Texts::localized("Search")),
                     QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText), Trailing::hint},
                    slice->searchSelected);
    renderReminders(*slice);
    renderMeetings(*slice);
    rows_->finish();
    if (reducesMotion_)
        for (QAbstractButton* button : findChildren<QAbstractButton*>())  // SidebarRow has no meta-object
            if (auto* row = dynamic_cast<SidebarRow*>(button)) row->setReducesMotion(reducesMotion_);
    const bool reduced = reducesMotion_ ? reducesMotion_() : Motion::desktopReduces();
    for (QWidget* row : std::exchange(arriving_, {})) Motion::arrive(row, Motion::page(reduced));
    rendered_ = true;
}

void SidebarView::renderReminders(const SidebarSlice& slice) {
    const SidebarSend send = send_;
    const bool collapsed = slice.remindersCollapsed;
    auto* header = rows_->row<SectionHeader>(QStringLiteral("header.reminders"), [send] {
        return new SectionHeader(qs(Texts::localized("Reminders")),
                                 [send] { send->toggleSection(SidebarSection::reminders); },
                                 [send] { send->newReminder(); });
    });
    header->render(collapsed);
    if (collapsed) {  // the rows go at once, and come back at once
        shownLists_.clear();
        leavingLists_.clear();
        listsShown_ = false;
        return;
    }

    for (const SidebarModel::ReminderRow& row : slice.reminderRows) {
        const ReminderList list = row.list;
        const QString key = QStringLiteral("sidebarReminders.") + qs(list.key());
        auto* widget = rows_->row<SidebarRow>(key, [send, list, key] {
            auto* made = new SidebarRow(10, [send, list] { send->select(SidebarItem::remindersOf(list)); });
            Accessibility::apply(made, key);
            return made;
        });
        widget->render(reminderContent(row), row.isSelected);
    }

    const std::vector<SidebarModel::ListRow>& lists = slice.lists;
    // A list added comes in (fading as its place opens), one removed leaves the same way; the others keep
    // their rows.
    const bool animates = rendered_ && listsShown_ && isVisible();
    std::vector<QUuid> shown;
    for (const SidebarModel::ListRow& row : lists) shown.push_back(row.list.id);
    const auto listKey = [](const QUuid& id) {
        return QStringLiteral("sidebarReminders.") + qs(ReminderList::userList(id).key());
    };
    const bool reduced = reducesMotion_ ? reducesMotion_() : Motion::desktopReduces();
    for (const QUuid& gone : shownLists_) {
        if (std::find(shown.begin(), shown.end(), gone) != shown.end() || leavingLists_.count(gone)) continue;
        QWidget* widget = rows_->find(listKey(gone));
        if (!animates || !widget) continue;
        leavingLists_.insert(gone);
        Motion::leave(widget, Motion::page(reduced), [this, gone] {
            leavingLists_.erase(gone);
            render();
        });
    }
    // Each leaving row stays after the row it followed.
    std::vector<QUuid> order = shown;
    for (std::size_t i = 0; i < shownLists_.size(); ++i) {
        const QUuid& id = shownLists_[i];
        if (!leavingLists_.count(id) || std::find(order.begin(), order.end(), id) != order.end()) continue;
        auto at = order.begin();
        for (std::size_t j = i; j-- > 0;) {
            if (auto before = std::find(order.begin(), order.end(), shownLists_[j]); before != order.end()) {
                at = before + 1;
                break;
            }
        }
        order.insert(at, id);
    }
    if (!order.empty()) rows_->add(new Divider);
    for (const QUuid& id : order) {
        const QString key = listKey(id);
        const auto row =
            std::find_if(lists.begin(), lists.end(), [&](const auto& r) { return r.list.id == id; });
        if (row == lists.end()) {  // leaving: its row as it was
            if (rows_->find(key))
                rows_->row<ListRowWidget>(key, [] { return static_cast<ListRowWidget*>(nullptr); });
            continue;
        }
        const bool isNew = !rows_->find(key);
        auto* widget = rows_->row<ListRowWidget>(key, [this, send, id, key] {
            auto* made = new ListRowWidget(
                id, data_, send,
                [this] { return reducesMotion_ ? reducesMotion_() : Motion::desktopReduces(); });
            Accessibility::apply(made, key);
            return made;
        });
        if (isNew && animates) arriving_.push_back(widget);
        SidebarRow::Content content;
        const ListColor color = row->list.color;
        content.glyph = [color](QPainter& p, QPointF at, const QColor&) { SidebarGlyphs::paintListGlyph(p, at, color); };
        content.glyphKey = QString::fromLatin1(ListColors::raw(color));
        content.title = qs(row->list.name);
        content.trailing = qs(SidebarModel::countText(row->count));
        content.trailingKind = content.trailing.isEmpty() ? Trailing::none : Trailing::count;
        widget->render(content, row->isSelected);
        widget->setDropHighlight(row->isDropTarget);
    }
    shownLists_ = std::move(shown);
    listsShown_ = true;
    rows_->row<PaintedControl>(QStringLiteral("sidebarNewList"), [send] {
        return plusRow(qs(Texts::localized("New list")), AccessibilityID::sidebarNewList,
                       [send] { send->reminders(RemindersFeature::NewListTapped{}); });
    });
}

void SidebarView::renderMeetings(const SidebarSlice& slice) {
    const SidebarSend send = send_;
    const bool collapsed = slice.meetingsCollapsed;
    auto* header = rows_->row<SectionHeader>(QStringLiteral("header.meetings"), [send] {
        return new SectionHeader(qs(Texts::localized("Meetings")),
                                 [send] { send->toggleSection(SidebarSection::meetings); }, {});
    });
    header->render(collapsed);
    if (collapsed) return;

    for (const SidebarModel::TeamBlock& block : slice.teams) {
        const QUuid teamID = block.team.id;
        auto* team = rows_->row<TeamRowWidget>(QStringLiteral("team.") + uuid(teamID), [this, send, teamID] {
            return new TeamRowWidget(teamID, send, presenter_);
        });
        team->render(block, slice.account);
        for (const SidebarModel::FolderRow& row : block.folders) {
            const QUuid folderID = row.folder.id;
            const QString key = QStringLiteral("sidebarFolder.") + uuid(folderID);
            auto* widget = rows_->row<SidebarRow>(key, [send, folderID, key] {
                auto* made = new SidebarRow(34, [send, folderID] { send->select(SidebarItem::folder(folderID)); });
                Accessibility::apply(made, key);
                made->setMenu([send, folderID](QMenu& menu) {
                    if (const std::optional<FolderActions> actions = send->folderMenu(folderID))
                        addFolderActions(menu, *actions);
                });
                return made;
            });
            SidebarRow::Content content;
            const std::uint32_t color = row.folder.color;
            content.glyph = [color](QPainter& p, QPointF at, const QColor&) {
                p.setPen(Qt::NoPen);
                p.setBrush(Theme::colorFromRGB(color));
                p.drawRoundedRect(QRectF(at + QPointF(3, 3), QSizeF(10, 10)), 3, 3);
            };
            content.glyphKey = QString::number(color);
            content.title = qs(row.folder.name);
            if (row.count) {
                content.trailing = QString::number(*row.count);
                content.trailingKind = Trailing::faintCount;
            }
            widget->render(content, row.isSelected);
        }
    }
    for (const Invitation& invitation : slice.invitations) {
        const QUuid id = invitation.id;
        auto* row = rows_->row<InvitationRowWidget>(QStringLiteral("sidebarInvitation.") + uuid(id),
                                                    [send, id] { return new InvitationRowWidget(id, send); });
        row->render(invitation);
    }
    rows_->row<PaintedControl>(QStringLiteral("sidebarCreateTeam"), [send] {
        return plusRow(qs(Texts::localized("Create team")), AccessibilityID::sidebarCreateTeam,
                       [send] { send->createTeam(); });
    });
}
