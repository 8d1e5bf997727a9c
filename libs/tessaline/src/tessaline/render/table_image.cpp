#include "tessaline/render/table_image.hpp"

#include "tessaline/inline_parser.hpp"
#include "tessaline/render/fonts.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"
#include "tessaline/render/markdown_layout.hpp"
#include "tessaline/render/pictures.hpp"

#include <QFontDatabase>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <numeric>

namespace tessaline::MarkdownStyler {

namespace {

constexpr QChar kLineBreak(0x2028);
constexpr QChar kAnchor(0xFFFC);

bool isSeparator(QChar c) {
    return !c.isSurrogate() && (c.isSpace() || c == kLineBreak);
}

struct CellBuilder {
    const QString& cell;
    const TableImageInputs& inputs;
    const FontSpec code;
    const QHash<QString, ExtensionPtr>& lookup;
    TableCellString& out;

    TextAttributes plain(const FontSpec& font) const {
        return {{AttributeKey::Font, font}, {AttributeKey::ForegroundColor, inputs.theme.bodyText}};
    }
    void append(QStringView piece, TextAttributes attributes) {
        if (piece.isEmpty()) return;
        QString text = piece.toString();
        text.replace(QLatin1Char('\n'), kLineBreak);
        out.runs.push_back({{out.text.size(), text.size()}, std::move(attributes)});
        out.text += text;
    }
    void appendRange(Range r, const FontSpec& font) {
        if (r.location >= 0 && r.end() <= cell.size())
            append(QStringView(cell).mid(r.location, r.length), plain(font));
    }

    void nodes(const InlineNodes& list, const FontSpec& font) {
        using Kind = InlineNode::Kind;
        for (const InlineNode& node : list) {
            switch (node.kind) {
                case Kind::Text:
                    appendRange(node.range, font);
                    break;
                case Kind::Code:
                    append(QStringView(cell).mid(node.content.location, node.content.length),
                           {{AttributeKey::Font, code},
                            {AttributeKey::BackgroundColor, inputs.codeBackground},
                            {AttributeKey::ForegroundColor, inputs.theme.bodyText}});
                    break;
                case Kind::Emphasis: {
                    FontSpec emphasis = inputs.baseFont;
                    emphasis.bold = font.bold || node.emphasis != EmphasisKind::Italic;
                    emphasis.italic = font.italic || node.emphasis != EmphasisKind::Bold;
                    nodes(node.children, emphasis);
                    break;
                }
                case Kind::Link:
                case Kind::Image:
                case Kind::WikiLink:
                case Kind::ImageEmbed:
                    appendRange(node.range, font);
                    break;
                case Kind::InlineLatex: {
                    std::optional<LatexRenderResult> result;
                    if (inputs.latex) {
                        result = inputs.latex->render(cell.mid(node.content.location, node.content.length),
                                                      LatexRenderMode::Inline, inputs.baseFont.pointSize,
                                                      inputs.theme);
                    }
                    if (!result || !result->image) {
                        appendRange(node.range, font);
                        break;
                    }
                    // The anchor advances by the picture's width; the picture is drawn over it.
                    FontSpec marker = inputs.baseFont;
                    marker.pointSize = 0.1;
                    append(QString(kAnchor),
                           {{AttributeKey::Font, marker},
                            {AttributeKey::ForegroundColor, MarkdownASTStyler::kClearColor},
                            {AttributeKey::Kern, result->width - textWidth(QString(kAnchor), marker)},
                            {AttributeKey::LatexRenderedImage, result->image},
                            {AttributeKey::LatexImageBounds,
                             ImageBounds{0, result->baselineOffset, result->width, result->height}}});
                    break;
                }
                case Kind::Escape:
                    appendRange(node.content, font);
                    break;
                case Kind::Ext: {
                    const qsizetype before = out.text.size();
                    const std::size_t firstRun = out.runs.size();
                    if (node.children.empty()) {
                        appendRange(node.content, font);
                    } else {
                        nodes(node.children, font);
                    }
                    const auto it = lookup.find(*node.extensionID);
                    if (out.text.size() > before && it != lookup.end()) {
                        TextAttributes extra = (*it)->contentAttributes(inputs.theme);
                        if (const auto bg = extra.find(AttributeKey::MarkdownBlockBackground);
                            bg != extra.end()) {
                            const AttributeValue value = bg->second;
                            extra.erase(bg);
                            extra[AttributeKey::BackgroundColor] = value;
                        }
                        for (std::size_t i = firstRun; i < out.runs.size(); ++i) {
                            for (const auto& [key, value] : extra) out.runs[i].attributes[key] = value;
                        }
                    }
                    break;
                }
            }
        }
    }
};

std::unique_ptr<QTextLayout> layOutCell(const TableCellString& cell, std::optional<double> width,
                                        const QPalette& palette, Qt::Alignment alignment = Qt::AlignLeft) {
    auto layout = std::make_unique<QTextLayout>(cell.text);
    QList<QTextLayout::FormatRange> formats;
    for (const AttributeRun& run : cell.runs) {
        formats.append(
            {int(run.range.location), int(run.range.length), characterFormat(run.attributes, palette)});
    }
    layout->setFont(qFont(cell.font));
    layout->setFormats(formats);
    QTextOption option(alignment);
    option.setWrapMode(width ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width ? *width : 1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

double naturalWidth(const QTextLayout& layout) {
    double w = 0;
    for (int i = 0; i < layout.lineCount(); ++i) w = std::max(w, layout.lineAt(i).naturalTextWidth());
    return w;
}

}  // namespace

TableCellString tableCellString(const QString& source, const FontSpec& startFont,
                                const TableImageInputs& inputs) {
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString cell = source;
    cell.replace(br, QStringLiteral("\n"));
    const ExtensionRegistry registry(inputs.extensions, DirectiveRegistry::empty());
    QHash<QString, ExtensionPtr> lookup;
    for (const ExtensionPtr& extension : inputs.extensions) lookup.insert(extension->id(), extension);
    const FontSpec code{QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                        inputs.baseFont.pointSize};
    TableCellString out;
    out.font = startFont;
    CellBuilder builder{cell, inputs, code, lookup, out};
    builder.nodes(InlineParser::parse(cell, registry), startFont);
    return out;
}

namespace {

using CellMeasure = TableCellMeasure;

CellMeasure measureCell(const TableCellString& cell) {
    const auto layout = layOutCell(cell, std::nullopt, QPalette());
    CellMeasure out;
    out.preferred = std::ceil(naturalWidth(*layout));
    for (int i = 0; i < layout->lineCount(); ++i) out.height += layout->lineAt(i).height();
    out.height = std::ceil(out.height);
    double widest = 0;
    const QString& t = cell.text;
    qsizetype i = 0;
    while (i < t.size()) {
        if (isSeparator(t[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < t.size() && !isSeparator(t[j])) ++j;
        const QTextLine line = layout->lineForTextPosition(int(i));
        if (line.isValid()) {
            const double w = line.cursorToX(int(j)) - line.cursorToX(int(i));
            widest = std::max(widest, std::ceil(std::abs(w)));
        }
        i = j;
    }
    out.widest = widest;
    return out;
}

}  // namespace

double preferredWidth(const TableCellString& cell) {
    return measureCell(cell).preferred;
}

double widestWordWidth(const TableCellString& cell) {
    return measureCell(cell).widest;
}

double textHeight(const TableCellString& cell, double width) {
    const auto layout = layOutCell(cell, width, QPalette());
    double h = 0;
    for (int i = 0; i < layout->lineCount(); ++i) h += layout->lineAt(i).height();
    return std::ceil(h);
}

std::vector<double> tableColumnWidths(const std::vector<double>& minimum,
                                      const std::vector<double>& preferred, double maxWidth) {
    const double columns = double(preferred.size());
    const double chrome =
        2 * TableMetrics::kHorizontalPadding * columns + TableMetrics::kRuleWidth * (columns + 1);
    const double room = maxWidth - chrome;
    const double sumPref = std::accumulate(preferred.begin(), preferred.end(), 0.0);
    const double sumMin = std::accumulate(minimum.begin(), minimum.end(), 0.0);
    if (room <= 0 || sumPref <= room) return preferred;
    if (sumMin < room) {
        std::vector<double> out(preferred.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = minimum[i] + (preferred[i] - minimum[i]) * (room - sumMin) / (sumPref - sumMin);
        return out;
    }
    return minimum;
}

QColor tableMutedColor(const MarkdownEditorTheme& theme, const QPalette& palette, double alpha) {
    QColor c = qColor(theme.mutedText, palette).toRgb();
    c.setAlphaF(float(alpha));
    return c;
}

TableGeometry tableGeometry(std::vector<double> widths, std::vector<double> heights) {
    using namespace TableMetrics;
    TableGeometry g;
    g.columnWidths = std::move(widths);
    g.rowHeights = std::move(heights);
    g.columnEdges.push_back(kRuleWidth);
    for (double w : g.columnWidths)
        g.columnEdges.push_back(g.columnEdges.back() + w + 2 * kHorizontalPadding + kRuleWidth);
    g.rowEdges.push_back(kRuleWidth);
    for (double h : g.rowHeights)
        g.rowEdges.push_back(g.rowEdges.back() + h + 2 * kVerticalPadding + kRuleWidth);
    g.width = g.columnEdges.back();
    g.height = g.rowEdges.back();
    return g;
}

Picture renderTableImage(const ParsedTable& table, const TableImageInputs& inputs, TableCellMemo* memo) {
    using namespace TableMetrics;
    const std::size_t columns = std::max<std::size_t>(table.header.size(), 1);
    FontSpec headerFont = inputs.baseFont;
    headerFont.bold = true;

    // Rows of cell strings and their measures: the header first.
    std::vector<std::vector<TableCellString>> cells;
    std::vector<std::vector<CellMeasure>> measures;
    auto addCell = [&](const QString& source, bool header) {
        const FontSpec& font = header ? headerFont : inputs.baseFont;
        QString key;
        if (memo) {
            key = (header ? QStringLiteral("h|") : QStringLiteral("b|")) + source;
            if (const auto it = memo->constFind(key); it != memo->constEnd()) {
                cells.back().push_back(it->string);
                measures.back().push_back(it->measure);
                return;
            }
        }
        TableCellString cell = tableCellString(source, font, inputs);
        const CellMeasure m = measureCell(cell);
        if (memo) memo->insert(key, {cell, m});
        cells.back().push_back(std::move(cell));
        measures.back().push_back(m);
    };
    cells.emplace_back();
    measures.emplace_back();
    for (std::size_t i = 0; i < columns; ++i)
        addCell(i < table.header.size() ? table.header[i] : QString(), true);
    for (const auto& row : table.rows) {
        cells.emplace_back();
        measures.emplace_back();
        for (std::size_t i = 0; i < columns; ++i) addCell(i < row.size() ? row[i] : QString(), false);
    }

    std::vector<double> pref(columns, kMinimumColumnWidth), minimum(columns, kMinimumColumnWidth);
    for (const auto& row : measures) {
        for (std::size_t i = 0; i < columns; ++i) {
            pref[i] = std::max(pref[i], row[i].preferred);
            minimum[i] = std::max(minimum[i], row[i].widest);
        }
    }
    const std::vector<double> widths = tableColumnWidths(minimum, pref, inputs.maxWidth);
    const double lineHeight = fontMetrics(inputs.baseFont).lineHeight;
    std::vector<double> heights(cells.size(), lineHeight);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        for (std::size_t i = 0; i < columns; ++i) {
            // A cell as wide as its text keeps its unwrapped lines.
            const CellMeasure& m = measures[k][i];
            const double h = widths[i] >= m.preferred ? m.height : textHeight(cells[k][i], widths[i]);
            heights[k] = std::max(heights[k], h);
        }
    }
    const TableGeometry g = tableGeometry(widths, heights);
    const QColor headerFill = tableMutedColor(inputs.theme, inputs.palette, 0.08);
    const QColor rule = tableMutedColor(inputs.theme, inputs.palette, 0.5);
    std::vector<TableAlignment> alignments = table.alignments;
    alignments.resize(columns, TableAlignment::Left);

    auto paint = [g, headerFill, rule, alignments, cells = std::move(cells)](QPainter& painter,
                                                                             const QPalette& palette) {
        const double W = g.width, H = g.height;
        painter.fillRect(QRectF(1, 1, W - 2, g.rowHeights[0] + 2 * kVerticalPadding), headerFill);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(rule, kRuleWidth);
        pen.setCosmetic(false);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
        QPainterPath rules;
        for (std::size_t i = 1; i + 1 < g.columnEdges.size(); ++i) {
            rules.moveTo(g.columnEdges[i] - 0.5, 0);
            rules.lineTo(g.columnEdges[i] - 0.5, H);
        }
        for (std::size_t k = 1; k + 1 < g.rowEdges.size(); ++k) {
            rules.moveTo(0, g.rowEdges[k] - 0.5);
            rules.lineTo(W, g.rowEdges[k] - 0.5);
        }
        painter.drawPath(rules);
        painter.restore();
        for (std::size_t k = 0; k < cells.size(); ++k) {
            for (std::size_t i = 0; i < cells[k].size(); ++i) {
                const Qt::Alignment a = alignments[i] == TableAlignment::Center  ? Qt::AlignHCenter
                                        : alignments[i] == TableAlignment::Right ? Qt::AlignRight
                                                                                 : Qt::AlignLeft;
                const auto layout = layOutCell(cells[k][i], g.columnWidths[i], palette, a);
                const QPointF at(g.columnEdges[i] + kHorizontalPadding, g.rowEdges[k] + kVerticalPadding);
                painter.save();
                painter.setClipRect(QRectF(at, QSizeF(g.columnWidths[i], g.rowHeights[k])),
                                    Qt::IntersectClip);
                layout->draw(&painter, at);
                for (const AttributeRun& run : cells[k][i].runs) {
                    const auto it = run.attributes.find(AttributeKey::LatexRenderedImage);
                    const auto b = run.attributes.find(AttributeKey::LatexImageBounds);
                    if (it == run.attributes.end() || b == run.attributes.end()) continue;
                    const QTextLine line = layout->lineForTextPosition(int(run.range.location));
                    if (!line.isValid()) continue;
                    const ImageBounds bounds = std::get<ImageBounds>(b->second);
                    const double x = at.x() + line.cursorToX(int(run.range.location));
                    const double baseline = at.y() + line.y() + line.ascent();
                    drawPicture(painter, std::get<Picture>(it->second),
                                QRectF(x, baseline + bounds.y - bounds.height, bounds.width, bounds.height),
                                palette);
                }
                painter.restore();
            }
        }
    };
    // The widths come from the measures alone, so equal widths in another room give this same picture.
    auto sameInRoom = [minimum = std::move(minimum), pref = std::move(pref), widths](double room) {
        return tableColumnWidths(minimum, pref, room) == widths;
    };
    return makeDrawnPicture(g.width, g.height, std::move(paint), std::move(sameInRoom));
}

}  // namespace tessaline::MarkdownStyler
