#include "Meetings/MeetingParts.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/Icons.hpp"
#include "Design/PlainText.hpp"
#include "Design/SuggestionStar.hpp"
#include "Design/Theme.hpp"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

int textWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

}  // namespace

// ---- New note

NewNoteButton::NewNoteButton(NewNoteActions actions, bool withMenu, QWidget* parent)
    : QAbstractButton(parent), actions_(std::move(actions)), withMenu_(withMenu) {
    Accessibility::apply(this, AccessibilityID::homeNewNote, qs(Texts::localized("New note")));
    setText(qs(Texts::localized("New note")));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QAbstractButton::clicked, this, [this] { actions_.tapped(); });
}

void NewNoteButton::render(std::vector<NoteMenuTeam> teams, bool enabled) {
    teams_ = std::move(teams);
    setEnabled(enabled);
}

QMenu* NewNoteButton::makeMenu() const {
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("newNoteMenu"));
    if (!withMenu_) return menu;
    menu->addSection(qs(Texts::localized("New note in")));
    const auto started = actions_.started;
    for (const NoteMenuTeam& team : teams_) {
        const QUuid teamID = team.id;
        if (team.folders.empty()) {
            QAction* entry = menu->addAction(PlainText::withoutMnemonics(qs(team.name)));
            connect(entry, &QAction::triggered, menu, [started, teamID] {
                started(NotePlace{teamID, std::nullopt});
            });
            continue;
        }
        QMenu* sub = menu->addMenu(PlainText::withoutMnemonics(qs(team.name)));
        for (const Folder& folder : team.folders) {
            QAction* entry = sub->addAction(PlainText::withoutMnemonics(qs(folder.name)));
            connect(entry, &QAction::triggered, menu, [started, folder] {
                started(NotePlace{folder.teamID, folder.id});
            });
        }
        sub->addSeparator();
        QAction* none = sub->addAction(Icons::pixmap(QStringLiteral("lock"), 12, Theme::inkSecondary.color()),
                                       qs(Texts::localized("No folder, only you")));
        connect(none, &QAction::triggered, menu, [started, teamID] {
            started(NotePlace{teamID, std::nullopt});
        });
    }
    return menu;
}

QSize NewNoteButton::sizeHint() const {
    return {12 + 14 + 6 + textWidth(Theme::systemFont(13, QFont::Medium), text()) + 12, 30};
}

void NewNoteButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? (isDown() ? 0.7 : 1.0) : 0.45);
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::rule.color(), 1));
    painter.setBrush(Theme::surface.color());
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    Icons::paint(painter, QRectF(12, (height() - 14) / 2.0, 14, 14), QStringLiteral("square.and.pencil"),
                 Theme::ink.color());
    painter.setPen(Theme::ink.color());
    painter.setFont(Theme::systemFont(13, QFont::Medium));
    painter.drawText(QRectF(32, 0, width() - 44, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

NewNoteControl::NewNoteControl(NewNoteActions actions, bool withMenu, QWidget* parent)
    : QWidget(parent), button_(new NewNoteButton(std::move(actions), withMenu, this)), withMenu_(withMenu) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button_);
}

void NewNoteControl::contextMenuEvent(QContextMenuEvent* event) {
    if (!withMenu_) return;
    QMenu* menu = button_->makeMenu();
    menu->exec(event->globalPos());
    menu->deleteLater();
}

// ---- Suggestions chip

SuggestionsChip::SuggestionsChip(std::function<void()> action, QWidget* parent) : QAbstractButton(parent) {
    Accessibility::apply(this, AccessibilityID::homeSuggestionsChip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void SuggestionsChip::setCount(std::int64_t count) {
    if (count == count_ && !text_.isEmpty()) return;
    count_ = count;
    text_ = qs(MeetingTexts::remindersCountText(count));
    setAccessibleName(text_);
    updateGeometry();
    update();
}

QSize SuggestionsChip::sizeHint() const {
    return {8 + 11 + 5 + textWidth(Theme::systemFont(12, QFont::Medium), text_) + 5 + 5 + 8, 22};
}

bool SuggestionsChip::hitButton(const QPoint& pos) const {
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(pos);
}

void SuggestionsChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accentTint.color());
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    const QColor ink = Theme::accentInk.color();
    const QRectF star(8, (height() - 11) / 2.0, 11, 11);
    painter.strokePath(SuggestionStar{}.path(star),
                       QPen(ink, 1.3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    const QFont font = Theme::systemFont(12, QFont::Medium);
    painter.setFont(font);
    painter.setPen(ink);
    const qreal x = 8 + 11 + 5;
    painter.drawText(QRectF(x, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
    const qreal cx = x + textWidth(font, text_) + 5;
    QPainterPath chevron;
    chevron.moveTo(cx, height() / 2.0 - 2.5);
    chevron.lineTo(cx + 2.5, height() / 2.0);
    chevron.lineTo(cx, height() / 2.0 + 2.5);
    painter.strokePath(chevron, QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// ---- Place label

PlaceLabel::PlaceLabel(QWidget* parent) : QWidget(parent) {
    Accessibility::apply(this, AccessibilityID::homeMeetingPlace);
}

void PlaceLabel::render(const RowPlaceLabel& label) {
    if (label == label_) return;
    label_ = label;
    setAccessibleName(qs(label.text));
    updateGeometry();
    update();
}

QSize PlaceLabel::sizeHint() const {
    const int lead = label_.kind == RowPlaceLabel::Kind::folder ? 8 + 6 : 11 + 5;
    return {lead + textWidth(Theme::systemFont(12), qs(label_.text)), 20};
}

QSize PlaceLabel::minimumSizeHint() const {
    const int lead = label_.kind == RowPlaceLabel::Kind::folder ? 8 + 6 : 11 + 5;
    return {
        std::min(sizeHint().width(), lead + 3 * textWidth(Theme::systemFont(12), QStringLiteral("\u2026"))),
        20};
}

void PlaceLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = Theme::inkSecondary.color();
    qreal x = 0;
    if (label_.kind == RowPlaceLabel::Kind::folder) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::colorFromRGB(label_.color));
        painter.drawRoundedRect(QRectF(0, (height() - 8) / 2.0, 8, 8), 2, 2);
        x = 14;
    } else {
        Icons::paint(painter, QRectF(0, (height() - 11) / 2.0, 11, 11), QStringLiteral("lock"), ink);
        x = 16;
    }
    painter.setFont(Theme::systemFont(12));
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     Elision::elide(this, QFontMetricsF(painter.font()), qs(label_.text), width() - x));
}
