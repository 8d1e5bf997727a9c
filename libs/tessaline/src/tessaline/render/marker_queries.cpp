#include "tessaline/render/marker_queries.hpp"

#include "tessaline/text_units.hpp"

#include <algorithm>

namespace tessaline::MarkdownStyler {

namespace {

// The line holding the location clamped to the text, terminator included, and its text.
std::pair<Range, QStringView> lineAt(qsizetype location, const QString& text) {
    const Range line = lineRangeAt(text, std::clamp<qsizetype>(location, 0, text.size()));
    return {line, QStringView(text).mid(line.location, line.length)};
}

}  // namespace

const QRegularExpression& taskCheckboxRegex() {
    static const QRegularExpression re(
        QStringLiteral("^([ \\t]*)([-\u2022*+]|\\d+\\.)([ \\t]+)(\\[[ xX]\\])(?=[ \\t])"),
        QRegularExpression::MultilineOption);
    return re;
}

const QRegularExpression& bulletMarkerRegex() {
    static const QRegularExpression re(QStringLiteral("^([ \\t]*)([-*+])([ \\t]+)(?!\\[[ xX]\\])"),
                                       QRegularExpression::MultilineOption);
    return re;
}

const QRegularExpression& orderedMarkerRegex() {
    static const QRegularExpression re(QStringLiteral("^([ \\t]*)(\\d+[.)])([ \\t]+)(?!\\[[ xX]\\])"),
                                       QRegularExpression::MultilineOption);
    return re;
}

std::optional<Range> taskCheckboxRange(qsizetype location, const QString& text) {
    const auto [line, lineText] = lineAt(location, text);
    const auto m = taskCheckboxRegex().match(lineText);
    if (!m.hasMatch() || m.capturedStart(2) < 0 || m.capturedStart(4) < 0) return std::nullopt;
    const qsizetype start = line.location + m.capturedStart(2), end = line.location + m.capturedEnd(4);
    if (location < start || location > end) return std::nullopt;
    return Range{start, end - start};
}

std::optional<Range> thematicBreakLineRange(qsizetype location, const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[ \\t]*(-{3,}|\\*{3,}|_{3,})[ \\t]*$"));
    const auto [line, lineText] = lineAt(location, text);
    if (!re.match(lineText.toString().trimmed()).hasMatch()) return std::nullopt;
    return line;
}

std::optional<Range> bulletMarkerRange(qsizetype location, const QString& text) {
    const auto [line, lineText] = lineAt(location, text);
    const auto m = bulletMarkerRegex().match(lineText);
    if (!m.hasMatch() || m.capturedStart(2) < 0 || m.capturedStart(3) < 0) return std::nullopt;
    const qsizetype start = line.location + m.capturedStart(2), end = line.location + m.capturedEnd(3);
    if (location < start || location >= end) return std::nullopt;
    return Range{start, end - start};
}

}  // namespace tessaline::MarkdownStyler
