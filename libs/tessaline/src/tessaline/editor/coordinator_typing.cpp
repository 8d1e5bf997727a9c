// The coordinator's should-change (the record of each change and the typing rules), its command handling
// (Shift-Tab, inline completion keys) and the caret rules of heading markers in the leading margin.
#include "tessaline/editor/list_handler.hpp"
#include "tessaline/editor/native_text_view_coordinator.hpp"
#include "tessaline/text_units.hpp"

#include <QRegularExpression>
#include <QTimer>

namespace tessaline {

namespace {

bool isLineBreakUnit(QChar c) {
    return isLineTerminator(c.unicode());
}

bool containsLineBreak(QStringView s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return isLineBreakUnit(c); });
}

const QRegularExpression& listLinePrefixRegex() {
    static const QRegularExpression re(
        QStringLiteral("^[ \\t]*(?:(?:[0-9]+[.)])|[-\u2022*+])(?:[ \\t]+\\[[ xX]\\])?[ \\t]+"));
    return re;
}

bool marginPlacement(const EditorConfiguration& c) {
    return c.markdown.headings.markerPlacement == HeadingStyle::MarkerPlacement::LeadingMargin;
}

}  // namespace

bool NativeTextViewCoordinator::listMarkerChanged(Range range,
                                                  const std::optional<QString>& replacement) const {
    const QString& t = text();
    if (range.location < 0 || range.length < 0 || range.location == kNotFound || range.end() > t.size())
        return true;
    if (replacement && (replacement->contains(u'\n') || replacement->contains(u'\r'))) return true;
    const auto inPrefix = [](QChar c) { return QStringView(u" \t0123456789.)-\u2022*+[]xX").contains(c); };
    // A unit shortly before the edit on its line that is neither blank nor of a list prefix ends any
    // prefix before the edit and keeps the line from being blank: the line (it may be long) is not read.
    if (!containsLineBreak(QStringView(t).mid(range.location, range.length))) {
        for (qsizetype q = range.location - 1; q >= std::max<qsizetype>(range.location - 64, 0); --q) {
            if (isLineTerminator(t[q].unicode())) break;
            if (!inPrefix(t[q]) && !isUnicodeSpace(t[q].unicode())) return false;
        }
    }
    Range line = lineRangeAt(t, range.location);
    while (line.length > 0 && (t[line.end() - 1] == u'\n' || t[line.end() - 1] == u'\r')) --line.length;
    if (range.location < line.location || range.end() > line.end()) return true;
    // An edit past the first unit that no list prefix holds, in a line with text before it, changes
    // neither the prefix nor whether the line is blank; the line is not copied for it (it may be long).
    const QStringView whole = QStringView(t).mid(line.location, line.length);
    qsizetype reach = 0;
    while (reach < whole.size() && inPrefix(whole[reach])) ++reach;
    if (reach < whole.size() && range.location - line.location > reach &&
        !isUnicodeSpace(whole[reach].unicode()))
        return false;
    const QString before = whole.toString();
    QString after = before;
    after.replace(range.location - line.location, range.length, replacement.value_or(QString()));
    // A line that turns blank or stops being blank joins or splits the lists around it.
    if (trimmed(before).isEmpty() != trimmed(after).isEmpty()) return true;
    // The prefix starts with a marker after spaces and tabs: lines that do not hold no list.
    const auto markerFirst = [](QStringView line) {
        qsizetype i = 0;
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
        return i < line.size() && QStringView(u"0123456789-\u2022*+").contains(line[i]);
    };
    if (!markerFirst(before) && !markerFirst(after)) return false;
    const auto a = listLinePrefixRegex().match(before), b = listLinePrefixRegex().match(after);
    if (!a.hasMatch() && !b.hasMatch()) return false;
    if (a.hasMatch() != b.hasMatch()) return true;
    return a.captured(0) != b.captured(0);
}

bool NativeTextViewCoordinator::shouldChangeText(TextBuffer&, Range range,
                                                 const std::optional<QString>& replacement) {
    discardStaleUndoHistory();
    // A closer typed before the one its opener inserted only moves the caret: no change is recorded, and
    // the move restyles as any caret move does.
    if (!buffer_.change.isProgrammaticEdit && !rawSource() && !buffer_.isUndoing() && !buffer_.isRedoing() &&
        MarkdownListHandler::stepOverCloser(replacement, range, buffer_, configuration_.markdown.lists))
        return false;
    auto& change = buffer_.change;
    const QString& t = text();
    const qsizetype T = t.size();
    const qsizetype L = range.location, N = range.length;
    const bool outOfBounds = L < 0 || N < 0 || L > T || L + N > T;
    const bool undoOrRedo = buffer_.isUndoing() || buffer_.isRedoing();
    const bool programmatic = change.isProgrammaticEdit;

    // Before a long note's parse is in, an edit reads the text alone: waiting for the parse here would
    // hold the key until the worker is done.
    const bool beforeParse = awaitsBackgroundParse();
    std::shared_ptr<const ParsedDocument> pre;
    if (!programmatic && !rawSource() && !outOfBounds && !undoOrRedo && !beforeParse)
        pre = parsedDocument(t, std::nullopt);
    if (undoOrRedo && !outOfBounds && !rawSource() && !preEdit_ && !beforeParse) {
        // What the step will restyle besides its own text: the caret's place and the raw tokens before it,
        // read from the parse of the text as it stands (still cached).
        const auto before = parsedDocument(t, std::nullopt);
        PreEdit record{buffer_.selection().location, {}};
        for (std::size_t i : previousActiveTokenIndices_)
            if (i < before->tokenCount()) record.ranges.push_back(before->token(i).range);
        preEdit_ = std::move(record);
    }
    // Whether the change meets a table, read from the parse held for the text as it stands; without one,
    // it may.
    if (!outOfBounds && !rawSource() && !pendingTableEdit_)
        pendingTableEdit_ = !cachedParsedDocument_ || cachedParsedLength_ != T ||
                            cachedParseGeneration_ != parseGeneration_ ||
                            tableMeets(*cachedParsedDocument_, range);
    ++parseGeneration_;

    change.pendingEditedRange = Range{L, replacement ? replacement->size() : 0};
    if (replacement)
        change.pendingTextMutation = std::make_pair(range, *replacement);
    else
        change.pendingTextMutation.reset();
    ++change.pendingEditCount;

    if (outOfBounds) {
        pendingBacktickWindow_.reset();
        pendingExtFenceTouched_ = false;
        pendingListStructureEdit_ = true;
    } else {
        pendingBacktickWindow_ = BacktickWindow{L, N, MarkdownToken::backtickTripleCount(t, L, N)};
        pendingExtFenceTouched_ = editTouchesExtensionFence(L, N);
        const QStringView replaced = QStringView(t).mid(L, N);
        const QString r = replacement.value_or(QString());
        const bool structure = r.contains(u'\n') || r.contains(u'\r') ||
                               (N > 0 && containsLineBreak(replaced)) || r.contains(u'\t') ||
                               (N > 0 && replaced.contains(u'\t')) || listMarkerChanged(range, replacement);
        pendingListStructureEdit_ = programmatic ? (pendingListStructureEdit_ || structure) : structure;
    }

    if (programmatic || rawSource()) return true;
    if (outOfBounds) {
        pendingPreEditActiveTokenIndices_.reset();
        // A refused change is no pending change: the next caret move must still restyle.
        change.pendingEditedRange.reset();
        change.pendingTextMutation.reset();
        --change.pendingEditCount;
        preEdit_.reset();
        return false;
    }
    if (undoOrRedo) {
        backtickCensusNeedsRescan_ = true;  // an undo step may restore text far from the caret
        pendingPreEditActiveTokenIndices_.reset();
        return true;
    }
    std::vector<MarkdownToken> formulas, embeds, tables, code;
    pendingPreEditActiveTokenIndices_.reset();
    if (pre) pendingPreEditActiveTokenIndices_ = activeTokens(*pre, buffer_.selection());

    const std::uint64_t serial = changeSerial_;
    // The rules read the tokens at the edit: those of the blocks around it.
    const auto near = pre ? pre->tokensNear(L, L + N) : nullptr;
    static const std::vector<MarkdownToken> none;
    for (const MarkdownToken& token : near ? near->tokens : none) {
        switch (token.kind.tag) {
            case MarkdownTokenKind::Tag::BlockLatex:
                formulas.push_back(token);
                break;
            case MarkdownTokenKind::Tag::ImageEmbed:
                embeds.push_back(token);
                break;
            case MarkdownTokenKind::Tag::Table:
                tables.push_back(token);
                break;
            case MarkdownTokenKind::Tag::CodeBlock:
            case MarkdownTokenKind::Tag::InlineCode:
                code.push_back(token);
                break;
            default:
                break;
        }
    }
    if (!pre) return true;
    // Words typed into a nested item's indentation go to the start of its text: between its tabs they would
    // end the item. Blanks there change its nesting and stay.
    if (N == 0 && replacement && !replacement->isEmpty() && (*replacement)[0] != u' ' &&
        (*replacement)[0] != u'\t' && !containsLineBreak(*replacement))
        if (const auto lead = nestedItemLead(L); lead && L < lead->end()) {
            change.pendingEditedRange.reset();
            change.pendingTextMutation.reset();
            change.pendingEditCount = std::max(0, change.pendingEditCount - 1);
            pendingBacktickWindow_.reset();
            preEdit_.reset();
            pendingPreEditActiveTokenIndices_.reset();
            const qsizetype at = lead->end();
            MarkdownListHandler::replaceText(buffer_, {at, 0}, *replacement);
            buffer_.setSelection({at + replacement->size(), 0});
            return false;
        }
    bool allow;
    if (MarkdownListHandler::redirectInputAtBlockEdges(replacement, range, formulas, buffer_) ||
        MarkdownListHandler::redirectInputAtBlockEdges(replacement, range, embeds, buffer_) ||
        MarkdownListHandler::insertTableLineBreak(replacement, range, tables, buffer_)) {
        allow = false;
    } else {
        const bool insideCode = MarkdownToken::containsLocation(L, code);
        allow = MarkdownListHandler::handleInput(replacement, range, buffer_, configuration_.markdown.lists,
                                                 insideCode);
    }
    if (!allow && changeSerial_ == serial) {
        // Vetoed without an edit of the rules' own (Tab at the nesting limit): nothing is pending.
        change.pendingEditedRange.reset();
        change.pendingTextMutation.reset();
        change.pendingEditCount = std::max(0, change.pendingEditCount - 1);
        pendingBacktickWindow_.reset();
        preEdit_.reset();
        pendingPreEditActiveTokenIndices_.reset();
    }
    return allow;
}

bool NativeTextViewCoordinator::styleTypedWords(Range typed, const ParsedDocument& parsed) {
    // Short paragraphs are styled whole: it costs little and reads every rule.
    constexpr qsizetype kLongParagraph = 4096, kReach = 16, kMostTyped = 64;
    const QString& t = text();
    if (typed.length == 0 || typed.length > kMostTyped || !deferredStyling_.empty() || pendingRuns_)
        return false;
    const auto [first, last] = parsed.parse()->blocksMeeting(typed.location, typed.end());
    if (last != first + 1) return false;
    const Block block = parsed.parse()->block(first);
    if (block.kind.tag != BlockKind::Tag::Paragraph || block.range.length < kLongParagraph) return false;
    qsizetype contentEnd = block.range.end();
    while (contentEnd > block.range.location && isLineBreakUnit(t[contentEnd - 1])) --contentEnd;
    const qsizetype from = typed.location - kReach;
    // Short of the reach only at the end of the paragraph's last line.
    const qsizetype to = std::min(typed.end() + kReach, contentEnd);
    if (from < block.range.location || to < typed.end()) return false;
    // Letters, digits, blanks and commas around and in it, a letter before it on its line: nothing there
    // starts, ends or changes a construct (a full stop could make a web address of the word).
    bool letterBefore = false;
    for (qsizetype i = from; i < to; ++i) {
        if (t[i].isLetterOrNumber()) {
            letterBefore = letterBefore || (i < typed.location && t[i].isLetter());
            continue;
        }
        if (t[i] != u' ' && t[i] != u',') return false;
    }
    if (!letterBefore) return false;
    // No token there at all: the text is plain, styled as the paragraph's plain text.
    const Range near{from, to - from};
    for (const MarkdownToken& token : parsed.tokensNear(near.location, near.end())->tokens)
        if (token.range.location < near.end() && token.range.end() > near.location) return false;
    // The units on either side look alike, and no link, name or picture runs through them.
    const AttributeStore& store = buffer_.attributes();
    const TextAttributes& before = store.attributesAt(typed.location - 1);
    if (typed.end() < to && !(store.attributesAt(typed.end()) == before)) return false;
    for (const AttributeKey key :
         {AttributeKey::Link, AttributeKey::WikiLinkID, AttributeKey::TaskCheckbox,
          AttributeKey::LatexRenderedImage, AttributeKey::FindHighlight, AttributeKey::SpellingState})
        if (before.count(key)) return false;
    const TextAttributes look = before;
    buffer_.attributes().setAttributes(typed, look);
    styledCharacters_ += typed.length;
    lastScope_ = {typed};
    ++restyleCount_;
    view_->restyled(lastScope_);
    return true;
}

bool NativeTextViewCoordinator::outdentListLine() {
    const QString& t = text();
    const qsizetype C = buffer_.selection().location;
    const Range line = lineRangeAt(t, std::min(C, t.size()));
    const QString lineText = t.mid(line.location, line.length);
    static const QRegularExpression outdent(QStringLiteral("^([\\t ]*)(([0-9]+)\\.|[-\u2022*+])\\s"));
    const auto m = outdent.match(lineText);
    auto removeAt = [&](qsizetype at, qsizetype count) {
        MarkdownListHandler::replaceText(buffer_, {at, count}, QString());
        buffer_.setSelection({std::max<qsizetype>(0, C - count), 0});
    };
    if (m.hasMatch()) {
        const QString indent = m.captured(1);
        const int level = MarkdownListHandler::indentLevel(indent);
        const QChar marker = m.captured(2)[0];
        const bool may = !indent.isEmpty() && (marker == QChar(0x2022) ? level >= 2 : level >= 1);
        if (may) {
            qsizetype count = 1;
            if (indent[0] != u'\t') {
                count = 0;
                while (count < 2 && count < indent.size() && indent[count] == u' ') ++count;
            }
            if (count > 0) removeAt(line.location + m.capturedStart(1), count);
        }
        return true;  // Shift-Tab on a list line never falls back to the view
    }
    if (lineText.startsWith(u'\t')) {
        removeAt(line.location, 1);
        return true;
    }
    return false;
}

bool NativeTextViewCoordinator::doCommand(const QString& command) {
    if (rawSource()) return false;
    if (command == QLatin1String("insertBacktab")) return outdentListLine();
    if ((isWikiLinkActive || isImageEmbedActive || isDirectiveCompletionActive) && onInlinePreviewKey) {
        std::optional<InlinePreviewKey> key;
        if (command == QLatin1String("moveUp")) key = InlinePreviewKey::MoveUp;
        if (command == QLatin1String("moveDown")) key = InlinePreviewKey::MoveDown;
        if (command == QLatin1String("insertNewline")) key = InlinePreviewKey::Confirm;
        if (command == QLatin1String("cancelOperation")) key = InlinePreviewKey::Cancel;
        if (key && onInlinePreviewKey(*key)) return true;
    }
    if (handleHeadingMarkerCommand(command)) return true;
    noteSelectionCommand(command);
    return false;
}

// ---- Heading markers in the leading margin ----

std::optional<Range> NativeTextViewCoordinator::headingMarginMarkerRange(qsizetype location) const {
    if (!marginPlacement(configuration_) || location < 0 || location >= buffer_.length()) return std::nullopt;
    const AttributeStore& store = buffer_.attributes();
    auto marked = [&](qsizetype i) {
        return store.attributesAt(i).count(AttributeKey::HeadingMarginMarker) > 0;
    };
    if (!marked(location)) return std::nullopt;
    qsizetype s = location, e = location + 1;
    while (s > 0 && marked(s - 1)) --s;
    while (e < store.length() && marked(e)) ++e;
    return Range{s, e - s};
}

std::optional<Range> NativeTextViewCoordinator::nestedItemLead(qsizetype location) {
    const QString& t = text();
    if (rawSource() || location < 0 || location > t.size() || t.isEmpty()) return std::nullopt;
    // The line's start, read back over what a list prefix holds only: a key at the end of a long paragraph
    // reads a unit or two here, never the paragraph.
    const auto inPrefix = [](QChar c) { return QStringView(u" \t0123456789.)-*+\u2022[]xX").contains(c); };
    qsizetype start = location;
    while (start > 0 && inPrefix(t[start - 1])) --start;
    if (start > 0 && !isLineBreakUnit(t[start - 1])) return std::nullopt;
    const Range line{start, 0};
    const qsizetype end = t.size();
    const auto blank = [&](qsizetype i) { return i < end && (t[i] == u' ' || t[i] == u'\t'); };
    qsizetype i = line.location;
    while (blank(i)) ++i;
    if (i == line.location || i >= end) return std::nullopt;
    // The marker: a bullet, or digits with "." or ")", then blanks, then a task box and blanks.
    if (QStringView(u"-*+\u2022").contains(t[i])) {
        ++i;
    } else {
        const qsizetype digits = i;
        while (i < end && t[i].isDigit()) ++i;
        if (i == digits || i >= end || (t[i] != u'.' && t[i] != u')')) return std::nullopt;
        ++i;
    }
    if (!blank(i)) return std::nullopt;
    while (blank(i)) ++i;
    if (i + 3 < end && t[i] == u'[' && QStringView(u" xX").contains(t[i + 1]) && t[i + 2] == u']' &&
        blank(i + 3)) {
        i += 3;
        while (blank(i)) ++i;
    }
    if (location > i) return std::nullopt;
    // A list's line, not code that looks like one.
    const auto parsed = parsedDocument(t, std::nullopt);
    for (const Block& block : parsed->blocksNear(line.location, line.location).second)
        if (block.range.location <= line.location && line.location < block.range.end())
            return block.kind.tag == BlockKind::Tag::List
                       ? std::optional(Range{line.location, i - line.location})
                       : std::nullopt;
    return std::nullopt;
}

Range NativeTextViewCoordinator::willChangeSelection(TextBuffer&, Range from, Range proposed) {
    if (proposed.length != 0 || buffer_.hasMarkedText()) return proposed;
    // A click in a nested item's indentation or on its marker is a click on its line: the caret goes to the
    // start of its text, never between tabs drawn too narrow to aim at.
    if (currentInput_ == InputKind::MouseDown || currentInput_ == InputKind::MouseUp)
        if (const auto lead = nestedItemLead(proposed.location); lead && proposed.location < lead->end())
            return {lead->end(), 0};
    const auto marker = headingMarginMarkerRange(proposed.location);
    if (!marker) return proposed;
    const std::optional<QString> command = std::exchange(pendingSelectionCommand_, std::nullopt);
    qsizetype location = marker->end();
    static const QStringList backward{QStringLiteral("moveLeft"), QStringLiteral("moveBackward"),
                                      QStringLiteral("moveWordLeft"), QStringLiteral("moveWordBackward")};
    const qsizetype lineStart = lineRangeAt(text(), marker->location).location;
    if (command && backward.contains(*command) && from.length == 0 && from.location == marker->end() &&
        lineStart != 0)
        location = lineStart - 1;
    return {location, 0};
}

void NativeTextViewCoordinator::noteSelectionCommand(const QString& command) {
    if (!marginPlacement(configuration_)) return;
    pendingSelectionCommand_ = command;
    QTimer::singleShot(0, &context_, [this] { pendingSelectionCommand_.reset(); });
}

bool NativeTextViewCoordinator::handleHeadingMarkerCommand(const QString& command) {
    const Range sel = buffer_.selection();
    if (sel.length != 0 || !buffer_.isEditable() || sel.location <= 0) return false;
    const auto marker = headingMarginMarkerRange(sel.location - 1);
    if (!marker || marker->end() != sel.location) return false;
    if (command == QLatin1String("deleteBackward")) {
        MarkdownListHandler::replaceText(buffer_, *marker, QString());
        buffer_.setSelection({marker->location, 0});
        return true;
    }
    if (command == QLatin1String("insertNewline")) {
        const QString& t = text();
        const Range line = lineRangeAt(t, marker->location);
        qsizetype contentEnd = line.end();
        while (contentEnd > line.location && isLineBreakUnit(t[contentEnd - 1])) --contentEnd;
        if (sel.location >= contentEnd) return false;
        MarkdownListHandler::replaceText(buffer_, {line.location, 0}, QStringLiteral("\n"));
        buffer_.setSelection({sel.location + 1, 0});
        return true;
    }
    return false;
}

}  // namespace tessaline
