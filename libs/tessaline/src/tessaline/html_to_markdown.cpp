#include "tessaline/html_to_markdown.hpp"

#include "tessaline/text_units.hpp"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <cctype>
#include <limits>
#include <vector>

namespace tessaline {

namespace {

struct Node {
    QString name;  // empty: a text node
    QHash<QString, QString> attrs;
    std::vector<int> children;
    QString text;
};

using Tree = std::vector<Node>;

const QSet<QString>& voidElements() {
    static const QSet<QString> s{"br",  "hr",   "img",  "input", "meta",  "link",  "source",
                                 "col", "area", "base", "wbr",   "embed", "param", "track"};
    return s;
}
const QSet<QString>& blockElements() {
    static const QSet<QString> s{"p",  "ul", "ol", "li",    "h1",         "h2",  "h3",
                                 "h4", "h5", "h6", "table", "blockquote", "pre", "hr"};
    return s;
}
const QSet<QString>& itemBlocks() {
    static const QSet<QString> s{"p", "blockquote", "pre", "table", "hr", "h1", "h2", "h3", "h4", "h5", "h6"};
    return s;
}

// Line ends as the editor reads them: as an HTML parser reads its input, every CR LF pair and every lone CR
// is a line feed; so are the other characters that end a line in the editor (NEL, the line and paragraph
// separators), so that a line of the Markdown never ends where the converter did not end it.
QString withLineFeeds(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar& c : text)
        if (c == u'\r' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029)) c = u'\n';
    return text;
}

QString decodeEntities(QStringView text) {
    if (!text.contains(u'&')) return text.toString();
    static const QHash<QString, QString> named{{"nbsp", " "},  {"lt", "<"},   {"gt", ">"},
                                               {"quot", "\""}, {"apos", "'"}, {"amp", "&"}};
    QString out;
    const qsizetype n = text.size();
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        if (text[i] != u'&') {
            qsizetype e = text.indexOf(u'&', i);
            if (e < 0) e = n;
            out += text.mid(i, e - i);
            i = e;
            continue;
        }
        qsizetype semi = -1;
        for (qsizetype j = i + 1; j <= i + 32 && j < n; ++j) {
            if (text[j] == u';') {
                semi = j;
                break;
            }
            if (text[j] == u'&' || text[j] == u'<') break;
        }
        if (semi < 0) {
            out += u'&';
            ++i;
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1).toString();
        if (name.startsWith(u'#')) {
            QString rest = name.mid(1);
            bool ok = false;
            uint value = 0;
            const bool hex = rest.startsWith(u'x') || rest.startsWith(u'X');
            if (hex) rest = rest.mid(1);
            // Digits with an optional "+" only: no blanks, signs or radix prefixes.
            const bool digitsOnly = !rest.isEmpty() &&
                                    std::all_of(rest.begin() + (rest[0] == u'+' ? 1 : 0), rest.end(),
                                                [&](QChar c) {
                                                    return hex ? isxdigit(c.unicode()) && c.unicode() < 128
                                                               : isAsciiDigit(c.unicode());
                                                }) &&
                                    rest != u"+";
            if (digitsOnly) value = rest.toUInt(&ok, hex ? 16 : 10);
            if (!ok || value >= 0x110000 || (value >= 0xD800 && value <= 0xDFFF)) {
                out += u'&';
                ++i;
                continue;
            }
            const char32_t scalar = value;
            out += QString::fromUcs4(&scalar, 1);
            i = semi + 1;
            continue;
        }
        auto found = named.constFind(name);
        if (found == named.constEnd()) found = named.constFind(name.toLower());
        if (found == named.constEnd()) {
            out += u'&';
            ++i;
            continue;
        }
        out += *found;
        i = semi + 1;
    }
    return out;
}

QString tagName(QStringView body) {
    qsizetype e = 0;
    while (e < body.size() && !body[e].isSpace() && body[e] != u'/') ++e;
    return body.left(e).toString().toLower();
}

QHash<QString, QString> attributes(QStringView body, const QString& name) {
    QHash<QString, QString> out;
    const QString rest = body.mid(name.size()).toString();
    if (rest.isEmpty()) return out;
    static const QRegularExpression pattern(
        QStringLiteral("([a-zA-Z_:][-a-zA-Z0-9_:.]*)\\s*(?:=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+)))?"),
        QRegularExpression::UseUnicodePropertiesOption);
    auto it = pattern.globalMatch(rest);
    while (it.hasNext()) {
        const auto m = it.next();
        QString value;
        for (int g : {2, 3, 4})
            if (m.capturedStart(g) >= 0) {
                value = m.captured(g);
                break;
            }
        out.insert(m.captured(1).toLower(), decodeEntities(value));
    }
    return out;
}

// Elements whose text stands apart from its neighbours' when they are flattened into one.
bool separatesWords(const QString& name) {
    return blockElements().contains(name) || name == u"div" || name == u"br" || name == u"tr" ||
           name == u"td" || name == u"th";
}

// The tokenizer: text runs, comments, declarations and tags, each read by a function of its own that
// returns where the input goes on (-1: the input ends there). It walks UTF-16 units but reads a delimiter
// only where it is a whole user-perceived character, so "<" with a combining mark on it is text.
class Parser {
  public:
    explicit Parser(const QString& input)
        : input_(input),
          n_(input.size()),
          u_(reinterpret_cast<const char16_t*>(input.utf16())),
          boundary_(std::size_t(n_) + 1, false) {
        tree_[0].name = QStringLiteral("#root");
        // Grapheme boundaries by unit; the end is one.
        boundary_[std::size_t(n_)] = true;
        if (n_ > 0) {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, input);
            for (qsizetype b = 0; b != -1 && b < n_; b = finder.toNextBoundary())
                boundary_[std::size_t(b)] = true;
        }
        for (qsizetype k = n_; k-- > 0 && (lastQuote_[0] < 0 || lastQuote_[1] < 0);) {
            if (lastQuote_[0] < 0 && is(k, u'"')) lastQuote_[0] = k;
            if (lastQuote_[1] < 0 && is(k, u'\'')) lastQuote_[1] = k;
        }
    }

    Tree parse(bool* sawTag) {
        for (qsizetype i = 0; i >= 0 && i < n_;) {
            if (!is(i, u'<'))
                i = text(i);
            else if (is(i + 1, u'!') && is(i + 2, u'-') && is(i + 3, u'-'))
                i = comment(i);
            else if (i + 1 >= n_)
                i = loneLessThan();
            else if (is(i + 1, u'!') || is(i + 1, u'?'))
                i = declaration(i);
            else
                i = tag(i, sawTag);
        }
        return std::move(tree_);
    }

  private:
    const QString& input_;
    const qsizetype n_;
    const char16_t* u_;
    std::vector<bool> boundary_;
    qsizetype lastQuote_[2] = {-1, -1};  // the last '"' and "'"
    Tree tree_ = Tree(1);
    std::vector<int> stack_{0};
    std::vector<QString> dropped_;  // names of open elements left out for depth, innermost last

    // The unit at k is the one-unit character c.
    bool is(qsizetype k, char16_t c) const {
        return k < n_ && u_[k] == c && boundary_[std::size_t(k)] && boundary_[std::size_t(k) + 1];
    }
    qsizetype find(qsizetype from, char16_t c) const {
        for (qsizetype k = from; k < n_; ++k)
            if (is(k, c)) return k;
        return -1;
    }
    QStringView units(qsizetype a, qsizetype b) const { return QStringView(input_).mid(a, b - a); }
    // Whether at least `wanted` characters remain from k.
    bool charactersRemain(qsizetype k, int wanted) const {
        for (int seen = 0; k < n_; ++k)
            if (boundary_[std::size_t(k)] && ++seen >= wanted) return true;
        return false;
    }

    void appendText(const QString& decoded) {
        if (decoded.isEmpty()) return;
        Node t;
        t.text = decoded;
        tree_.push_back(std::move(t));
        tree_[stack_.back()].children.push_back(int(tree_.size() - 1));
    }

    // Text up to the next "<", its character references decoded.
    qsizetype text(qsizetype i) {
        const qsizetype lt = find(i, u'<');
        const qsizetype end = lt < 0 ? n_ : lt;
        appendText(withLineFeeds(decodeEntities(units(i, end))));
        return end;
    }

    // "<!--" to "-->", dropped; an unclosed comment ends the input.
    qsizetype comment(qsizetype i) const {
        if (!charactersRemain(i, 7)) return -1;
        for (qsizetype j = i + 4; j + 2 < n_; ++j)
            if (is(j, u'-') && is(j + 1, u'-') && is(j + 2, u'>')) return j + 3;
        return -1;
    }

    // A "<" last in the input is text.
    qsizetype loneLessThan() {
        appendText(QStringLiteral("<"));
        return -1;
    }

    // "<!...>" and "<?...>", dropped; an unclosed one ends the input.
    qsizetype declaration(qsizetype i) const {
        const qsizetype gt = find(i + 1, u'>');
        return gt < 0 ? -1 : gt + 1;
    }

    // The ">" that ends the tag whose body starts at k: a quoted attribute value may hold ">" when its
    // closing quote comes before the end; without one, the first ">".
    qsizetype tagEnd(qsizetype k) const {
        for (qsizetype j = k; j < n_; ++j) {
            if (is(j, u'>')) return j;
            if (!is(j, u'=')) continue;
            qsizetype q = j + 1;
            while (q < n_ && boundary_[std::size_t(q) + 1] && QChar(u_[q]).isSpace()) ++q;
            const bool single = is(q, u'\'');
            if (!single && !is(q, u'"')) continue;
            // A closing quote known to be absent is not searched for, so the scan stays linear.
            const qsizetype close = q < lastQuote_[single] ? find(q + 1, u_[q]) : -1;
            if (close < 0) return find(j, u'>');
            j = close;
        }
        return -1;
    }

    // A start or end tag; one that never ends is text to the end of the input.
    qsizetype tag(qsizetype i, bool* sawTag) {
        const qsizetype gt = tagEnd(i + 1);
        if (gt < 0) {
            appendText(withLineFeeds(decodeEntities(units(i, n_))));
            return -1;
        }
        const QStringView body = units(i + 1, gt);
        *sawTag = true;
        if (body.startsWith(u'/'))
            endTag(tagName(body.mid(1)));
        else
            startTag(body);
        return gt + 1;
    }

    // Closes the innermost open element of the name. An end tag of an element dropped for depth closes that
    // one, not a kept namesake below it; one that matches nothing open is ignored.
    void endTag(const QString& name) {
        for (std::size_t s = dropped_.size(); s-- > 0;)
            if (dropped_[s] == name) {
                dropped_.resize(s);
                return;
            }
        for (std::size_t s = stack_.size(); s-- > 1;)
            if (tree_[stack_[s]].name == name) {
                stack_.resize(s);
                dropped_.clear();
                return;
            }
    }

    void startTag(QStringView body) {
        const bool selfClosing = body.endsWith(u'/');
        if (selfClosing) body.chop(1);
        Node element;
        element.name = tagName(body);
        element.attrs = attributes(body, element.name);
        const bool opens = !selfClosing && !voidElements().contains(element.name);
        if (opens && int(stack_.size()) > kMaxPastedHTMLDepth) {
            // Too deep: the element's content joins the deepest kept element, a block's set apart by a
            // blank so its words stay words.
            const auto& kept = tree_[stack_.back()].children;
            if (separatesWords(element.name) && !kept.empty() && tree_[kept.back()].name.isEmpty() &&
                !tree_[kept.back()].text.endsWith(u' '))
                appendText(QStringLiteral(" "));
            dropped_.push_back(std::move(element.name));
            return;
        }
        tree_.push_back(std::move(element));
        const int id = int(tree_.size() - 1);
        tree_[stack_.back()].children.push_back(id);
        if (opens) stack_.push_back(id);
    }
};

// The escapers, one per context the converter writes into, each making what it is given read back in that
// context as exactly itself and nothing more: a text node, a link's destination, a code span, a table cell,
// the lines of a paragraph and the join of two inline pieces. The renderer escapes through these only.
namespace escape {

// A text node: a line start that would open a block (a heading's "#", a quote's ">", a list's marker) and
// every character that opens inline markup are escaped.
QString text(const QString& node) {
    if (node.isEmpty()) return node;
    QString out;
    qsizetype i = 0;
    const QChar first = node[0];
    if (first == u'#') {
        qsizetype k = 0;
        while (k < node.size() && k < 7 && node[k] == u'#') ++k;
        if (k <= 6 && k < node.size() && node[k] == u' ') {
            out += QLatin1String("\\#");
            i = 1;
        }
    } else if (first == u'>') {
        out += QLatin1String("\\>");
        i = 1;
    } else if ((first == u'-' || first == u'*' || first == u'+') && node.size() > 1 && node[1] == u' ') {
        out += u'\\';
        out += first;
        i = 1;
    } else if (first.isNumber()) {
        qsizetype k = 0;
        while (k < node.size() && node[k].isNumber()) ++k;
        if (k < node.size() && (node[k] == u'.' || node[k] == u')') &&
            (k + 1 == node.size() || node[k + 1] == u' ')) {
            out += node.left(k) + u'\\' + node[k];
            i = k + 1;
        }
    }
    for (; i < node.size(); ++i) {
        const QChar c = node[i];
        // Escaped as well: a backslash before punctuation (or last in the node, where a link or a marker
        // may follow), which would escape it, and two dollars side by side, which open a display
        // formula here that may run on into what follows.
        const bool dollars =
            c == u'$' && ((i + 1 < node.size() && node[i + 1] == u'$') || (i > 0 && node[i - 1] == u'$'));
        if (c == u'*' || c == u'_' || c == u'`' || c == u'[' || c == u']' || dollars ||
            (c == u'\\' && (i + 1 == node.size() || isAsciiPunctuation(node[i + 1].unicode()))))
            out += u'\\';
        out += c;
    }
    return out;
}

// Whether `at` starts a host's IPv6 literal ("http://[::1]/"), whose brackets stay as they are: right
// after "//" or a user's "@", only hex digits, ":" and "." inside, and the host's end after it.
bool ipLiteralAt(const QString& url, qsizetype at) {
    if (!(at >= 2 && url[at - 1] == u'/' && url[at - 2] == u'/') && !(at >= 1 && url[at - 1] == u'@'))
        return false;
    qsizetype end = at + 1;
    while (end < url.size() && (isAsciiHexDigit(url[end].unicode()) || url[end] == u':' || url[end] == u'.'))
        ++end;
    if (end == at + 1 || end == url.size() || url[end] != u']') return false;
    return end + 1 == url.size() || QStringView(u":/?#").contains(url[end + 1]);
}

// The address as this dialect reads it back, so that it can never be read as anything but this link's
// address: what could open a link of its own ("[", "]"), end the link early (parentheses that do not
// balance), break its line or undo it by an escape or a code span ("\\", "`") is percent-encoded, and
// tabs and line breaks are dropped, as a browser drops them.
QString linkDestination(const QString& href) {
    QString url;
    url.reserve(href.size());
    qsizetype depth = 0;
    bool balanced = true;
    for (QChar c : href) {
        if (c == u'\t' || c == u'\n' || c == u'\r') continue;
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            balanced = false;
        url += c;
    }
    if (depth != 0) balanced = false;
    QString out;
    out.reserve(url.size());
    for (qsizetype i = 0; i < url.size(); ++i) {
        const QChar c = url[i];
        if (c == u'[' && ipLiteralAt(url, i)) {
            const qsizetype end = url.indexOf(u']', i);
            out += QStringView(url).mid(i, end + 1 - i);
            i = end;
            continue;
        }
        const bool encoded = c.isSpace() || c == u'\\' || c == u'`' || c == u'[' || c == u']' ||
                             (!balanced && (c == u'(' || c == u')'));
        if (!encoded) {
            out += c;
            continue;
        }
        static constexpr char16_t kHex[] = u"0123456789ABCDEF";
        for (const char byte : QString(c).toUtf8()) {
            const auto b = static_cast<unsigned char>(byte);
            out += u'%';
            out += QChar(kHex[b >> 4]);
            out += QChar(kHex[b & 0xF]);
        }
    }
    return out;
}

qsizetype longestBacktickRun(const QString& text) {
    qsizetype best = 0, run = 0;
    for (QChar c : text) {
        run = c == u'`' ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// A code span whose backtick run is longer than any run inside it, so the content cannot close it; a
// backslash last would escape the closing run, so a blank stands between them.
QString codeSpan(const QString& content) {
    const QString fence(longestBacktickRun(content) + 1, u'`');
    const bool pad = content.startsWith(u'`') || content.endsWith(u'`') || content.endsWith(u'\\') ||
                     (content.size() > 1 && content.startsWith(u' ') && content.endsWith(u' ') &&
                      !trimmed(content).isEmpty());
    return pad ? fence + u' ' + content + u' ' + fence : fence + content + fence;
}

// A fenced code block, its fence longer than any backtick run inside, as other readers of Markdown want it.
// The body has no line that starts with three backticks (which would end any fenced block here).
QString fencedCode(const QString& body, const QString& language) {
    const QString fence(std::max<qsizetype>(3, longestBacktickRun(body) + 1), u'`');
    return fence + language + u'\n' + body + u'\n' + fence;
}

// A cell's rendered content on the table's one line: a pipe would end the cell, a line break the row.
QString tableCell(QString cell) {
    return cell.replace(u'|', QLatin1String("\\|")).replace(u'\n', u' ');
}

// A line that starts with three backticks opens a fenced block here: such a line of a paragraph (a code
// span first in it) is moved off the line's start by a blank.
QString offFence(QString text) {
    for (qsizetype at = 0;;) {
        if (QStringView(text).mid(at).startsWith(u"```")) text.insert(at, u' ');
        at = text.indexOf(u'\n', at);
        if (at < 0) return text;
        ++at;
    }
}

// Appends a rendered inline; a link right after a "!" of the text keeps that "!" as text, so the two
// never read as a picture. A blank on both sides of the join (around a picture or another element
// that renders to nothing) is one blank, as a browser shows it.
void join(QString& out, const QString& piece) {
    if (piece.startsWith(u'[') && out.endsWith(u'!')) {
        qsizetype slashes = 0;
        while (slashes + 1 < out.size() && out[out.size() - 2 - slashes] == u'\\') ++slashes;
        if (slashes % 2 == 0) out.insert(out.size() - 1, u'\\');
    }
    // Two backtick runs side by side would read as one: a code span after a backtick keeps a blank apart.
    if (piece.startsWith(u'`') && out.endsWith(u'`')) out += u' ';
    if (piece.startsWith(u' ') && out.endsWith(u' ')) {
        out += QStringView(piece).mid(1);
        return;
    }
    out += piece;
}

}  // namespace escape

class Renderer {
  public:
    explicit Renderer(const Tree& tree) : t_(tree) {}

    QString renderBlocks(const std::vector<int>& nodes) {
        QStringList pieces, run;
        QString inlineBuffer;
        auto flush = [&] {
            const QString trimmedText = trimmed(inlineBuffer).toString();
            if (!trimmedText.isEmpty()) pieces << escape::offFence(trimmedText);
            inlineBuffer.clear();
        };
        auto closeRun = [&] {
            if (run.isEmpty()) return;
            pieces << run.join(u'\n');
            run.clear();
        };
        for (int id : nodes) {
            const Node& n = t_[id];
            if (n.name.isEmpty()) {
                if (!run.isEmpty()) {
                    if (trimmed(n.text).isEmpty()) continue;
                    closeRun();
                }
                escape::join(inlineBuffer, renderInline(id));
            } else if (n.name == u"li") {
                flush();
                run << renderListItem(id, false, 1, 0);
            } else {
                closeRun();
                if (auto b = renderBlock(id)) {
                    flush();
                    if (!b->isEmpty()) pieces << *b;
                } else {
                    escape::join(inlineBuffer, renderInline(id));
                }
            }
        }
        flush();
        closeRun();
        return pieces.join(QLatin1String("\n\n"));
    }

  private:
    const Tree& t_;
    int bold_ = 0, italic_ = 0, struck_ = 0, marked_ = 0;  // open elements of each style

    std::optional<QString> renderBlock(int id) {
        const Node& n = t_[id];
        const QString& name = n.name;
        if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6')
            return QString(name[1].unicode() - u'0', u'#') + u' ' +
                   trimmed(renderInlines(n.children)).toString();
        if (name == u"p") return escape::offFence(trimmed(renderInlines(n.children)).toString());
        if (name == u"hr") return QStringLiteral("----");
        if (name == u"ul") return renderList(id, false, 0);
        if (name == u"ol") return renderList(id, true, 0);
        if (name == u"blockquote") {
            QStringList lines;
            for (const QString& line : renderBlocks(n.children).split(u'\n'))
                lines << (line.isEmpty() ? QStringLiteral(">") : QLatin1String("> ") + line);
            return lines.join(u'\n');
        }
        if (name == u"pre") return renderCodeBlock(id);
        if (name == u"table") return renderTable(id);
        if (name == u"div" || name == u"html" || name == u"body") return renderBlocks(n.children);
        if (name == u"head" || name == u"style" || name == u"script" || name == u"title") return QString();
        if (containsBlock(id)) return renderBlocks(n.children);
        return std::nullopt;
    }

    // A style's markers around the content, once: inside the same style, or around nothing visible, the
    // markers would only show as stray characters.
    QString styled(const Node& n, int& openCount, QLatin1String marker) {
        ++openCount;
        const QString inner = renderInlines(n.children);
        --openCount;
        if (openCount > 0 || trimmed(inner).isEmpty()) return inner;
        return marker + inner + marker;
    }

    QString renderInlines(const std::vector<int>& nodes) {
        QString out;
        for (int id : nodes) escape::join(out, renderInline(id));
        return out;
    }

    QString renderInline(int id) {
        const Node& n = t_[id];
        const QString& name = n.name;
        if (name.isEmpty()) return escape::text(collapseWhitespace(n.text));
        if (name == u"strong" || name == u"b") return styled(n, bold_, QLatin1String("**"));
        if (name == u"em" || name == u"i") return styled(n, italic_, QLatin1String("*"));
        if (name == u"del" || name == u"s" || name == u"strike")
            return styled(n, struck_, QLatin1String("~~"));
        if (name == u"mark") return styled(n, marked_, QLatin1String("=="));
        // Inline code shows its white space as a browser does, collapsed: a line break would end the span
        // here, and what followed it would read as Markdown.
        if (name == u"code") {
            const QString content = collapseWhitespace(textContent(id));
            return content.isEmpty() ? QString() : escape::codeSpan(content);
        }
        if (name == u"br") return QStringLiteral("  \n");
        if (name == u"a") {
            // Only web and mail links survive a paste; others, relative ones included, keep their text.
            const QString href = trimmed(n.attrs.value(QStringLiteral("href"))).toString();
            if (!isKeptLinkScheme(href)) return renderInlines(n.children);
            return "[" + renderInlines(n.children) + "](" + escape::linkDestination(href) + ")";
        }
        if (name == u"input" || name == u"head" || name == u"style" || name == u"script" || name == u"title")
            return {};
        return renderInlines(n.children);
    }

    // Whether the address is absolute with the scheme http, https or mailto (letters in any case).
    static bool isKeptLinkScheme(QStringView href) {
        qsizetype colon = 0;
        while (colon < href.size() && isAsciiLetter(href[colon].unicode())) ++colon;
        if (colon == href.size() || href[colon] != u':') return false;
        const QStringView scheme = href.left(colon);
        return scheme.compare(u"http", Qt::CaseInsensitive) == 0 ||
               scheme.compare(u"https", Qt::CaseInsensitive) == 0 ||
               scheme.compare(u"mailto", Qt::CaseInsensitive) == 0;
    }

    static QString collapseWhitespace(const QString& text) {
        QString out;
        bool inSpace = false;
        for (QChar c : text) {
            if (c.isSpace()) {
                if (!inSpace) out += u' ';
                inSpace = true;
            } else {
                out += c;
                inSpace = false;
            }
        }
        return out;
    }

    QString renderList(int id, bool ordered, int depth) {
        std::int64_t n = 0;
        if (ordered) {
            bool ok = false;
            const std::int64_t start = t_[id].attrs.value(QStringLiteral("start")).toLongLong(&ok);
            // The ends of the range clamp, so the counter stays representable.
            if (ok) n = start == std::numeric_limits<std::int64_t>::min() ? start : start - 1;
        }
        QStringList entries;
        for (int child : t_[id].children) {
            const QString& name = t_[child].name;
            if (name == u"li") {
                if (n < std::numeric_limits<std::int64_t>::max()) ++n;
                entries << renderListItem(child, ordered, n, depth);
            } else if (name == u"ul" || name == u"ol") {
                const QString nested = renderList(child, name == u"ol", depth + 1);
                if (!nested.isEmpty()) entries << nested;
            }
        }
        return entries.join(u'\n');
    }

    struct ItemContent {
        std::vector<int> pending;
        bool hasFirst = false;
        QString first;
        QStringList extras;
        QStringList nested;
    };

    void flushPending(ItemContent& c) {
        const QString t = trimmed(renderInlines(c.pending)).toString();
        c.pending.clear();
        if (t.isEmpty()) return;
        if (!c.hasFirst) {
            c.first = t;
            c.hasFirst = true;
        } else {
            c.extras << t;
        }
    }

    void collectItemContent(const std::vector<int>& children, int depth, ItemContent& c) {
        for (int id : children) {
            const QString& name = t_[id].name;
            if (name == u"ul" || name == u"ol") {
                flushPending(c);
                const QString nested = renderList(id, name == u"ol", depth + 1);
                if (!nested.isEmpty()) c.nested << nested;
            } else if (name == u"div") {
                collectItemContent(t_[id].children, depth, c);
            } else if (!itemBlocks().contains(name)) {
                if (containsBlock(id))
                    collectItemContent(t_[id].children, depth, c);
                else
                    c.pending.push_back(id);
            } else if (name == u"pre") {
                flushPending(c);
                if (const QString code = codeLines(id); !code.isEmpty()) c.extras << code;
            } else {
                flushPending(c);
                if (auto b = renderBlock(id); b && !b->isEmpty()) c.extras << *b;
            }
        }
    }

    QString renderListItem(int id, bool ordered, std::int64_t number, int depth) {
        const QString indent(depth, u'\t');
        QString marker;
        const int box = firstCheckbox(id);
        if (box >= 0)
            marker = isChecked(box) ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ");
        else
            marker = ordered ? QString::number(number) + QLatin1String(". ") : QStringLiteral("- ");
        ItemContent c;
        collectItemContent(t_[id].children, depth, c);
        flushPending(c);
        if (!c.hasFirst && !c.extras.isEmpty()) c.first = c.extras.takeFirst();
        if (box < 0 && !ordered) {
            if (c.first.startsWith(QLatin1String("\\[ \\] "))) {
                marker = QStringLiteral("- [ ] ");
                c.first = c.first.mid(6);
            } else if (c.first.startsWith(QLatin1String("\\[x\\] ")) ||
                       c.first.startsWith(QLatin1String("\\[X\\] "))) {
                marker = QStringLiteral("- [x] ");
                c.first = c.first.mid(6);
            }
        }
        const QString continuation = indent + QString(marker.size(), u' ');
        const QStringList lines = c.first.split(u'\n');
        QString out = indent + marker + lines.front();
        for (qsizetype k = 1; k < lines.size(); ++k)
            out += lines[k].isEmpty() ? QStringLiteral("\n") : "\n" + continuation + lines[k];
        for (const QString& extra : c.extras) out += "\n\n" + indentLines(extra, continuation);
        for (const QString& nested : c.nested) out += "\n" + nested;
        return out;
    }

    // A code block inside a list item, where no fence opens a code block: each line a code span of its own,
    // the lines kept apart by hard breaks, so nothing in the code reads as Markdown.
    QString codeLines(int pre) {
        QStringList spans;
        for (const QString& line : textContent(pre).split(u'\n'))
            if (!trimmed(line).isEmpty()) spans << escape::codeSpan(line);
        return escape::offFence(spans.join(QLatin1String("  \n")));
    }

    QString renderCodeBlock(int pre) {
        int code = firstDescendant(pre, QStringLiteral("code"));
        if (code < 0) code = pre;
        QString language;
        for (const QString& piece :
             t_[code].attrs.value(QStringLiteral("class")).split(u' ', Qt::SkipEmptyParts))
            if (piece.startsWith(QLatin1String("language-"))) {
                language = piece.mid(9);
                break;
            }
        QString body = textContent(code);
        if (body.startsWith(u'\n')) body.remove(0, 1);
        if (body.endsWith(u'\n')) body.chop(1);
        // A fenced block here ends at the next line that starts with three backticks, however long its
        // fence: code with such a line is written as a code span a line instead.
        for (QStringView line : QStringView(body).split(u'\n'))
            if (line.startsWith(u"```")) return codeLines(pre);
        return escape::fencedCode(body, language);
    }

    QString renderTable(int table) {
        std::vector<QStringList> rows;
        for (int tr : descendants(table, QStringLiteral("tr"))) {
            QStringList cells;
            for (int cell : t_[tr].children) {
                const QString& name = t_[cell].name;
                if (name != u"td" && name != u"th") continue;
                cells << escape::tableCell(trimmed(renderInlines(t_[cell].children)).toString());
            }
            if (!cells.isEmpty()) rows.push_back(cells);
        }
        qsizetype columns = 0;
        for (const auto& r : rows) columns = std::max(columns, r.size());
        if (rows.empty() || columns == 0) return {};
        auto line = [&](QStringList cells) {
            while (cells.size() < columns) cells << QString();
            return "| " + cells.join(QLatin1String(" | ")) + " |";
        };
        QStringList lines{line(rows[0])};
        QStringList dashes;
        for (qsizetype k = 0; k < columns; ++k) dashes << QStringLiteral("---");
        lines << "|" + dashes.join(u'|') + "|";
        for (std::size_t r = 1; r < rows.size(); ++r) lines << line(rows[r]);
        return lines.join(u'\n');
    }

    QString textContent(int id) {
        const Node& n = t_[id];
        if (n.name.isEmpty()) return n.text;
        QString out;
        for (int c : n.children) out += textContent(c);
        return out;
    }

    bool containsBlock(int id) {
        for (int c : t_[id].children) {
            if (blockElements().contains(t_[c].name)) return true;
            if (!t_[c].name.isEmpty() && containsBlock(c)) return true;
        }
        return false;
    }

    int firstCheckbox(int id) {
        for (int c : t_[id].children) {
            const Node& n = t_[c];
            if (n.name == u"input" && n.attrs.value(QStringLiteral("type")).toLower() == u"checkbox")
                return c;
            if (!n.name.isEmpty())
                if (int found = firstCheckbox(c); found >= 0) return found;
        }
        return -1;
    }

    bool isChecked(int id) {
        auto it = t_[id].attrs.constFind(QStringLiteral("checked"));
        if (it == t_[id].attrs.constEnd()) return false;
        const QString v = it->toLower();
        return v.isEmpty() || v == u"checked" || v == u"true";
    }

    int firstDescendant(int id, const QString& name) {
        for (int c : t_[id].children) {
            if (t_[c].name == name) return c;
            if (!t_[c].name.isEmpty())
                if (int found = firstDescendant(c, name); found >= 0) return found;
        }
        return -1;
    }

    std::vector<int> descendants(int id, const QString& name) {
        std::vector<int> out;
        for (int c : t_[id].children) {
            if (t_[c].name == name) out.push_back(c);
            if (!t_[c].name.isEmpty()) {
                auto more = descendants(c, name);
                out.insert(out.end(), more.begin(), more.end());
            }
        }
        return out;
    }

    static QString indentLines(const QString& text, const QString& prefix) {
        QStringList lines = text.split(u'\n');
        for (QString& l : lines)
            if (!l.isEmpty()) l.prepend(prefix);
        return lines.join(u'\n');
    }
};

}  // namespace

std::optional<QString> HTMLToMarkdownConverter::markdown(const QString& html) {
    bool sawTag = false;
    // The text nodes' character references are mapped again once decoded.
    const QString input = withLineFeeds(html);
    const Tree tree = Parser(input).parse(&sawTag);
    if (!sawTag) return std::nullopt;
    const QString rendered = Renderer(tree).renderBlocks(tree[0].children);
    QString out = trimmed(rendered).toString();
    if (out.isEmpty()) return std::nullopt;
    // The blank that keeps a paragraph's first code span off a fence stays.
    qsizetype lead = 0;
    while (rendered[lead].isSpace()) ++lead;
    if (lead > 0 && rendered[lead - 1] == u' ' && out.startsWith(u"```")) out.prepend(u' ');
    return out;
}

}  // namespace tessaline
