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

// Whether the line's first unit after spaces and tabs is one of `markers`: the patterns below match only at
// a line's start, and a line holds no line feed before its end.
bool startsWithMarker(QStringView line, QStringView markers) {
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
    return i < line.size() && markers.contains(line[i]);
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
    if (!startsWithMarker(lineText, u"-\u2022*+0123456789")) return std::nullopt;
    const auto m = taskCheckboxRegex().match(lineText);
    if (!m.hasMatch() || m.capturedStart(2) < 0 || m.capturedStart(4) < 0) return std::nullopt;
    const qsizetype start = line.location + m.capturedStart(2), end = line.location + m.capturedEnd(4);
    if (location < start || location > end) return std::nullopt;
    return Range{start, end - start};
}

std::optional<Range> thematicBreakLineRange(qsizetype location, const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[ \\t]*(-{3,}|\\*{3,}|_{3,})[ \\t]*$"));
    const auto [line, lineText] = lineAt(location, text);
    if (!startsWithMarker(trimmed(lineText), u"-*_")) return std::nullopt;
    if (!re.match(lineText.toString().trimmed()).hasMatch()) return std::nullopt;
    return line;
}

std::optional<Range> bulletMarkerRange(qsizetype location, const QString& text) {
    const auto [line, lineText] = lineAt(location, text);
    if (!startsWithMarker(lineText, u"-*+")) return std::nullopt;
    const auto m = bulletMarkerRegex().match(lineText);
    if (!m.hasMatch() || m.capturedStart(2) < 0 || m.capturedStart(3) < 0) return std::nullopt;
    const qsizetype start = line.location + m.capturedStart(2), end = line.location + m.capturedEnd(3);
    if (location < start || location >= end) return std::nullopt;
    return Range{start, end - start};
}

}  // namespace tessaline::MarkdownStyler
