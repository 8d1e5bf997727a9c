// Fonts and colours of the engine's attribute values as Qt draws them. Sizes are in device-independent
// pixels, whatever the screen's dots per inch.
#pragma once

#include "tessaline/attributes.hpp"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace tessaline {

struct FontMetricsSpec {
    double ascent = 0;
    double descent = 0;  // positive, below the baseline
    double leading = 0;
    double xHeight = 0;
    // ceil(ascent + descent + leading)
    double lineHeight = 0;
};

// The font `spec` names; a family the system does not have falls back to the system font of that size.
QFont qFont(const FontSpec& spec);
FontSpec resolvedFontSpec(const QString& family, double size);
FontMetricsSpec fontMetrics(const FontSpec& spec);
// The advance of `text` in `font`, from a bounded cache.
double textWidth(const QString& text, const FontSpec& font);
// A colour value against a palette; roles follow the palette, so one value serves light and dark.
QColor qColor(const Color& color, const QPalette& palette);

}  // namespace tessaline
