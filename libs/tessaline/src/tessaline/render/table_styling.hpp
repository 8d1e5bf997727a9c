// The table pass: a table the caret touches shows its source with muted pipes; any other table in scope is
// replaced by its picture, and one wider than the column is marked for a sideways-scrolling overlay.
#pragma once

#include "tessaline/render/attribute_runs.hpp"
#include "tessaline/render/styling_context.hpp"

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace tessaline::MarkdownStyler {

inline constexpr double kWideTableExtraHeight = 14;
// The table pictures kept, by the bytes their sources and drawings hold: every key typed into a table makes
// a picture of its own.
inline constexpr int kTableImageCacheBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kTableStyleKeyMemoLimit = 32;

std::vector<AttributeRun> tableRuns(const StylingContext& context);
// The width tables must fit: the column's, else 500.
double tableLayoutWidth(const StylingContext& context);
double tableLayoutWidth(std::optional<double> columnWidth);
// A table shown as `picture` would be shown the same, picture and runs, in a column of `available` width:
// its columns keep their widths and it is no wider than the column.
bool tableShownAlikeAt(const Picture& picture, double available);
// Everything that changes a table picture's look, colours by their resolved values.
QString tableStyleKey(const StylingContext& context);
QString tableColorKey(const Color& color, const QPalette& palette);
// The table's picture is wider than the room by more than a rounding margin.
bool isWideTable(double imageWidth, double availableWidth);
std::int64_t tableSourceID(const QString& source, std::int64_t occurrence);
std::size_t tableStyleKeyMemoSize();

}  // namespace tessaline::MarkdownStyler
