// The picture of a pipe table: a tinted header row, one-point rules, and each cell's inline Markdown laid out
// and wrapped to its column. The picture keeps what it measured and paints itself at any scale.
#pragma once

#include "tessaline/extension_registry.hpp"
#include "tessaline/render/attribute_runs.hpp"
#include "tessaline/render/editor_configuration.hpp"
#include "tessaline/table_model.hpp"

#include <QColor>
#include <QHash>
#include <QPalette>

#include <vector>

namespace tessaline::MarkdownStyler {

namespace TableMetrics {
inline constexpr double kMinimumColumnWidth = 16;
inline constexpr double kHorizontalPadding = 12;
inline constexpr double kVerticalPadding = 6;
inline constexpr double kRuleWidth = 1;
}  // namespace TableMetrics

// A cell's text with its looks; line breaks are U+2028, formula pictures hang on anchor characters.
struct TableCellString {
    QString text;
    std::vector<AttributeRun> runs;
    FontSpec font;  // the starting font, of empty lines too
};

struct TableCellFonts {
    FontSpec base;
    FontSpec code;
};

struct TableImageInputs {
    FontSpec baseFont;
    MarkdownEditorTheme theme;
    Color codeBackground;
    const LatexRenderer* latex = nullptr;
    QPalette palette;  // resolves the rule and header colours
    double maxWidth = 500;
    std::vector<ExtensionPtr> extensions;
};

struct TableGeometry {
    std::vector<double> columnWidths;  // w0 … w(C−1)
    std::vector<double> rowHeights;    // h0 (header) … hR
    std::vector<double> columnEdges;   // x0 … xC
    std::vector<double> rowEdges;      // y0 … y(R+1)
    double width = 0;
    double height = 0;
};

// The cell source to its string: "<br>" tags become line breaks, inline Markdown its looks.
TableCellString tableCellString(const QString& cell, const FontSpec& startFont,
                                const TableImageInputs& inputs);
double preferredWidth(const TableCellString& cell);
double widestWordWidth(const TableCellString& cell);
double textHeight(const TableCellString& cell, double width);
// Per column: the preferred widths when they fit the room (or there is none), else shrunk towards the
// minimum widths in proportion, else the minimum widths.
std::vector<double> tableColumnWidths(const std::vector<double>& minimum,
                                      const std::vector<double>& preferred, double maxWidth);
QColor tableMutedColor(const MarkdownEditorTheme& theme, const QPalette& palette, double alpha);
TableGeometry tableGeometry(std::vector<double> widths, std::vector<double> heights);

// What one layout of a cell tells: its width unwrapped, its widest word and its height unwrapped.
struct TableCellMeasure {
    double preferred = 0;
    double widest = 0;
    double height = 0;
};

struct MeasuredTableCell {
    TableCellString string;
    TableCellMeasure measure;
};

// Cells already measured for tables drawn with the same inputs, by their source and starting font.
using TableCellMemo = QHash<QString, MeasuredTableCell>;

// `memo`, when given, serves and keeps the cells of tables drawn with these same inputs.
Picture renderTableImage(const ParsedTable& table, const TableImageInputs& inputs,
                         TableCellMemo* memo = nullptr);

}  // namespace tessaline::MarkdownStyler
