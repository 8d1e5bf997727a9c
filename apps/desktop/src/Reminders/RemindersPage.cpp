#include "Reminders/RemindersPage.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Appearance.hpp"
#include "Design/BackKeys.hpp"
#include "Design/ButtonStyle.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/FocusRing.hpp"
#include "Design/MoreMenu.hpp"
#include "Design/PageBar.hpp"
#include "Design/PageHeader.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/SessionBanners.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/TypingFocus.hpp"
#include "Reminders/DuePickerAdapters.hpp"
#include "Reminders/ReminderComposer.hpp"
#include "Reminders/ReminderDrag.hpp"
#include "Reminders/ReminderPage.hpp"
#include "Reminders/ReminderPickers.hpp"
#include "Reminders/ReminderToastView.hpp"
#include "Reminders/RemindersPageMotion.hpp"
#include "Reminders/ToastText.hpp"
#include "Shared/MinuteTicks.hpp"

#include <feature/qt/view_binding.hpp>

#include <QApplication>
#include <QDrag>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Feature = RemindersFeature;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

bool sameInputs(const ReminderRow::Inputs& a, const ReminderRow::Inputs& b) {
    auto movedText = [](const std::optional<MovedLabel>& m) {
        return m ? m->text + "|" + m->link.value_or("") : std::string("-");
    };
    return a.reminder == b.reminder && a.due == b.due && a.isOverdue == b.isOverdue &&
           (a.team ? a.team->id : QUuid()) == (b.team ? b.team->id : QUuid()) &&
           (a.team ? a.team->name : "") == (b.team ? b.team->name : "") && a.source == b.source &&
           a.list == b.list && a.isDone == b.isDone && movedText(a.moved) == movedText(b.moved) &&
           a.isSelected == b.isSelected && a.isHighlighted == b.isHighlighted && a.isHovered == b.isHovered &&
           a.isCircleHovered == b.isCircleHovered;
}

// The small chevron of the done header: down when open, right when closed.
class DoneChevron : public QWidget {
  public:
    DoneChevron(bool isOpen, QWidget* parent = nullptr) : QWidget(parent), open_(isOpen) {
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(4, 4);
        p.rotate(open_ ? 0 : -90);
        p.translate(-4, -4);
        QPainterPath line;
        line.moveTo(1.5, 3);
        line.lineTo(4, 5.5);
        line.lineTo(6.5, 3);
        p.strokePath(line,
                     QPen(Theme::inkSecondary.color(), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }

  private:
    bool open_;
};

QString rowKey(const QUuid& id) {
    return QStringLiteral("row.") + Accessibility::uuidText(id);
}

QString doneKey(const QUuid& id) {
    return QStringLiteral("done.") + Accessibility::uuidText(id);
}

// A group by what it gathers: its kind, day or team.
QString groupKey(const ReminderGroup::Kind& kind) {
    const DateComponents& d = kind.day;
    return QStringLiteral("group.%1.%2-%3-%4.%5")
        .arg(static_cast<int>(kind.kind))
        .arg(d.year.value_or(0))
        .arg(d.month.value_or(0))
        .arg(d.day.value_or(0))
        .arg(Accessibility::uuidText(kind.id));
}

const QString kComposerKey = QStringLiteral("composer");
const QString kBannerKey = QStringLiteral("movesBanner");
const QString kUndatedKey = QStringLiteral("undated");
const QString kDoneHeaderKey = QStringLiteral("doneHeader");

// The column's own space below its last part.
constexpr int kColumnBottom = 28;
// The toast's resting place: its height and the space under it, above the page's bottom edge.
constexpr int kToastHeight = 36;
constexpr int kToastBottom = 24;

// A part with the space above or below it, so that both come and go together.
QWidget* spaced(QWidget* part, int above, int below) {
    auto* around = new QWidget;
    auto* layout = new QVBoxLayout(around);
    layout->setContentsMargins(0, above, 0, below);
    layout->setSpacing(0);
    layout->addWidget(part);
    return around;
}

QLabel* quietLine(const std::string& text, QWidget* parent) {
    auto* label = new ThemeLabel(qs(text), Theme::systemFont(14), Theme::inkSecondary, parent);
    label->setContentsMargins(10, 0, 10, 8);
    return label;
}

QWidget* groupHeader(const std::string& label, bool isOverdue, QWidget* parent) {
    auto* header = ThemeLabel::eyebrow(qs(label), isOverdue ? Theme::danger : Theme::inkSecondary, parent);
    header->setContentsMargins(10, 0, 10, 8);
    return header;
}

// A flat text button of the page.
QPushButton* textButton(const QString& text, const QFont& font, const Theme::ThemeColor& color,
                        QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    ThemeBinding::color(button, QPalette::ButtonText, color);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding: 0 10px; }"));
    return button;
}

}  // namespace

RemindersPage::RemindersPage(Root root, Environment environment, QWidget* parent)
    : QWidget(parent), root_(std::move(root)), environment_(std::move(environment)) {
    setObjectName(QStringLiteral("remindersPage"));
    if (!environment_.reducesMotion)
        environment_.reducesMotion = [] { return Appearance::shared().reducesMotion(); };

    // The arrows move the selection it shows; it draws no ring of its own.
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::setNone(this);
    TypingFocus::whenShown(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    headerBar_ = new PageBar(this);
    layout->addWidget(headerBar_);
    //: Said after a change was stored.
    savedMark_ =
        new ThemeLabel(qs(Texts::localized("Saved")), Theme::systemFont(12), Theme::inkSecondary, headerBar_);
    savedMark_->setObjectName(QStringLiteral("remindersSaved"));
    savedMark_->hide();

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    auto* document = new DocumentColumn;
    document->installEventFilter(this);
    column_ = new QWidget;
    column_->installEventFilter(this);
    column_->setObjectName(QStringLiteral("remindersColumn"));
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 16, 0, kColumnBottom);
    columnLayout_->setSpacing(0);
    document->addWidget(column_);
    motion_ = new RemindersPageMotion(environment_.reducesMotion, column_, this);
    scroll_->setWidget(document);
    // The page's own colour shows through the scrolled column.
    document->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll_, 1);

    auto* back = new QShortcut(this);
    back->setKeys(BackKeys::sequences());
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] {
        const Feature::State* ui = root_.screen.state();
        if (ui && ui->expanded) send(Feature::BackTapped{});
    });
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* complete = new QShortcut(QKeySequence(Qt::CTRL | key), this);
        complete->setContext(Qt::WidgetWithChildrenShortcut);
        connect(complete, &QShortcut::activated, this, [this] {
            const Feature::State* ui = root_.screen.state();
            if (ui && ui->expanded) send(Feature::CompleteToggled{});
        });
    }

    startMinuteTicks(this, environment_.now, [this] { refresh(); });

    render();
    heard_ = root_.observe([this] { render(); });
    feature::qt::bind(this, root_.screen, [this](feature::qt::Reader<Feature::State>& read) {
        using S = Feature::State;
        ReminderReads::screen(read);
        read(&S::composer);
        read(&S::composerPhrase);
        read(&S::expanded);
        read(&S::editing);
        read(&S::saved);
        read(&S::selected);
        read(&S::highlighted);
        read(&S::pins);
        read(&S::placed);
        read(&S::showsDone);
        render();
    });
}

RemindersPageModel RemindersPage::model() const {
    return RemindersPageModel{*root_.data(), environment_.now(), environment_.calendar, environment_.locale};
}

void RemindersPage::refresh() {
    render();
}

bool RemindersPage::isMoving() const {
    return motion_->isMoving();
}

bool RemindersPage::moves() const {
    return rendered_ && isVisible();
}

void RemindersPage::send(Feature::Action action) {
    if (rendering_) return;
    root_.screen.send(std::move(action));
}

// "New reminder" (the header's, the list's row, the first-use button): the composer it opens, or the one
// already open, takes the keyboard; the click that sent it had given it to the page.
void RemindersPage::openComposer() {
    focusComposer_ = true;
    send(Feature::NewReminderTapped{});
    focusOpenComposer();
}

void RemindersPage::focusOpenComposer() {
    if (!focusComposer_ || !composerField_) return;
    focusComposer_ = false;
    composerField_->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, composerField_.data(), [field = composerField_] {
        if (field && field->isVisible() && !field->hasFocus()) field->setFocus(Qt::OtherFocusReason);
    });
}

void RemindersPage::render() {
    if (!root_.screen.state() || rendering_) return;
    rendering_ = true;
    const RemindersPageModel m = model();
    renderHeaderBar(m);
    const Feature::State& ui = m.data.ui;
    const Reminder* open = ui.expanded ? m.data.reminders.find(*ui.expanded) : nullptr;
    // The open page and each list replace what the column showed, cross-fading.
    const std::optional<ReminderList> shows = open ? std::nullopt : std::optional<ReminderList>(m.data.list);
    const bool replaces = rendered_ && shows != shownList_;
    const bool crossFades = replaces && moves();
    QPixmap before;
    if (crossFades) before = scroll_->viewport()->grab();
    if (replaces) motion_->reset();
    if (open) {
        renderOpenPage(m, *open);
    } else {
        renderList(m);
    }
    if (crossFades) {
        const bool reduced = motion_->reduced();
        motion_->crossFade(scroll_->viewport(), column_, before,
                           open || !shownList_ ? RemindersPageMotion::column(reduced)
                                               : RemindersPageMotion::listChange(reduced));
    }
    shownList_ = shows;
    renderToast(m);
    rendered_ = true;
    rendering_ = false;

    // A composer that just opened takes the keyboard, now that it stands in the window.
    focusOpenComposer();
    // The page takes the keys back when nothing is being edited any more, and when another list is chosen
    // (its arrows then move through that list).
    const bool editing = ui.expanded || ui.composer;
    const bool otherList = keyedList_ && *keyedList_ != m.data.list;
    if ((wasEditing_ || otherList) && !editing && isVisible()) setFocus(Qt::OtherFocusReason);
    wasEditing_ = editing;
    keyedList_ = m.data.list;
}

void RemindersPage::renderHeaderBar(const RemindersPageModel& m) {
    // The command that was clicked may be the sender of this render: old ones go once its event is over.
    QHBoxLayout* actions = headerBar_->trailing();
    while (QLayoutItem* item = actions->takeAt(0)) {
        if (QWidget* old = item->widget(); old && old != savedMark_ && old != newReminder_ && old != more_) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // "Saved" fades in and out while the reminder stays open; it goes at once with the open page.
    if (!m.isReminderOpen()) RemindersPageMotion::setShown(savedMark_, false);
    if (m.isReminderOpen()) {
        actions->addWidget(savedMark_);
        if (moves()) {
            motion_->fade(savedMark_, m.data.ui.saved.has_value());
        } else {
            RemindersPageMotion::setShown(savedMark_, m.data.ui.saved.has_value());
        }
        if (!more_) {
            auto* more = new MoreMenu;
            more->setObjectName(QStringLiteral("remindersMore"));
            QAction* remove = more->menu()->addAction(qs(Texts::localized("Delete reminder")));
            remove->setObjectName(QStringLiteral("remindersDelete"));
            connect(remove, &QAction::triggered, this, [this] { send(Feature::DeleteTapped{}); });
            more_ = more;
        }
        actions->addWidget(more_);
        more_->show();
    } else if (!m.isFirstUse()) {
        if (!newReminder_) {
            newReminder_ = new StyledButton(qs(Texts::localized("New reminder")), ButtonStyle::outlinedStyle(),
                                            AccessibilityID::remindersNew);
            connect(newReminder_, &QAbstractButton::clicked, this, [this] { openComposer(); });
        }
        actions->addWidget(newReminder_);
        newReminder_->show();
    }
    if (more_ && !m.isReminderOpen()) {
        more_->hide();
        more_->deleteLater();
        more_ = nullptr;
    }
    if (newReminder_ && (m.isReminderOpen() || m.isFirstUse())) {
        newReminder_->hide();
        newReminder_->deleteLater();
        newReminder_ = nullptr;
    }
}

QWidget* RemindersPage::rowFor(const RemindersPageModel::Row& row) {
    const QUuid id = row.inputs.reminder.id;
    std::optional<bool> wasDone;
    if (auto kept = rows_.find(id); kept != rows_.end()) {
        auto* existing = static_cast<ReminderRow*>(kept->second);
        if (sameInputs(existing->inputs(), row.inputs)) return existing;
        wasDone = existing->inputs().isDone;
        existing->deleteLater();
        rows_.erase(kept);
    }
    ReminderRow::Inputs inputs = row.inputs;
    if (inputs.moved) inputs.moved->go = [this, id] { send(Feature::PinDestinationTapped{id}); };
    // A row drawn anew in the place of this one speaks for the reminder from then on.
    auto current = std::make_shared<QPointer<QWidget>>();
    auto* made = new ReminderRow(
        inputs,
        [this, id, current](bool circle, bool inside) {
            const auto shown = rows_.find(id);
            if (shown == rows_.end() || shown->second != current->data()) return;
            send(Feature::HoverChanged{circle ? ReminderHover::circle(id) : ReminderHover::row(id), inside});
        },
        [this, id] { send(Feature::CircleTapped{id}); }, [this, id] { send(Feature::RowTapped{id}); });
    made->circle()->setReducesMotion(environment_.reducesMotion);
    // The row that replaces one shown the other way runs the circle's change.
    if (wasDone && moves()) made->circle()->animateFrom(*wasDone);
    made->installEventFilter(this);
    made->setProperty("reminderID", id.toString());
    *current = made;
    rows_[id] = made;
    return made;
}

QWidget* RemindersPage::composerSlot(const RemindersPageModel& m) {
    const Feature::State& ui = m.data.ui;
    if (!ui.composer) {
        // The place deletes the composer it held once the row takes its place.
        composer_ = nullptr;
        composerField_ = nullptr;
        composerPicker_ = nullptr;
        return new NewReminderRow([this] { openComposer(); });
    }
    const bool fresh = !composer_;
    if (fresh) {
        composerField_ = new QPlainTextEdit;
        Accessibility::apply(composerField_, AccessibilityID::reminderComposer,
                             qs(Texts::localized("New reminder")));
        composerField_->setPlaceholderText(qs(Texts::localized("New reminder")));
        // A title has no tab; Tab goes on to the composer's chips.
        composerField_->setTabChangesFocus(true);
        composerField_->setFont(Theme::systemFont(14, QFont::Medium));
        composerField_->setFrameShape(QFrame::NoFrame);
        composerField_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        composerField_->setStyleSheet(QStringLiteral("background: transparent;"));
        composerField_->installEventFilter(this);
        connect(composerField_, &QPlainTextEdit::textChanged, this, [this] {
            QPlainTextEdit* field = composerField_;
            if (!field) return;
            const int lines = std::max(1, field->document()->lineCount());
            field->setFixedHeight(lines * field->fontMetrics().lineSpacing() + 10);
            send(Feature::ComposerTitleChanged{field->toPlainText().toStdString()});
        });
        composerField_->setFixedHeight(composerField_->fontMetrics().lineSpacing() + 10);
    }
    const QString title = qs(ui.composer->title);
    if (composerField_->toPlainText() != title) composerField_->setPlainText(title);

    // The date phrase's last exact occurrence in accent ink.
    QList<QTextEdit::ExtraSelection> marks;
    if (ui.composerPhrase && !ui.composerPhrase->empty()) {
        const QString phrase = qs(*ui.composerPhrase);
        const int at = title.lastIndexOf(phrase, -1, Qt::CaseSensitive);
        if (at >= 0) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(composerField_->document());
            mark.cursor.setPosition(at);
            mark.cursor.setPosition(at + static_cast<int>(phrase.size()), QTextCursor::KeepAnchor);
            mark.format.setForeground(Theme::accentInk.color());
            marks.push_back(mark);
        }
    }
    composerField_->setExtraSelections(marks);

    ReminderComposer::Inputs inputs;
    inputs.due = m.composerDue();
    if (const Team* t = m.team(ui.composer->teamID)) inputs.team = *t;
    inputs.teams = m.teamsInOrder();
    inputs.isDatePickerOpen = ui.isDatePickerOpen;
    if (!fresh) {
        composerPicker_->render(duePickerInputs(*ui.composer, ui));
        composer_->render(std::move(inputs));
        return composer_;
    }
    composerPicker_ = new DuePickerView(duePickerInputs(*ui.composer, ui),
                                        [this](DuePicker::Pick pick) { send(duePickerAction(pick)); },
                                        {environment_.calendar, environment_.locale, environment_.now});
    ReminderComposer::Actions actions;
    actions.setDatePickerOpen = [this](bool open) { send(Feature::DatePickerPresented{open}); };
    actions.removeDate = [this] { send(Feature::ComposerDateRemoved{}); };
    actions.pickTeam = [this](QUuid team) { send(Feature::ComposerTeamPicked{team}); };
    composer_ = new ReminderComposer(std::move(inputs), composerField_, composerPicker_, actions);
    focusComposer_ = true;
    return composer_;
}

void RemindersPage::renderList(const RemindersPageModel& m) {
    openPage_ = nullptr;
    openPicker_ = nullptr;
    const Feature::State& ui = m.data.ui;
    // The column's body stays while the list shows: the parts it keeps are never moved to another parent,
    // so the one that has the keyboard keeps it. What it held and does not hold again goes at the end.
    if (!listBody_) {
        listBody_ = new QWidget;
        listStack_ = new QVBoxLayout(listBody_);
        listStack_->setContentsMargins(0, 0, 0, 0);
        listStack_->setSpacing(0);
    }
    QWidget* body = listBody_;
    QVBoxLayout* stack = listStack_;
    std::vector<QPointer<QWidget>> held;
    while (QLayoutItem* item = stack->takeAt(0)) {
        if (QWidget* w = item->widget()) held.emplace_back(w);
        delete item;
    }

    auto* header = new PageHeader(qs(m.eyebrow()), qs(m.title()));
    header->setObjectName(QStringLiteral("remindersHeader"));
    stack->addWidget(header);
    stack->addSpacing(20);
    if (m.data.pullRefused) {
        auto* refused = new PullRefusedBanner(client_core::PulledList::Reminders);
        // The page's column has its own margins: the banner's own would double them.
        refused->layout()->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(refused);
        stack->addSpacing(12);
    }

    std::map<QUuid, QWidget*> used;
    const ReminderList shown = m.data.list.kind == ReminderList::Kind::suggestions
                                   ? ReminderList::of(ReminderList::Kind::all)
                                   : m.data.list;
    const bool hasBanner = shown.kind == ReminderList::Kind::list && m.moveCount() >= 1;
    const auto blocks = m.isFirstUse() ? decltype(m.sections()){} : m.sections();
    const auto done = m.isFirstUse() ? decltype(m.doneRows()){} : m.doneRows();
    // The column's keyed parts, top to bottom: what comes, goes and moves.
    std::vector<QString> keys;
    if (!m.isFirstUse()) {
        if (hasBanner) keys.push_back(kBannerKey);
        for (const auto& block : blocks) {
            if (!block.label.empty() || block.kind.kind != ReminderGroup::Kind::Case::list)
                keys.push_back(groupKey(block.kind));
            for (const auto& row : block.rows) keys.push_back(rowKey(row.inputs.reminder.id));
        }
        keys.push_back(kComposerKey);
        if (shown.kind == ReminderList::Kind::today && m.undatedCount() >= 1) keys.push_back(kUndatedKey);
        if (!done.empty()) keys.push_back(kDoneHeaderKey);
        if (ui.showsDone)
            for (const auto& d : done) keys.push_back(doneKey(d.reminder.id));
    }
    // Parts move within one list; another list, or the column coming back from the open page, replaces all.
    const bool sameList = shownList_ && *shownList_ == m.data.list;
    motion_->beginColumn(keys, {}, moves() && sameList && !m.isFirstUse(),
                         {{kBannerKey, RemindersPageMotion::Exit::toTop}});
    motion_->leavingAfter(QString(), stack);
    auto placed = [this, stack](const QString& key, QWidget* content, RemindersPageMotion::Arrival arrival) {
        stack->addWidget(motion_->place(key, content, arrival));
        motion_->leavingAfter(key, stack);
    };
    if (m.isFirstUse()) {
        auto* first = new QWidget;
        auto* col = new QVBoxLayout(first);
        col->setContentsMargins(10, 56, 10, 0);
        col->setSpacing(12);
        col->addWidget(new ThemeLabel(qs(Texts::localized("Your reminders live here")), Theme::headingFont(),
                                      Theme::ink));
        auto* text =
            new ThemeLabel(qs(Texts::localized(
                               "Write what you need to do, or let pelmoset listen. When someone asks you for "
                               "something in a meeting, the suggestion shows up in Suggestions as soon as "
                               "the meeting ends.")),
                           Theme::systemFont(14), Theme::inkSecondary);
        text->setWordWrap(true);
        text->setMaximumWidth(440);
        col->addWidget(text);
        auto* create = new StyledButton(qs(Texts::localized("Create the first reminder")),
                                        ButtonStyle::filledStyle(), AccessibilityID::remindersFirst);
        connect(create, &QAbstractButton::clicked, this, [this] { openComposer(); });
        col->addSpacing(8);
        col->addWidget(create, 0, Qt::AlignLeft);
        stack->addWidget(first);
    } else {
        if (hasBanner) {
            auto* banner = new QWidget;
            banner->setObjectName(QStringLiteral("remindersMovesBanner"));
            banner->setFixedHeight(36);
            banner->setAutoFillBackground(true);
            ThemeBinding::color(banner, QPalette::Window, Theme::accentTint);
            auto* row = new QHBoxLayout(banner);
            row->setContentsMargins(12, 0, 12, 0);
            row->setSpacing(10);
            row->addWidget(new ThemeLabel(qs(Texts::localized("%n reminders match this list.", nullptr,
                                                              static_cast<int>(m.moveCount()))),
                                          Theme::systemFont(12, QFont::Medium), Theme::accentInk));
            row->addStretch(1);
            auto* see = textButton(qs(Texts::localized("See")), Theme::systemFont(12, QFont::DemiBold),
                                   Theme::accentText, banner);
            see->setObjectName(QStringLiteral("remindersMovesSee"));
            connect(see, &QAbstractButton::clicked, this, [this] { send(Feature::MovesBannerTapped{}); });
            row->addWidget(see);
            placed(kBannerKey, spaced(banner, 0, 12), {.heightMoves = true, .fromTop = true});
        }
        bool first = true;
        for (const auto& block : blocks) {
            if (!block.label.empty() || block.kind.kind != ReminderGroup::Kind::Case::list) {
                // The space between groups stands above each header but the first.
                placed(groupKey(block.kind),
                       spaced(groupHeader(block.label, block.isOverdue, nullptr), first ? 0 : 20, 0),
                       {.heightMoves = true});
            } else if (!first) {
                stack->addSpacing(20);
            }
            first = false;
            for (const auto& row : block.rows) {
                QWidget* w = rowFor(row);
                used[row.inputs.reminder.id] = w;
                // A pin's line comes and goes smoothly.
                placed(rowKey(row.inputs.reminder.id), w, {.heightMoves = true});
            }
        }
        if (auto empty = m.emptyText()) stack->addWidget(quietLine(*empty, body));
        // The composer fades in; its row and the composer itself go at once.
        const bool wasComposing = composerField_ != nullptr;
        const bool composing = ui.composer.has_value();
        placed(kComposerKey, composerSlot(m),
               {.fades = composing,
                .fadesAgain = composing && !wasComposing,
                .heightMoves = composing != wasComposing});
        if (shown.kind == ReminderList::Kind::today) {
            if (const std::int64_t undated = m.undatedCount(); undated >= 1) {
                auto* pointer = textButton(
                    qs(Texts::localized("%n undated in All ›", nullptr, static_cast<int>(undated))),
                    Theme::systemFont(12), Theme::inkSecondary, nullptr);
                Accessibility::apply(pointer, AccessibilityID::remindersUndated);
                pointer->setContentsMargins(0, 12, 0, 0);
                connect(pointer, &QAbstractButton::clicked, this, [this] {
                    if (!rendering_) root_.showList(ReminderList::of(ReminderList::Kind::all));
                });
                placed(kUndatedKey, spaced(pointer, 12, 0), {.heightMoves = true});
            }
        }
        if (!done.empty()) {
            auto* toggle = new QPushButton;
            toggle->setObjectName(QStringLiteral("remindersDoneToggle"));
            toggle->setFlat(true);
            toggle->setCursor(Qt::PointingHandCursor);
            toggle->setFocusPolicy(Qt::TabFocus);
            toggle->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
            auto* label = new QHBoxLayout(toggle);
            label->setContentsMargins(10, 0, 10, 8);
            label->setSpacing(6);
            label->addWidget(new DoneChevron(ui.showsDone));
            auto* text = ThemeLabel::eyebrow(
                //: The heading of the completed reminders, followed by their count.
                qs(Texts::localized("Done") + " \u00B7 " + std::to_string(done.size())), Theme::inkSecondary);
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
            label->addWidget(text);
            label->addStretch(1);
            toggle->setMinimumHeight(26);
            connect(toggle, &QAbstractButton::clicked, this, [this] { send(Feature::DoneToggled{}); });
            placed(kDoneHeaderKey, spaced(toggle, 32, 0), {.heightMoves = true});
            if (ui.showsDone) {
                for (const auto& d : done) {
                    const QUuid id = d.reminder.id;
                    placed(doneKey(id),
                           new DoneReminderRow(d.reminder, d.caption,
                                               [this, id] { send(Feature::CircleTapped{id}); }),
                           {.heightMoves = true});
                }
            }
        }
    }
    motion_->endColumn(stack);
    stack->addStretch(1);

    // Rows not shown any more go.
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (!used.count(it->first)) {
            it->second->deleteLater();
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    for (const QPointer<QWidget>& w : held)
        if (w && stack->indexOf(w) < 0) {
            w->hide();
            w->deleteLater();
        }
    // Parts new to the shown body would show only at the loop's next turn: now, so that a field made in
    // this render can take the keyboard.
    for (int i = 0; i < stack->count(); ++i)
        if (QWidget* part = stack->itemAt(i)->widget()) part->show();
    if (columnLayout_->indexOf(body) < 0) {
        while (QLayoutItem* item = columnLayout_->takeAt(0)) {
            if (QWidget* old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        columnLayout_->addWidget(body);
    }
    body->show();

    // A newly selected row is scrolled into view; no selection scrolls nothing.
    if (ui.selected != selected_ && ui.selected && moves())
        if (QWidget* row = motion_->placeOf(rowKey(*ui.selected))) motion_->scrollTo(scroll_, row);
    selected_ = ui.selected;
}

void RemindersPage::renderOpenPage(const RemindersPageModel& m, const Reminder& reminder) {
    const Feature::State& ui = m.data.ui;
    const ReminderEdit edit = ui.editing ? *ui.editing : ReminderEdit(reminder);
    for (auto& [id, row] : rows_) row->deleteLater();
    rows_.clear();
    selected_ = ui.selected;
    // The list's body, with the composer in it, goes with the column's content below.
    composer_ = nullptr;
    composerField_ = nullptr;
    composerPicker_ = nullptr;

    ReminderPage::Inputs inputs;
    inputs.reminder = reminder;
    inputs.edit = edit;
    inputs.eyebrow = m.openEyebrow(edit);
    inputs.due = DueTexts::dueLabel(edit.dueDate, edit.dueTime, m.now, m.calendar, m.locale, false);
    inputs.notice = m.openNotice(edit);
    if (const Team* t = m.team(edit.teamID)) inputs.team = *t;
    inputs.teams = m.teamsInOrder();
    inputs.lists = ui.hidingDeletedList({m.data.lists.begin(), m.data.lists.end()});
    inputs.source = m.openSource(reminder);
    inputs.isDatePickerOpen = ui.isDatePickerOpen;
    if (openPage_ && openPage_->reminderID() == reminder.id && openPicker_) {
        openPicker_->render(duePickerInputs(edit, ui));
        openPage_->render(std::move(inputs), openPicker_);
        return;
    }
    auto* picker = new DuePickerView(duePickerInputs(edit, ui),
                                     [this](DuePicker::Pick pick) { send(duePickerAction(pick)); },
                                     {environment_.calendar, environment_.locale, environment_.now});
    openPicker_ = picker;

    ReminderPage::Actions actions;
    auto editing = [this]() -> const ReminderEdit* {
        const Feature::State* ui = root_.screen.state();
        return ui && ui->editing ? &*ui->editing : nullptr;
    };
    actions.title = {[editing] {
                         const ReminderEdit* e = editing();
                         return e ? qs(e->title) : QString();
                     },
                     [this](QString text) { send(Feature::TitleChanged{text.toStdString()}); }};
    actions.note = {[editing] {
                        const ReminderEdit* e = editing();
                        return e ? qs(e->note) : QString();
                    },
                    [this](QString text) { send(Feature::NoteChanged{text.toStdString()}); }};
    actions.setDatePickerOpen = [this](bool open) { send(Feature::DatePickerPresented{open}); };
    actions.back = [this] { send(Feature::BackTapped{}); };
    actions.complete = [this] { send(Feature::CompleteToggled{}); };
    actions.pickTeam = [this](QUuid id) { send(Feature::TeamPicked{id}); };
    actions.pickList = [this](std::optional<QUuid> id) { send(Feature::ListPicked{id}); };
    actions.pickUrgency = [this](std::optional<Urgency> u) { send(Feature::UrgencyPicked{u}); };
    actions.openSource = [this] { send(Feature::SourceTapped{}); };
    auto* page = new ReminderPage(std::move(inputs), picker, std::move(actions));
    // Its chips and pickers are clicked while its title or description is typed: the keyboard stays there;
    // while neither has it, a click leaves it with the page, whose digits, Escape and Return keep their
    // meaning.
    TypingFocus::keepsWhileTyped(page);
    // The description's editor would keep Escape for itself: there it closes the reminder, as elsewhere.
    if (auto* description = page->findChild<QWidget*>(Accessibility::text(AccessibilityID::reminderNote)))
        description->installEventFilter(this);

    while (QLayoutItem* item = columnLayout_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    listBody_ = nullptr;
    openPage_ = page;
    columnLayout_->addWidget(page);
    columnLayout_->addStretch(1);
    page->show();
}

// The toast floats over the page, outside its layout, so that coming and going moves nothing else; the
// list keeps room below its end instead. A toast that stays with the same texts is kept as it is.
void RemindersPage::renderToast(const RemindersPageModel& m) {
    const bool animated = moves();
    if (!animated) motion_->endToast();
    const auto& toast = m.data.ui.toast;
    if (!toast) {
        if (ReminderToastView* going = toast_) {
            toast_ = nullptr;
            if (animated) {
                ++toastsLeaving_;
                motion_->toastGoes(going, going->picture(), [page = QPointer<RemindersPage>(this)] {
                    if (!page) return;
                    --page->toastsLeaving_;
                    page->reserveToastRoom();
                });
            }
            going->hide();
            going->deleteLater();
        }
        reserveToastRoom();
        return;
    }
    const auto& lists = m.data.lists;
    const ToastText text = toastText(toast->kind, m.now, m.calendar, m.locale, [&lists](const QUuid& id) {
        const ReminderListModel* l = lists.find(id);
        return l ? std::optional<std::string>(l->name) : std::nullopt;
    });
    if (toast_ && toast_->text() == text) return;
    ReminderToastView* before = toast_;
    toast_ = new ReminderToastView(
        text, [this] { send(Feature::ToastActionTapped{}); },
        [this](bool inside) { send(Feature::ToastHovered{inside}); }, this);
    placeToast();
    toast_->show();
    toast_->raise();
    if (animated && before) {
        motion_->toastReplaced(before, toast_, before->picture(), toast_->picture());
    } else if (animated) {
        motion_->toastComes(toast_, toast_->picture());
    }
    if (before) {
        before->hide();
        before->deleteLater();
    }
    reserveToastRoom();
}

void RemindersPage::placeToast() {
    if (!toast_) return;
    const int width = toast_->sizeHint().width();
    toast_->setGeometry((this->width() - width) / 2, height() - kToastBottom - kToastHeight, width,
                        kToastHeight);
}

void RemindersPage::reserveToastRoom() {
    const bool holds = toast_ || toastsLeaving_ > 0;
    columnLayout_->setContentsMargins(0, 16, 0, kColumnBottom + (holds ? kToastHeight + kToastBottom : 0));
}

void RemindersPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeToast();
}

void RemindersPage::keyPressEvent(QKeyEvent* event) {
    const Feature::State* s = root_.screen.state();
    if (!s) return QWidget::keyPressEvent(event);
    const Feature::State& ui = *s;
    const bool isOpen = ui.expanded.has_value();
    const bool focused = hasFocus();
    const auto key = event->key();
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    auto inOrder = [&](const std::vector<QUuid>& order) {
        return ui.selected && std::find(order.begin(), order.end(), *ui.selected) != order.end();
    };
    if (key == Qt::Key_Escape) {
        send(isOpen ? Feature::Action(Feature::BackTapped{}) : Feature::Action(Feature::EditingEnded{}));
        return event->accept();
    }
    // The open page's two commands, for a key that reached the page without its shortcut.
    if (isOpen && ctrl && key == Qt::Key_BracketLeft) {
        send(Feature::BackTapped{});
        return event->accept();
    }
    if (isOpen && ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        send(Feature::CompleteToggled{});
        return event->accept();
    }
    if (!focused) return QWidget::keyPressEvent(event);
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && !ctrl) {
        send(Feature::SelectionMoved{key == Qt::Key_Down ? 1 : -1, model().rowOrder()});
        return event->accept();
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !ctrl && !isOpen) {
        if (inOrder(model().rowOrder())) {
            if (key == Qt::Key_Space) {
                send(Feature::CircleTapped{*ui.selected});
            } else {
                send(Feature::RowTapped{*ui.selected});
            }
            return event->accept();
        }
        return QWidget::keyPressEvent(event);
    }
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && ctrl) {
        if (inOrder(model().rowOrder())) {
            send(Feature::SelectedDeleted{});
            return event->accept();
        }
        return QWidget::keyPressEvent(event);
    }
    if (isOpen && !ctrl && !event->text().isEmpty()) {
        const QChar c = event->text().front();
        if (c == QLatin1Char('0') || c == QLatin1Char('1') || c == QLatin1Char('2') ||
            c == QLatin1Char('3')) {
            static const std::optional<Urgency> urgencies[] = {std::nullopt, Urgency::low, Urgency::medium,
                                                               Urgency::high};
            send(Feature::UrgencyPicked{urgencies[c.digitValue()]});
            return event->accept();
        }
    }
    QWidget::keyPressEvent(event);
}

// The page shows the keyboard by its selected row: Tab into it with none selected selects the first, as a
// list does; with no row at all Tab goes on to the next control.
void RemindersPage::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    const Feature::State* s = root_.screen.state();
    if (!tabbed || !s) return;
    const std::vector<QUuid> order = model().rowOrder();
    if (order.empty()) {
        // After the focus event, not inside it.
        const bool next = event->reason() == Qt::TabFocusReason;
        QTimer::singleShot(0, this, [this, next] {
            if (hasFocus()) focusNextPrevChild(next);
        });
        return;
    }
    const auto& selected = s->selected;
    if (!selected || std::find(order.begin(), order.end(), *selected) == order.end())
        send(Feature::SelectionMoved{1, order});
}

// The page has the keyboard with no row selected (it came there with the page): a forward Tab goes into
// the rows first, as it does coming from before the page.
bool RemindersPage::focusNextPrevChild(bool next) {
    const Feature::State* s = root_.screen.state();
    if (next && hasFocus() && s && !s->expanded) {
        const std::vector<QUuid> order = model().rowOrder();
        const bool selected =
            s->selected && std::find(order.begin(), order.end(), *s->selected) != order.end();
        if (!order.empty() && !selected) {
            send(Feature::SelectionMoved{1, order});
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void RemindersPage::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
}

bool RemindersPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->objectName() == Accessibility::text(AccessibilityID::reminderNote)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Feature::State* s = root_.screen.state();
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && s && s->expanded) {
            send(Feature::BackTapped{});
            return true;
        }
    }
    // The event's type first: a watched widget that is going is no longer of its own type.
    if (event->type() == QEvent::KeyPress && watched == composerField_) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            send(Feature::ComposerSubmitted{});
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            send(Feature::EditingEnded{});
            return true;
        }
    }
    // A click on the column's empty space ends editing.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == column_ || qobject_cast<DocumentColumn*>(watched))) {
        send(Feature::EditingEnded{});
        return true;
    }
    // Open rows are drag sources of their reminder.
    if (auto* row = dynamic_cast<ReminderRow*>(watched)) {
        static QPoint pressedAt;
        if (event->type() == QEvent::MouseButtonPress) {
            pressedAt = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons().testFlag(Qt::LeftButton) &&
                (move->position().toPoint() - pressedAt).manhattanLength() >=
                    QApplication::startDragDistance()) {
                auto* mime = new QMimeData;
                ReminderDrag{row->inputs().reminder.id}.writeTo(*mime);
                auto* drag = new QDrag(row);
                drag->setMimeData(mime);
                drag->setPixmap(row->grab());
                drag->exec(Qt::MoveAction);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
