#include "DesignStyle.hpp"

#include "Icons.hpp"
#include "Theme.hpp"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The scroll bar's breadth, and the handle's inside it.
constexpr int kScrollBreadth = 10;
constexpr int kHandleBreadth = 6;
constexpr int kMinimumHandle = 32;
// A section title's row: room above it, so the first one stands clear of the menu's top edge.
constexpr int kSectionTop = 8;
constexpr int kSectionBottom = 4;
constexpr int kSectionInset = 12;

bool isSection(const QStyleOption* option) {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    return item && item->menuItemType == QStyleOptionMenuItem::Separator && !item->text.isEmpty();
}

QFont sectionFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

DesignStyle::DesignStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void DesignStyle::install() {
    if (!qApp || qobject_cast<DesignStyle*>(QApplication::style())) return;
    QApplication::setStyle(new DesignStyle);
}

int DesignStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        case PM_ScrollBarExtent:
            return kScrollBreadth;
        case PM_ScrollBarSliderMin:
            return kMinimumHandle;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

// No arrow buttons: the groove is the whole bar, the handle moves along all of it.
QRect DesignStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                  const QWidget* widget) const {
    const auto* bar =
        control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    if (!bar) return QProxyStyle::subControlRect(control, option, sub, widget);
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect whole = bar->rect;
    const int length = horizontal ? whole.width() : whole.height();
    const int range = bar->maximum - bar->minimum;
    int handle = length;
    if (range > 0) {
        const qint64 page = qMax(bar->pageStep, 1);
        handle = static_cast<int>(qint64(length) * page / (range + page));
        handle = qBound(qMin(kMinimumHandle, length), handle, length);
    }
    const int start = range > 0 ? sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                          length - handle, bar->upsideDown)
                                : 0;
    const auto along = [&](int from, int size) {
        return horizontal ? QRect(whole.x() + from, whole.y(), size, whole.height())
                          : QRect(whole.x(), whole.y() + from, whole.width(), size);
    };
    switch (sub) {
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine:
            return {};
        case SC_ScrollBarGroove:
            return whole;
        case SC_ScrollBarSlider:
            return along(start, handle);
        case SC_ScrollBarSubPage:
            return along(0, start);
        case SC_ScrollBarAddPage:
            return along(start + handle, length - start - handle);
        default:
            return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

void DesignStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const {
    const auto* bar =
        control == CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    if (!bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(bar->rect, Theme::wash.color());
    if (bar->maximum > bar->minimum) {
        const bool horizontal = bar->orientation == Qt::Horizontal;
        QRectF handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        const qreal inset = (kScrollBreadth - kHandleBreadth) / 2.0;
        handle = horizontal ? handle.adjusted(1, inset, -1, -inset) : handle.adjusted(inset, 1, -inset, -1);
        const bool pressed = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
        painter->setPen(Qt::NoPen);
        painter->setBrush(pressed ? Theme::inkSecondary.color() : Theme::inkFaint.color());
        const qreal radius = kHandleBreadth / 2.0;
        painter->drawRoundedRect(handle, radius, radius);
    }
    painter->restore();
}

QSize DesignStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const {
    if (type == CT_MenuItem && isSection(option)) {
        const auto* item = static_cast<const QStyleOptionMenuItem*>(option);
        const QFontMetrics metrics(sectionFont(item->font));
        return {metrics.horizontalAdvance(item->text) + 2 * kSectionInset,
                kSectionTop + metrics.height() + kSectionBottom};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

void DesignStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element == CE_MenuItem && isSection(option)) {
        const auto* item = static_cast<const QStyleOptionMenuItem*>(option);
        painter->save();
        painter->setFont(sectionFont(item->font));
        painter->setPen(Theme::inkSecondary.color());
        const QRect text = item->rect.adjusted(kSectionInset, kSectionTop, -kSectionInset, -kSectionBottom);
        const Qt::Alignment side = item->direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        painter->drawText(text, side | Qt::AlignVCenter | Qt::TextSingleLine, item->text);
        painter->restore();
        return;
    }
    // Fusion marks a menu bar's title only while its menu is open. While the bar has the keyboard (Escape out
    // of a menu, or Alt alone) the title it is at is marked the same way, else the keyboard is there unseen.
    if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected)) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem marked = *item;
            marked.state |= State_Sunken;
            QProxyStyle::drawControl(element, &marked, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

int DesignStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returned) const {
    switch (hint) {
        case SH_ScrollBar_ContextMenu:
            return 0;
        case SH_ScrollBar_LeftClickAbsolutePosition:
            return 1;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returned);
    }
}

QIcon DesignStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    const char* symbol = icon == SP_ToolBarHorizontalExtensionButton ? "chevron.right"
                         : icon == SP_ToolBarVerticalExtensionButton ? "chevron.down"
                                                                     : nullptr;
    if (!symbol) return QProxyStyle::standardIcon(icon, option, widget);
    const QPalette palette = option ? option->palette : widget ? widget->palette() : QApplication::palette();
    const qreal ratio = widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
    QIcon drawn;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled}) {
        drawn.addPixmap(Icons::pixmap(QString::fromLatin1(symbol), 16, palette.color(group, QPalette::ButtonText), ratio),
                        group == QPalette::Disabled ? QIcon::Disabled : QIcon::Normal);
    }
    return drawn;
}
