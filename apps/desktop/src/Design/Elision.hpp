// A one-line text cut short with an ellipsis to the room a paint gives it. The painting widget keeps the
// whole text in its "elidedFrom" property while the paint cuts it (empty otherwise), so a check over the
// drawn widgets can tell a cut that was needed from one made with room to spare.
//
// A line shows at most a few characters per pixel of its room, so only that much of a long text (a title of
// a megabyte from a server) is measured: the cut costs the room, never the text's length. Every elision in
// the application goes through here (scripts/check-long-text).
#pragma once

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QTextBoundaryFinder>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace Elision {

inline constexpr const char* kProperty = "elidedFrom";
// A text that must stay whole (a count, a time) and was cut anyway, kept under this property; empty when it
// shows whole.
inline constexpr const char* kWholeProperty = "wholeTextCut";

// The most characters a line `width` pixels wide is measured over: no character shown is narrower than
// half a pixel.
inline qsizetype measuredLength(qreal width) {
    return static_cast<qsizetype>(std::ceil(std::max<qreal>(width, 0) * 2)) + 16;
}

// The part of `text` a line of `width` can show, with an ellipsis where the rest was left out; `text`
// itself when it is short enough to measure.
inline QString bounded(const QString& text, qreal width, Qt::TextElideMode mode = Qt::ElideRight) {
    const qsizetype most = measuredLength(width);
    if (text.size() <= most || mode == Qt::ElideNone) return text;
    const QChar ellipsis(0x2026);
    // Between characters as read (a letter and its marks, a pair of halves), never inside one; only a
    // single character longer than the measure is cut in it, after its start.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const auto boundary = [&](qsizetype n, bool back) {
        if (n <= 0 || n >= text.size()) return n;
        graphemes.setPosition(n);
        if (graphemes.isAtBoundary()) return n;
        const qsizetype at = back ? graphemes.toPreviousBoundary() : graphemes.toNextBoundary();
        if (at > 0 && at < text.size() && std::abs(at - n) <= n) return at;
        qsizetype cut = n;
        if (text.at(cut - 1).isHighSurrogate()) --cut;
        return cut;
    };
    const auto start = [&](qsizetype n) { return text.left(boundary(n, true)); };
    const auto end = [&](qsizetype n) { return text.mid(boundary(text.size() - n, false)); };
    switch (mode) {
        case Qt::ElideLeft:
            return ellipsis + end(most);
        case Qt::ElideMiddle:
            return start(most / 2) + ellipsis + end(most / 2);
        default:
            return start(most) + ellipsis;
    }
}

inline QString elided(const QFontMetrics& metrics, const QString& text, int width,
                      Qt::TextElideMode mode = Qt::ElideRight) {
    return metrics.elidedText(bounded(text, width, mode), mode, width);
}

inline QString elided(const QFontMetricsF& metrics, const QString& text, qreal width,
                      Qt::TextElideMode mode = Qt::ElideRight) {
    return metrics.elidedText(bounded(text, width, mode), mode, width);
}

inline QString elide(QWidget* owner, const QFontMetrics& metrics, const QString& text, int width,
                     Qt::TextElideMode mode = Qt::ElideRight) {
    QString shown = elided(metrics, text, width, mode);
    owner->setProperty(kProperty, shown == text ? QString() : text);
    return shown;
}

inline QString elide(QWidget* owner, const QFontMetricsF& metrics, const QString& text, qreal width,
                     Qt::TextElideMode mode = Qt::ElideRight) {
    QString shown = elided(metrics, text, width, mode);
    owner->setProperty(kProperty, shown == text ? QString() : text);
    return shown;
}

}  // namespace Elision
