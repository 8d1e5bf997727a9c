// The room a single-line text needs: its advance in real metrics, rounded up, so a paint that elides or
// clips against the width it is given keeps the whole text.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cmath>

namespace TextWidth {

// A text longer than any screen is wide is measured over its start: what it needs is more than any room.
inline constexpr qsizetype kMeasuredLength = 32768;

inline int of(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    if (text.size() > kMeasuredLength) {
        qsizetype cut = kMeasuredLength;
        if (text.at(cut - 1).isHighSurrogate()) --cut;
        return static_cast<int>(std::ceil(metrics.horizontalAdvance(QStringView(text).left(cut).toString())));
    }
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text)));
}

}  // namespace TextWidth
