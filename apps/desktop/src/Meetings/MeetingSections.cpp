#include "Meetings/MeetingSections.hpp"

#include "Base/Texts.hpp"
#include "Base/ZoneNotice.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Avatar.hpp"
#include "Design/Elision.hpp"
#include "Design/Fonts.hpp"
#include "Design/GiveWayRow.hpp"
#include "Design/HoverFollow.hpp"
#include "Design/Icons.hpp"
#include "Design/PlainText.hpp"
#include "Design/Retire.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Meetings/MeetingParts.hpp"
#include "Shared/DueTexts.hpp"
#include "Sync/AccountModels.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

constexpr int kTileRight = 10 + 28 + 12;  // where the title starts

QFont timeFont() {
    QFont font = Fonts::font(QStringLiteral("Geist Mono"), 12, QFont::Normal, Fonts::Fallback::mono);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.24);
    return font;
}

}  // namespace

MeetingRow::MeetingRow(MeetingRowActions actions, QWidget* parent)
    : QAbstractButton(parent), actions_(std::move(actions)) {
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    HoverFollow::follow(this, [this](bool inside) { actions_.hover(inside); });
    connect(this, &QAbstractButton::clicked, this, [this] { actions_.open(); });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kTileRight, 0, 10, 0);
    layout->setSpacing(12);
    layout->addStretch(1);
    trailing_ = new QWidget(this);
    auto* trailing = new QHBoxLayout(trailing_);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(12);
    chip_ = new SuggestionsChip([this] { actions_.suggestions(); }, trailing_);
    place_ = new PlaceLabel(trailing_);
    avatar_ = new Avatar({}, 0, 20, trailing_);
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    time_ = new ThemeLabel({}, timeFont(), Theme::inkSecondary, trailing_);
    time_->setAttribute(Qt::WA_TransparentForMouseEvents);
    place_->setAttribute(Qt::WA_TransparentForMouseEvents);
    trailing->addWidget(chip_);
    trailing->addWidget(place_);
    trailing->addWidget(avatar_);
    trailing->addWidget(time_);
    layout->addWidget(trailing_);
}

void MeetingRow::render(const MeetingRowInputs& inputs, const QString& startTime) {
    inputs_ = inputs;
    Accessibility::apply(this, QStringLiteral("homeMeetingRow.") + Accessibility::uuidText(inputs.meeting.id),
                         qs(inputs.meeting.title));
    chip_->setVisible(inputs.suggestions >= 1);
    if (inputs.suggestions >= 1) chip_->setCount(inputs.suggestions);
    place_->setVisible(inputs.place.has_value());
    if (inputs.place) place_->render(*inputs.place);
    avatar_->set(qs(Person::initials(inputs.recorder.name)), inputs.recorder.color);
    avatar_->setToolTip(PlainText::toolTip(qs(inputs.recorder.name)));
    time_->setText(startTime);
    sharePlace();
    update();
}

void MeetingRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    sharePlace();
}

void MeetingRow::sharePlace() {
    if (!place_->isVisibleTo(this)) return;
    int others = 0;
    for (QWidget* item :
         {static_cast<QWidget*>(chip_), static_cast<QWidget*>(avatar_), static_cast<QWidget*>(time_)})
        if (item->isVisibleTo(this)) others += item->sizeHint().width() + 12;
    const QFont font = Theme::systemFont(14, QFont::Medium);
    const int room = width() - kTileRight - 10 - 12 - others;
    const QSize least = place_->minimumSizeHint();
    const QList<int> given = GiveWayRow::widths(
        {QSize(TextWidth::of(font, QStringLiteral("\u2026")) * 3, 20), least},
        {QSize(TextWidth::of(font, qs(inputs_.meeting.title)), 20), place_->sizeHint()}, room, 0);
    if (place_->maximumWidth() != given[1]) place_->setMaximumWidth(given[1]);
}

QMenu* MeetingRow::makeMenu() const {
    auto* menu = new QMenu;
    QAction* open = menu->addAction(qs(Texts::localized("Open note")));
    open->setObjectName(QStringLiteral("homeMeetingOpen"));
    connect(open, &QAction::triggered, menu, [open = actions_.open] { open(); });
    if (inputs_.canDelete) {
        menu->addSeparator();
        QAction* remove = menu->addAction(qs(Texts::localized("Delete note\u2026")));
        remove->setObjectName(QStringLiteral("homeMeetingDelete"));
        connect(remove, &QAction::triggered, menu, [remove = actions_.remove] { remove(); });
    }
    return menu;
}

void MeetingRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (inputs_.isHovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::wash.color());
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    const QRectF tile(10, (height() - 28) / 2.0, 28, 28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::wash.color());
    painter.drawRoundedRect(tile, 7, 7);
    Icons::paint(painter, tile.adjusted(8, 8, -8, -8), QStringLiteral("doc.text"),
                 Theme::inkSecondary.color());
    const QFont font = Theme::systemFont(14, QFont::Medium);
    const qreal right = trailing_->geometry().left() - 12;
    const QString title = Elision::elided(QFontMetricsF(font), qs(inputs_.meeting.title),
                                          std::max<qreal>(0, right - kTileRight));
    painter.setFont(font);
    painter.setPen(Theme::ink.color());
    painter.drawText(QRectF(kTileRight, 0, right - kTileRight, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
}

void MeetingRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    menu->exec(event->globalPos());
    menu->deleteLater();
}

namespace {

constexpr int kRowHeight = 44;
constexpr int kDayGap = 32;
constexpr int kSpacing = 2;  // between any two places

using Design::retire;

ThemeLabel* makeHeading(const std::string& text, QWidget* parent) {
    auto* heading = ThemeLabel::eyebrow(qs(text), Theme::inkSecondary, parent);
    heading->setContentsMargins(10, 0, 10, 4);
    return heading;
}

}  // namespace

MeetingSections::MeetingSections(MeetingListActions actions, Environment environment, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), environment_(std::move(environment)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(0);
    ZoneNotice::follow(this, [this] { followZone(); });
}

MeetingSections::~MeetingSections() = default;

void MeetingSections::render(RowInputs rows, const feature::IdentifiedArray<Meeting>& meetings,
                             MeetingListFlags flags) {
    const bool same = shared_ && shared_->sharesStorage(meetings) && isGrouped_ && !zoneChanged();
    shared_ = meetings;
    owned_.clear();
    flags_ = flags;
    rowInputs_ = std::move(rows);
    if (!same) regroupIfChanged();
    placeWidgets(true);
}

void MeetingSections::render(RowInputs rows, std::vector<Meeting> meetings, MeetingListFlags flags) {
    shared_.reset();
    owned_ = std::move(meetings);
    flags_ = flags;
    rowInputs_ = std::move(rows);
    regroupIfChanged();
    placeWidgets(true);
}

std::size_t MeetingSections::meetingCount() const {
    return shared_ ? shared_->size() : owned_.size();
}

const Meeting& MeetingSections::meetingAt(std::size_t at) const {
    return shared_ ? (*shared_)[at] : owned_[at];
}

bool MeetingSections::zoneChanged() const {
    return environment_.calendar.timeZone() != zone_;
}

// A new system time zone: every day and time is read again in it, the rows' start times, the grouping by
// day and the days' titles.
void MeetingSections::followZone() {
    if (!zoneChanged()) return;
    isGrouped_ = false;
    regroupIfChanged();
    placeWidgets(true);
}

void MeetingSections::regroupIfChanged() {
    const std::size_t count = meetingCount();
    std::string zone = environment_.calendar.timeZone();
    if (zone != zone_) {
        zone_ = std::move(zone);
        isGrouped_ = false;
        knownDays_.clear();
        titles_.clear();
        for (auto& [id, made] : rows_) made.time.clear();
    }
    bool same = isGrouped_ && grouped_.size() == count;
    for (std::size_t i = 0; same && i < count; ++i) {
        const Meeting& m = meetingAt(i);
        same = m.id == grouped_[i].first && m.startedAt.seconds == grouped_[i].second;
    }
    if (same) return;
    grouped_.clear();
    grouped_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) grouped_.emplace_back(meetingAt(i).id, meetingAt(i).startedAt.seconds);
    isGrouped_ = true;

    if (headingHeight_ == 0) {
        ThemeLabel* probe = makeHeading("X", nullptr);
        headingHeight_ = probe->sizeHint().height();
        delete probe;  // never shown
    }
    const std::vector<MeetingDay> days = shared_ ? meetingDays(*shared_, environment_.calendar, &knownDays_)
                                                 : meetingDays(owned_, environment_.calendar, &knownDays_);
    places_.clear();
    places_.reserve(count + 2 * days.size());
    int y = 0;
    const auto add = [&](Place::Kind kind, std::size_t section, std::size_t meeting, int height) {
        places_.push_back({kind, section, meeting, y, height});
        y += height + kSpacing;
    };
    for (std::size_t s = 0; s < days.size(); ++s) {
        if (s > 0) add(Place::Kind::gap, s, 0, kDayGap);
        add(Place::Kind::heading, s, 0, headingHeight_);
        for (std::size_t at : days[s].meetings) add(Place::Kind::row, s, at, kRowHeight);
    }
    dayOf_.clear();
    for (const MeetingDay& day : days) dayOf_.push_back(day.day);
    const int height = places_.empty() ? 0 : y - kSpacing;
    if (height != this->height() || height != minimumHeight()) setFixedHeight(height);
}

std::string MeetingSections::headingText(std::size_t section, feature::Date day) {
    auto found = titles_.find(day.seconds);
    if (found == titles_.end())
        found = titles_
                    .emplace(day.seconds,
                             dayTitle(day, environment_.now(), environment_.calendar, environment_.locale))
                    .first;
    return sectionHeading(section, found->second, flags_);
}

QRect MeetingSections::window() const {
    if (!area_ || !area_->viewport()->isAncestorOf(this)) return rect();
    const QWidget* viewport = area_->viewport();
    const QRect view(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    const int over = std::max(view.height(), 200);
    return view.adjusted(0, -over, 0, over);
}

void MeetingSections::watchScrollArea() {
    QAbstractScrollArea* area = nullptr;
    for (QWidget* p = parentWidget(); p && !area; p = p->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(p);
    if (area == area_) return;
    if (area_) {
        area_->viewport()->removeEventFilter(this);
        disconnect(area_->verticalScrollBar(), nullptr, this, nullptr);
    }
    area_ = area;
    if (!area) return;
    area->viewport()->installEventFilter(this);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeWidgets(false); });
}

void MeetingSections::renderRow(Made& made, const Meeting& meeting) {
    const MeetingRowInputs inputs = rowInputs_(meeting);
    if (made.rendered && !made.time.isEmpty() && made.row->inputs() == inputs) return;
    if (!made.rendered || made.time.isEmpty() ||
        made.row->inputs().meeting.startedAt.seconds != meeting.startedAt.seconds)
        made.time =
            qs(DueTexts::format(meeting.startedAt, "jmm", environment_.calendar, environment_.locale));
    made.rendered = true;
    made.row->render(inputs, made.time);
}

// In three steps, since showing, hiding and rendering a row under the pointer sends it Enter or Leave at once
// and its hover reaches the store, which may render this list again before the call returns: the maps are
// brought up to date first with no widget call that has effects; then the kept and new widgets are placed,
// stopping as soon as a nested pass has done the work with newer fields; then what left is retired, from a
// list of its own.
void MeetingSections::placeWidgets(bool refresh) {
    watchScrollArea();
    const double today = environment_.calendar.startOfDay(environment_.now()).seconds;
    if (today != today_) {
        today_ = today;
        titles_.clear();
    }
    const unsigned generation = ++generation_;
    const QRect window = this->window();
    const int width = this->width();

    struct Placing {
        QPointer<QWidget> widget;
        QRect geometry;
        std::optional<std::size_t> render;  // a row to render from the meeting at this place in the list
        std::string text;                   // a heading's new text, if it changed
        double day = 0;                     // a heading's day
    };
    std::vector<Placing> placing;
    bool madeNew = false;
    auto place = std::partition_point(places_.begin(), places_.end(),
                                      [&](const Place& p) { return p.top + p.height <= window.top(); });
    for (; place != places_.end() && place->top <= window.bottom(); ++place) {
        const QRect geometry(0, place->top, width, place->height);
        if (place->kind == Place::Kind::heading) {
            const feature::Date day = dayOf_[place->section];
            const std::string text = headingText(place->section, day);
            Heading& heading = headings_[day.seconds];
            std::string changed;
            if (heading.label && heading.text != text) changed = text;
            if (!heading.label) {
                heading.label = makeHeading(text, this);
                heading.text = text;
            }
            heading.seen = generation;
            placing.push_back({heading.label, geometry, std::nullopt, changed, day.seconds});
        } else if (place->kind == Place::Kind::row) {
            const Meeting& meeting = meetingAt(place->meeting);
            Made& made = rows_[meeting.id];
            if (!made.row) {
                const QUuid id = meeting.id;
                const MeetingListActions& a = actions_;
                made.row = new MeetingRow({[open = a.open, id] { open(id); },
                                           [remove = a.remove, id] { remove(id); },
                                           [hover = a.hover, id](bool inside) { hover(id, inside); },
                                           [suggestions = a.suggestions, id] { suggestions(id); }},
                                          this);
                madeNew = true;
            }
            made.seen = generation;
            placing.push_back({made.row,
                               geometry,
                               refresh || !made.rendered ? std::optional(place->meeting) : std::nullopt,
                               {},
                               0});
        }
    }
    // A row with the keyboard focus stays while its meeting is listed, wherever it stands.
    for (auto& [id, made] : rows_) {
        if (made.seen == generation || !made.row->hasFocus()) continue;
        const auto kept = std::find_if(places_.begin(), places_.end(), [&, &id = id](const Place& p) {
            return p.kind == Place::Kind::row && meetingAt(p.meeting).id == id;
        });
        if (kept == places_.end()) continue;
        made.seen = generation;
        placing.push_back({made.row,
                           QRect(0, kept->top, width, kept->height),
                           refresh ? std::optional(kept->meeting) : std::nullopt,
                           {},
                           0});
    }
    std::vector<QPointer<QWidget>> leaving;
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (it->second.seen == generation) {
            ++it;
            continue;
        }
        leaving.push_back(it->second.row);
        it = rows_.erase(it);
    }
    for (auto it = headings_.begin(); it != headings_.end();) {
        if (it->second.seen == generation) {
            ++it;
            continue;
        }
        leaving.push_back(it->second.label);
        it = headings_.erase(it);
    }

    // Each call below may run a nested pass; once one has run, the fields read here are old.
    const auto current = [&] { return generation_ == generation; };
    for (const Placing& p : placing) {
        if (!current()) break;
        if (!p.widget) continue;
        if (p.render) {
            const Meeting& meeting = meetingAt(*p.render);
            renderRow(rows_.at(meeting.id), meeting);
            if (!current() || !p.widget) break;
        } else if (!p.text.empty()) {
            // Its text counts as shown once set: a nested pass compares with what the label shows.
            headings_.at(p.day).text = p.text;
            static_cast<ThemeLabel*>(p.widget.data())->setText(qs(p.text));
            if (!current() || !p.widget) break;
        }
        p.widget->setGeometry(p.geometry);
        if (!current() || !p.widget) break;
        p.widget->show();
    }
    // New rows join the end of the focus chain: keep it in the column's order.
    if (madeNew && current()) {
        QWidget* previous = nullptr;
        for (MeetingRow* row : madeRows()) {
            if (previous) QWidget::setTabOrder(previous, row);
            previous = row;
        }
    }
    // The keyboard on a row that goes moves to the row taking its place, else the one above it: hiding the
    // row would hand it along the focus chain, out of the list past its end.
    QWidget* const keyboard = QApplication::focusWidget();
    for (const QPointer<QWidget>& widget : leaving) {
        if (!current() || !widget || !keyboard || (widget != keyboard && !widget->isAncestorOf(keyboard)))
            continue;
        MeetingRow* heir = nullptr;
        for (MeetingRow* row : madeRows()) {
            if (!row->isVisible()) continue;
            heir = row;
            if (row->y() >= widget->y()) break;
        }
        if (heir) heir->setFocus(Qt::OtherFocusReason);
    }
    for (const QPointer<QWidget>& widget : leaving) retire(widget.data());
}

std::vector<MeetingRow*> MeetingSections::madeRows() const {
    std::vector<std::pair<int, MeetingRow*>> placed;
    for (const auto& [id, made] : rows_) placed.emplace_back(made.row->y(), made.row);
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MeetingRow*> out;
    for (const auto& [y, row] : placed) out.push_back(row);
    return out;
}

bool MeetingSections::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::ParentChange:
            placeWidgets(false);
            break;
        default:
            break;
    }
    return handled;
}

bool MeetingSections::eventFilter(QObject* watched, QEvent* event) {
    if (area_ && watched == area_->viewport() && event->type() == QEvent::Resize) placeWidgets(false);
    return QWidget::eventFilter(watched, event);
}

QSize MeetingSections::sizeHint() const {
    return {400, height()};
}

MeetingRow* MeetingSections::row(const QUuid& meeting) const {
    auto found = rows_.find(meeting);
    return found == rows_.end() ? nullptr : found->second.row;
}

std::optional<QRect> MeetingSections::rowGeometry(const QUuid& meeting) const {
    for (const Place& p : places_)
        if (p.kind == Place::Kind::row && meetingAt(p.meeting).id == meeting)
            return QRect(0, p.top, width(), p.height);
    return std::nullopt;
}
