#include "Home/HomeParts.hpp"

#include "Base/BidiText.hpp"
#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/HoverFollow.hpp"
#include "Design/Icons.hpp"
#include "Design/Motion.hpp"
#include "Design/Picotado.hpp"
#include "Design/PlainText.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/RollingText.hpp"
#include "Design/SleepingTovikSticker.hpp"
#include "Design/SuggestionStar.hpp"
#include "Design/Theme.hpp"
#include "Design/ThemeLabel.hpp"
#include "Design/SidebarGlyphs.hpp"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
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

NewNoteButton::NewNoteButton(Send send, bool withMenu, QWidget* parent)
    : QAbstractButton(parent), send_(std::move(send)), withMenu_(withMenu) {
    Accessibility::apply(this, AccessibilityID::homeNewNote, qs(Texts::localized("New note")));
    setText(qs(Texts::localized("New note")));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QAbstractButton::clicked, this, [this] { send_(AppFeature::NewNoteTapped{}); });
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
    const Send send = send_;
    for (const NoteMenuTeam& team : teams_) {
        const QUuid teamID = team.id;
        if (team.folders.empty()) {
            QAction* entry = menu->addAction(PlainText::withoutMnemonics(qs(team.name)));
            connect(entry, &QAction::triggered, menu, [send, teamID] {
                send(AppFeature::NewNoteStarted{NotePlace{teamID, std::nullopt}});
            });
            continue;
        }
        QMenu* sub = menu->addMenu(PlainText::withoutMnemonics(qs(team.name)));
        for (const Folder& folder : team.folders) {
            QAction* entry = sub->addAction(PlainText::withoutMnemonics(qs(folder.name)));
            connect(entry, &QAction::triggered, menu, [send, folder] {
                send(AppFeature::NewNoteStarted{NotePlace{folder.teamID, folder.id}});
            });
        }
        sub->addSeparator();
        QAction* none = sub->addAction(Icons::pixmap(QStringLiteral("lock"), 12, Theme::inkSecondary.color()),
                                       qs(Texts::localized("No folder, only you")));
        connect(none, &QAction::triggered, menu, [send, teamID] {
            send(AppFeature::NewNoteStarted{NotePlace{teamID, std::nullopt}});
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

NewNoteControl::NewNoteControl(NewNoteButton::Send send, bool withMenu, QWidget* parent)
    : QWidget(parent), button_(new NewNoteButton(std::move(send), withMenu, this)), withMenu_(withMenu) {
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

// ---- List chips

HomeListButton::HomeListButton(std::function<void(bool)> hover,
                               std::function<void(const HomeListChip&)> action, QWidget* parent,
                               std::function<bool()> reducesMotion)
    : QAbstractButton(parent),
      hover_(std::move(hover)),
      reducesMotion_(std::move(reducesMotion)),
      fillMotion_(new QVariantAnimation(this)),
      countRoll_(new RollingText(this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    HoverFollow::follow(this, hover_);
    connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] { action(chip_); });
    connect(fillMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        fill_ = value.toDouble();
        update();
    });
}

void HomeListButton::render(const HomeListChip& chip, bool isHovered) {
    if (chip == chip_ && isHovered == hovered_) return;
    const bool resized = chip.name() != chip_.name() || chip.detail() != chip_.detail();
    const bool reduced = reducesMotion_ ? reducesMotion_() : Motion::desktopReduces();
    if (chip.kind == HomeListChip::Kind::list && chip_.kind == HomeListChip::Kind::list &&
        chip.list.id == chip_.list.id && chip.open != chip_.open)
        countRoll_->roll(qs(chip_.detail()), qs(chip.detail()), Motion::chip(reduced), reduced);
    chip_ = chip;
    if (isHovered != hovered_) {
        hovered_ = isHovered;
        const Motion::Timing timing = Motion::chip(reduced);
        fillMotion_->stop();
        fillMotion_->setStartValue(fill_);
        fillMotion_->setEndValue(hovered_ ? 1.0 : 0.0);
        fillMotion_->setDuration(timing.milliseconds);
        fillMotion_->setEasingCurve(timing.curve);
        if (isVisible()) {
            fillMotion_->start();
        } else {
            fill_ = hovered_ ? 1.0 : 0.0;
        }
    }
    if (const auto id = chip.identifier()) setObjectName(qs(*id));
    setAccessibleName(qs(chip.name() + ", " + chip.detail()));
    if (resized) updateGeometry();
    update();
}

QSize HomeListButton::sizeHint() const {
    const int name = textWidth(Theme::systemFont(13, QFont::Medium), qs(chip_.name()));
    const int detail = textWidth(Theme::systemFont(12), qs(chip_.detail()));
    return {10 + 16 + 8 + name + 8 + detail + 12, 32};
}

void HomeListButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool suggested = chip_.kind == HomeListChip::Kind::suggested;
    if (suggested) {
        QPen dashed(Theme::inkFaint.color(), 1);
        dashed.setDashPattern({3, 3});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        const QColor plain = Theme::wash.color(), lit = Theme::rule.color();
        const double t = std::clamp(fill_, 0.0, 1.0);  // a spring's overshoot stops at the hovered fill
        const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        painter.setBrush(QColor(mix(plain.red(), lit.red()), mix(plain.green(), lit.green()),
                                mix(plain.blue(), lit.blue()), mix(plain.alpha(), lit.alpha())));
    }
    painter.drawRoundedRect(shape, 8, 8);
    const qreal iconY = (height() - 16) / 2.0;
    if (suggested)
        ReminderGlyphs::paintSparkle(painter, {11, iconY + 1}, 14, Theme::accent.color());
    else
        SidebarGlyphs::paintListGlyph(painter, {10, iconY}, chip_.list.color);
    const QFont nameFont = Theme::systemFont(13, QFont::Medium);
    const QString name = qs(chip_.name());
    painter.setFont(nameFont);
    painter.setPen(Theme::ink.color());
    const qreal x = 10 + 16 + 8;
    painter.drawText(QRectF(x, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    // The count rolls: the old one leaves upwards (downwards for a smaller count) as the new one comes in.
    const QRectF detail(x + textWidth(nameFont, name) + 8, 0, width(), height());
    countRoll_->paint(painter, detail, qs(chip_.detail()), Theme::systemFont(12), Theme::inkSecondary.color(),
                      Qt::AlignLeft, height() * 0.45, QRectF(rect()).adjusted(1, 1, -1, -1));
}

QVariantAnimation* HomeListButton::countRoll() const {
    return countRoll_->animation();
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
    text_ = qs(HomeTexts::remindersCountText(count));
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
    painter.strokePath(SuggestionStar{}.path(star), QPen(ink, 1.3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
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
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, qs(label_.text));
}

// ---- Folder card

FolderHeaderCard::FolderHeaderCard(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FolderHeaderCard::render(const FolderPageModel& model) {
    countLine_ = qs(model.countLine);
    name_ = qs(model.folder.name);
    color_ = model.folder.color;
    dark_ = model.darkText;
    setAccessibleName(BidiText::withoutControls(countLine_ + QStringLiteral(", ") + name_));
    update();
}

void FolderHeaderCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Picotado{10, 14, 5}.path(QRectF(rect())), Theme::colorFromRGB(color_));
    const QColor text = dark_ ? Theme::colorFromRGB(0x14161F) : QColor(Qt::white);
    painter.setPen(text);
    const QRectF inner = QRectF(rect()).adjusted(28, 24, -28, -24);
    painter.setFont(Theme::eyebrowFont());
    painter.drawText(inner, Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine, countLine_);
    const QFont title = Theme::titleFont();
    painter.setFont(title);
    const QString shown = Elision::elided(QFontMetricsF(title), name_, inner.width());
    painter.drawText(inner, Qt::AlignBottom | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

// ---- Empty home

QWidget* makeEmptyHome() {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyHome"));
    auto* stack = new QVBoxLayout(empty);
    stack->setContentsMargins(0, 72, 0, 0);
    stack->setSpacing(12);
    auto* sticker = new SleepingTovikSticker;
    stack->addWidget(sticker, 0, Qt::AlignHCenter);
    auto* title = new ThemeLabel(qs(Texts::localized("No notes yet")), Theme::headingFont(), Theme::ink);
    title->setAlignment(Qt::AlignHCenter);
    title->setContentsMargins(0, 12, 0, 0);
    stack->addWidget(title);
    auto* hint = new ThemeLabel(qs(Texts::localized("When the meeting starts, create a new note.")),
                                Theme::systemFont(14), Theme::inkSecondary);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setWordWrap(true);
    stack->addWidget(hint);
    return empty;
}
