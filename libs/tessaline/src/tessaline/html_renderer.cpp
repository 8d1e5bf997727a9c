#include "tessaline/html_renderer.hpp"

#include "tessaline/block_tree.hpp"
#include "tessaline/document_parse_state.hpp"
#include "tessaline/link_detector.hpp"
#include "tessaline/table_model.hpp"
#include "tessaline/text_units.hpp"

#include <QStringList>

namespace tessaline {

namespace {

struct Env {
    ExtensionRegistry registry;
    QHash<QString, ExtensionPtr> byID;
    QHash<QString, DirectivePtr> directivesByID;
};

QStringView slice(QStringView text, Range r) {
    const qsizetype s = std::clamp<qsizetype>(r.location, 0, text.size());
    return text.mid(s, std::clamp<qsizetype>(r.length, 0, text.size() - s));
}

QStringView trimNewlines(QStringView t) {
    qsizetype s = 0, e = t.size();
    while (s < e && isLineTerminator(t[s].unicode())) ++s;
    while (e > s && isLineTerminator(t[e - 1].unicode())) --e;
    return t.mid(s, e - s);
}

void appendInlines(QString& out, const InlineNodes& nodes, QStringView text, bool autolink, const Env& env);

QString renderInlines(const InlineNodes& nodes, QStringView text, bool autolink, const Env& env) {
    QString out;
    appendInlines(out, nodes, text, autolink, env);
    return out;
}

// Whether `text` could hold an address the link detector finds: each kind needs a ":" (a scheme), an "@"
// (mail) or "www.".
bool mayHoldAddress(QStringView text) {
    const auto w = [&](qsizetype i) { return text[i] == u'w' || text[i] == u'W'; };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u':' || c == u'@' || (c == u'.' && i >= 3 && w(i - 1) && w(i - 2) && w(i - 3))) return true;
    }
    return false;
}

// Text as it appears in HTML, addresses linked when `autolink`.
void appendText(QString& out, QStringView text, bool autolink) {
    if (autolink && mayHoldAddress(text)) {
        out += MarkdownHTMLRenderer::autolinkHTML(text);
        return;
    }
    appendEscapedHTML(out, text);
}

QString renderInline(const InlineNode& n, QStringView text, bool autolink, const Env& env);

// Writes the common inlines straight into the output; the rest through renderInline.
void appendInline(QString& out, const InlineNode& n, QStringView text, bool autolink, const Env& env) {
    using K = InlineNode::Kind;
    switch (n.kind) {
        case K::Text:
            appendText(out, slice(text, n.range), autolink);
            return;
        case K::Code:
            out += QLatin1String("<code>");
            appendText(out, slice(text, n.content), false);
            out += QLatin1String("</code>");
            return;
        case K::Emphasis: {
            static const QLatin1String open[] = {QLatin1String("<em>"), QLatin1String("<strong>"),
                                                 QLatin1String("<strong><em>")};
            static const QLatin1String close[] = {QLatin1String("</em>"), QLatin1String("</strong>"),
                                                  QLatin1String("</em></strong>")};
            const int k = int(n.emphasis);
            out += open[k];
            appendInlines(out, n.children, text, autolink, env);
            out += close[k];
            return;
        }
        case K::Link:
            if (MarkdownHTMLRenderer::isUnsafeDestination(slice(text, n.url))) {
                appendText(out, slice(text, n.range), false);
                return;
            }
            out += QLatin1String("<a href=\"");
            appendText(out, slice(text, n.url), false);
            out += QLatin1String("\">");
            appendInlines(out, n.children, text, false, env);
            out += QLatin1String("</a>");
            return;
        default:
            out += renderInline(n, text, autolink, env);
    }
}

QString renderInline(const InlineNode& n, QStringView text, bool autolink, const Env& env) {
    using K = InlineNode::Kind;
    switch (n.kind) {
        case K::Text:
        case K::Code:
        case K::Emphasis:
        case K::Link: {
            QString out;
            appendInline(out, n, text, autolink, env);
            return out;
        }
        case K::Image:
            // Only pictures on the web are referenced; a local or embedded source keeps its alt text.
            if (!MarkdownHTMLRenderer::isWebSource(slice(text, n.url)))
                return escapeHTML(slice(text, n.content));
            return "<img src=\"" + escapeHTML(slice(text, n.url)) + "\" alt=\"" +
                   escapeHTML(slice(text, n.content)) + "\">";
        case K::WikiLink:
            return escapeHTML(slice(text, n.content));
        case K::ImageEmbed: {
            if (!MarkdownHTMLRenderer::isWebSource(slice(text, n.content)))
                return escapeHTML(slice(text, n.content));
            const QString target = escapeHTML(slice(text, n.content));
            return "<img src=\"" + target + "\" alt=\"" + target + "\">";
        }
        case K::InlineLatex:
            return escapeHTML(slice(text, n.range));
        case K::Escape:
            return escapeHTML(slice(text, n.content));
        case K::Ext: {
            if (n.extensionID->startsWith(QLatin1String("directive."))) {
                const QString id = n.extensionID->mid(10);
                if (auto d = env.directivesByID.value(id)) {
                    QString body;
                    Range argRange = n.range;
                    if (!n.markers.empty()) {
                        body = n.children.empty() ? escapeHTML(slice(text, n.content))
                                                  : renderInlines(n.children, text, true, env);
                        argRange = n.markers.front();
                    }
                    const auto args = DirectiveRegistry::argumentsRange(argRange, text);
                    return d->html(DirectiveArguments::parse(args, text, d->syntax().parameters), body);
                }
            }
            if (auto e = env.byID.value(*n.extensionID)) {
                return e->html(n.children.empty() ? escapeHTML(slice(text, n.content))
                                                  : renderInlines(n.children, text, autolink, env));
            }
            return escapeHTML(slice(text, n.range));
        }
    }
    return {};
}

void appendInlines(QString& out, const InlineNodes& nodes, QStringView text, bool autolink, const Env& env) {
    for (const auto& n : nodes) appendInline(out, n, text, autolink, env);
}

QString renderBlockquote(QStringView source, const Env& env) {
    QStringList kept;
    for (QStringView line : source.split(u'\n')) {
        qsizetype i = 0;
        while (i < 3 && i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
        line = line.mid(i);
        while (line.startsWith(u'>')) {
            line = line.mid(1);
            if (line.startsWith(u' ') || line.startsWith(u'\t')) line = line.mid(1);
        }
        if (!line.isEmpty()) kept << line.toString();
    }
    const QString joined = kept.join(u'\n');
    return "<blockquote>" + renderInlines(InlineParser::parse(joined, env.registry), joined, true, env) +
           "</blockquote>";
}

void appendCodeBlock(QString& out, QStringView source) {
    QList<QStringView> lines = source.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) {
        out += QLatin1String("<pre><code></code></pre>");
        return;
    }
    QStringView fence = lines.front();
    qsizetype i = 0;
    while (i < fence.size() && fence[i] == u'`') ++i;
    const QStringView language = trimmedHorizontal(fence.mid(i));
    lines.removeFirst();
    if (!lines.isEmpty() && lines.back().startsWith(u"```")) lines.removeLast();
    if (language.isEmpty()) {
        out += QLatin1String("<pre><code>");
    } else {
        out += QLatin1String("<pre><code class=\"language-");
        appendEscapedHTML(out, language);
        out += QLatin1String("\">");
    }
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (k) out += u'\n';
        appendEscapedHTML(out, lines[k]);
    }
    out += QLatin1String("</code></pre>");
}

bool isTableLineBreak(char16_t u) {
    return isLineTerminator(u) || u == 0x0B || u == 0x0C;
}

// The cells of one table line as the table model cuts them, for a line of ASCII without CR (one character a
// unit): each cell's text, unescaped and trimmed, as a range of `buffer`.
void cutAsciiCells(QStringView line, QString& buffer, std::vector<Range>& cells) {
    buffer.clear();
    cells.clear();
    const QStringView t = trimmedHorizontal(line);
    qsizetype begin = 0, end = t.size();
    if (begin < end && t[begin] == u'|') ++begin;
    if (begin < end && t[end - 1] == u'|' && !(end - 1 > begin && t[end - 2] == u'\\')) --end;
    qsizetype cellStart = 0;
    const auto push = [&] {
        qsizetype s = cellStart, e = buffer.size();
        while (s < e && isHorizontalSpace(buffer[s].unicode())) ++s;
        while (e > s && isHorizontalSpace(buffer[e - 1].unicode())) --e;
        cells.push_back({s, e - s});
        cellStart = buffer.size();
    };
    bool escape = false;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = t[i];
        if (escape) {
            if (c != u'|') buffer += u'\\';
            buffer += c;
            escape = false;
        } else if (c == u'\\') {
            if (i + 1 == end)
                buffer += c;
            else
                escape = true;
        } else if (c == u'|') {
            push();
        } else {
            buffer += c;
        }
    }
    push();
}

void appendCell(QString& out, QLatin1String open, QLatin1String close, QStringView cell) {
    out += open;
    appendEscapedHTML(out, cell);
    out += close;
}

// A table of ASCII lines, written straight from its source; false (nothing written) when the table has
// other characters or fewer than two lines.
bool appendAsciiTable(QString& out, QStringView source) {
    for (QChar c : source)
        if (c.unicode() >= 0x80) return false;
    thread_local std::vector<QStringView> lines;
    lines.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= source.size(); ++i) {
        if (i == source.size() || isTableLineBreak(source[i].unicode())) {
            const QStringView piece = source.mid(start, i - start);
            if (!trimmedHorizontal(piece).isEmpty()) lines.push_back(piece);
            start = i + 1;
        }
    }
    if (lines.size() < 2) return false;
    thread_local QString buffer;
    thread_local std::vector<Range> cells;
    cutAsciiCells(lines[1], buffer, cells);
    const std::size_t delimiterCells = cells.size();
    cutAsciiCells(lines[0], buffer, cells);
    const std::size_t columns = std::max(cells.size(), delimiterCells);
    out += QLatin1String("<table><thead><tr>");
    for (std::size_t k = 0; k < columns; ++k)
        appendCell(
            out, QLatin1String("<th>"), QLatin1String("</th>"),
            k < cells.size() ? QStringView(buffer).mid(cells[k].location, cells[k].length) : QStringView());
    out += QLatin1String("</tr></thead><tbody>");
    for (std::size_t i = 2; i < lines.size(); ++i) {
        cutAsciiCells(lines[i], buffer, cells);
        out += QLatin1String("<tr>");
        for (std::size_t k = 0; k < columns; ++k)
            appendCell(out, QLatin1String("<td>"), QLatin1String("</td>"),
                       k < cells.size() ? QStringView(buffer).mid(cells[k].location, cells[k].length)
                                        : QStringView());
        out += QLatin1String("</tr>");
    }
    out += QLatin1String("</tbody></table>");
    return true;
}

void appendTable(QString& out, QStringView source) {
    if (appendAsciiTable(out, source)) return;
    const auto table = MarkdownStyler::parseTable(source);
    if (!table) {
        out += QLatin1String("<pre>");
        appendEscapedHTML(out, trimNewlines(source));
        out += QLatin1String("</pre>");
        return;
    }
    out += QLatin1String("<table><thead><tr>");
    for (const QString& cell : table->header) {
        out += QLatin1String("<th>");
        appendEscapedHTML(out, cell);
        out += QLatin1String("</th>");
    }
    out += QLatin1String("</tr></thead><tbody>");
    for (const auto& row : table->rows) {
        out += QLatin1String("<tr>");
        for (const QString& cell : row) {
            out += QLatin1String("<td>");
            appendEscapedHTML(out, cell);
            out += QLatin1String("</td>");
        }
        out += QLatin1String("</tr>");
    }
    out += QLatin1String("</tbody></table>");
}

void appendItem(QString& out, const ListItem& item, QStringView text, const Env& env) {
    out += QLatin1String("<li>");
    if (item.checkbox)
        out += item.checked ? QLatin1String("<input type=\"checkbox\" checked disabled> ")
                            : QLatin1String("<input type=\"checkbox\" disabled> ");
    appendInlines(out, item.inlines, text, true, env);
    out += QLatin1String("</li>");
}

// The items from `index` at `indent` and deeper: runs of one kind each make a list, lines between them; a
// deeper run goes inside the item before it.
void appendItems(QString& out, const ListItems& items, std::size_t& index, qsizetype indent, QStringView text,
                 const Env& env, int depth) {
    bool wrote = false;    // whether a list or nested run is written yet (later ones follow a line feed)
    bool runOpen = false;  // a list is open and holds an item
    bool runOrdered = false;
    const auto closeRun = [&] {
        if (!runOpen) return;
        out += runOrdered ? QLatin1String("\n</ol>") : QLatin1String("\n</ul>");
        runOpen = false;
    };
    while (index < items.size()) {
        const ListItem& item = items[index];
        if (item.indent < indent) break;
        // Lists nested deeper than the inline limit continue at the current level.
        if (item.indent == indent || depth >= kMaxInlineDepth) {
            if (runOpen && runOrdered == item.ordered) {
                out += u'\n';
            } else {
                closeRun();
                if (wrote) out += u'\n';
                out += item.ordered ? QLatin1String("<ol>\n") : QLatin1String("<ul>\n");
                runOpen = wrote = true;
                runOrdered = item.ordered;
            }
            appendItem(out, item, text, env);
            ++index;
            continue;
        }
        if (runOpen) {
            out.chop(5);  // the item's "</li>" closes after the run inside it
            out += u'\n';
            appendItems(out, items, index, item.indent, text, env, depth + 1);
            out += QLatin1String("\n</li>");
        } else {
            if (wrote) out += u'\n';
            appendItems(out, items, index, item.indent, text, env, depth + 1);
            wrote = true;
        }
    }
    closeRun();
}

// Writes a block's HTML onto the end of `out`; a blank block writes nothing and answers false. Only the
// kinds with inline content are parsed into a node.
bool appendBlock(QString& out, const Block& block, QStringView text, const Env& env) {
    using T = BlockKind::Tag;
    const QStringView source = slice(text, block.range);
    switch (block.kind.tag) {
        case T::Blockquote:
            out += renderBlockquote(source, env);
            return true;
        case T::FencedCode:
            appendCodeBlock(out, source);
            return true;
        case T::BlockLatex:
            out += QLatin1String("<pre>");
            appendEscapedHTML(out, trimNewlines(source));
            out += QLatin1String("</pre>");
            return true;
        case T::Table:
            appendTable(out, source);
            return true;
        case T::ThematicBreak:
            out += QLatin1String("<hr>");
            return true;
        case T::Blank:
            return false;
        case T::Paragraph:
        case T::Heading:
        case T::List:
        case T::Ext:
            break;
    }
    const BlockNode b = BlockNode::parseBlock(text, block, env.registry);
    using K = BlockNode::Kind;
    switch (b.kind) {
        case K::Paragraph:
            out += QLatin1String("<p>");
            appendInlines(out, b.inlines, text, true, env);
            out += QLatin1String("</p>");
            return true;
        case K::Heading: {
            const char16_t level = char16_t(u'0' + std::clamp(b.level, 1, 6));
            out += QLatin1String("<h");
            out += QChar(level);
            out += u'>';
            appendInlines(out, b.inlines, text, true, env);
            out += QLatin1String("</h");
            out += QChar(level);
            out += u'>';
            return true;
        }
        case K::List: {
            qsizetype base = 0;
            if (!b.items.empty()) {
                base = b.items.front().indent;
                for (const auto& i : b.items) base = std::min(base, i.indent);
            }
            std::size_t index = 0;
            appendItems(out, b.items, index, base, text, env, 0);
            return true;
        }
        case K::Ext: {
            if (auto e = env.byID.value(b.extension->extensionID)) {
                QString inner = trimNewlines(renderInlines(b.extension->inlines, text, true, env)).toString();
                inner.replace(u'\n', QLatin1String("<br>\n"));
                out += e->html(inner);
                return true;
            }
            out += QLatin1String("<p>");
            appendEscapedHTML(out, trimNewlines(source));
            out += QLatin1String("</p>");
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

bool MarkdownHTMLRenderer::isUnsafeDestination(QStringView url) {
    // The address without spaces and control characters, lower case, as far as the longest scheme reaches.
    constexpr qsizetype kLongest = 11;  // "javascript:"
    char16_t head[kLongest];
    qsizetype n = 0;
    for (QChar c : url) {
        if (c.isSpace() || c.unicode() < 0x20) continue;
        head[n++] = c.toLower().unicode();
        if (n == kLongest) break;
    }
    const QStringView compact(head, n);
    return compact.startsWith(u"javascript:") || compact.startsWith(u"vbscript:") ||
           compact.startsWith(u"data:");
}

bool MarkdownHTMLRenderer::isWebSource(QStringView url) {
    const QStringView t = trimmed(url);
    qsizetype colon = 0;
    while (colon < t.size() && isAsciiLetter(t[colon].unicode())) ++colon;
    if (colon == t.size() || t[colon] != u':') return false;
    const QStringView scheme = t.left(colon);
    return scheme.compare(u"http", Qt::CaseInsensitive) == 0 ||
           scheme.compare(u"https", Qt::CaseInsensitive) == 0;
}

QString MarkdownHTMLRenderer::autolinkHTML(QStringView text) {
    if (!mayHoldAddress(text)) return escapeHTML(text);
    const auto found = LinkDetector::matches(text);
    if (found.empty()) return escapeHTML(text);
    QString out;
    qsizetype cursor = 0;
    for (const auto& m : found) {
        out += escapeHTML(text.mid(cursor, m.range.location - cursor));
        out += "<a href=\"" + escapeHTML(m.url) + "\">" +
               escapeHTML(text.mid(m.range.location, m.range.length)) + "</a>";
        cursor = m.range.end();
    }
    return out + escapeHTML(text.mid(cursor));
}

QString MarkdownHTMLRenderer::html(const QString& text, const std::vector<ExtensionPtr>& extensions,
                                   const std::vector<DirectivePtr>& directives,
                                   const DirectiveRegistrySettings& settings) {
    const Env env{ExtensionRegistry(extensions, DirectiveRegistry(directives, settings)),
                  extensionsByID(extensions), directivesByID(directives)};
    QString out;
    out.reserve(2 * text.size());  // markup about doubles a note: one allocation for most
    bool first = true;
    for (const Block& b : incremental::parseMemoized(text, nullptr, env.registry)) {
        // The line between blocks is written first and taken back when the block writes nothing.
        const qsizetype before = out.size();
        if (!first) out += u'\n';
        if (appendBlock(out, b, text, env))
            first = false;
        else
            out.truncate(before);
    }
    return out;
}

}  // namespace tessaline
