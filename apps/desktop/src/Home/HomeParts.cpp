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
