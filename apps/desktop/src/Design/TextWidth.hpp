// The room a single-line text needs: its advance in real metrics, rounded up, so a paint that elides or
// clips against the width it is given keeps the whole text.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cmath>

namespace TextWidth {

inline int of(const QFont& font, const QString& text) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

}  // namespace TextWidth
