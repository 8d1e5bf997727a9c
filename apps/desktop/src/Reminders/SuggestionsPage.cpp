#include "Reminders/SuggestionsPage.hpp"

#include "App/RootDerived.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/ButtonStyle.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/PageHeader.hpp"
#include "Design/StyledButton.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Meetings/Identifiers.hpp"
#include "Reminders/DuePickerView.hpp"
#include "Reminders/DueTexts.hpp"
#include "Reminders/ReminderPaint.hpp"
#include "Reminders/ReminderToastView.hpp"
#include "Reminders/SuggestionCardsView.hpp"
#include "Reminders/SuggestionEditorView.hpp"
#include "Reminders/TeamOrder.hpp"
#include "Reminders/ToastText.hpp"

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

using State = AppFeature::State;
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
    GroupCard() { setAttribute(Qt::WA_StyledBackground, false); }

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

QWidget* divider() {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("suggestionDivider"));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, Theme::hairline.color());
    line->setPalette(palette);
    return line;
}

const Team* teamWithID(const State& s, const QUuid& id) {
    return s.teams.find(id);
}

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

std::optional<GroupOrigin::Place> SuggestionsPage::place(const Meeting& meeting, const State& state) {
    const Team* team = teamWithID(state, meeting.teamID);
    if (!team) return std::nullopt;
    const Folder* folder = meeting.folderID ? state.folders.find(*meeting.folderID) : nullptr;
    if (!folder) return GroupOrigin::Place{team->name, std::nullopt, *team};
    return GroupOrigin::Place{team->name + " \u00B7 " + folder->name, folder->color, std::nullopt};
}

std::vector<SuggestionCard> SuggestionsPage::cards(const State& state) {
    const Feature::State screen = remindersScreen(state);
    const std::vector<ReminderListModel> lists =
        screen.hidingDeletedList({screen.lists.begin(), screen.lists.end()});
    std::vector<MoveSuggestion> moves;
    for (const auto& list : lists) {
        const auto into = screen.openMoves(list.id);
        moves.insert(moves.end(), into.begin(), into.end());
    }
    return suggestionCards(screen.visibleListSuggestions(), moves, lists,
                           {state.reminders.begin(), state.reminders.end()});
}

SuggestionsPage::SuggestionsPage(RootViewStore store, Environment environment, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), environment_(std::move(environment)) {
    setObjectName(QStringLiteral("SuggestionsView"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setFixedHeight(52);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 0, 16, 0);
    barLayout->addStretch(1);
    auto* add = new StyledButton(qs(Texts::localized("New reminder")), ButtonStyle::outlinedStyle(),
                                 AccessibilityID::remindersNew);
    connect(add, &QAbstractButton::clicked, this, [this] {
        if (!rendering_) store_.send(AppFeature::NewReminderTapped{});
    });
    barLayout->addWidget(add);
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

    minute_ = new QTimer(this);
    minute_->setSingleShot(true);
    connect(minute_, &QTimer::timeout, this, [this] {
        refresh();
        scheduleMinute();
    });
    scheduleMinute();

    feature::qt::bind(this, store_, [this](feature::qt::Reader<State>& read) {
        read(&State::suggestions);
        read(&State::meetings);
        read(&State::reminders);
        read(&State::teams);
        read(&State::folders);
        read(&State::lists);
        read(&State::listSuggestions);
        read(&State::moveSuggestions);
        read(&State::quotes);
        read(&State::noticeTime);
        render();
    });
    auto ui = store_.scopeField<AppFeature::RemindersScreen>(&State::remindersUI);
    feature::qt::bind(this, ui, [this](feature::qt::Reader<Feature::State>& read) {
        using S = Feature::State;
        read(&S::editingSuggestion);
        read(&S::suggestionDraft);
        read(&S::focusedMeeting);
        read(&S::isDatePickerOpen);
        read(&S::pickerMonth);
        read(&S::timeText);
        read(&S::hovered);
        read(&S::pickedLists);
        read(&S::kept);
        read(&S::toast);
        render();
    });
}

void SuggestionsPage::refresh() {
    render();
}

void SuggestionsPage::send(Feature::Action action) {
    if (rendering_) return;
    store_.send(AppFeature::RemindersScreen{std::move(action)});
}

void SuggestionsPage::scheduleMinute() {
    const double now = environment_.now().seconds;
    const double next = (std::floor(now / 60.0) + 1.0) * 60.0;
    minute_->start(static_cast<int>(std::ceil((next - now) * 1000.0)) + 5);
}

void SuggestionsPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        send(Feature::SuggestionCancelTapped{});
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

QWidget* SuggestionsPage::cardView(const SuggestionCard& card) {
    if (const auto* offer = std::get_if<SuggestionCard::NewList>(&card.value)) {
        const QUuid id = offer->suggestion.id;
        return new NewListCard(
            offer->suggestion, [this, id] { send(Feature::AcceptListSuggestion{id}); },
            [this, id] { send(Feature::DismissListSuggestion{id}); });
    }
    const auto& moves = std::get<SuggestionCard::Moves>(card.value);
    const QUuid list = moves.list.id;
    return new MovesCard(
        moves.list, moves.items, [this](QUuid move) { send(Feature::KeepReminder{move}); },
        [this, list] { send(Feature::AcceptMoves{list}); }, [this, list] { send(Feature::DismissMoves{list}); });
}

QWidget* SuggestionsPage::cell(const Suggestion& suggestion, feature::Date now, QWidget* card) {
    const State& s = *store_.state();
    const Feature::State& ui = s.remindersUI;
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
        if (const Team* t = teamWithID(s, d.teamID)) inputs.team = *t;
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
            editorPicker_->render(DuePickerView::inputs(d, ui));
            static_cast<SuggestionEditor*>(kept.view.data())->render(inputs);
            return kept.view;
        }
        auto* picker = new DuePickerView(DuePickerView::inputs(d, ui),
                                         [this](DuePicker::Pick pick) { send(DuePickerView::action(pick)); },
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
    if (const Team* t = teamWithID(s, suggestion.teamID)) inputs.team = *t;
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
    auto* made = new SuggestionRow(inputs, actions, card);
    kept = Cell{made, false, inputs};
    return made;
}

QWidget* SuggestionsPage::groupCard(const SuggestionGroup& group, feature::Date now) {
    const State& s = *store_.state();
    const QString key = QStringLiteral("suggestionGroup.") +
                        (group.id ? Accessibility::uuidText(*group.id) : QStringLiteral("none"));
    QPointer<QWidget>& kept = groups_[key];
    if (!kept) {
        auto* made = new GroupCard;
        made->setObjectName(key);
        auto* stack = new QVBoxLayout(made);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        kept = made;
    }
    QWidget* card = kept;
    auto* stack = static_cast<QVBoxLayout*>(card->layout());
    std::vector<QPointer<QWidget>> held;
    while (QLayoutItem* item = stack->takeAt(0)) {
        if (QWidget* w = item->widget()) held.emplace_back(w);
        delete item;
    }

    GroupOrigin::Inputs heading;
    heading.count = static_cast<std::int64_t>(group.suggestions.size());
    heading.meetingID = group.id;
    if (group.meeting) {
        heading.title = group.meeting->shownTitle();
        heading.moment = moment(*group.meeting, now, environment_.calendar, environment_.locale);
        heading.place = place(*group.meeting, s);
    } else {
        heading.title = Texts::localized("No meeting");
    }
    std::vector<QUuid> ids;
    for (const auto& suggestion : group.suggestions) ids.push_back(suggestion.id);
    std::function<void()> openNote;
    if (group.id) openNote = [this, meeting = *group.id] { send(Feature::OpenNoteTapped{meeting}); };
    stack->addWidget(new GroupOrigin(heading, openNote, [this, ids] { send(Feature::AcceptAllTapped{ids}); }));

    for (std::size_t i = 0; i < group.suggestions.size(); ++i) {
        QWidget* shown = cell(group.suggestions[i], now, card);
        usedCells_.insert(group.suggestions[i].id);
        stack->addWidget(shown);
        if (i + 1 < group.suggestions.size()) stack->addWidget(divider());
    }
    // What the card held and holds no more (the old heading, dividers, replaced cells) goes once this
    // event is over: a click in it may have led here.
    for (const QPointer<QWidget>& w : held)
        if (w && stack->indexOf(w) < 0) {
            w->hide();
            w->deleteLater();
        }
    // Parts new to a shown card would show only at the loop's next turn: now, so that the editor's field
    // can take the keyboard at once.
    for (int i = 0; i < stack->count(); ++i)
        if (QWidget* part = stack->itemAt(i)->widget()) part->show();
    return card;
}

void SuggestionsPage::render() {
    if (!store_.state() || rendering_) return;
    rendering_ = true;
    const State& s = *store_.state();
    const feature::Date now = environment_.now();

    const std::vector<SuggestionGroup> groups =
        suggestionGroups({s.suggestions.begin(), s.suggestions.end()}, {s.meetings.begin(), s.meetings.end()});
    const std::vector<SuggestionCard> offers = cards(s);

    // The body stays: the meetings' cards and their cells are kept by identity and re-rendered in place,
    // so the editor's fields keep the keyboard; the rest is made again.
    std::vector<QPointer<QWidget>> held;
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) held.emplace_back(w);
        delete item;
    }
    QVBoxLayout* column = bodyLayout_;
    auto* header = new PageHeader(qs(countLine(s.suggestions.size(), groups)),
                                  qs(Texts::localized("Suggestions")));
    header->setObjectName(QStringLiteral("suggestionsHeader"));
    column->addWidget(header);
    column->addSpacing(20);
    if (groups.empty() && offers.empty()) {
        auto* empty = new ThemeLabel(qs(Texts::localized("Nothing left to review.")), Theme::systemFont(14),
                                     Theme::inkSecondary);
        empty->setObjectName(QStringLiteral("suggestionsEmpty"));
        empty->setContentsMargins(10, 0, 10, 8);
        column->addWidget(empty);
    }
    bool first = true;
    auto between = [&] {
        if (!first) column->addSpacing(16);
        first = false;
    };
    for (const auto& card : offers) {
        between();
        column->addWidget(cardView(card));
    }
    usedCells_.clear();
    std::set<QString> usedGroups;
    for (const auto& group : groups) {
        between();
        QWidget* card = groupCard(group, now);
        usedGroups.insert(card->objectName());
        column->addWidget(card);
    }
    auto* closing =
        new ThemeLabel(qs(Texts::localized(
                           "pelmoset reads each meeting when it ends and suggests what it heard as your task.")),
                       Theme::systemFont(12), Theme::inkSecondary);
    closing->setObjectName(QStringLiteral("suggestionsExplanation"));
    closing->setWordWrap(true);
    closing->setContentsMargins(10, 12, 10, 0);
    column->addWidget(closing);
    column->addStretch(1);

    for (auto it = cells_.begin(); it != cells_.end();)
        it = usedCells_.count(it->first) && it->second.view ? std::next(it) : cells_.erase(it);
    for (auto it = groups_.begin(); it != groups_.end();)
        it = usedGroups.count(it->first) && it->second ? std::next(it) : groups_.erase(it);
    for (const QPointer<QWidget>& w : held)
        if (w && column->indexOf(w) < 0) {
            w->hide();
            w->deleteLater();
        }
    for (int i = 0; i < column->count(); ++i)
        if (QWidget* part = column->itemAt(i)->widget()) part->show();
    renderToast(now);
    rendering_ = false;

    // Scrolls once on appearing and whenever the focused meeting changes.
    const std::optional<QUuid> focused = s.remindersUI.focusedMeeting;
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

void SuggestionsPage::renderToast(feature::Date now) {
    QLayout* row = toastSlot_->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const State& s = *store_.state();
    const auto& toast = s.remindersUI.toast;
    if (!toast) {
        toastSlot_->hide();
        return;
    }
    const auto& lists = s.lists;
    const ToastText text =
        toastText(toast->kind, now, environment_.calendar, environment_.locale, [&lists](const QUuid& id) {
            const ReminderListModel* l = lists.find(id);
            return l ? std::optional<std::string>(l->name) : std::nullopt;
        });
    auto* view = new ReminderToastView(
        text, [this] { send(Feature::ToastActionTapped{}); },
        [this](bool inside) { send(Feature::ToastHovered{inside}); });
    auto* box = static_cast<QHBoxLayout*>(row);
    box->addStretch(1);
    box->addWidget(view);
    box->addStretch(1);
    toastSlot_->show();
}
