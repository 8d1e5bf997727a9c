#include "tessaline/editor/list_handler.hpp"

#include "tessaline/text_units.hpp"

namespace tessaline::MarkdownListHandler {

namespace {

constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

// The platform's "first match in the whole line"; "^" anchors at the line's start only.
QRegularExpressionMatch firstMatch(const QRegularExpression& re, const QString& line) {
    return re.match(line);
}

void setCaret(TextBuffer& buffer, qsizetype location) {
    buffer.setSelection({std::clamp<qsizetype>(location, 0, buffer.length()), 0});
}

// The text view's insertText:replacementRange: as the editor's own edit.
void insertAsEditor(TextBuffer& buffer, Range range, const QString& text) {
    buffer.change.isProgrammaticEdit = true;
    buffer.change.pendingEditCount = 0;
    buffer.replace(range, text, EditOrigin::Typing);
    buffer.change.isProgrammaticEdit = false;
}

qsizetype contentEnd(const QString& text, Range line) {
    qsizetype end = line.end();
    if (end > line.location && text[end - 1] == u'\n') --end;
    return end;
}

bool closesCodeFence(TextBuffer& buffer, Range range) {
    const QString& text = buffer.text();
    const qsizetype L = range.location;
    const Range line = lineRangeAt(text, std::min(L, text.size()));
    const QString trimmedLine = trimmed(QStringView(text).mid(line.location, line.length)).toString();
    static const QRegularExpression fence(QStringLiteral("^```\\w*$"), kUnicode);
    if (!fence.match(trimmedLine).hasMatch()) return false;
    int before = 0;
    for (qsizetype at = text.indexOf(QLatin1String("```")); at >= 0 && at + 3 <= line.location;
         at = text.indexOf(QLatin1String("```"), at + 3))
        ++before;
    const bool follows = text.indexOf(QLatin1String("```"), line.end()) >= 0;
    if (before % 2 != 0 || follows || L < contentEnd(text, line)) return false;
    replaceText(buffer, range, QStringLiteral("\n\n```"));
    setCaret(buffer, L + 1);
    return true;
}

bool continuesBlockquote(TextBuffer& buffer, Range range, const QString& lineText, Range line) {
    const QRegularExpressionMatch m = firstMatch(blockquoteRegex(), lineText);
    if (!m.hasMatch()) return false;
    if (trimmed(QStringView(lineText).mid(m.capturedEnd())).isEmpty())
        return removeLinePrefix(buffer, line, m.capturedEnd()), true;
    replaceText(buffer, range, u'\n' + m.captured(1) + m.captured(2) + u' ');
    return true;
}

bool continuesListItem(TextBuffer& buffer, Range range, const QString& lineText, Range line) {
    const QRegularExpressionMatch m = firstMatch(listItemRegex(), lineText);
    if (!m.hasMatch()) return false;
    if (trimmed(QStringView(lineText).mid(m.capturedEnd())).isEmpty())
        return removeLinePrefix(buffer, line, m.capturedEnd()), true;
    const QString indent = leadingWhitespaceRegex().match(lineText).captured(0);
    const QString marker = trimmedHorizontal(m.capturedView(1)).toString();
    static const QRegularExpression box(QStringLiteral("\\[[ xX]\\]"));
    const bool task = box.match(marker).hasMatch();
    QString continuation;
    if (m.capturedStart(2) >= 0) {
        continuation = u'\n' + indent + incrementedDigits(m.captured(2)) +
                       (task ? QStringLiteral(". [ ] ") : QStringLiteral(". "));
    } else {
        const QChar bullet = marker[0] == QChar(0x2022) ? QChar(u'-') : marker[0];
        continuation = u'\n' + indent + bullet + (task ? QStringLiteral(" [ ] ") : QStringLiteral(" "));
    }
    replaceText(buffer, range, continuation);
    return true;
}

}  // namespace

const QRegularExpression& listItemRegex() {
    static const QRegularExpression re(
        QStringLiteral("^\\s*((?:([0-9]+)\\.|[-\u2022*+])(?:\\s+\\[[ xX]\\])?\\s+)"), kUnicode);
    return re;
}

const QRegularExpression& blockquoteRegex() {
    static const QRegularExpression re(QStringLiteral("^( {0,3})(>+(?:[ \\t]+>+)*)[ \\t]*"));
    return re;
}

const QRegularExpression& bareDashRegex() {
    static const QRegularExpression re(QStringLiteral("^\\s*-(?!\\s)"), kUnicode);
    return re;
}

const QRegularExpression& leadingWhitespaceRegex() {
    static const QRegularExpression re(QStringLiteral("^\\s*"), kUnicode);
    return re;
}

QString incrementedDigits(const QString& digits) {
    QString out = digits;
    for (qsizetype i = out.size() - 1; i >= 0; --i) {
        if (out[i] != u'9') {
            out[i] = QChar(out[i].unicode() + 1);
            return out;
        }
        out[i] = u'0';
    }
    return u'1' + out;
}

void replaceText(TextBuffer& buffer, Range range, const QString& replacement) {
    const qsizetype length = buffer.length();
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, std::max<qsizetype>(length - range.location, 0));
    buffer.change.isProgrammaticEdit = true;
    buffer.change.pendingEditCount = 0;
    if (buffer.shouldChangeText(range, replacement)) {
        buffer.replaceCharacters(range, replacement);
        buffer.didChangeText();
    }
    buffer.change.isProgrammaticEdit = false;
}

bool insertPair(const QString& open, const QString& close, Range range, TextBuffer& buffer) {
    replaceText(buffer, range, open + close);
    const qsizetype closeAt = std::min(range.location, buffer.length()) + open.size();
    for (qsizetype i = 0; i < close.size(); ++i) buffer.markAutoClosed(closeAt + i);
    setCaret(buffer, closeAt);
    return false;
}

bool removeLinePrefix(TextBuffer& buffer, Range lineRange, qsizetype prefixLength) {
    const QString& text = buffer.text();
    qsizetype content = lineRange.length;
    if (content > 0 && lineRange.end() <= text.size() && text[lineRange.end() - 1] == u'\n') --content;
    replaceText(buffer, {lineRange.location, std::min(content, prefixLength)}, QString());
    setCaret(buffer, lineRange.location);
    return false;
}

int indentLevel(QStringView text) {
    int tabs = 0, spaces = 0;
    for (QChar c : text) {
        if (c == u'\t') ++tabs;
        if (c == u' ') ++spaces;
    }
    return tabs + spaces / 2;
}

bool stepOverCloser(const std::optional<QString>& replacement, Range range, TextBuffer& buffer,
                    const ListStyle& lists) {
    if (!lists.autoClosePairsEnabled || !replacement || range.length != 0) return false;
    const QString& r = *replacement;
    if (r != u")" && r != u"]" && r != u"}") return false;
    const qsizetype L = range.location;
    if (L < 0 || L >= buffer.length() || buffer.text()[L] != r[0] || !buffer.isAutoClosed(L)) return false;
    buffer.forgetAutoClosed(L);
    setCaret(buffer, L + 1);
    return true;
}

bool handleInput(const std::optional<QString>& replacement, Range range, TextBuffer& buffer,
                 const ListStyle& lists, bool insideCode) {
    if (!replacement) return true;
    const QString& r = *replacement;
    const QString& text = buffer.text();
    const qsizetype L = range.location, N = range.length;
    if (r == u">") {
        if (N != 0 || insideCode) return true;
        if (L < 1 || L > text.size()) return true;
        if (text[L - 1] != u'-') return true;
        replaceText(buffer, {L - 1, 1}, QStringLiteral("\u2192"));
        setCaret(buffer, L);
        return false;
    }
    if (r == u"[") {
        if (L >= 1 && L <= text.size() && text[L - 1] == u'[') {
            if (L < text.size() && text[L] == u']')
                replaceText(buffer, {L - 1, 2}, QStringLiteral("[[]]"));
            else
                replaceText(buffer, {L, N}, QStringLiteral("[]]"));
            buffer.markAutoClosed(L + 1);
            buffer.markAutoClosed(L + 2);
            setCaret(buffer, L + 1);
            return false;
        }
        return lists.autoClosePairsEnabled
                   ? insertPair(QStringLiteral("["), QStringLiteral("]"), range, buffer)
                   : true;
    }
    if (r == u"(" || r == u"{") {
        if (!lists.autoClosePairsEnabled) return true;
        return insertPair(r, r == u"(" ? QStringLiteral(")") : QStringLiteral("}"), range, buffer);
    }
    if (r == u"\t") {
        if (insideCode || !lists.helpersEnabled) return true;
        const Range line = lineRangeAt(text, std::min(L, text.size()));
        const QString lineText = text.mid(line.location, line.length);
        if (!listItemRegex().match(lineText).hasMatch() && !bareDashRegex().match(lineText).hasMatch())
            return true;
        const QString leading = leadingWhitespaceRegex().match(lineText).captured(0);
        if (indentLevel(leading) >= ListStyle{}.maximumNestingLevel) return false;
        replaceText(buffer, {line.location, 0}, QStringLiteral("\t"));
        setCaret(buffer, L + 1);
        return false;
    }
    if (r == u"\n") {
        if (closesCodeFence(buffer, range)) return false;
        if (!lists.helpersEnabled || insideCode) return true;
        const Range line = lineRangeAt(text, std::min(L, text.size()));
        const QString lineText = text.mid(line.location, line.length);
        if (continuesBlockquote(buffer, range, lineText, line)) return false;
        if (continuesListItem(buffer, range, lineText, line)) return false;
        return true;
    }
    return true;
}

bool redirectInputAtBlockEdges(const std::optional<QString>& replacement, Range range,
                               const std::vector<MarkdownToken>& blocks, TextBuffer& buffer) {
    if (!replacement || replacement->isEmpty() || *replacement == u"\n") return false;
    const QString r = *replacement;
    const qsizetype L = range.location;
    for (const MarkdownToken& token : blocks) {
        const QString& text = buffer.text();
        if (L == token.range.end()) {
            if (L < text.size() && text[L] == u'\n')
                insertAsEditor(buffer, {L + 1, 0}, r);
            else
                insertAsEditor(buffer, range, u'\n' + r);
            setCaret(buffer, L + 1 + r.size());
            return true;
        }
        if (L == token.range.location) {
            if (L >= 1 && text[L - 1] == u'\n') {
                insertAsEditor(buffer, {L - 1, 0}, r);
                setCaret(buffer, L - 1 + r.size());
            } else {
                insertAsEditor(buffer, range, r + u'\n');
                setCaret(buffer, L + r.size());
            }
            return true;
        }
    }
    return false;
}

bool insertTableLineBreak(const std::optional<QString>& replacement, Range range,
                          const std::vector<MarkdownToken>& tables, TextBuffer& buffer) {
    if (!replacement || *replacement != u"\n") return false;
    for (const MarkdownToken& table : tables) {
        if (table.range.location < range.location && table.range.end() > range.end()) {
            insertAsEditor(buffer, range, QStringLiteral("<br>"));
            setCaret(buffer, range.location + 4);
            return true;
        }
    }
    return false;
}

QString continueBlockquote(const QString& pasted, qsizetype location, const QString& current) {
    if (!pasted.contains(u'\n') || location < 0 || location > current.size()) return pasted;
    const Range line = lineRangeAt(current, location);
    const QRegularExpressionMatch m = blockquoteRegex().match(current.mid(line.location, line.length));
    if (!m.hasMatch()) return pasted;
    QString out = pasted;
    return out.replace(u'\n', u'\n' + m.captured(1) + m.captured(2) + u' ');
}

}  // namespace tessaline::MarkdownListHandler
