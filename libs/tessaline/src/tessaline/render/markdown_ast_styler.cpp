#include "tessaline/render/markdown_ast_styler.hpp"

#include "tessaline/link_detector.hpp"

#include "tessaline/render/directive_spans.hpp"
#include "tessaline/render/fonts.hpp"
#include "tessaline/text_units.hpp"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tessaline::MarkdownASTStyler {

namespace {

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r';
}
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool isParagraphBreak(QChar c) {
    return isLineBreak(c) || c == QChar(0x2029);
}

Color muted(const Ctx& ctx) {
    return ctx.config->theme.mutedText;
}

void add(Runs& runs, Range r, TextAttributes attributes) {
    if (r.length > 0) runs.push_back({r, std::move(attributes)});
}

TextAttributes kernHidden(const Ctx& ctx) {
    return {{AttributeKey::Font, ctx.inlineMarkerFont},
            {AttributeKey::Kern, -ctx.inlineMarkerFont.pointSize}};
}
TextAttributes clearHidden(const Ctx& ctx) {
    return {{AttributeKey::ForegroundColor, kClearColor}, {AttributeKey::Font, ctx.inlineMarkerFont}};
}
const TextAttributes kClear{{AttributeKey::ForegroundColor, kClearColor}};
const TextAttributes kSpellingOff{{AttributeKey::SpellingState, std::int64_t{0}}};

TextAttributes foreground(Color c) {
    return {{AttributeKey::ForegroundColor, c}};
}

QString trimmedBlanks(QStringView s) {
    qsizetype a = 0, b = s.size();
    while (a < b && isBlank(s[a])) ++a;
    while (b > a && isBlank(s[b - 1])) --b;
    return s.mid(a, b - a).toString();
}

QStringView slice(const QString& text, Range r) {
    const qsizetype s = std::clamp<qsizetype>(r.location, 0, text.size());
    const qsizetype e = std::clamp<qsizetype>(r.end(), s, text.size());
    return QStringView(text).mid(s, e - s);
}

// The line holding `at`, terminator included.
Range lineRange(const QString& text, qsizetype at) {
    const auto ends = [](char16_t u) { return isLineBreak(QChar(u)); };
    const qsizetype s = scanBackward(text, std::clamp<qsizetype>(at, 0, text.size()), ends);
    qsizetype e = scanForward(text, std::clamp<qsizetype>(at, 0, text.size()), ends);
    if (e < text.size()) {
        e += (text[e] == u'\r' && e + 1 < text.size() && text[e + 1] == u'\n') ? 2 : 1;
    }
    return {s, e - s};
}

}  // namespace

SortedRanges::SortedRanges(std::vector<Range> ranges) {
    ranges.erase(std::remove_if(ranges.begin(), ranges.end(), [](Range r) { return r.length <= 0; }),
                 ranges.end());
    std::sort(ranges.begin(), ranges.end(), [](Range a, Range b) { return a.location < b.location; });
    for (Range r : ranges) {
        if (!merged_.empty() && r.location <= merged_.back().end()) {
            Range& last = merged_.back();
            last.length = std::max(last.end(), r.end()) - last.location;
        } else {
            merged_.push_back(r);
        }
    }
}

bool SortedRanges::meets(Range r) const {
    if (r.length <= 0) return false;
    const auto it = std::upper_bound(merged_.begin(), merged_.end(), r.location,
                                     [](qsizetype at, Range o) { return at < o.end(); });
    return it != merged_.end() && it->location < r.end();
}

bool Ctx::isActive(Range r) const {
    if (r.location <= caret && caret < r.end()) return true;
    return r.length >= 1 && caret == r.end() && caret > 0 && caret <= ns.size() &&
           !isLineBreak(ns[caret - 1]);
}

bool Ctx::meetsScope(Range r) const {
    if (!scopedRanges) return true;
    return scopeIndex ? scopeIndex->meets(r) : SortedRanges(*scopedRanges).meets(r);
}

void Ctx::setScope(std::optional<std::vector<Range>> ranges) {
    scopeIndex = ranges ? std::optional(SortedRanges(*ranges)) : std::nullopt;
    scopedRanges = std::move(ranges);
}

Range paragraphRange(const QString& text, Range r) {
    const qsizetype n = text.size();
    const auto ends = [](char16_t u) { return isParagraphBreak(QChar(u)); };
    const qsizetype s = scanBackward(text, std::clamp<qsizetype>(r.location, 0, n), ends);
    qsizetype e =
        scanForward(text, std::clamp<qsizetype>(r.length > 0 ? r.end() - 1 : r.location, s, n), ends);
    if (e < n) e += (text[e] == u'\r' && e + 1 < n && text[e + 1] == u'\n') ? 2 : 1;
    return {s, std::max(e, std::min(r.end(), n)) - s};
}

// ---- Headings ----

FontSpec headingFont(int level, const Ctx& ctx) {
    const double k = ctx.config->headings.fontMultiplierFor(level);
    FontSpec font = resolvedFontSpec(ctx.fontName, k * ctx.baseFont.pointSize);
    // Emphasis inside reads the flag; the font takes the weight itself.
    font.weight = ctx.config->headings.weight;
    font.bold = font.weight >= 600;
    return font;
}

bool headingMarkerFitsMargin(const Markers& markers, const FontSpec& font, const Ctx& ctx) {
    const auto& h = ctx.config->headings;
    if (h.markerPlacement != HeadingStyle::MarkerPlacement::LeadingMargin || markers.empty()) return false;
    const QString marker = trimmedBlanks(slice(ctx.ns, markers[0]));
    return textWidth(marker, font) + h.marginMarkerGap <= ctx.config->textInsets.horizontal + 0.5;
}

void styleHeading(const BlockNode& node, const FontSpec& font, const Ctx& ctx, Runs& runs) {
    const bool margin = headingMarkerFitsMargin(Markers(node.markers), font, ctx);
    ParagraphStyle style;
    style.minimumLineHeight = style.maximumLineHeight = fontMetrics(font).lineHeight + 1;
    style.paragraphSpacingBefore = font.pointSize * ctx.config->headings.topSpacingEmFor(node.level);
    style.paragraphSpacing = ctx.baseParagraphSpacing;
    add(runs, paragraphRange(ctx.ns, node.range), {{AttributeKey::Paragraph, style}});
    add(runs, node.range, {{AttributeKey::Font, font}});
    for (Range m : node.markers) {
        add(runs, m, foreground(ctx.config->theme.headingMarker));
        if (margin) {
            add(runs, m,
                {{AttributeKey::HeadingMarginMarker, trimmedBlanks(slice(ctx.ns, m))},
                 {AttributeKey::HeadingMarginMarkerFont, font}});
        }
    }
}

// ---- Blockquotes ----

void styleBlockquote(Range range, const Ctx& ctx, Runs& runs) {
    const QString& t = ctx.ns;
    qsizetype s = range.location;
    while (s < range.end() && s < t.size()) {
        const Range line = lineRange(t, s);
        const qsizetype e = line.end();
        qsizetype p = s;
        while (p - s < 3 && p < e && isBlank(t[p])) ++p;
        std::int64_t level = 0;
        qsizetype q = p;
        while (q < e && t[q] == u'>') {
            ++level;
            ++q;
            if (q < e && isBlank(t[q])) ++q;
        }
        if (level > 0) {
            qsizetype c = e;
            if (c > s && isLineBreak(t[c - 1])) --c;
            if (c > s && t[c - 1] == u'\n' && c - 1 > s && t[c - 2] == u'\r') --c;
            if (q >= c) c = e;
            ParagraphStyle style;
            style.firstLineHeadIndent = style.headIndent = double(level) * 18 + 9;
            style.minimumLineHeight = style.maximumLineHeight =
                ctx.baseLineHeight + ctx.config->blockquote.extraLineHeight;
            style.paragraphSpacing = e >= range.end() ? ctx.baseParagraphSpacing : 0;
            add(runs, paragraphRange(t, {s, c - s}), {{AttributeKey::Paragraph, style}});
            if (c > q) add(runs, {q, c - q}, foreground(muted(ctx)));
            add(runs, {p, q - p}, ctx.isActive({s, c - s}) ? foreground(muted(ctx)) : clearHidden(ctx));
            add(runs, {s, c - s}, {{AttributeKey::BlockquoteLevel, level}});
        }
        if (e <= s) break;
        s = e;
    }
}

// ---- Code blocks ----

CodeFenceLayout fenceLayout(Range block, const QString& text) {
    const qsizetype a = block.location, b = block.length;
    qsizetype d = a + b;
    for (qsizetype i = a; i < a + b && i < text.size(); ++i) {
        if (text[i] == u'\n') {
            d = i + 1;
            break;
        }
    }
    const Range closing = lineRange(text, std::max(a, a + b - 1));
    const qsizetype f = std::max(closing.location, a);
    qsizetype h = f;
    while (h < text.size() && h < a + b && text[h] == u'`') ++h;
    CodeFenceLayout out{{a, h - a}, {a, d - a}, {d, std::max<qsizetype>(f - d, 0)}, {f, h - f}, std::nullopt};
    if (d - a >= 4) {
        const QString language = slice(text, {a + 3, d - a - 3}).toString().trimmed();
        if (!language.isEmpty()) out.language = language;
    }
    return out;
}

void styleCodeBlock(Range range, const Ctx& ctx, Runs& runs) {
    const CodeFenceLayout fence = fenceLayout(range, ctx.ns);
    add(runs, fence.whole,
        {{AttributeKey::Font, ctx.codeFont},
         {AttributeKey::BackgroundColor, ctx.codeBackground},
         {AttributeKey::Paragraph, ctx.codeParagraphStyle}});
    add(runs, fence.whole, kSpellingOff);
    if (fence.content.length > 0 && ctx.config->services.syntaxHighlighter) {
        const QString code = slice(ctx.ns, fence.content).toString();
        for (const AttributeRun& r :
             ctx.config->services.syntaxHighlighter->highlight(code, fence.language)) {
            const auto it = r.attributes.find(AttributeKey::ForegroundColor);
            if (it != r.attributes.end()) add(runs, r.range.shifted(fence.content.location), {*it});
        }
    }
    const TextAttributes fenceLook{
        {AttributeKey::ForegroundColor, ctx.isActive(range) ? muted(ctx) : kClearColor},
        {AttributeKey::Font, ctx.codeFont}};
    add(runs, fence.open, fenceLook);
    add(runs, fence.close, fenceLook);
}

// ---- Thematic breaks ----

void styleThematicBreak(Range range, const Ctx& ctx, Runs& runs) {
    qsizetype n = range.length;
    while (n > 0 && isLineBreak(ctx.ns[range.location + n - 1])) --n;
    if (n == 0) return;
    const Range r{range.location, n};
    if (r.location <= ctx.caret && ctx.caret <= r.end()) return;
    TextAttributes attributes{{AttributeKey::ForegroundColor, kClearColor},
                              {AttributeKey::ThematicBreak, true}};
    std::optional<ThematicBreakStyle::Mark> mark;
    for (QChar c : slice(ctx.ns, r)) {
        if (isBlank(c)) continue;
        const auto& tb = ctx.config->thematicBreak;
        if (c == u'*') mark = tb.asteriskMark;
        if (c == u'_') mark = tb.underscoreMark;
        if (c == u'-') mark = tb.dashMark;
        break;
    }
    if (mark) {
        attributes[AttributeKey::ThematicBreakMark] = mark->text;
        attributes[AttributeKey::ThematicBreakMarkScale] = mark->scale;
    }
    add(runs, r, attributes);
    ParagraphStyle style;
    if (mark && mark->scale > 1) {
        style.minimumLineHeight = style.maximumLineHeight = std::ceil(mark->scale * ctx.baseLineHeight);
    }
    add(runs, r, {{AttributeKey::Paragraph, style}});
}

void styleExtensionBlock(const ExtensionBlockNode& node, const Ctx& ctx, Runs& runs) {
    if (const auto it = ctx.extensionsByID.find(node.extensionID); it != ctx.extensionsByID.end()) {
        qsizetype n = node.range.length;
        while (n > 0 && isLineBreak(ctx.ns[node.range.location + n - 1])) --n;
        add(runs, {node.range.location, n}, (*it)->contentAttributes(ctx.config->theme));
    }
    const TextAttributes fence = foreground(ctx.isActive(node.range) ? muted(ctx) : kClearColor);
    add(runs, node.openFence, fence);
    if (node.closeFence) add(runs, *node.closeFence, fence);
}

// ---- Inlines ----

void styleWikiLink(Range range, Range name, const Markers& markers, const Ctx& ctx, Runs& runs) {
    add(runs, range, kSpellingOff);
    const QString nameText = slice(ctx.ns, name).toString();
    const std::optional<QString> id = ctx.wikiLinkID ? ctx.wikiLinkID(range) : std::nullopt;
    TextAttributes attributes;
    if (id) attributes[AttributeKey::WikiLinkID] = *id;
    if (!ctx.isActive(range)) {
        const auto& resolver = ctx.config->services.wikiLinks;
        const auto resolution = resolver ? resolver->resolve(id.value_or(nameText), name) : std::nullopt;
        if (resolution && resolution->exists) {
            attributes[AttributeKey::Link] = id.value_or(nameText);
        } else {
            attributes[AttributeKey::ForegroundColor] = ctx.config->theme.disabledText;
        }
    }
    if (!attributes.empty()) add(runs, name, attributes);
    for (Range m : markers) add(runs, m, foreground(muted(ctx)));
}

void styleInlines(const InlineNodes& nodes, const FontSpec& font, const Ctx& ctx, Runs& runs) {
    using Kind = InlineNode::Kind;
    for (const InlineNode& node : nodes) {
        const Range r = node.range;
        switch (node.kind) {
            case Kind::Code: {
                const Range c = node.content;
                add(runs, c,
                    {{AttributeKey::Font, ctx.codeFont},
                     {AttributeKey::BackgroundColor, ctx.codeBackground}});
                add(runs, r, kSpellingOff);
                const TextAttributes look =
                    ctx.isActive(r)
                        ? TextAttributes{{AttributeKey::ForegroundColor, muted(ctx)},
                                         {AttributeKey::Font, ctx.codeFont}}
                        : TextAttributes{{AttributeKey::ForegroundColor,
                                          muted(ctx).withAlpha(ctx.config->markers.inlineCodeMarkerAlpha)},
                                         {AttributeKey::Font, ctx.inlineMarkerFont}};
                add(runs, {r.location, c.location - r.location}, look);
                add(runs, {c.end(), r.end() - c.end()}, look);
                break;
            }
            case Kind::Emphasis: {
                FontSpec emphasis = font;
                if (node.emphasis != EmphasisKind::Bold) emphasis.italic = true;
                if (node.emphasis != EmphasisKind::Italic) emphasis.bold = true;
                if (node.markers.size() >= 2) {
                    const qsizetype from = node.markers[0].end();
                    add(runs, {from, node.markers[1].location - from}, {{AttributeKey::Font, emphasis}});
                }
                if (ctx.isActive(r)) {
                    for (Range m : node.markers) add(runs, m, foreground(muted(ctx)));
                }
                styleInlines(node.children, emphasis, ctx, runs);
                break;
            }
            case Kind::Link: {
                add(runs, r, kSpellingOff);
                QString s = slice(ctx.ns, node.url).toString();
                // A mail address keeps its scheme: "https://mailto:…" would link to a host named "mailto".
                const bool mail = s.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
                if (!mail && !s.contains(QStringLiteral("://"))) s.prepend(QStringLiteral("https://"));
                const QUrl url(s, QUrl::StrictMode);
                const bool active = ctx.isActive(r);
                if (url.isValid() && (mail ? !url.path().isEmpty() : !url.host().isEmpty())) {
                    if (active) {
                        add(runs, node.content,
                            foreground(ctx.config->theme.link.withAlpha(ctx.config->link.activeLinkAlpha)));
                    } else {
                        add(runs, node.content,
                            {{AttributeKey::Link, url.toString()},
                             {AttributeKey::UnderlineStyle, std::int64_t{1}},
                             {AttributeKey::ForegroundColor, ctx.config->theme.link}});
                    }
                }
                for (Range m : node.markers) add(runs, m, foreground(muted(ctx)));
                if (active) add(runs, node.url, foreground(muted(ctx)));
                styleInlines(node.children, font, ctx, runs);
                break;
            }
            case Kind::WikiLink:
                styleWikiLink(r, node.content, node.markers, ctx, runs);
                break;
            case Kind::Ext: {
                if (const std::optional<FontSpec> inherited = styleDirective(node, font, ctx, runs)) {
                    if (ctx.isActive(r)) {
                        for (Range m : node.markers) add(runs, m, foreground(muted(ctx)));
                    }
                    styleInlines(node.children, *inherited, ctx, runs);
                    break;
                }
                // Directive spans whose directive is not configured are styled as extension spans.
                if (const auto it = ctx.extensionsByID.find(*node.extensionID);
                    it != ctx.extensionsByID.end()) {
                    add(runs, node.content, (*it)->contentAttributes(ctx.config->theme));
                }
                if (ctx.isActive(r)) {
                    for (Range m : node.markers) add(runs, m, foreground(muted(ctx)));
                }
                styleInlines(node.children, font, ctx, runs);
                break;
            }
            case Kind::Text:
            case Kind::Image:
            case Kind::ImageEmbed:
            case Kind::InlineLatex:
            case Kind::Escape:
                break;
        }
    }
}

// ---- Lists ----

double taskCheckboxSide(const FontSpec& font) {
    const FontMetricsSpec m = fontMetrics(font);
    const double h = std::max(std::ceil(std::max(m.ascent, 0.0) + std::max(m.descent, 0.0)), 1.0);
    const double w = textWidth(QStringLiteral("[ ]"), font);
    return std::max(std::min(std::floor(w * 1.2), std::floor(h * 1.2)), 1.0);
}

void styleTaskCheckbox(const ListItem& item, Range b, const Ctx& ctx, Runs& runs) {
    const Range k = item.marker;
    add(runs, k, kClear);
    if (b.location > k.end()) add(runs, {k.end(), b.location - k.end()}, kClear);
    add(runs, b,
        {{AttributeKey::TaskCheckbox, item.checked},
         {AttributeKey::ForegroundColor, kClearColor},
         {AttributeKey::Font, ctx.inlineMarkerFont}});
    if (item.contentRange.location > b.end()) {
        add(runs, {b.end(), item.contentRange.location - b.end()}, clearHidden(ctx));
    }
    if (item.checked && b.end() < item.range.end()) {
        add(runs, {b.end(), item.range.end() - b.end()},
            {{AttributeKey::StrikethroughStyle, std::int64_t{1}},
             {AttributeKey::StrikethroughColor, ctx.config->theme.strikethroughColor}});
    }
}

void styleListItem(const ListItem& item, std::optional<std::int64_t> displayNumber, const Ctx& ctx,
                   Runs& runs) {
    const ListStyle& lists = ctx.config->lists;
    if (!lists.helpersEnabled && !item.checkbox) return;
    const Range r = item.range, k = item.marker, c = item.contentRange;
    qsizetype n = r.length;
    while (n > 0 && isLineBreak(ctx.ns[r.location + n - 1])) --n;
    int tabs = 0, spaces = 0;
    // Read as units: a deeply nested item's indent is thousands of them.
    const QStringView leading = slice(ctx.ns, {r.location, k.location - r.location});
    for (const char16_t ch : std::u16string_view(leading.utf16(), std::size_t(leading.size()))) {
        if (ch == u'\t') ++tabs;
        if (ch == u' ') ++spaces;
    }
    const int level = tabs + spaces / 2;
    const double indent = lists.indentPerLevel;

    QString displayMarker;
    const bool renumbered =
        !item.checkbox && item.ordered && item.number && displayNumber && *item.number != *displayNumber;
    bool boxActive = false;
    double e = 0;
    if (renumbered) {
        const QChar delimiter = k.length >= 1 ? ctx.ns[k.end() - 1] : QChar(u'.');
        displayMarker = QString::number(*displayNumber) + delimiter;
        e = textWidth(displayMarker + slice(ctx.ns, {k.end(), c.location - k.end()}).toString(),
                      ctx.baseFont);
    } else if (!item.checkbox) {
        e = textWidth(slice(ctx.ns, {k.location, c.location - k.location}).toString(), ctx.baseFont);
    } else {
        const Range b = *item.checkbox;
        boxActive = (k.location <= ctx.caret && ctx.caret < b.end()) || ctx.caret == b.end() ||
                    (ctx.selection && ctx.selection->length >= 1 &&
                     intersection(*ctx.selection, {k.location, b.end() - k.location}).length > 0);
        const qsizetype to = boxActive ? c.location : b.location;
        e = textWidth(slice(ctx.ns, {k.location, to - k.location}).toString(), ctx.baseFont);
    }

    ParagraphStyle style;
    style.paragraphSpacing = ctx.baseParagraphSpacing;
    // The indenting tabs stop at the levels, so a nested item's first line starts where its wrapped lines do.
    style.tabStopCount = 24;
    style.tabStopInterval = indent;
    if (lists.helpersEnabled) {
        style.minimumLineHeight = style.maximumLineHeight = ctx.baseLineHeight + lists.extraLineHeight;
        style.firstLineHeadIndent = indent;
        style.headIndent = e + indent + indent * level;
    } else {
        const double f = std::max(taskCheckboxSide(ctx.baseFont) + 2 - e, 0.0);
        style.minimumLineHeight = ctx.baseLineHeight + ctx.config->paragraph.lineHeightExtraSpacing;
        style.firstLineHeadIndent = f;
        style.headIndent = e + f;
    }
    add(runs, {r.location, n}, {{AttributeKey::Paragraph, style}});

    if (item.checkbox) {
        if (!boxActive) styleTaskCheckbox(item, *item.checkbox, ctx, runs);
    } else if (renumbered) {
        const double t = textWidth(slice(ctx.ns, k).toString(), ctx.inlineMarkerFont);
        const double w = textWidth(displayMarker, ctx.baseFont);
        TextAttributes attributes{{AttributeKey::OrderedListMarker, displayMarker},
                                  {AttributeKey::ForegroundColor, kClearColor},
                                  {AttributeKey::Font, ctx.inlineMarkerFont}};
        if (std::abs(w - t) > 0.01)
            attributes[AttributeKey::Kern] = (w - t) / double(std::max<qsizetype>(k.length, 1));
        add(runs, k, attributes);
    } else if (!item.ordered && !(k.location <= ctx.caret && ctx.caret < c.location)) {
        const QString glyph = lists.bulletGlyph(level);
        TextAttributes attributes{{AttributeKey::BulletListMarker, true},
                                  {AttributeKey::ForegroundColor, kClearColor}};
        if (glyph != QStringLiteral("\u2022")) attributes[AttributeKey::BulletListGlyph] = glyph;
        add(runs, k, attributes);
    }
}

std::map<qsizetype, std::int64_t> listCounters(qsizetype a, const QString& text) {
    std::map<qsizetype, std::int64_t> counters;
    if (a < 1 || a > text.size()) return counters;
    static const QRegularExpression prefix(
        QStringLiteral("^\\s*((?:(\\d+)[.)]|[-•*+])(?:\\s+\\[[ xX]\\])?\\s+)"));
    struct Entry {
        qsizetype indentation;
        std::optional<std::int64_t> number;
    };
    std::vector<Entry> entries;
    qsizetype p = lineRange(text, std::min(text.size(), a)).location;
    while (p > 0) {
        const Range line = lineRange(text, p - 1);
        p = line.location;
        const QString lineText = slice(text, line).toString();
        if (lineText.trimmed().isEmpty()) {
            if (p < 1) break;
            continue;
        }
        const auto m = prefix.match(lineText);
        if (!m.hasMatch()) break;
        qsizetype indentation = 0;
        while (indentation < lineText.size() && isBlank(lineText[indentation])) ++indentation;
        bool ok = false;
        const std::int64_t number = m.captured(2).toLongLong(&ok);
        entries.push_back(
            {indentation, ok && m.capturedStart(2) >= 0 ? std::optional(number) : std::nullopt});
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!it->number) {
            counters.erase(it->indentation);
        } else {
            const auto found = counters.find(it->indentation);
            counters[it->indentation] = (found != counters.end() ? found->second : *it->number) + 1;
        }
        counters.erase(counters.upper_bound(it->indentation), counters.end());
    }
    return counters;
}

std::map<qsizetype, std::int64_t> orderedDisplayNumbers(const std::vector<BlockNode>& blocks,
                                                        const QString& text) {
    using Kind = BlockNode::Kind;
    std::map<qsizetype, std::int64_t> numbers, counters;
    bool fresh = true;
    qsizetype prev = 0;
    for (std::size_t bi = 0; bi < blocks.size(); ++bi) {
        const BlockNode& block = blocks[bi];
        if (bi > 0 && prev < block.range.location) {
            const QStringView gap = slice(text, {prev, block.range.location - prev});
            if (std::any_of(gap.begin(), gap.end(), [](QChar c) { return !c.isSpace(); })) {
                counters.clear();
                fresh = true;
            }
        }
        if (block.kind == Kind::Blank || (block.kind == Kind::Paragraph && block.inlines.empty())) {
            prev = block.range.end();
            continue;
        }
        if (block.kind != Kind::List) {
            prev = block.range.end();
            counters.clear();
            fresh = false;
            continue;
        }
        qsizetype pos = block.range.location;
        for (const ListItem& item : block.items) {
            const qsizetype m = item.marker.location, x = item.indent;
            std::optional<std::map<qsizetype, std::int64_t>> base;
            if (pos < item.range.location) {
                if (item.ordered && item.number) {
                    base = listCounters(m, text);
                } else {
                    counters.clear();
                    fresh = true;
                }
            } else if (!item.ordered || !item.number) {
                counters.erase(x);
            } else {
                base = fresh ? listCounters(m, text) : counters;
            }
            if (base) {
                const auto found = base->find(x);
                const std::int64_t v = found != base->end() ? found->second : *item.number;
                numbers[m] = v;
                counters = *base;
                counters[x] = v + 1;
                fresh = false;
            }
            counters.erase(counters.upper_bound(x), counters.end());
            pos = item.range.end();
        }
        prev = std::min(pos, block.range.end());
    }
    return numbers;
}

// ---- Marker hiding and link passes ----

void hideInlineMarkers(const InlineNodes& nodes, const Ctx& ctx, bool insideActive, Runs& runs) {
    using Kind = InlineNode::Kind;
    for (const InlineNode& node : nodes) {
        const bool open = insideActive || ctx.isActive(node.range);
        switch (node.kind) {
            case Kind::Emphasis:
            case Kind::Ext:
            case Kind::Link:
                if (!open) {
                    for (Range m : node.markers) add(runs, m, kernHidden(ctx));
                    if (node.kind == Kind::Link && node.markers.size() >= 4) {
                        add(runs,
                            {node.markers[2].location, node.markers[3].end() - node.markers[2].location},
                            clearHidden(ctx));
                    }
                }
                hideInlineMarkers(node.children, ctx, open, runs);
                break;
            case Kind::WikiLink:
            case Kind::Escape:
                if (!open) {
                    for (Range m : node.markers) add(runs, m, kernHidden(ctx));
                }
                break;
            case Kind::Image:  // the image passes hide it when they draw it; otherwise it stays source
            case Kind::Text:
            case Kind::Code:
            case Kind::ImageEmbed:
            case Kind::InlineLatex:
                break;
        }
    }
}

void hideInactiveMarkers(const std::vector<BlockNode>& blocks, const Ctx& ctx, Runs& runs) {
    using Kind = BlockNode::Kind;
    for (const BlockNode& block : blocks) {
        if (!ctx.meetsScope(block.range)) continue;
        switch (block.kind) {
            case Kind::Paragraph:
            case Kind::Blockquote:
                hideInlineMarkers(block.inlines, ctx, false, runs);
                break;
            case Kind::Heading: {
                const bool margin =
                    ctx.config->headings.markerPlacement == HeadingStyle::MarkerPlacement::LeadingMargin;
                if (margin
                        ? headingMarkerFitsMargin(Markers(block.markers), headingFont(block.level, ctx), ctx)
                        : !ctx.isActive(block.range)) {
                    for (Range m : block.markers) add(runs, m, kernHidden(ctx));
                }
                hideInlineMarkers(block.inlines, ctx, false, runs);
                break;
            }
            case Kind::List:
                for (const ListItem& item : block.items) hideInlineMarkers(item.inlines, ctx, false, runs);
                break;
            case Kind::Ext:
                hideInlineMarkers(block.extension->inlines, ctx, false, runs);
                break;
            default:
                break;
        }
    }
}

namespace {

void collectInline(const InlineNodes& nodes, bool links, std::vector<Range>& out) {
    using Kind = InlineNode::Kind;
    for (const InlineNode& node : nodes) {
        if (!links && node.kind == Kind::Code) out.push_back(node.range);
        if (links && (node.kind == Kind::Link || node.kind == Kind::WikiLink)) out.push_back(node.range);
        if (node.kind == Kind::Emphasis || node.kind == Kind::Ext || node.kind == Kind::Link) {
            collectInline(node.children, links, out);
        }
    }
}

std::vector<Range> collect(const std::vector<BlockNode>& blocks, bool links) {
    using Kind = BlockNode::Kind;
    std::vector<Range> out;
    for (const BlockNode& block : blocks) {
        switch (block.kind) {
            case Kind::CodeBlock:
                if (!links) out.push_back(block.range);
                break;
            case Kind::Paragraph:
            case Kind::Heading:
            case Kind::Blockquote:
                collectInline(block.inlines, links, out);
                break;
            case Kind::Ext:
                collectInline(block.extension->inlines, links, out);
                break;
            case Kind::List:
                for (const ListItem& item : block.items) collectInline(item.inlines, links, out);
                break;
            default:
                break;
        }
    }
    return out;
}

}  // namespace

std::vector<Range> codeRanges(const std::vector<BlockNode>& blocks) {
    return collect(blocks, false);
}
std::vector<Range> linkRanges(const std::vector<BlockNode>& blocks) {
    return collect(blocks, true);
}

std::vector<Range> taskCheckboxRanges(const std::vector<BlockNode>& blocks) {
    std::vector<Range> out;
    for (const BlockNode& block : blocks) {
        for (const ListItem& item : block.items) {
            if (item.checkbox) out.push_back(*item.checkbox);
        }
    }
    return out;
}

std::vector<DetectedLink> detectLinks(const QString& text, Range range) {
    // The one detector copied HTML links with, so the editor and the copy agree.
    std::vector<DetectedLink> out;
    const Range r = intersection(range, {0, text.size()});
    if (r.length <= 0) return out;
    for (const LinkMatch& m : LinkDetector::matches(QStringView(text).mid(r.location, r.length)))
        out.push_back({m.range.shifted(r.location), m.url});
    return out;
}

void addDetectedLink(const DetectedLink& match, const SortedRanges& codeRanges,
                     const SortedRanges& linkRanges, Runs& runs) {
    if (match.url.isEmpty() || codeRanges.meets(match.range) || linkRanges.meets(match.range)) return;
    add(runs, match.range, {{AttributeKey::Link, match.url}});
}

namespace {

using Unfinished = UnfinishedLink;
constexpr Unfinished kUnfinishedShapes[] = {Unfinished::EmptyBrackets, Unfinished::EmptyWikiLink,
                                            Unfinished::OpenName,      Unfinished::ClosedName,
                                            Unfinished::OpenUrl,       Unfinished::EmptyUrl};

// Where a name (up to "]") or a url (up to ")") that starts at a position stops, at a line break at the
// latest. A search asks in rising order, and a stop found holds for every start before it back to where it
// was asked from: a run of brackets that open nothing costs one walk, not one per bracket.
class Stops {
  public:
    explicit Stops(QStringView s) : s_(s) {}
    qsizetype name(qsizetype from) { return find(from, u']', name_); }
    qsizetype url(qsizetype from) { return find(from, u')', url_); }

  private:
    struct Known {
        qsizetype from = -1, stop = -1;
    };
    qsizetype find(qsizetype from, char16_t closer, Known& known) const {
        if (known.from >= 0 && known.from <= from && from <= known.stop) return known.stop;
        qsizetype j = from;
        while (j < s_.size() && s_[j] != closer && s_[j] != u'\r' && s_[j] != u'\n') ++j;
        known = {from, j};
        return j;
    }
    QStringView s_;
    Known name_, url_;
};

// Where the shape starting with the "[" at `i` ends, or -1 when none starts there.
qsizetype unfinishedEnd(QStringView s, qsizetype i, Unfinished shape, Stops& stops) {
    const qsizetype n = s.size();
    const auto at = [&](qsizetype k, char16_t c) { return k < n && s[k] == c; };
    const auto atEnd = [&](qsizetype k) { return k == n || (k == n - 1 && s[k] == u'\n'); };
    if (shape == Unfinished::EmptyBrackets) return at(i + 1, u']') ? i + 2 : -1;
    if (shape == Unfinished::EmptyWikiLink)
        return at(i + 1, u'[') && at(i + 2, u']') && at(i + 3, u']') ? i + 4 : -1;
    const qsizetype j = stops.name(i + 1);
    if (shape == Unfinished::OpenName) return atEnd(j) ? j : -1;
    if (j == i + 1 || !at(j, u']')) return -1;
    if (shape == Unfinished::ClosedName) return at(j + 1, u'(') ? -1 : j + 1;
    if (!at(j + 1, u'(')) return -1;
    if (shape == Unfinished::EmptyUrl) return at(j + 2, u')') ? j + 3 : -1;
    const qsizetype k = stops.url(j + 2);
    return atEnd(k) ? k : -1;
}

}  // namespace

std::vector<Range> unfinishedLinks(QStringView s, UnfinishedLink shape) {
    std::vector<Range> out;
    // A plain search: the searched ranges are paragraphs, too short for a library search to pay.
    const char16_t* const units = s.utf16();
    const auto bracketFrom = [&](qsizetype from) {
        return qsizetype(std::find(units + from, units + s.size(), u'[') - units);
    };
    Stops stops(s);
    for (qsizetype i = bracketFrom(0); i < s.size();) {
        const qsizetype end = unfinishedEnd(s, i, shape, stops);
        if (end < 0) {
            i = bracketFrom(i + 1);
            continue;
        }
        out.push_back({i, end - i});
        i = bracketFrom(end);
    }
    return out;
}

void styleIncompleteLinks(const Ctx& ctx, const SortedRanges& codeRanges, const SortedRanges& checkboxRanges,
                          Runs& runs) {
    const Color bracket = muted(ctx);
    const Color text = ctx.config->theme.incompleteLink.withAlpha(ctx.config->link.incompleteLinkAlpha);
    // Every shape starts with a bracket, so only ranges holding one are searched.
    std::vector<Range> searched;
    for (Range s : ctx.scopedRanges ? *ctx.scopedRanges : std::vector<Range>{{0, ctx.ns.size()}}) {
        const Range r = intersection(s, {0, ctx.ns.size()});
        if (r.length > 0 && QStringView(ctx.ns).mid(r.location, r.length).contains(u'['))
            searched.push_back(r);
    }
    for (const Unfinished shape : kUnfinishedShapes) {
        for (const Range r : searched) {
            // Ends are those of the searched range: it is searched as a string of its own.
            const QStringView part = QStringView(ctx.ns).mid(r.location, r.length);
            for (const Range found : unfinishedLinks(part, shape)) {
                const Range hit = found.shifted(r.location);
                if (codeRanges.meets(hit) || checkboxRanges.meets(hit)) continue;
                const QString matched = part.mid(found.location, found.length).toString();
                QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, matched);
                qsizetype runStart = 0;
                int runClass = -1;
                qsizetype at = 0;
                while (at < matched.size()) {
                    qsizetype next = graphemes.toNextBoundary();
                    if (next < 0) next = matched.size();
                    const QChar c = matched[at];
                    const int cls = (c == u'[' || c == u']' || c == u'(' || c == u')') ? 1 : 0;
                    if (cls != runClass) {
                        if (runClass >= 0) {
                            add(runs, {hit.location + runStart, at - runStart},
                                foreground(runClass ? bracket : text));
                        }
                        runClass = cls;
                        runStart = at;
                    }
                    at = next;
                }
                if (runClass >= 0)
                    add(runs, {hit.location + runStart, at - runStart},
                        foreground(runClass ? bracket : text));
            }
        }
    }
}

// ---- Dispatch ----

void styleBlock(const BlockNode& node, const FontSpec& font, const Ctx& ctx, Runs& runs) {
    using Kind = BlockNode::Kind;
    switch (node.kind) {
        case Kind::Paragraph:
            styleInlines(node.inlines, font, ctx, runs);
            break;
        case Kind::Heading: {
            const FontSpec heading = headingFont(node.level, ctx);
            styleHeading(node, heading, ctx, runs);
            styleInlines(node.inlines, heading, ctx, runs);
            break;
        }
        case Kind::Blockquote:
            styleBlockquote(node.range, ctx, runs);
            styleInlines(node.inlines, font, ctx, runs);
            break;
        case Kind::List:
            for (const ListItem& item : node.items) {
                const auto it = ctx.orderedDisplayNumbers.find(item.marker.location);
                styleListItem(
                    item, it != ctx.orderedDisplayNumbers.end() ? std::optional(it->second) : std::nullopt,
                    ctx, runs);
                styleInlines(item.inlines, font, ctx, runs);
            }
            break;
        case Kind::CodeBlock:
            styleCodeBlock(node.range, ctx, runs);
            break;
        case Kind::ThematicBreak:
            styleThematicBreak(node.range, ctx, runs);
            break;
        case Kind::Ext:
            styleExtensionBlock(*node.extension, ctx, runs);
            styleInlines(node.extension->inlines, font, ctx, runs);
            break;
        case Kind::BlockLatex:
        case Kind::Table:
        case Kind::Blank:
            break;
    }
}

void stylePass(const std::vector<BlockNode>& blocks, const Ctx& ctx, Runs& runs) {
    for (const BlockNode& block : blocks) {
        if (ctx.meetsScope(block.range)) styleBlock(block, ctx.baseFont, ctx, runs);
    }
    hideInactiveMarkers(blocks, ctx, runs);
    const SortedRanges code(codeRanges(blocks));
    const SortedRanges boxes(taskCheckboxRanges(blocks));
    const SortedRanges links(linkRanges(blocks));
    const std::vector<Range> searched =
        ctx.scopedRanges ? *ctx.scopedRanges : std::vector<Range>{{0, ctx.ns.size()}};
    for (Range s : searched) {
        for (const DetectedLink& match : detectLinks(ctx.ns, s)) addDetectedLink(match, code, links, runs);
    }
    styleIncompleteLinks(ctx, code, boxes, runs);
}

}  // namespace tessaline::MarkdownASTStyler
