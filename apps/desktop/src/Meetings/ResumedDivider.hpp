// The row where a recording went on after a resume: a rule, "RESUMED · 10:42 AM" in the eyebrow font, a
// rule; 6 points above and below. Drawn by the transcript lists' delegates of the meeting page and of the
// recording page, which read it as one element with the identifier transcriptResumed.
#pragma once

#include <QRect>
#include <QString>

class QPainter;

namespace ResumedDivider {

// The row's height: the label's line and 6 points above and below.
int height();
// Draws the divider with `label` (resumedLabel's text) across `row`; the rules share what the label leaves.
void paint(QPainter& painter, const QRect& row, const QString& label);

}  // namespace ResumedDivider
