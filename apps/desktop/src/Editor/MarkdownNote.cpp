#include "Editor/MarkdownNote.hpp"

#include "Design/Theme.hpp"
#include "Design/ThemeBinding.hpp"

#include <tessaline/extension_registry.hpp>
#include <tessaline/inline_parser.hpp>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int kBlockSpacing = 6;  // between blocks
constexpr int kHeadingTop = 10;   // above a heading
constexpr int kLineSpacing = 3;   // extra between the lines of a block

bool isSpaceSeparator(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

tessaline::Range emphasisInside(const tessaline::InlineNode& node) {
    if (node.markers.size() < 2) return node.range;
    const qsizetype from = node.markers[0].end();
    return {from, std::max<qsizetype>(0, node.markers[1].location - from)};
}

// Walks the inline tree, carrying the formatting of the constructs around each text.
void collect(const QString& text, const tessaline::InlineNodes& nodes, tessaline::Range within,
             InlineSpan style, std::vector<InlineSpan>& out) {
    using Kind = tessaline::InlineNode::Kind;
    qsizetype at = within.location;
    const auto plain = [&](qsizetype from, qsizetype to) {
        if (to <= from) return;
        InlineSpan span = style;
        span.text = text.mid(from, to - from);
        if (!out.empty() && out.back().bold == span.bold && out.back().italic == span.italic &&
            out.back().code == span.code && out.back().strikethrough == span.strikethrough)
            out.back().text += span.text;
        else
            out.push_back(std::move(span));
    };
    for (const auto& node : nodes) {
        if (node.range.location < at) continue;
        plain(at, node.range.location);
        InlineSpan inner = style;
        switch (node.kind) {
            case Kind::Emphasis:
                inner.bold = inner.bold || node.emphasis != tessaline::EmphasisKind::Italic;
                inner.italic = inner.italic || node.emphasis != tessaline::EmphasisKind::Bold;
                // The parser keeps no content range for emphasis: the text lies between its two markers.
                collect(text, node.children, emphasisInside(node), inner, out);
                break;
            case Kind::Code: {
                inner.code = true;
                InlineSpan span = inner;
                span.text = text.mid(node.content.location, node.content.length);
                out.push_back(std::move(span));
                break;
            }
            case Kind::Link:
            case Kind::WikiLink:
            case Kind::Image:
                collect(text, node.children, node.content, inner, out);
                break;
            case Kind::Escape:
                plain(node.content.location, node.content.end());
                break;
            case Kind::Ext:
                inner.strikethrough =
                    inner.strikethrough || *node.extensionID == tessaline::StrikethroughExtension::identifier;
                collect(text, node.children, node.content, inner, out);
                break;
            default:
                plain(node.range.location, node.range.end());
                break;
        }
        at = node.range.end();
    }
    plain(at, within.end());
}

const tessaline::ExtensionRegistry& noteRegistry() {
    static const tessaline::ExtensionRegistry registry(
        {std::make_shared<tessaline::StrikethroughExtension>()}, tessaline::DirectiveRegistry());
    return registry;
}

QString trimmed(const QString& line) {
    qsizetype from = 0, to = line.size();
    while (from < to && isSpaceSeparator(line[from])) ++from;
    while (to > from && isSpaceSeparator(line[to - 1])) --to;
    return line.mid(from, to - from);
}

}  // namespace

std::vector<MarkdownBlock> MarkdownNote::blocks(const QString& text) {
    std::vector<MarkdownBlock> out;
    for (const QString& line : text.split(u'\n')) {
        // The CR of a CRLF line end belongs to the line end, not to the line.
        const QString content = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (auto b = block(content)) out.push_back(std::move(*b));
    }
    return out;
}

std::optional<MarkdownBlock> MarkdownNote::block(const QString& line) {
    qsizetype spaces = 0;
    while (spaces < line.size() && line[spaces] == u' ') ++spaces;
    const QString t = trimmed(line);
    if (t.isEmpty()) return std::nullopt;
    if (t.startsWith(QLatin1String("## "))) return MarkdownBlock{MarkdownBlock::Kind::heading, t.mid(3)};
    if (t.startsWith(QLatin1String("- ")) || t.startsWith(QLatin1String("* ")))
        return MarkdownBlock{MarkdownBlock::Kind::bullet, t.mid(2), spaces > 1 ? 1 : 0};
    return MarkdownBlock{MarkdownBlock::Kind::paragraph, t};
}

std::vector<InlineSpan> MarkdownNote::inlineText(const QString& text) {
    std::vector<InlineSpan> out;
    collect(text, tessaline::InlineParser::parse(text, noteRegistry()), {0, text.size()}, {}, out);
    return out;
}

QString MarkdownNote::inlineHTML(const std::vector<InlineSpan>& spans) {
    QString html;
    for (const InlineSpan& s : spans) {
        QString piece = s.text.toHtmlEscaped();
        if (s.code) piece = QStringLiteral("<code>%1</code>").arg(piece);
        if (s.strikethrough) piece = QStringLiteral("<s>%1</s>").arg(piece);
        if (s.italic) piece = QStringLiteral("<i>%1</i>").arg(piece);
        if (s.bold) piece = QStringLiteral("<b>%1</b>").arg(piece);
        html += piece;
    }
    return html;
}

MarkdownNote::MarkdownNote(const QString& text, bool showsCursor, QWidget* parent) : QWidget(parent) {
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(kBlockSpacing);
    // As tall as its rows: a taller pane leaves the room below them, not between them.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setText(text, showsCursor);
    // Its rows' colours are written into their text: they are written again.
    ThemeBinding::onSchemeChange(this, [this] {
        const QString shown = std::exchange(text_, QString());
        setText(shown, showsCursor_);
    });
}

void MarkdownNote::setText(const QString& text, bool showsCursor) {
    if (text == text_ && showsCursor == showsCursor_ && rows_->count() > 0) return;
    text_ = text;
    showsCursor_ = showsCursor;
    rebuild();
}

// A new palette, scheme or style: the rows take its colours.
bool MarkdownNote::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::StyleChange:
            rebuild();
            break;
        default:
            break;
    }
    return handled;
}

void MarkdownNote::rebuild() {
    // Never from a row's own event: only the page's renders and this widget's events come here.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<MarkdownBlock> all = blocks(text_);
    const QString ink = Theme::ink.color().name();
    const QString cursor =
        QStringLiteral("<span style=\"color:%1\"> \u258D</span>").arg(Theme::accent.color().name());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const MarkdownBlock& b = all[i];
        const bool heading = b.kind == MarkdownBlock::Kind::heading;
        QString html = inlineHTML(inlineText(b.text));
        if (showsCursor_ && i + 1 == all.size()) html += cursor;
        // The extra line spacing of the notes, as a line height of the font's own plus 3 pt.
        const QFont font = heading ? Theme::systemFont(16, QFont::DemiBold) : Theme::systemFont(14);
        const int lineHeight = QFontMetrics(font).lineSpacing() + kLineSpacing;
        auto* label = new QLabel(QStringLiteral("<div style=\"color:%1; line-height:%2px\">%3</div>")
                                     .arg(ink)
                                     .arg(lineHeight)
                                     .arg(html));
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFont(font);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        if (heading) label->setContentsMargins(0, kHeadingTop, 0, 0);
        if (b.kind != MarkdownBlock::Kind::bullet) {
            rows_->addWidget(label);
            continue;
        }
        auto* row = new QWidget;
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(b.depth * 18, 0, 0, 0);
        line->setSpacing(8);
        auto* glyph = new QLabel(b.depth == 0 ? QStringLiteral("\u2022") : QStringLiteral("\u25E6"));
        glyph->setFont(Theme::systemFont(14));
        ThemeBinding::color(glyph, QPalette::WindowText, Theme::inkSecondary);
        line->addWidget(glyph, 0, Qt::AlignTop);
        line->addWidget(label, 1);
        rows_->addWidget(row);
    }
}
