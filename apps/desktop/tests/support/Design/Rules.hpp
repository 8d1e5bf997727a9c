// Checks the separators of a shown widget tree: none is a frame line (drawn from the palette, black or
// white), and each hairline is drawn in the theme's hairline colour in both schemes. Returns how many it
// looked at.
#pragma once

#include "Design/Appearance.hpp"
#include "Design/Hairline.hpp"
#include "Design/Theme.hpp"

#include <QFrame>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace rules {

inline int expectThemedRules(QWidget* root) {
    for (QFrame* frame : root->findChildren<QFrame*>()) {
        const QFrame::Shape shape = frame->frameShape();
        EXPECT_TRUE(shape != QFrame::HLine && shape != QFrame::VLine)
            << "a frame line: " << frame->objectName().toStdString() << " in "
            << frame->parentWidget()->metaObject()->className();
    }
    int seen = 0;
    for (Hairline* rule : root->findChildren<Hairline*>()) {
        if (!rule->isVisibleTo(root)) continue;
        ++seen;
        EXPECT_GT(rule->width(), 0);
        EXPECT_GT(rule->height(), 0);
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            Appearance::setOverride(scheme);
            const QImage drawn = rule->grab().toImage();
            const QRect box = rule->contentsRect();
            const QPoint middle = rule->orientation() == Qt::Horizontal
                                      ? QPoint(box.center().x(), box.top())
                                      : QPoint(box.left(), box.center().y());
            const qreal ratio = drawn.devicePixelRatio();
            const QColor got = drawn.pixelColor(
                QPoint(static_cast<int>(middle.x() * ratio), static_cast<int>(middle.y() * ratio)));
            EXPECT_EQ(got.rgb(), Theme::hairline.resolve(scheme).rgb())
                << (scheme == ColorScheme::dark ? "dark " : "light ")
                << rule->parentWidget()->metaObject()->className();
        }
        Appearance::setOverride(std::nullopt);
    }
    return seen;
}

}  // namespace rules
