// Formatting commands, written as Markdown source through the buffer's change cycle; and the bus requests
// that run them.
#include "tessaline/editor/native_text_view_coordinator.hpp"
#include "tessaline/text_units.hpp"

namespace tessaline {

namespace {

using Tag = MarkdownTokenKind::Tag;

bool isWordUnit(QChar c) {
    if (c.isSurrogate()) return false;
    return c == u'_' || c.isLetterOrNumber() || c.isMark();
}

bool isWhite(QChar c) {
    return c.isSpace();
}

}  // namespace

// ---- The two ways of writing ----

bool NativeTextViewCoordinator::attributedReplace(Range range, const QString& newText, Range keptOld,
                                                  qsizetype keptOffset) {
    if (!buffer_.shouldChangeText(range, newText)) return false;
    std::vector<AttributeRun> runs;
    if (!buffer_.typingAttributes().empty())
        runs.push_back({{0, newText.size()}, buffer_.typingAttributes()});
    if (keptOld.length > 0 && keptOffset + keptOld.length <= newText.size()) {
        for (AttributeRun run : buffer_.attributes().runs(keptOld)) {
            run.range.location += keptOffset - keptOld.location;
            runs.push_back(std::move(run));
        }
    }
    buffer_.replaceCharacters(range, newText, &runs);
    buffer_.didChangeText();
    return true;
}

bool NativeTextViewCoordinator::plainReplace(Range range, const QString& newText) {
    if (!buffer_.shouldChangeText(range, newText)) return false;
    buffer_.replaceCharacters(range, newText);
    buffer_.didChangeText();
    return true;
}

// ---- Enclosing tokens ----

std::optional<MarkdownToken> NativeTextViewCoordinator::enclosingToken(
    Range selection, const std::function<bool(const MarkdownToken&)>& wanted) {
    if (selection.location == kNotFound) return std::nullopt;
    const auto parsed = parsedDocument(text(), std::nullopt);
    const auto near = parsed->tokensNear(selection.location, selection.end());
    for (const MarkdownToken& t : near->tokens)
        if (wanted(t) && t.range.location <= selection.location && t.range.end() >= selection.end()) return t;
    return std::nullopt;
}

std::optional<MarkdownToken> NativeTextViewCoordinator::enclosingBoldToken(Range selection) {
    return enclosingToken(selection, [](const MarkdownToken& t) {
        return t.kind.tag == Tag::Bold || t.kind.tag == Tag::BoldItalic;
    });
}

std::optional<MarkdownToken> NativeTextViewCoordinator::enclosingItalicToken(Range selection) {
    return enclosingToken(selection, [](const MarkdownToken& t) {
        return t.kind.tag == Tag::Italic || t.kind.tag == Tag::BoldItalic;
    });
}

std::optional<MarkdownToken> NativeTextViewCoordinator::enclosingHighlightToken(Range selection) {
    return enclosingToken(selection, [](const MarkdownToken& t) {
        return t.kind.tag == Tag::ExtensionSpan && t.kind.extensionID == QLatin1String("highlight");
    });
}

std::optional<Range> NativeTextViewCoordinator::wordRange(qsizetype location, const QString& text) {
    if (location < 0 || location > text.size()) return std::nullopt;
    qsizetype s = location, e = location;
    while (s > 0 && isWordUnit(text[s - 1])) --s;
    while (e < text.size() && isWordUnit(text[e])) ++e;
    if (e == s) return std::nullopt;
    return Range{s, e - s};
}

// ---- Inline toggles ----

void NativeTextViewCoordinator::unwrap(const MarkdownToken& token, const QString& prefix,
                                       const QString& suffix) {
    const Range content = token.contentRange;
    const QString inner = text().mid(content.location, content.length);
    if (!attributedReplace(token.range, prefix + inner + suffix, content, prefix.size())) return;
    buffer_.setSelection({token.range.location + prefix.size(), inner.size()});
}

void NativeTextViewCoordinator::wrapSelection(const QString& marker) {
    const Range sel = buffer_.selection();
    const QString selected = text().mid(sel.location, sel.length);
    qsizetype lead = 0;
    while (lead < selected.size() && isWhite(selected[lead])) ++lead;
    qsizetype trail = 0;
    while (trail < selected.size() - lead && isWhite(selected[selected.size() - 1 - trail])) ++trail;
    // White space only: it is kept once, before the empty marker pair.
    const QString inner = selected.mid(lead, selected.size() - lead - trail);
    const QString leading = selected.left(lead);
    const QString trailing = inner.isEmpty() ? QString() : selected.right(trail);
    const QString newText = leading + marker + inner + marker + trailing;
    if (!attributedReplace(sel, newText, {sel.location + lead, inner.size()}, lead + marker.size())) return;
    buffer_.setSelection({sel.location + lead + marker.size(), inner.size()});
}

void NativeTextViewCoordinator::wrapWord(Range word, const QString& marker, qsizetype caretOffset) {
    const QString w = text().mid(word.location, word.length);
    if (!attributedReplace(word, marker + w + marker, word, marker.size())) return;
    buffer_.setSelection({word.location + marker.size() + caretOffset, 0});
}

void NativeTextViewCoordinator::insertMarkerPair(const QString& marker) {
    const Range sel = buffer_.selection();
    if (!plainReplace(sel, marker + marker)) return;
    buffer_.setSelection({sel.location + marker.size(), 0});
}

void NativeTextViewCoordinator::toggleInline(const QString& marker,
                                             const std::function<bool(const MarkdownToken&)>& removes,
                                             bool takesWord) {
    const Range sel = buffer_.selection();
    if (const auto token = enclosingToken(sel, removes)) {
        QString keep;
        if (token->kind.tag == Tag::BoldItalic)
            keep = marker == QLatin1String("**") ? QStringLiteral("*") : QStringLiteral("**");
        unwrap(*token, keep, keep);
        return;
    }
    if (sel.length > 0) return wrapSelection(marker);
    if (!takesWord) return insertMarkerPair(marker);
    const auto word = wordRange(sel.location, text());
    if (!word) return insertMarkerPair(marker);
    wrapWord(*word, marker, sel.location - word->location);
}

void NativeTextViewCoordinator::toggleBold() {
    toggleInline(
        QStringLiteral("**"),
        [](const MarkdownToken& t) { return t.kind.tag == Tag::Bold || t.kind.tag == Tag::BoldItalic; },
        true);
}

void NativeTextViewCoordinator::toggleItalic() {
    toggleInline(
        QStringLiteral("*"),
        [](const MarkdownToken& t) { return t.kind.tag == Tag::Italic || t.kind.tag == Tag::BoldItalic; },
        true);
}

void NativeTextViewCoordinator::toggleHighlight() {
    toggleInline(
        QStringLiteral("=="),
        [](const MarkdownToken& t) {
            return t.kind.tag == Tag::ExtensionSpan && t.kind.extensionID == QLatin1String("highlight");
        },
        false);
}

void NativeTextViewCoordinator::toggleStrikethrough() {
    toggleInline(
        QStringLiteral("~~"),
        [](const MarkdownToken& t) {
            return t.kind.tag == Tag::ExtensionSpan && t.kind.extensionID == QLatin1String("strikethrough");
        },
        true);
}

void NativeTextViewCoordinator::toggleInlineCode() {
    toggleInline(
        QStringLiteral("`"), [](const MarkdownToken& t) { return t.kind.tag == Tag::InlineCode; }, true);
}

// ---- Line commands ----

namespace {

// The line range of the whole selection (the platform's lineRangeForRange:).
Range linesOf(const QString& text, Range sel) {
    const Range first = lineRangeAt(text, std::min(sel.location, text.size()));
    if (sel.length == 0) return first;
    const Range last = lineRangeAt(text, std::min(sel.end() - 1, text.size()));
    return {first.location, std::max(first.end(), last.end()) - first.location};
}

QString trimmedBreaks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && isLineTerminator(s[a].unicode())) ++a;
    while (b > a && isLineTerminator(s[b - 1].unicode())) --b;
    return s.mid(a, b - a);
}

}  // namespace

void NativeTextViewCoordinator::applyHeading(int level) {
    if (level < 0) return;  // no level to write
    const Range lines = linesOf(text(), buffer_.selection());
    const QString lineText = text().mid(lines.location, lines.length);
    QString content = trimmed(lineText).toString();
    while (content.startsWith(u'#')) content.remove(0, 1);
    content = trimmedHorizontal(content).toString();
    const QString prefix = QString(level, u'#') + u' ';
    const QString newText = prefix + content + (lineText.endsWith(u'\n') ? QStringLiteral("\n") : QString());
    const qsizetype kept = content.isEmpty() ? -1 : lineText.indexOf(content);
    const Range keptOld = kept >= 0 ? Range{lines.location + kept, content.size()} : Range{0, 0};
    if (!attributedReplace(lines, newText, keptOld, prefix.size())) return;
    buffer_.setSelection({lines.location + prefix.size(), content.size()});
}

void NativeTextViewCoordinator::applyLinePrefix(const QString& prefix) {
    const Range lines = linesOf(text(), buffer_.selection());
    const QString lineText = text().mid(lines.location, lines.length);
    QString body = trimmedBreaks(lineText);
    if (body.startsWith(prefix)) body.remove(0, prefix.size());
    const QString newText = prefix + body + (lineText.endsWith(u'\n') ? QStringLiteral("\n") : QString());
    const qsizetype kept = body.isEmpty() ? -1 : lineText.indexOf(body);
    const Range keptOld = kept >= 0 ? Range{lines.location + kept, body.size()} : Range{0, 0};
    if (!attributedReplace(lines, newText, keptOld, prefix.size())) return;
    buffer_.setSelection({lines.location + prefix.size(), body.size()});
}

void NativeTextViewCoordinator::toggleBlockquote() {
    const Range sel = buffer_.selection();
    const Range lines = linesOf(text(), sel);
    if (QStringView(text()).mid(lines.location).startsWith(u"> ")) {
        if (!plainReplace({lines.location, 2}, QString())) return;
        buffer_.setSelection({std::max(lines.location, sel.location - 2), 0});
        return;
    }
    if (!plainReplace({lines.location, 0}, QStringLiteral("> "))) return;
    buffer_.setSelection({sel.location + 2, sel.length});
}

void NativeTextViewCoordinator::insertLink(const QString& url) {
    const Range sel = buffer_.selection();
    if (sel.length > 0) {
        const QString selected = text().mid(sel.location, sel.length);
        const QString newText = u'[' + selected + QStringLiteral("](") + url + u')';
        if (!attributedReplace(sel, newText, sel, 1)) return;
        buffer_.setSelection({sel.location + newText.size(), 0});
        return;
    }
    if (!plainReplace(sel, QStringLiteral("[](") + url + u')')) return;
    buffer_.setSelection({sel.location + 1, 0});
}

void NativeTextViewCoordinator::insertImage(const QString& url) {
    const Range sel = buffer_.selection();
    const QString newText = QStringLiteral("![](") + url + u')';
    if (!plainReplace(sel, newText)) return;
    buffer_.setSelection({sel.location + newText.size(), 0});
}

void NativeTextViewCoordinator::insertCodeBlock() {
    const Range sel = buffer_.selection();
    const QString prefix = lineRangeAt(text(), std::min(sel.location, text().size())).location < sel.location
                               ? QStringLiteral("\n")
                               : QString();
    if (!plainReplace(sel, prefix + QStringLiteral("```\n\n```\n"))) return;
    buffer_.setSelection({sel.location + prefix.size() + 4, 0});
}

void NativeTextViewCoordinator::insertHorizontalRule() {
    const Range sel = buffer_.selection();
    const QString prefix = lineRangeAt(text(), std::min(sel.location, text().size())).location < sel.location
                               ? QStringLiteral("\n")
                               : QString();
    const QString newText = prefix + QStringLiteral("---\n");
    if (!plainReplace(sel, newText)) return;
    buffer_.setSelection({sel.location + newText.size(), 0});
}

// ---- Bus requests ----

void NativeTextViewCoordinator::registerBusObservers() {
    for (auto& c : busConnections_) QObject::disconnect(c);
    busConnections_.clear();
    const EditorBusNames& bus = configuration_.bus;
    auto url = [](const EditorNotification& n) {
        const QVariant v = n.userInfo.value(QStringLiteral("url"));
        return v.typeId() == QMetaType::QString ? v.toString() : QString();
    };
    const std::vector<std::pair<std::optional<QString>, std::function<void(const EditorNotification&)>>>
        table{
            {bus.applyBoldRequest, [this](const auto&) { toggleBold(); }},
            {bus.applyItalicRequest, [this](const auto&) { toggleItalic(); }},
            {bus.applyHeadingRequest,
             [this](const EditorNotification& n) {
                 const QVariant v = n.userInfo.value(QStringLiteral("level"));
                 if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                     applyHeading(v.toInt());
             }},
            {bus.applyHighlightRequest, [this](const auto&) { toggleHighlight(); }},
            {bus.applyStrikethroughRequest, [this](const auto&) { toggleStrikethrough(); }},
            {bus.applyInlineCodeRequest, [this](const auto&) { toggleInlineCode(); }},
            {bus.applyBlockquoteRequest, [this](const auto&) { toggleBlockquote(); }},
            {bus.applyUnorderedListRequest, [this](const auto&) { applyLinePrefix(QStringLiteral("- ")); }},
            {bus.applyOrderedListRequest, [this](const auto&) { applyLinePrefix(QStringLiteral("1. ")); }},
            {bus.applyLinkRequest, [this, url](const EditorNotification& n) { insertLink(url(n)); }},
            {bus.applyCodeBlockRequest, [this](const auto&) { insertCodeBlock(); }},
            {bus.applyHorizontalRuleRequest, [this](const auto&) { insertHorizontalRule(); }},
            {bus.applyImageRequest, [this, url](const EditorNotification& n) { insertImage(url(n)); }},
            {bus.findScrollToRange,
             [this](const EditorNotification& n) { handleFindScrollToRange(n.userInfo); }},
            {bus.findClearHighlights, [this](const auto&) { clearFindHighlightsKeepingScroll(); }},
            {bus.findQuery, [this](const EditorNotification& n) { handleFindQuery(n.userInfo); }},
            {bus.replaceCurrent, [this](const EditorNotification& n) { handleReplaceCurrent(n.userInfo); }},
            {bus.replaceAll, [this](const EditorNotification& n) { handleReplaceAll(n.userInfo); }},
        };
    for (const auto& [name, handler] : table)
        if (name) busConnections_.push_back(EditorBus::shared().subscribe(*name, &context_, handler));
}

void NativeTextViewCoordinator::restyleForAppearanceChange(const void* object) {
    if (object && object != &buffer_) return;
    if (rawSource()) return;
    const auto parsed = parsedDocument(text(), std::nullopt);
    applyStylesOver({{0, text().size()}}, *parsed);
}

}  // namespace tessaline
