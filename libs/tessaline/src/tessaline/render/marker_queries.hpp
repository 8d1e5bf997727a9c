// The caret queries of the markers whose look depends on whether the caret stands on them: task boxes,
// thematic break lines and bullet markers, over the line that holds a location. Selection handling restyles
// when the answer for the old and the new caret differs; the ordered-marker expression finds runs of
// ordered items.
#pragma once

#include "tessaline/text_range.hpp"

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace tessaline::MarkdownStyler {

// "^([ \t]*)([-•*+]|\d+\.)([ \t]+)(\[[ xX]\])(?=[ \t])", "^" at every line start: indentation, marker,
// spacing, box; a space or tab must follow the box.
const QRegularExpression& taskCheckboxRegex();
// "^([ \t]*)([-*+])([ \t]+)(?!\[[ xX]\])": indentation, bullet, spacing; task items left out.
const QRegularExpression& bulletMarkerRegex();
// "^([ \t]*)(\d+[.)])([ \t]+)(?!\[[ xX]\])": indentation, number with "." or ")", spacing.
const QRegularExpression& orderedMarkerRegex();

// The marker, spacing and box of the task line at `location`, when the location lies on them (the end
// counts).
std::optional<Range> taskCheckboxRange(qsizetype location, const QString& text);
// The line at `location`, terminator included, when it is three or more of one of "-", "*" and "_".
std::optional<Range> thematicBreakLineRange(qsizetype location, const QString& text);
// The bullet and the spacing after it on the line at `location`, when the location lies inside them.
std::optional<Range> bulletMarkerRange(qsizetype location, const QString& text);

}  // namespace tessaline::MarkdownStyler
