#include "Home/MeetingSections.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/Avatar.hpp"
#include "Design/Fonts.hpp"
#include "Design/Icons.hpp"
#include "Design/PlainText.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Home/HomeParts.hpp"
#include "Home/KeyedRows.hpp"
#include "Meetings/Identifiers.hpp"
#include "Reminders/DueTexts.hpp"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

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
    update();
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
    Icons::paint(painter, tile.adjusted(8, 8, -8, -8), QStringLiteral("doc.text"), Theme::inkSecondary.color());
    const QFont font = Theme::systemFont(14, QFont::Medium);
    const qreal right = trailing_->geometry().left() - 12;
    const QString title = QFontMetricsF(font).elidedText(qs(inputs_.meeting.title), Qt::ElideRight,
                                                         std::max<qreal>(0, right - kTileRight));
    painter.setFont(font);
    painter.setPen(Theme::ink.color());
    painter.drawText(QRectF(kTileRight, 0, right - kTileRight, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
}

void MeetingRow::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    actions_.hover(true);
}

void MeetingRow::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    actions_.hover(false);
}

void MeetingRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    menu->exec(event->globalPos());
    menu->deleteLater();
}

MeetingSections::MeetingSections(Send send, Environment environment, QWidget* parent)
    : QWidget(parent), send_(std::move(send)), environment_(std::move(environment)) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    rows_ = std::make_unique<KeyedRows>(layout_);
}

MeetingSections::~MeetingSections() = default;

void MeetingSections::render(const RootState& state, const std::vector<Meeting>& meetings, MeetingListFlags flags) {
    const std::vector<MeetingSectionModel> sections =
        meetingSections(state, meetings, flags, environment_.now(), environment_.calendar, environment_.locale);
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const MeetingSectionModel& section = sections[s];
        auto* heading = ThemeLabel::eyebrow(qs(section.heading), Theme::inkSecondary);
        heading->setContentsMargins(10, 0, 10, 4);
        rows_->add(heading);
        for (std::size_t r = 0; r < section.rows.size(); ++r) {
            const MeetingRowInputs& inputs = section.rows[r];
            const QUuid id = inputs.meeting.id;
            MeetingRow* row = rows_->row<MeetingRow>(Accessibility::uuidText(id), [this, id] {
                const Send send = send_;
                return new MeetingRow({[send, id] { send(AppFeature::MeetingTapped{id}); },
                                       [send, id] { send(AppFeature::MeetingDeleteTapped{id}); },
                                       [send, id](bool inside) {
                                           if (inside)
                                               send(AppFeature::MeetingHovered{id});
                                           else
                                               send(AppFeature::MeetingHoverEnded{id});
                                       },
                                       [send, id] { send(AppFeature::ReviewSuggestions{id}); }});
            });
            const QString time = qs(DueTexts::format(inputs.meeting.startedAt, "jmm", environment_.calendar,
                                                     environment_.locale));
            if (!(row->inputs() == inputs) || row->property("time").toString() != time) {
                row->setProperty("time", time);
                row->render(inputs, time);
            }
        }
        if (s + 1 < sections.size()) {
            auto* gap = new QWidget;
            gap->setFixedHeight(32);
            rows_->add(gap);
        }
    }
    rows_->finish();
    layout_->setSpacing(2);
}

MeetingRow* MeetingSections::row(const QUuid& meeting) const {
    return dynamic_cast<MeetingRow*>(rows_->find(Accessibility::uuidText(meeting)));
}
