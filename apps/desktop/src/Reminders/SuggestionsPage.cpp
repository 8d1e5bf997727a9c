#include "Reminders/SuggestionsPage.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Appearance.hpp"
#include "Design/ButtonStyle.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/FocusRing.hpp"
#include "Design/Motion.hpp"
#include "Design/PageBar.hpp"
#include "Design/PageHeader.hpp"
#include "Design/Retire.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Reminders/DuePickerAdapters.hpp"
#include "Design/ReminderPaint.hpp"
#include "Reminders/ReminderToastView.hpp"
#include "Reminders/RemindersPageMotion.hpp"
#include "Reminders/SuggestionCardsView.hpp"
#include "Reminders/SuggestionEditorView.hpp"
#include "Reminders/ToastText.hpp"
#include "Shared/DueTexts.hpp"
#include "Shared/MinuteTicks.hpp"
#include "Shared/TeamOrder.hpp"

#include <feature/overloaded.hpp>
#include <feature/qt/view_binding.hpp>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <set>

namespace {

using Feature = RemindersFeature;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

std::string teamKey(const std::optional<Team>& team) {
    return team ? team->id.toString().toStdString() + team->name + std::to_string(team->color)
                : std::string();
}

// Whether a row shown with `a` would show `b` the same.
bool sameRow(const SuggestionRow::Inputs& a, const SuggestionRow::Inputs& b) {
    return a.suggestion == b.suggestion && a.due == b.due && teamKey(a.team) == teamKey(b.team) &&
           a.list == b.list && a.proposed == b.proposed && a.lists == b.lists && a.quotes == b.quotes &&
           a.isQuoteHovered == b.isQuoteHovered;
}

// A meeting's card: the heading and the cells on a raised surface with a hairline edge.
class GroupCard : public QWidget {
  public:
    GroupCard() {
        setAttribute(Qt::WA_StyledBackground, false);
        // What is drawn inside keeps within the rounded corners (the open editor's wash).
        setProperty("cardRadius", 12);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(card, ReminderColors::field.color());
        p.strokePath(card, QPen(Theme::hairline.color(), 1));
    }
};

// A group's suggestions, one under another with a hairline in the 1-point gap between two.
class CellColumn : public QWidget {
  public:
    CellColumn() {
        setObjectName(QStringLiteral("suggestionCells"));
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int i = 1; i < layout()->count(); ++i) {
            const QRect item = layout()->itemAt(i)->geometry();
            p.fillRect(QRect(0, item.top() - 1, width(), 1), Theme::hairline.color());
        }
    }
};

using PageMotion = RemindersPageMotion;

}  // namespace

std::string SuggestionsPage::countLine(std::size_t suggestions, const std::vector<SuggestionGroup>& groups) {
    std::string line = Texts::localized("%n suggestions", nullptr, static_cast<int>(suggestions));
    std::size_t meetings = 0;
    for (const auto& group : groups) meetings += group.id ? 1 : 0;
    if (meetings >= 1)
        line += " \u00B7 " + Texts::localized("%n meetings", nullptr, static_cast<int>(meetings));
    return line;
}

std::string SuggestionsPage::moment(const Meeting& meeting, feature::Date now,
                                    const feature::Calendar& calendar, const feature::Locale& locale) {
    const std::string time = DueTexts::format(meeting.startedAt, "jmm", calendar, locale);
    const int d = DueTexts::dayDistance(now, meeting.startedAt, calendar);
    std::string day;
    if (d == 0) {
        day = Texts::localized("Today");
    } else if (d == 1) {
        day = Texts::localized("Tomorrow");
    } else if (d == -1) {
        day = Texts::localized("Yesterday");
    } else {
        std::string weekday =
            DueTexts::format(meeting.startedAt, "EEE", calendar, locale, DueTexts::Context::standalone);
        if (!weekday.empty() && weekday.back() == '.') weekday.pop_back();
        day = weekday + ", " + DueTexts::format(meeting.startedAt, "dMMM", calendar, locale);
    }
    return day + ", " + time;
}

std::optional<GroupOrigin::Place> SuggestionsPage::place(const Meeting& meeting,
                                                        const feature::IdentifiedArray<Team>& teams,
                                                        const feature::IdentifiedArray<Folder>& folders) {
    const Team* team = teams.find(meeting.teamID);
    if (!team) return std::nullopt;
    const Folder* folder = meeting.folderID ? folders.find(*meeting.folderID) : nullptr;
    if (!folder) return GroupOrigin::Place{team->name, std::nullopt, *team};
    return GroupOrigin::Place{team->name + " \u00B7 " + folder->name, folder->color, std::nullopt};
}

SuggestionsPage::SuggestionsPage(Root root, Environment environment, QWidget* parent)
    : QWidget(parent), root_(std::move(root)), environment_(std::move(environment)) {
    setObjectName(QStringLiteral("SuggestionsView"));
    if (!environment_.reducesMotion)
        environment_.reducesMotion = [] { return Appearance::shared().reducesMotion(); };
    // It takes the keyboard as it is shown or clicked, for Escape, but shows no selection, so Tab passes it
    // by for its cards' controls; it draws no ring of its own.
    setFocusPolicy(Qt::ClickFocus);
    FocusRing::setNone(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new PageBar(this);
    auto* add = new StyledButton(qs(Texts::localized("New reminder")), ButtonStyle::outlinedStyle(),
                                 AccessibilityID::remindersNew);
    connect(add, &QAbstractButton::clicked, this, [this] {
        if (!rendering_) root_.newReminder();
    });
    bar->addTrailing(add);
    layout->addWidget(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("suggestionsScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    auto* document = new DocumentColumn;
    auto* column = new QWidget;
    columnLayout_ = new QVBoxLayout(column);
    columnLayout_->setContentsMargins(0, 16, 0, 28);
    columnLayout_->setSpacing(0);
    body_ = new QWidget;
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    columnLayout_->addWidget(body_);
    parts_ = new QWidget(body_);
    parts_->setObjectName(QStringLiteral("suggestionsParts"));
    partsLayout_ = new QVBoxLayout(parts_);
    partsLayout_->setContentsMargins(0, 0, 0, 0);
    partsLayout_->setSpacing(16);
    auto* closing = new ThemeLabel(
        qs(Texts::localized(
            "pelmoset reads each meeting when it ends and suggests what it heard as your task.")),
        Theme::systemFont(12), Theme::inkSecondary, body_);
    closing->setObjectName(QStringLiteral("suggestionsExplanation"));
    closing->setWordWrap(true);
    closing->setContentsMargins(10, 12, 10, 0);
    closing_ = closing;
    motion_ = new PageMotion(environment_.reducesMotion, body_, this);
    motion_->setDefaultExit(PageMotion::Exit::toRight);
    document->addWidget(column);
    scroll_->setWidget(document);
    // The page's own colour shows through the scrolled column.
    document->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll_, 1);

    toastSlot_ = new QWidget(this);
    auto* toastRow = new QHBoxLayout(toastSlot_);
    toastRow->setContentsMargins(0, 0, 0, 24);
    layout->addWidget(toastSlot_);

    startMinuteTicks(this, environment_.now, [this] { refresh(); });

    render();
    heard_ = root_.observe([this] { render(); });
    feature::qt::bind(this, root_.screen, [this](feature::qt::Reader<Feature::State>& read) {
        using S = Feature::State;
        ReminderReads::screen(read);
        read(&S::editingSuggestion);
        read(&S::suggestionDraft);
        read(&S::focusedMeeting);
        read(&S::pickedLists);
        read(&S::kept);
        render();
    });
}

void SuggestionsPage::refresh() {
    render();
}

void SuggestionsPage::send(Feature::Action action) {
    if (rendering_) return;
    root_.screen.send(std::move(action));
}

void SuggestionsPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        send(Feature::SuggestionCancelTapped{});
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

bool SuggestionsPage::moves() const {
    return rendered_ && isVisible();
}

bool SuggestionsPage::isMoving() const {
    if (motion_->isMoving()) return true;
    for (const auto& [key, group] : groups_)
        if (group.card && group.motion->isMoving()) return true;
    for (const auto& [id, offer] : offers_)
        if (auto* moves = dynamic_cast<MovesCard*>(offer.view.data()); moves && moves->isMoving())
            return true;
    return false;
}

QWidget* SuggestionsPage::cardView(const SuggestionCard& card) {
    Offer& kept = offers_[card.id()];
    if (kept.view && kept.card == card) return kept.view;
    if (const auto* offer = std::get_if<SuggestionCard::NewList>(&card.value)) {
        const QUuid id = offer->suggestion.id;
        kept = {card, new NewListCard(
                          offer->suggestion, [this, id] { send(Feature::AcceptListSuggestion{id}); },
                          [this, id] { send(Feature::DismissListSuggestion{id}); })};
        return kept.view;
    }
    const auto& moves = feature::getOfTwo<SuggestionCard::Moves>(card.value);
    // The same list's card takes its new rows in place, so that rows come and go with their motion.
    const auto* before = std::get_if<SuggestionCard::Moves>(&kept.card.value);
    if (kept.view && before && before->list == moves.list) {
        static_cast<MovesCard*>(kept.view.data())->render(moves.list, moves.items);
        kept.card = card;
        return kept.view;
    }
    const QUuid list = moves.list.id;
    kept = {card, new MovesCard(
                      moves.list, moves.items, [this](QUuid move) { send(Feature::KeepReminder{move}); },
                      [this, list] { send(Feature::AcceptMoves{list}); },
                      [this, list] { send(Feature::DismissMoves{list}); }, environment_.reducesMotion)};
    return kept.view;
}

QWidget* SuggestionsPage::cell(const SuggestionsPageData& s, const Suggestion& suggestion, feature::Date now,
                              QWidget* card) {
    const Feature::State& ui = *root_.screen.state();
    const QUuid id = suggestion.id;
    std::vector<TranscriptEntry> quotes;
    if (auto found = s.quotes.find(id); found != s.quotes.end()) quotes = found->second;
    const bool quoteHovered = ui.hovered == ReminderHover::quote(id);
    auto hoverQuote = [this, id](bool inside) { send(Feature::HoverChanged{ReminderHover::quote(id), inside}); };
    auto openQuote = [this, id] { send(Feature::QuoteTapped{id}); };
    auto accept = [this, id] { send(Feature::SuggestionAcceptTapped{id}); };

    if (ui.editingSuggestion == id && ui.suggestionDraft) {
        const ReminderEdit& d = *ui.suggestionDraft;
        SuggestionEditor::Inputs inputs;
        inputs.suggestion = suggestion;
        inputs.title = d.title;
        inputs.due = DueTexts::dueLabel(d.dueDate, d.dueTime, now, environment_.calendar, environment_.locale,
                                        false);
        if (d.dueDate) inputs.notice = DueTexts::noticeLabel(d.dueTime, s.noticeTime, environment_.locale);
        if (const Team* t = s.teams.find(d.teamID)) inputs.team = *t;
        inputs.teams = {s.teams.begin(), s.teams.end()};
        TeamOrder::sortForDisplay(inputs.teams, environment_.locale);
        inputs.quotes = quotes;
        inputs.isQuoteHovered = quoteHovered;
        inputs.isDatePickerOpen = ui.isDatePickerOpen;
        SuggestionEditor::Actions actions;
        actions.setTitle = [this](std::string text) { send(Feature::SuggestionTitleChanged{std::move(text)}); };
        actions.hoverQuote = hoverQuote;
        actions.openQuote = openQuote;
        actions.setDatePickerOpen = [this](bool open) { send(Feature::DatePickerPresented{open}); };
        actions.pickTeam = [this](QUuid team) { send(Feature::SuggestionTeamPicked{team}); };
        actions.cancel = [this] { send(Feature::SuggestionCancelTapped{}); };
        actions.accept = accept;
        Cell& kept = cells_[id];
        if (kept.view && kept.editing && editorPicker_) {
            editorPicker_->render(duePickerInputs(d, ui));
            static_cast<SuggestionEditor*>(kept.view.data())->render(inputs);
            return kept.view;
        }
        auto* picker = new DuePickerView(duePickerInputs(d, ui),
                                         [this](DuePicker::Pick pick) { send(duePickerAction(pick)); },
                                         {environment_.calendar, environment_.locale, environment_.now});
        editorPicker_ = picker;
        auto* editor = new SuggestionEditor(inputs, picker, actions, card);
        kept = Cell{editor, true, std::nullopt};
        return editor;
    }

    SuggestionRow::Inputs inputs;
    inputs.suggestion = suggestion;
    inputs.due = DueTexts::dueLabel(suggestion.dueDate, suggestion.dueTime, now, environment_.calendar,
                                    environment_.locale, false);
    if (const Team* t = s.teams.find(suggestion.teamID)) inputs.team = *t;
    const auto picked = ui.pickedLists.find(id);
    const std::optional<QUuid> listID = picked != ui.pickedLists.end() ? picked->second : suggestion.listID;
    if (listID) {
        if (const ReminderListModel* l = s.lists.find(*listID)) inputs.list = *l;
    }
    if (picked == ui.pickedLists.end()) inputs.proposed = suggestion.proposedList;
    inputs.lists = ui.hidingDeletedList({s.lists.begin(), s.lists.end()});
    inputs.quotes = quotes;
    inputs.isQuoteHovered = quoteHovered;
    SuggestionRow::Actions actions;
    actions.pickList = [this, id](std::optional<QUuid> list) { send(Feature::SuggestionListPicked{id, list}); };
    actions.hoverQuote = hoverQuote;
    actions.openQuote = openQuote;
    actions.open = [this, id] { send(Feature::SuggestionTapped{id}); };
    actions.dismiss = [this, id] { send(Feature::SuggestionDismissTapped{id}); };
    actions.accept = accept;
    Cell& kept = cells_[id];
    if (kept.view && !kept.editing && kept.row && sameRow(*kept.row, inputs)) return kept.view;
    const bool otherList = kept.view && !kept.editing && kept.row && moves() &&
                           (kept.row->list ? std::optional(kept.row->list->id) : std::nullopt) !=
                               (inputs.list ? std::optional(inputs.list->id) : std::nullopt);
    auto* made = new SuggestionRow(inputs, actions, card);
    // Another list chosen: the old pill fades out as the new one fades in.
    if (otherList)
        if (const auto* before = dynamic_cast<const SuggestionRow*>(kept.view.data()))
            made->replacePill(*before, Motion::spring(environment_.reducesMotion(), 0.2, 0.85));
    kept = Cell{made, false, inputs};
    return made;
}

QWidget* SuggestionsPage::groupCard(const SuggestionsPageData& s, const SuggestionGroup& group,
                                   feature::Date now) {
    const QString key = QStringLiteral("suggestionGroup.") +
                        (group.id ? Accessibility::uuidText(*group.id) : QStringLiteral("none"));
    Group& kept = groups_[key];
    const bool isNew = !kept.card;
    if (isNew) {
        auto* made = new GroupCard;
        made->setObjectName(key);
        auto* stack = new QVBoxLayout(made);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(new QWidget);  // the heading's slot
        stack->addWidget(new CellColumn);
        kept.card = made;
        kept.motion = new PageMotion(environment_.reducesMotion, made, made);
        kept.motion->setDefaultExit(PageMotion::Exit::toRight);
    }
    QWidget* card = kept.card;
    auto* stack = static_cast<QVBoxLayout*>(card->layout());

    GroupOrigin::Inputs heading;
    heading.count = static_cast<std::int64_t>(group.suggestions.size());
    heading.meetingID = group.id;
    if (group.meeting) {
        heading.title = group.meeting->shownTitle();
        heading.moment = moment(*group.meeting, now, environment_.calendar, environment_.locale);
        heading.place = place(*group.meeting, s.teams, s.folders);
    } else {
        heading.title = Texts::localized("No meeting");
    }
    std::vector<QUuid> ids;
    for (const auto& suggestion : group.suggestions) ids.push_back(suggestion.id);
    std::function<void()> openNote;
    if (group.id) openNote = [this, meeting = *group.id] { send(Feature::OpenNoteTapped{meeting}); };
    // A heading that shows the same stays, with the keyboard or the press it may have: a sync renders the
    // page again while a person works. One that changed goes once this event is over: a click in it may
    // have led here.
    QString shownAs = qs(heading.title) + QLatin1Char('\n') + qs(heading.moment.value_or("")) +
                      QLatin1Char('\n') + QString::number(heading.count) + QLatin1Char('\n') +
                      (heading.meetingID ? heading.meetingID->toString() : QString());
    if (heading.place) {
        shownAs += QLatin1Char('\n') + qs(heading.place->name) + QLatin1Char('\n') +
                   QString::number(heading.place->color.value_or(0)) + QLatin1Char('\n') +
                   (heading.place->team ? heading.place->team->id.toString() + qs(heading.place->team->name) +
                                              QString::number(heading.place->team->color)
                                        : QString());
    }
    for (const QUuid& id : ids) shownAs += QLatin1Char('\n') + id.toString();
    QWidget* oldHeading = stack->itemAt(0)->widget();
    if (oldHeading->property("shownAs").toString() != shownAs) {
        auto* newHeading =
            new GroupOrigin(heading, openNote, [this, ids] { send(Feature::AcceptAllTapped{ids}); });
        newHeading->setProperty("shownAs", shownAs);
        delete stack->replaceWidget(oldHeading, newHeading);
        oldHeading->hide();
        oldHeading->deleteLater();
        newHeading->show();
    }

    auto* cells = static_cast<QBoxLayout*>(stack->itemAt(1)->widget()->layout());
    while (QLayoutItem* item = cells->takeAt(0)) delete item;
    std::vector<QString> keys;
    for (const auto& suggestion : group.suggestions) keys.push_back(Accessibility::uuidText(suggestion.id));
    kept.motion->beginColumn(keys, {}, moves() && !isNew);
    kept.motion->leavingAfter(QString(), cells);
    for (std::size_t i = 0; i < group.suggestions.size(); ++i) {
        const QUuid id = group.suggestions[i].id;
        QWidget* shown = cell(s, group.suggestions[i], now, card);
        usedCells_.insert(id);
        // The editor fades in over the row it replaces; the row comes back without a fade.
        QWidget* at = kept.motion->place(
            keys[i], shown, {.fades = true, .fadesAgain = cells_[id].editing, .heightMoves = true});
        cells->addWidget(at);
        // Now, not at the loop's next turn, so that the editor's field can take the keyboard at once.
        at->show();
        kept.motion->leavingAfter(keys[i], cells);
    }
    kept.motion->endColumn(cells);
    cells->parentWidget()->update();
    return card;
}

void SuggestionsPage::render() {
    if (rendering_) return;
    const std::optional<SuggestionsPageData> data = root_.data();
    if (!data) return;
    rendering_ = true;
    const SuggestionsPageData& s = *data;
    const feature::Date now = environment_.now();

    const std::vector<SuggestionGroup> groups =
        suggestionGroups({s.suggestions.begin(), s.suggestions.end()}, {s.meetings.begin(), s.meetings.end()});
    const std::vector<SuggestionCard>& offers = s.cards;

    // The header is made again; the cards, the meetings' cards and their cells are kept by identity and
    // re-rendered in place, so the editor's fields keep the keyboard.
    std::vector<QPointer<QWidget>> held;
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) held.emplace_back(w);
        delete item;
    }
    auto* header = new PageHeader(qs(countLine(s.suggestions.size(), groups)),
                                  qs(Texts::localized("Suggestions")));
    header->setObjectName(QStringLiteral("suggestionsHeader"));
    bodyLayout_->addWidget(header);
    bodyLayout_->addSpacing(20);
    bodyLayout_->addWidget(parts_);
    bodyLayout_->addWidget(closing_);
    bodyLayout_->addStretch(1);

    // The page's keyed parts, top to bottom: the empty line, the cards, the groups.
    const QString emptyKey = QStringLiteral("empty");
    auto cardKey = [](const SuggestionCard& card) {
        return QStringLiteral("card.") + Accessibility::uuidText(card.id());
    };
    auto groupKey = [](const SuggestionGroup& group) {
        return QStringLiteral("group.") +
               (group.id ? Accessibility::uuidText(*group.id) : QStringLiteral("none"));
    };
    std::vector<QString> keys;
    const bool isEmpty = groups.empty() && offers.empty();
    if (isEmpty) keys.push_back(emptyKey);
    for (const auto& card : offers) keys.push_back(cardKey(card));
    for (const auto& group : groups) keys.push_back(groupKey(group));
    while (QLayoutItem* item = partsLayout_->takeAt(0)) delete item;
    motion_->beginColumn(keys, {}, moves(), {{emptyKey, PageMotion::Exit::fades}});
    motion_->leavingAfter(QString(), partsLayout_);
    auto placed = [this](const QString& key, QWidget* content) {
        QWidget* at = motion_->place(key, content, {});
        partsLayout_->addWidget(at);
        at->show();
        motion_->leavingAfter(key, partsLayout_);
    };
    if (isEmpty) {
        if (!emptyLine_) {
            auto* empty = new ThemeLabel(qs(Texts::localized("Nothing left to review.")),
                                         Theme::systemFont(14), Theme::inkSecondary);
            empty->setObjectName(QStringLiteral("suggestionsEmpty"));
            empty->setContentsMargins(10, 0, 10, 8);
            emptyLine_ = empty;
        }
        placed(emptyKey, emptyLine_);
    }
    std::set<QUuid> usedOffers;
    for (const auto& card : offers) {
        placed(cardKey(card), cardView(card));
        usedOffers.insert(card.id());
    }
    usedCells_.clear();
    std::set<QString> usedGroups;
    for (const auto& group : groups) {
        QWidget* card = groupCard(s, group, now);
        usedGroups.insert(card->objectName());
        placed(groupKey(group), card);
    }
    motion_->endColumn(partsLayout_);

    for (auto it = cells_.begin(); it != cells_.end();)
        it = usedCells_.count(it->first) && it->second.view ? std::next(it) : cells_.erase(it);
    for (auto it = groups_.begin(); it != groups_.end();)
        it = usedGroups.count(it->first) && it->second.card ? std::next(it) : groups_.erase(it);
    for (auto it = offers_.begin(); it != offers_.end();)
        it = usedOffers.count(it->first) && it->second.view ? std::next(it) : offers_.erase(it);
    if (!isEmpty) emptyLine_ = nullptr;  // its place retires it
    for (const QPointer<QWidget>& w : held)
        if (w && bodyLayout_->indexOf(w) < 0) {
            w->hide();
            w->deleteLater();
        }
    for (int i = 0; i < bodyLayout_->count(); ++i)
        if (QWidget* part = bodyLayout_->itemAt(i)->widget()) part->show();
    renderToast(s, now);
    rendering_ = false;
    rendered_ = true;

    // Scrolls once on appearing and whenever the focused meeting changes.
    const std::optional<QUuid> focused = root_.screen.state()->focusedMeeting;
    if (!appeared_ || focused != scrolledTo_) {
        appeared_ = true;
        scrolledTo_ = focused;
        if (focused)
            QTimer::singleShot(0, this, [self = QPointer<SuggestionsPage>(this)] {
                if (self) self->scrollToFocused();
            });
    }
}

void SuggestionsPage::scrollToFocused() {
    if (!scrolledTo_) return;
    auto* card = scroll_->widget()->findChild<QWidget*>(QStringLiteral("suggestionGroup.") +
                                                        Accessibility::uuidText(*scrolledTo_));
    if (!card) return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    scroll_->verticalScrollBar()->setValue(card->mapTo(scroll_->widget(), QPoint(0, 0)).y());
}

void SuggestionsPage::renderToast(const SuggestionsPageData& s, feature::Date now) {
    QLayout* row = toastSlot_->layout();
    // The old toast goes once this event is over: its own click may have led here.
    const auto retireToast = [&] {
        Design::retireItems(row);
        toast_ = nullptr;
    };
    const auto& toast = root_.screen.state()->toast;
    if (!toast) {
        retireToast();
        toastSlot_->hide();
        return;
    }
    const auto& lists = s.lists;
    const ToastText text =
        toastText(toast->kind, now, environment_.calendar, environment_.locale, [&lists](const QUuid& id) {
            const ReminderListModel* l = lists.find(id);
            return l ? std::optional<std::string>(l->name) : std::nullopt;
        });
    // The same toast stays, and with it the pointer's hover and the keyboard on its button.
    if (toast_ && toast_->text() == text) return;
    retireToast();
    toast_ = new ReminderToastView(
        text, [this] { send(Feature::ToastActionTapped{}); },
        [this](bool inside) { send(Feature::ToastHovered{inside}); });
    auto* box = static_cast<QHBoxLayout*>(row);
    box->addStretch(1);
    box->addWidget(toast_);
    box->addStretch(1);
    toastSlot_->show();
}
