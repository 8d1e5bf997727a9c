#include "Home/HomePages.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"
#include "Base/ZoneNotice.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Avatar.hpp"
#include "Design/DocumentColumn.hpp"
#include "Design/Icons.hpp"
#include "Design/MoreMenu.hpp"
#include "Design/Motion.hpp"
#include "Design/PageBar.hpp"
#include "Design/PageHeader.hpp"
#include "Design/ReminderCard.hpp"
#include "Design/Retire.hpp"
#include "Design/SessionBanners.hpp"
#include "Design/TabOrder.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"
#include "Design/ThemeLabel.hpp"
#include "Home/FlowLayout.hpp"
#include "Home/HomeParts.hpp"
#include "Shared/RootOrdering.hpp"
#include "Shared/SyncValues.hpp"
#include "Design/FolderActions.hpp"
#include "Updates/UpdateBanner.hpp"
#include "Updates/UpdateDriver.hpp"

#include <feature/qt/view_binding.hpp>

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The bar over a page; its items go in the returned row at the trailing edge.
QHBoxLayout* topBar(QVBoxLayout* page, QWidget* parent) {
    auto* bar = new PageBar(parent);
    page->addWidget(bar);
    return bar->trailing();
}

// A scroll area holding a document column; returns the column's stack.
QVBoxLayout* scrolledColumn(QVBoxLayout* page, QWidget* parent, int topInset) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* document = new DocumentColumn;
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, topInset, 0, 0);
    stack->setSpacing(0);
    document->addWidget(content);
    scroll->setWidget(document);
    // The page's own colour shows through; the scroll area would paint the palette's.
    scroll->viewport()->setAutoFillBackground(false);
    document->setAutoFillBackground(false);
    page->addWidget(scroll, 1);
    return stack;
}

QLabel* quietText(const std::string& text) {
    auto* label = new ThemeLabel(qs(text), Theme::systemFont(13), Theme::inkSecondary);
    label->setWordWrap(true);
    label->setContentsMargins(10, 0, 10, 0);
    return label;
}

void paintSearchBar(QWidget* bar) {
    QPainter painter(bar);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(bar->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::rule.color(), 1));
    painter.setBrush(Theme::wash.color());
    painter.drawRoundedRect(shape, 10, 10);
}

// The folder team's people: 24-point avatars overlapping by 6, each ringed in the page colour; the tooltip
// names the member under the pointer.
class PeopleStack : public QWidget {
  public:
    void render(std::vector<Member> members) {
        members_ = std::move(members);
        const int n = static_cast<int>(members_.size());
        setFixedSize(n == 0 ? 0 : n * 18 + 6 + 4, 28);
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (std::size_t i = 0; i < members_.size(); ++i) {
            const QPointF at(2 + 18.0 * static_cast<qreal>(i), 2);
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::page.color());
            p.drawEllipse(QRectF(at - QPointF(2, 2), QSizeF(28, 28)));
            Avatar::paint(p, at, 24, qs(members_[i].initials()), members_[i].color);
        }
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(e);
            const int index =
                std::clamp((help->pos().x() - 2) / 18, 0, static_cast<int>(members_.size()) - 1);
            if (!members_.empty())
                QToolTip::showText(help->globalPos(), qs(members_[static_cast<std::size_t>(index)].name),
                                   this);
            return true;
        }
        return QWidget::event(e);
    }

  private:
    std::vector<Member> members_;
};

class SearchBar : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override { paintSearchBar(this); }
};

}  // namespace

// ---- Home

HomeView::HomeView(Root root, PageEnvironment environment, QWidget* parent)
    : QWidget(parent), root_(std::move(root)), environment_(std::move(environment)) {
    setObjectName(QStringLiteral("HomeView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    newNote_ = new NewNoteControl(root_.newNote, true);
    topBar(page, this)->addWidget(newNote_);

    banners_ = new QWidget(this);
    bannerLayout_ = new QVBoxLayout(banners_);
    bannerLayout_->setContentsMargins(16, 0, 16, 0);
    bannerLayout_->setSpacing(8);
    page->addWidget(banners_);

    QVBoxLayout* column = scrolledColumn(page, this, 24);
    header_ = new PageHeader({}, {});
    header_->setContentsMargins(0, 0, 0, 20);
    column->addWidget(header_);

    pending_ = new QWidget;
    pending_->setObjectName(QStringLiteral("pendingReminders"));
    auto* block = new QVBoxLayout(pending_);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(8);
    auto* title = ThemeLabel::eyebrow(qs(Texts::localized("Pending reminders")), Theme::inkSecondary);
    title->setContentsMargins(10, 0, 10, 0);
    block->addWidget(title);
    // The cards flow onto a second line where a narrow window has no room for the three side by side.
    cards_ = new QWidget;
    auto* cardRow = new FlowLayout(10, cards_);
    cardRow->setContentsMargins(0, 0, 0, 0);
    block->addWidget(cards_);
    chipsRow_ = new QWidget;
    chips_ = new FlowLayout(8, chipsRow_);
    chips_->setContentsMargins(0, 2, 0, 0);
    block->addWidget(chipsRow_);
    column->addWidget(pending_);

    sections_ = new MeetingSections(root_.rows, environment_);
    column->addWidget(sections_);
    empty_ = makeEmptyHome();
    column->addWidget(empty_);
    loading_ = quietText(Texts::localized("Loading your notes…"));
    Accessibility::apply(loading_, AccessibilityID::loading, loading_->text());
    loading_->setAlignment(Qt::AlignHCenter);
    loading_->setContentsMargins(10, 72, 10, 0);
    loading_->setVisible(false);
    column->addWidget(loading_);
    refused_ = quietText(Texts::localized("Your notes could not be loaded."));
    Accessibility::apply(refused_, AccessibilityID::listRefused, refused_->text());
    refused_->setAlignment(Qt::AlignHCenter);
    refused_->setContentsMargins(10, 72, 10, 0);
    refused_->setVisible(false);
    column->addWidget(refused_);
    column->addStretch(1);

    minute_ = new QTimer(this);
    minute_->setSingleShot(true);
    connect(minute_, &QTimer::timeout, this, [this] {
        refresh();
        scheduleMinute();
    });
    scheduleMinute();
    // The date line and the greeting read the day and the hour again in a new zone, at once.
    ZoneNotice::follow(this, [this] { render(); });

    feature::qt::bindSlice(this, root_.observe, [this] { render(); });
}

HomeView::~HomeView() = default;

void HomeView::refresh() {
    render();
}

void HomeView::scheduleMinute() {
    const double now = environment_.now().seconds;
    const double next = (std::floor(now / 60.0) + 1.0) * 60.0;
    minute_->start(static_cast<int>(std::ceil((next - now) * 1000.0)) + 5);
}

void HomeView::render() {
    const std::optional<HomeSlice> slice = root_.data();
    if (!slice) return;
    newNote_->button()->render(slice->noteTeams, slice->newNoteEnabled);
    renderBanners(*slice);

    const feature::Date now = environment_.now();
    header_->eyebrowLabel()->setText(
        qs(HomeTexts::homeDateLine(now, environment_.calendar, environment_.locale)));
    header_->titleLabel()->setText(qs(HomeTexts::greeting(slice->name, now, environment_.calendar)));

    const bool hasMeetings = !slice->meetings.empty();
    pending_->setContentsMargins(0, 0, 0, hasMeetings ? 28 : 0);
    if (slice->pending) renderPending(*slice);
    setShown(pending_, slice->pending, pendingShown_);
    if (hasMeetings) sections_->render(slice->rows, slice->meetings, {true, true});
    setShown(sections_, hasMeetings, sectionsShown_);
    setShown(empty_, !hasMeetings && !slice->reading && !slice->loading && !slice->refused, emptyShown_);
    setShown(loading_, slice->loading, loadingShown_);
    setShown(refused_, slice->refused, refusedShown_);
    rendered_ = true;
}

// Motion only for a change a person can see: not the first render, not a page off screen.
bool HomeView::animates() const {
    return rendered_ && isVisible();
}

void HomeView::setShown(QWidget* part, bool shown, bool& current) {
    if (shown == current && rendered_) return;
    current = shown;
    if (!animates()) {
        part->setVisible(shown);
        return;
    }
    const bool reduced = environment_.reducesMotion ? environment_.reducesMotion() : Motion::desktopReduces();
    const Motion::Timing timing = Motion::page(reduced);
    if (shown) {
        Motion::arrive(part, timing);
    } else {
        Motion::leave(part, timing, [part] { part->hide(); });
    }
}

std::vector<QWidget*> HomeView::banners() const {
    std::vector<QWidget*> out;
    for (const auto& [key, view] : bannerViews_) out.push_back(view);
    return out;
}

// Each banner is kept by what it says; one that comes fades in and opens its place, one that goes fades out
// and closes it (only fading, and in 0.15 s, with reduced motion).
void HomeView::renderBanners(const HomeSlice& slice) {
    std::vector<std::pair<std::string, std::function<QWidget*()>>> wanted;
    if (slice.sessionEnded) {
        wanted.emplace_back("session", [signIn = root_.signIn] { return new SessionBanner(signIn); });
    } else if (RemoteBanner::shows(slice.remoteStatus)) {
        const client_core::RemoteStatus status = slice.remoteStatus;
        wanted.emplace_back("remote." + std::to_string(static_cast<int>(status)),
                            [outdated = root_.outdatedUpdate, status] {
                                std::function<void()> update;
                                if (UpdateDriver::shared().canUpdate()) update = outdated;
                                return new RemoteBanner(status, std::move(update));
                            });
    }
    if (slice.syncDiskFull) wanted.emplace_back("sync.diskFull", [] { return new SyncDiskFullBanner(); });
    for (const client_core::PulledList list : slice.refusedBanners)
        wanted.emplace_back("refused." + SyncNames::of(list), [list] { return new PullRefusedBanner(list); });
    if (const auto& version = slice.readyVersion) {
        wanted.emplace_back("update." + version->toStdString(), [restart = root_.restart, version = *version] {
            return new UpdateBanner(version, restart);
        });
    }
    const bool animated = animates();
    const bool reduced = environment_.reducesMotion ? environment_.reducesMotion() : Motion::desktopReduces();
    const Motion::Timing timing = Motion::page(reduced);
    std::vector<std::pair<std::string, QWidget*>> kept;
    QWidget* previous = nullptr;
    for (const auto& [key, make] : wanted) {
        const auto found = std::find_if(bannerViews_.begin(), bannerViews_.end(),
                                        [&](const auto& entry) { return entry.first == key; });
        QWidget* view = nullptr;
        if (found != bannerViews_.end()) {
            view = found->second;
            bannerViews_.erase(found);
        } else {
            view = make();
            bannerLayout_->insertWidget(previous ? bannerLayout_->indexOf(previous) + 1 : 0, view);
            if (animated) Motion::arrive(view, timing);
        }
        kept.emplace_back(key, view);
        previous = view;
    }
    // Settled before a retire's hide can send and render the page again.
    const auto gone = std::exchange(bannerViews_, std::move(kept));
    for (const auto& [key, view] : gone) {
        if (animated) {
            Motion::leave(view, timing, [view] { Design::retire(view); });
        } else {
            Design::retire(view);
        }
    }
}

void HomeView::renderPending(const HomeSlice& slice) {
    const std::vector<PendingCard> cards = pendingCards(slice.counts);
    std::string key;
    for (const PendingCard& card : cards) key += card.title + "|" + card.caption + "\n";
    if (key != cardsKey_) {
        cardsKey_ = key;
        QLayout* row = cards_->layout();
        while (QLayoutItem* item = row->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        for (const PendingCard& card : cards) {
            const ReminderList list = card.list;
            auto* made = new ReminderCard(
                qs(card.title), qs(card.caption), card.color,
                card.sparkle ? ReminderCard::Mark::sparkle : ReminderCard::Mark::circle,
                [open = root_.openList, list] { open(list); }, Canhoto{46, 7, 10});
            made->setObjectName(QStringLiteral("homeReminderCard.") + qs(list.key()));
            row->addWidget(made);
        }
    }

    const std::vector<HomeListChip>& chips = slice.chips;
    chipsRow_->setVisible(!chips.empty());
    while (QLayoutItem* item = chips_->takeAt(0)) delete item;
    std::map<QUuid, HomeListButton*> kept;
    for (const HomeListChip& chip : chips) {
        const QUuid id = chip.id();
        HomeListButton* button = nullptr;
        if (auto found = chipButtons_.find(id); found != chipButtons_.end()) {
            button = found->second;
            chipButtons_.erase(found);
        } else {
            button = new HomeListButton([hover = root_.hoverList, id](bool inside) { hover(id, inside); },
                                        [open = root_.openList](const HomeListChip& shown) { open(shown.opens()); },
                                        chipsRow_, environment_.reducesMotion);
        }
        button->render(chip, slice.hoveredChip == id);
        chips_->addWidget(button);
        button->show();
        kept[id] = button;
    }
    for (auto& [id, button] : chipButtons_) {
        button->hide();
        button->deleteLater();
    }
    chipButtons_ = std::move(kept);
}

// ---- Folder

FolderView::FolderView(Root root, PageEnvironment environment, QWidget* parent)
    : QWidget(parent), root_(std::move(root)) {
    setObjectName(QStringLiteral("FolderView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    QHBoxLayout* bar = topBar(page, this);
    people_ = new PeopleStack;
    Accessibility::apply(people_, AccessibilityID::folderPeople);
    bar->addWidget(people_);
    actions_ = new MoreMenu;
    Accessibility::apply(actions_, AccessibilityID::folderActions, qs(Texts::localized("More")));
    connect(actions_->menu(), &QMenu::aboutToShow, this, [this] {
        actions_->menu()->clear();
        if (const std::optional<FolderActions> actions = root_.actions()) addFolderActions(*actions_->menu(), *actions);
    });
    bar->addWidget(actions_);
    newNote_ = new NewNoteControl(root_.newNote, false);
    bar->addWidget(newNote_);

    QVBoxLayout* column = scrolledColumn(page, this, 16);
    card_ = new FolderHeaderCard;
    auto* cardHolder = new QWidget;
    auto* cardLayout = new QVBoxLayout(cardHolder);
    cardLayout->setContentsMargins(10, 0, 10, 24);
    cardLayout->addWidget(card_);
    column->addWidget(cardHolder);
    empty_ = quietText(
        Texts::localized("No notes in this folder. Create a note here or pick this folder in a note."));
    column->addWidget(empty_);
    sections_ = new MeetingSections(root_.rows, std::move(environment));
    column->addWidget(sections_);
    column->addStretch(1);

    feature::qt::bindSlice(this, root_.observe, [this] { render(); });
}

QMenu* FolderView::actionsMenu() const {
    emit actions_->menu()->aboutToShow();
    return actions_->menu();
}

void FolderView::render() {
    std::optional<FolderSlice> slice = root_.data();
    if (!slice) return;  // the root shows home once the folder is gone
    FolderPageModel& model = slice->page;
    newNote_->button()->render({}, slice->newNoteEnabled);

    static_cast<PeopleStack*>(people_)->render(model.team ? model.team->members : std::vector<Member>{});
    people_->setAccessibleName(BidiText::withoutControls(qs(model.peopleLabel)));

    card_->render(model);
    empty_->setVisible(model.notes.empty());
    sections_->setVisible(!model.notes.empty());
    if (!model.notes.empty())
        sections_->render(std::move(slice->rows), std::move(model.notes), {false, false});
}

// ---- Search

// The notes not folded yet that a key folds itself, a few milliseconds' work; the folding thread takes the rest.
constexpr std::size_t kFoldAtOnceBytes = 256 * 1024;

SearchView::SearchView(Root root, PageEnvironment environment, QWidget* parent)
    : QWidget(parent),
      root_(std::move(root)),
      locale_(environment.locale),
      whenFolded_(std::make_shared<const std::function<void()>>([this] {
          awaitsFold_ = false;
          render(std::size_t(-1));
      })) {
    setObjectName(QStringLiteral("SearchView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    newNote_ = new NewNoteControl(root_.newNote, false);
    topBar(page, this)->addWidget(newNote_);

    QVBoxLayout* column = scrolledColumn(page, this, 16);
    auto* bar = new SearchBar;
    bar->setFixedHeight(44);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 0, 12, 0);
    barRow->setSpacing(10);
    auto* glass = new QLabel;
    ThemeBinding::follow(glass, [glass, dpr = devicePixelRatioF()] {
        glass->setPixmap(
            Icons::pixmap(QStringLiteral("magnifyingglass"), 15, Theme::inkSecondary.color(), dpr));
    });
    barRow->addWidget(glass);
    field_ = new QLineEdit;
    Accessibility::apply(field_, AccessibilityID::searchField, qs(Texts::localized("Search")));
    field_->setPlaceholderText(qs(Texts::localized("Search")));
    field_->setFrame(false);
    field_->setFont(Theme::systemFont(18));
    field_->setStyleSheet(QStringLiteral("background: transparent;"));
    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& text) { root_.queryChanged(text.toStdString()); });
    barRow->addWidget(field_, 1);
    // The page's keyboard goes to the field: typing searches as soon as the page opens.
    setFocusProxy(field_);
    // Escape clears the field; in an empty one it leaves it for what follows in the page.
    field_->installEventFilter(this);
    column->addWidget(bar);
    column->addSpacing(12);
    message_ = quietText({});
    column->addWidget(message_);
    sections_ = new MeetingSections(root_.rows, std::move(environment));
    column->addWidget(sections_);
    column->addStretch(1);

    feature::qt::bindSlice(this, root_.observe, [this] { render(kFoldAtOnceBytes); });
}

bool SearchView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    if (!field_->text().isEmpty()) {
        field_->clear();
        root_.queryChanged(std::string());
        return true;
    }
    QWidget* next = TabOrder::after(this, field_);
    if (!next) {
        const QList<QWidget*> stops = TabOrder::chain(this);
        for (QWidget* stop : stops)
            if (stop != field_) {
                next = stop;
                break;
            }
    }
    if (next) next->setFocus(Qt::TabFocusReason);
    return true;
}

void SearchView::render(std::size_t foldBytes) {
    const std::optional<SearchSlice> slice = root_.data();
    if (!slice) return;
    newNote_->button()->render({}, slice->newNoteEnabled);
    // Set only when it differs, so the cursor stays where the person typed.
    const QString query = qs(slice->query);
    if (field_->text() != query) field_->setText(query);
    FoldedNotes::prepare(slice->meetings, locale_);
    SearchFound found = searchMeetingsFolding(slice->meetings, slice->query, locale_, foldBytes);
    if (!found.complete && !awaitsFold_) {
        awaitsFold_ = true;
        FoldedNotes::whenPrepared(whenFolded_);
    }
    std::vector<Meeting> results = std::move(found.meetings);
    SearchBody body = searchBody(slice->query, results.size());
    // Nothing is said to be missing before every note was looked in.
    if (!found.complete && body == SearchBody::nothingFound) body = SearchBody::results;
    message_->setVisible(body != SearchBody::results);
    sections_->setVisible(body == SearchBody::results);
    if (body == SearchBody::hint)
        message_->setText(qs(Texts::localized("Searches the titles and notes you can see.")));
    if (body == SearchBody::nothingFound) message_->setText(qs(Texts::localized("Nothing found.")));
    if (body == SearchBody::results)
        sections_->render(slice->rows, std::move(results), {true, false});
}
