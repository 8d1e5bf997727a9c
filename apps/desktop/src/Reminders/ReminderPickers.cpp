#include "Reminders/ReminderPickers.hpp"

#include "Base/Texts.hpp"
#include "Design/AccessibilityID.hpp"
#include "Design/Elision.hpp"
#include "Design/PlainText.hpp"
#include "Design/ReminderMarks.hpp"
#include "Design/TextWidth.hpp"
#include "Design/Theme.hpp"
#include "Design/ReminderPaint.hpp"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
}  // namespace

ChipMenu::ChipMenu(QString text, std::optional<QSize> iconSize, Icon icon, QWidget* parent)
    : QToolButton(parent), text_(std::move(text)), iconSize_(iconSize), icon_(std::move(icon)) {
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);
    setMenu(new QMenu(this));
    // As wide as its text, narrower with the text cut when the row has no room for it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFixedHeight(26);
}

void ChipMenu::setContent(QString text, std::optional<QSize> iconSize, Icon icon) {
    text_ = std::move(text);
    iconSize_ = iconSize;
    icon_ = std::move(icon);
    updateGeometry();
    update();
}

QSize ChipMenu::sizeHint() const {
    const int text = TextWidth::of(Theme::systemFont(12), text_);
    return {10 + (iconSize_ ? iconSize_->width() + 6 : 0) + text + 10 + 1, 26};
}

QSize ChipMenu::minimumSizeHint() const {
    const int shortest = std::min(TextWidth::of(Theme::systemFont(12), text_), kShortestChipText);
    return {10 + (iconSize_ ? iconSize_->width() + 6 : 0) + shortest + 10 + 1, 26};
}

void ChipMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12.5, 12.5);
    p.fillPath(capsule, ReminderColors::field.color());
    p.strokePath(capsule, QPen(Theme::hairline.color(), 1));
    qreal x = 10;
    if (iconSize_ && icon_) {
        icon_(p, QPointF(x, (height() - iconSize_->height()) / 2.0));
        x += iconSize_->width() + 6;
    }
    p.setPen(Theme::ink.color());
    const QFont font = Theme::systemFont(12);
    p.setFont(font);
    const qreal room = width() - x - 10;
    p.drawText(QRectF(x, 0, room + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
               Elision::elide(this, QFontMetricsF(font), text_, room + 1));
}

namespace {
// The menu's entries go; one may be the sender of this render, so they leave once its event is over.
void clearMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        menu->removeAction(action);
        action->deleteLater();
    }
}
}  // namespace

ChipMenu* makeListPicker(const std::optional<ReminderListModel>& list,
                         const std::vector<ReminderListModel>& lists,
                         std::function<void(std::optional<QUuid>)> pick, QWidget* parent) {
    auto* chip = new ChipMenu(QString(), std::nullopt, {}, parent);
    setListPicker(chip, list, lists, std::move(pick));
    return chip;
}

void setListPicker(ChipMenu* chip, const std::optional<ReminderListModel>& list,
                   const std::vector<ReminderListModel>& lists,
                   std::function<void(std::optional<QUuid>)> pick) {
    const QString noList = qs(Texts::localized("No list"));
    const QString text = list ? qs(list->name) : noList;
    ChipMenu::Icon dot;
    if (list) {
        dot = [color = Theme::colorFromRGB(ListColors::rgb(list->color))](QPainter& p, QPointF origin) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(QRectF(origin, QSizeF(8, 8)));
        };
    }
    chip->setContent(text, list ? std::optional<QSize>(QSize(8, 8)) : std::nullopt, dot);
    Accessibility::apply(chip, AccessibilityID::reminderList, text);
    clearMenu(chip->menu());
    for (const auto& entry : lists) {
        QAction* action = chip->menu()->addAction(PlainText::withoutMnemonics(qs(entry.name)));
        action->setObjectName(QStringLiteral("reminderList.") + Accessibility::uuidText(entry.id));
        QObject::connect(action, &QAction::triggered, chip, [pick, id = entry.id] {
            if (pick) pick(id);
        });
    }
    if (list) {
        chip->menu()->addSeparator();
        QAction* none = chip->menu()->addAction(noList);
        none->setObjectName(QStringLiteral("reminderList.none"));
        QObject::connect(none, &QAction::triggered, chip, [pick] {
            if (pick) pick(std::nullopt);
        });
    }
}

ChipMenu* makeUrgencyPicker(std::optional<Urgency> urgency, std::function<void(std::optional<Urgency>)> pick,
                            QWidget* parent) {
    auto* chip = new ChipMenu(QString(), std::nullopt, {}, parent);
    setUrgencyPicker(chip, urgency, std::move(pick));
    return chip;
}

void setUrgencyPicker(ChipMenu* chip, std::optional<Urgency> urgency,
                      std::function<void(std::optional<Urgency>)> pick) {
    const QString noUrgency = qs(Texts::localized("No urgency"));
    const QString text = urgency ? qs(urgencyTitle(*urgency)) : noUrgency;
    ChipMenu::Icon mark;
    if (urgency) {
        mark = [urgency](QPainter& p, QPointF origin) {
            p.save();
            p.translate(origin);
            p.scale(12.0 / 14, 12.0 / 14);
            UrgencyMark::paint(p, {}, urgency);
            p.restore();
        };
    }
    chip->setContent(text, urgency ? std::optional<QSize>(QSize(12, 12)) : std::nullopt, mark);
    Accessibility::apply(chip, AccessibilityID::reminderUrgency, text);
    clearMenu(chip->menu());
    for (const Urgency entry : {Urgency::high, Urgency::medium, Urgency::low}) {
        QAction* action = chip->menu()->addAction(qs(urgencyTitle(entry)));
        action->setObjectName(QStringLiteral("reminderUrgency.") +
                              QString::fromLatin1(Urgencies::raw(entry)));
        QObject::connect(action, &QAction::triggered, chip, [pick, entry] {
            if (pick) pick(entry);
        });
    }
    if (urgency) {
        chip->menu()->addSeparator();
        QAction* none = chip->menu()->addAction(noUrgency);
        none->setObjectName(QStringLiteral("reminderUrgency.none"));
        QObject::connect(none, &QAction::triggered, chip, [pick] {
            if (pick) pick(std::nullopt);
        });
    }
    // Its few words stay whole: the names beside it give way first.
    chip->setMinimumWidth(chip->sizeHint().width());
}
