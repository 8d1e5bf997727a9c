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

namespace {

using State = AppFeature::State;
using Feature = RemindersFeature;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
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

QWidget* SuggestionsPage::cell(const Suggestion& suggestion, feature::Date now) {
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
        auto* picker = new DuePickerView(DuePickerView::inputs(d, ui),
                                         [this](DuePicker::Pick pick) { send(DuePickerView::action(pick)); },
                                         {environment_.calendar, environment_.locale, environment_.now});
        return new SuggestionEditor(inputs, picker, actions);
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
    return new SuggestionRow(inputs, actions);
}

QWidget* SuggestionsPage::groupCard(const SuggestionGroup& group, feature::Date now) {
    const State& s = *store_.state();
    auto* card = new GroupCard;
    card->setObjectName(QStringLiteral("suggestionGroup.") +
                        (group.id ? Accessibility::uuidText(*group.id) : QStringLiteral("none")));
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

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
        stack->addWidget(cell(group.suggestions[i], now));
        if (i + 1 < group.suggestions.size()) stack->addWidget(divider());
    }
    return card;
}

void SuggestionsPage::render() {
    if (!store_.state() || rendering_) return;
    rendering_ = true;
    const State& s = *store_.state();
    const feature::Date now = environment_.now();

    // The editor's title keeps its focus and caret across the rebuild.
    std::optional<std::pair<QString, int>> focusedTitle;
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()); field && isAncestorOf(field))
        focusedTitle = std::make_pair(field->objectName(), field->cursorPosition());

    const std::vector<SuggestionGroup> groups =
        suggestionGroups({s.suggestions.begin(), s.suggestions.end()}, {s.meetings.begin(), s.meetings.end()});
    const std::vector<SuggestionCard> offers = cards(s);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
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
    auto* cardsAndGroups = new QVBoxLayout;
    cardsAndGroups->setSpacing(16);
    for (const auto& card : offers) cardsAndGroups->addWidget(cardView(card));
    for (const auto& group : groups) cardsAndGroups->addWidget(groupCard(group, now));
    column->addLayout(cardsAndGroups);
    auto* closing =
        new ThemeLabel(qs(Texts::localized(
                           "pelmoset reads each meeting when it ends and suggests what it heard as your task.")),
                       Theme::systemFont(12), Theme::inkSecondary);
    closing->setObjectName(QStringLiteral("suggestionsExplanation"));
    closing->setWordWrap(true);
    closing->setContentsMargins(10, 12, 10, 0);
    column->addWidget(closing);
    column->addStretch(1);

    while (QLayoutItem* item = columnLayout_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    columnLayout_->addWidget(body);
    body->show();
    renderToast(now);
    rendering_ = false;

    if (focusedTitle) {
        if (auto* field = body->findChild<QLineEdit*>(focusedTitle->first)) {
            field->setFocus(Qt::OtherFocusReason);
            field->setCursorPosition(focusedTitle->second);
        }
    }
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
