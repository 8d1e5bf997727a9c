#include "tessaline/html_renderer.hpp"

#include "tessaline/block_tree.hpp"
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

void appendInlines(QString& out, const std::vector<InlineNode>& nodes, QStringView text, bool autolink,
                   const Env& env);

QString renderInlines(const std::vector<InlineNode>& nodes, QStringView text, bool autolink, const Env& env) {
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
            if (n.extensionID.startsWith(QLatin1String("directive."))) {
                const QString id = n.extensionID.mid(10);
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
            if (auto e = env.byID.value(n.extensionID)) {
                return e->html(n.children.empty() ? escapeHTML(slice(text, n.content))
                                                  : renderInlines(n.children, text, autolink, env));
            }
            return escapeHTML(slice(text, n.range));
        }
    }
    return {};
}

void appendInlines(QString& out, const std::vector<InlineNode>& nodes, QStringView text, bool autolink,
                   const Env& env) {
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

void appendTable(QString& out, QStringView source) {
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

QString renderItem(const ListItem& item, QStringView text, const Env& env) {
    QString out = QStringLiteral("<li>");
    if (item.checkbox)
        out += item.checked ? QLatin1String("<input type=\"checkbox\" checked disabled> ")
                            : QLatin1String("<input type=\"checkbox\" disabled> ");
    appendInlines(out, item.inlines, text, true, env);
    out += QLatin1String("</li>");
    return out;
}

QString renderItems(const std::vector<ListItem>& items, std::size_t& index, qsizetype indent,
                    QStringView text, const Env& env, int depth) {
    QStringList output, run;
    std::optional<bool> runOrdered;
    auto closeRun = [&] {
        if (!runOrdered || run.isEmpty()) return;
        output << (*runOrdered ? "<ol>\n" : "<ul>\n") + run.join(u'\n') +
                      (*runOrdered ? "\n</ol>" : "\n</ul>");
        run.clear();
    };
    while (index < items.size()) {
        const ListItem& item = items[index];
        if (item.indent < indent) break;
        // Lists nested deeper than the inline limit continue at the current level.
        if (item.indent == indent || depth >= kMaxInlineDepth) {
            if (!runOrdered || *runOrdered != item.ordered) {
                closeRun();
                runOrdered = item.ordered;
            }
            run << renderItem(item, text, env);
            ++index;
            continue;
        }
        const QString nested = renderItems(items, index, item.indent, text, env, depth + 1);
        if (!run.isEmpty() && run.back().endsWith(QLatin1String("</li>"))) {
            run.back().chop(5);
            run.back() += "\n" + nested + "\n</li>";
        } else {
            closeRun();
            output << nested;
        }
    }
    closeRun();
    return output.join(u'\n');
}

// Writes a block's HTML onto the end of `out`; a blank block writes nothing and answers false.
bool appendBlock(QString& out, const BlockNode& b, QStringView text, const Env& env) {
    using K = BlockNode::Kind;
    switch (b.kind) {
        case K::Paragraph:
            out += QLatin1String("<p>");
            appendInlines(out, b.inlines, text, true, env);
            out += QLatin1String("</p>");
            return true;
        case K::Heading: {
            const QString level = QString::number(std::clamp(b.level, 1, 6));
            out += QLatin1String("<h") + level + u'>';
            appendInlines(out, b.inlines, text, true, env);
            out += QLatin1String("</h") + level + u'>';
            return true;
        }
        case K::Blockquote:
            out += renderBlockquote(slice(text, b.range), env);
            return true;
        case K::List: {
            qsizetype base = 0;
            if (!b.items.empty()) {
                base = b.items.front().indent;
                for (const auto& i : b.items) base = std::min(base, i.indent);
            }
            std::size_t index = 0;
            out += renderItems(b.items, index, base, text, env, 0);
            return true;
        }
        case K::CodeBlock:
            appendCodeBlock(out, slice(text, b.range));
            return true;
        case K::BlockLatex:
            out += QLatin1String("<pre>");
            appendEscapedHTML(out, trimNewlines(slice(text, b.range)));
            out += QLatin1String("</pre>");
            return true;
        case K::Table:
            appendTable(out, slice(text, b.range));
            return true;
        case K::ThematicBreak:
            out += QLatin1String("<hr>");
            return true;
        case K::Blank:
            return false;
        case K::Ext: {
            if (auto e = env.byID.value(b.extension.extensionID)) {
                QString inner = trimNewlines(renderInlines(b.extension.inlines, text, true, env)).toString();
                inner.replace(u'\n', QLatin1String("<br>\n"));
                out += e->html(inner);
                return true;
            }
            out += QLatin1String("<p>");
            appendEscapedHTML(out, trimNewlines(slice(text, b.range)));
            out += QLatin1String("</p>");
            return true;
        }
    }
    return false;
}

}  // namespace

bool MarkdownHTMLRenderer::isUnsafeDestination(QStringView url) {
    QString compact;
    for (QChar c : url)
        if (!c.isSpace() && c.unicode() >= 0x20) compact += c.toLower();
    return compact.startsWith(QLatin1String("javascript:")) ||
           compact.startsWith(QLatin1String("vbscript:")) || compact.startsWith(QLatin1String("data:"));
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
    for (const BlockNode& b : BlockNode::parseDocument(text, std::nullopt, std::nullopt, env.registry)) {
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
