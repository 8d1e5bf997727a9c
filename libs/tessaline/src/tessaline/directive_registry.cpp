#include "tessaline/directive_registry.hpp"

#include "tessaline/text_units.hpp"

#include <algorithm>
#include <vector>

namespace tessaline {

namespace {

bool isNameStart(char16_t u) {
    return isAsciiLetter(u) || u == u'_';
}
bool isNameUnit(char16_t u) {
    return isAsciiLetter(u) || isAsciiDigit(u) || u == u'_' || u == u'-';
}

bool isAlphanumeric(char16_t u) {
    const QChar c(u);
    return c.isLetterOrNumber() || c.isMark();
}

// An odd number of backslashes right before `i` escapes the unit at `i`.
bool escapedAt(QStringView text, qsizetype i, qsizetype floor = 0) {
    qsizetype n = 0;
    while (i - n - 1 >= floor && text[i - n - 1] == u'\\') ++n;
    return n % 2 == 1;
}

// The matching closer of a bracket opened just before `start`; never past a line break or `limit`. Nested
// pairs are scanned once each and remembered in `memo`, so repeated scans of one line stay linear.
std::optional<qsizetype> scanBalanced(QStringView text, qsizetype start, qsizetype limit, char16_t open,
                                      char16_t close, QHash<qsizetype, qsizetype>* memo) {
    struct Frame {
        qsizetype start;
        bool inQuote;
    };
    std::vector<Frame> frames{{start, false}};
    qsizetype i = start;
    auto fail = [&] {
        if (memo)
            for (const Frame& f : frames) memo->insert(f.start, -1);
        return std::nullopt;
    };
    if (memo)
        if (auto known = memo->constFind(start); known != memo->constEnd())
            return *known < 0 ? std::nullopt : std::optional<qsizetype>(*known);
    while (i < limit) {
        const char16_t u = text[i].unicode();
        if (u == u'\n' || u == u'\r') return fail();
        if (escapedAt(text, i)) {
            ++i;
            continue;
        }
        Frame& top = frames.back();
        if (u == u'"') {
            top.inQuote = !top.inQuote;
            ++i;
            continue;
        }
        if (top.inQuote) {
            ++i;
            continue;
        }
        if (u == open) {
            if (memo)
                if (auto known = memo->constFind(i + 1); known != memo->constEnd()) {
                    if (*known < 0) return fail();
                    i = *known + 1;
                    continue;
                }
            frames.push_back({i + 1, false});
            ++i;
            continue;
        }
        if (u == close) {
            if (memo) memo->insert(top.start, i);
            frames.pop_back();
            if (frames.empty()) return i;
        }
        ++i;
    }
    return fail();
}

}  // namespace

DirectiveRegistry::DirectiveRegistry(const std::vector<DirectivePtr>& directives,
                                     const DirectiveRegistrySettings& settings) {
    if (directives.empty()) return;
    const char16_t defaultUnit = settings.defaultMarker.size() == 1 ? settings.defaultMarker[0].unicode() : 0;
    QStringList descriptors;
    for (const auto& d : directives) {
        descriptors << descriptor(*d, settings.defaultMarker);
        const DirectiveSyntax syntax = d->syntax();
        if (syntax.name.isEmpty()) continue;
        char16_t unit = defaultUnit;
        if (syntax.marker) {
            if (syntax.marker->size() != 1) continue;
            unit = (*syntax.marker)[0].unicode();
        }
        if (unit == 0) continue;
        Names& names = byMarker[unit];
        if (names.contains(syntax.name)) continue;
        names.insert(syntax.name, Entry{d->id(), syntax.name, unit, syntax.form, syntax.parsesBody});
    }
    fingerprint = descriptors.join(u'|');
}

const DirectiveRegistry& DirectiveRegistry::empty() {
    static const DirectiveRegistry value;
    return value;
}

QString DirectiveRegistry::descriptor(const MarkdownDirective& directive, const QString& defaultMarker) {
    const DirectiveSyntax syntax = directive.syntax();
    return QStringList{fingerprintItem(directive.id()), fingerprintItem(syntax.name),
                       fingerprintItem(syntax.marker.value_or(defaultMarker)), rawValue(syntax.form),
                       syntax.parsesBody ? QStringLiteral("true") : QStringLiteral("false")}
        .join(u',');
}

std::optional<DirectiveMatch> DirectiveRegistry::match(QStringView text, qsizetype a, qsizetype limit,
                                                       BracketScanMemo* memo) const {
    if (byMarker.isEmpty() || a < 0 || a >= limit || limit > text.size()) return std::nullopt;
    const char16_t c = text[a].unicode();
    auto names = byMarker.constFind(c);
    if (names == byMarker.constEnd() || names->isEmpty()) return std::nullopt;
    if (a > 0) {
        const char16_t p = text[a - 1].unicode();
        if (p == c) return std::nullopt;
        if (!QChar::isSurrogate(p) && isAlphanumeric(p)) return std::nullopt;
        if (escapedAt(text, a)) return std::nullopt;
    }
    const qsizetype nameStart = a + 1;
    if (nameStart >= limit || !isNameStart(text[nameStart].unicode())) return std::nullopt;
    qsizetype e = nameStart + 1;
    while (e < limit) {
        const char16_t u = text[e].unicode();
        if (isNameUnit(u))
            ++e;
        else if (u == u'.' && e + 1 < limit && isNameStart(text[e + 1].unicode()))
            e += 2;
        else
            break;
    }
    const Range nameRange{nameStart, e - nameStart};
    auto entry = names->constFind(text.mid(nameStart, e - nameStart).toString());
    if (entry == names->constEnd()) return std::nullopt;

    qsizetype pos = e;
    std::optional<Range> args;
    if (pos < limit && text[pos] == u'(') {
        const qsizetype start = pos + 1;
        if (start >= limit) return std::nullopt;
        auto close = scanBalanced(text, start, limit, u'(', u')', memo ? &memo->parens : nullptr);
        if (!close) return std::nullopt;
        args = Range{start, *close - start};
        pos = *close + 1;
    }
    std::optional<Range> body;
    if (pos < limit && text[pos] == u'{') {
        const qsizetype start = pos + 1;
        if (start >= limit) return std::nullopt;
        auto close = scanBalanced(text, start, limit, u'{', u'}', memo ? &memo->braces : nullptr);
        if (!close) return std::nullopt;
        body = Range{start, *close - start};
        pos = *close + 1;
    }
    if (entry->form == DirectiveForm::Container && !body) return std::nullopt;
    if (entry->form == DirectiveForm::SelfContained && body) return std::nullopt;

    DirectiveMatch m;
    m.nodeID = QLatin1String("directive.") + entry->id;
    m.range = {a, pos - a};
    m.nameRange = nameRange;
    m.argumentsRange = args;
    m.bodyRange = body;
    if (body) {
        m.markers = {{a, body->location - a}, {body->end(), 1}};
        m.contentRange = *body;
        m.parsesContent = entry->parsesBody;
    } else {
        m.contentRange = m.range;
        m.parsesContent = false;
    }
    return m;
}

std::optional<Range> DirectiveRegistry::argumentsRange(Range directiveRange, QStringView text) {
    const qsizetype end = std::min(text.size(), directiveRange.end());
    qsizetype i = directiveRange.location + 1;
    while (i < end && (isNameUnit(text[i].unicode()) || text[i] == u'.')) ++i;
    if (i >= end) return std::nullopt;
    if (text[i] != u'(' || i + 1 >= end) return std::nullopt;
    auto close = scanBalanced(text, i + 1, end, u'(', u')', nullptr);
    if (!close) return std::nullopt;
    return Range{i + 1, *close - i - 1};
}

QHash<QString, DirectivePtr> directivesByID(const std::vector<DirectivePtr>& directives) {
    QHash<QString, DirectivePtr> out;
    for (const auto& d : directives) out.insert(d->id(), d);
    return out;
}

// ---- Completion ----

namespace {

using Names = DirectiveRegistry::Names;

std::optional<qsizetype> markerLocation(qsizetype caret, QStringView text,
                                        const QHash<char16_t, Names>& markers) {
    const qsizetype floor = std::max<qsizetype>(caret - 256, 0);
    for (qsizetype i = caret - 1; i >= floor; --i) {
        const char16_t u = text[i].unicode();
        if (u == u'\n' || u == u'\r' || u == u'{') return std::nullopt;
        if (!markers.contains(u)) continue;
        if (escapedAt(text, i)) continue;
        if (i == 0) return i;
        const char16_t p = text[i - 1].unicode();
        if (p == u) continue;
        if (QChar::isSurrogate(p)) return i;
        if (isAlphanumeric(p)) continue;
        return i;
    }
    return std::nullopt;
}

const MarkdownDirective* firstWithID(const std::vector<DirectivePtr>& directives, const QString& id) {
    for (const auto& d : directives)
        if (d->id() == id) return d.get();
    return nullptr;
}

std::vector<DirectiveCompletionItem> nameCandidates(const QString& prefix, const Names& entries,
                                                    const std::vector<DirectivePtr>& directives,
                                                    const QString& marker, bool hasTrailingSyntax) {
    const QString p = prefix.toLower();
    struct Candidate {
        const MarkdownDirective* directive;
        DirectiveSyntax syntax;
        bool byName;
    };
    std::vector<Candidate> kept;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const MarkdownDirective* d = firstWithID(directives, it->id);
        if (!d) continue;
        DirectiveSyntax syntax = d->syntax();
        const bool byName = syntax.name.toLower().startsWith(p);
        bool byKeyword = false;
        if (!byName)
            for (const QString& k : d->completion().keywords)
                if (k.toLower().startsWith(p)) byKeyword = true;
        if (byName || byKeyword) kept.push_back({d, std::move(syntax), byName});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) {
        if (a.byName != b.byName) return a.byName;
        return a.syntax.name < b.syntax.name;
    });
    std::vector<DirectiveCompletionItem> out;
    for (const Candidate& c : kept) {
        const DirectiveCompletion completion = c.directive->completion();
        DirectiveCompletionItem item{completion.title, completion.subtitle,  std::nullopt, {},
                                     std::nullopt,     completion.symbolName};
        if (hasTrailingSyntax) {
            item.insertion = marker + c.syntax.name;
        } else {
            const qsizetype bar = completion.snippet.indexOf(u'|');
            item.insertion = QString(completion.snippet).remove(u'|');
            if (bar >= 0) item.caretOffset = bar;
        }
        out.push_back(std::move(item));
    }
    return out;
}

qsizetype argumentEnd(QStringView text, qsizetype from) {
    int depth = 0;
    bool inQuote = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'\n' || u == u'\r') return i;
        if (u == u'"' && !escapedAt(text, i)) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote) continue;
        if (escapedAt(text, i)) continue;
        if (u == u'(')
            ++depth;
        else if (u == u')') {
            if (depth == 0) return i;
            --depth;
        } else if (u == u',' && depth == 0)
            return i;
    }
    return text.size();
}

std::optional<DirectiveCompletionContext> argumentCompletion(QStringView text, qsizetype caret,
                                                             qsizetype open, const QString& marker,
                                                             const MarkdownDirective& directive) {
    qsizetype index = 0, argStart = open + 1;
    int depth = 0;
    bool inQuote = false;
    for (qsizetype i = open + 1; i < caret; ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'\n' || u == u'\r') return std::nullopt;
        if (u == u'"' && !escapedAt(text, i)) {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote) continue;
        if (escapedAt(text, i)) continue;
        if (u == u')') {
            if (depth == 0) return std::nullopt;
            --depth;
        } else if (u == u'(')
            ++depth;
        else if (u == u',' && depth == 0) {
            ++index;
            argStart = i + 1;
        }
    }
    std::optional<QString> label;
    qsizetype valueScan = argStart;
    bool q = false;
    for (qsizetype i = argStart; i < caret; ++i) {
        if (text[i] == u'"')
            q = !q;
        else if (!q && text[i] == u':') {
            label = trimmedHorizontal(text.mid(argStart, i - argStart)).toString();
            valueScan = i + 1;
            break;
        }
    }
    qsizetype valueStart = valueScan;
    while (valueStart < caret && (text[valueStart] == u' ' || text[valueStart] == u'\t')) ++valueStart;
    qsizetype replacementEnd = std::max(argumentEnd(text, valueStart), caret);
    if (valueStart < text.size() && text[valueStart] == u'"' && !escapedAt(text, valueStart)) {
        ++valueStart;
        if (valueStart < replacementEnd && text[replacementEnd - 1] == u'"' &&
            !escapedAt(text, replacementEnd - 1))
            --replacementEnd;
    }
    const QString prefix =
        caret > valueStart ? text.mid(valueStart, caret - valueStart).toString() : QString();
    const DirectiveSyntax syntax = directive.syntax();
    const DirectiveParameter* parameter = nullptr;
    if (label) {
        for (const auto& p : syntax.parameters)
            if (p.label && *p.label == *label) {
                parameter = &p;
                break;
            }
    } else {
        qsizetype n = 0;
        for (const auto& p : syntax.parameters) {
            if (p.label) continue;
            if (n++ == index) {
                parameter = &p;
                break;
            }
        }
    }
    if (!parameter) return std::nullopt;
    auto candidates = directive.valueCompletions(*parameter, prefix);
    if (candidates.empty()) return std::nullopt;
    return DirectiveCompletionContext{{DirectiveCompletionKind::Tag::Argument, label, index},
                                      marker,
                                      prefix,
                                      {valueStart, std::max<qsizetype>(replacementEnd - valueStart, 0)},
                                      directive.id(),
                                      std::move(candidates)};
}

}  // namespace

std::optional<DirectiveCompletionContext> directiveCompletionContext(
    QStringView text, qsizetype caret, const QHash<char16_t, Names>& markers,
    const std::vector<DirectivePtr>& directives) {
    if (markers.isEmpty() || caret < 0 || caret > text.size()) return std::nullopt;
    const auto m = markerLocation(caret, text, markers);
    if (!m) return std::nullopt;
    const char16_t u = text[*m].unicode();
    const Names& entries = *markers.constFind(u);
    const QString marker(QChar{u});
    qsizetype e = *m + 1;
    while (e < caret) {
        const char16_t x = text[e].unicode();
        if (isAsciiLetter(x) || isAsciiDigit(x) || x == u'.' || x == u'_' || x == u'-')
            ++e;
        else
            break;
    }
    const QString typed = text.mid(*m + 1, e - *m - 1).toString();
    if (e < caret) {
        if (text[e] != u'(') return std::nullopt;
        auto entry = entries.constFind(typed);
        if (entry == entries.constEnd()) return std::nullopt;
        const MarkdownDirective* d = firstWithID(directives, entry->id);
        if (!d) return std::nullopt;
        return argumentCompletion(text, caret, e, marker, *d);
    }
    if (typed.isEmpty()) return std::nullopt;
    qsizetype w = caret;
    while (w < text.size()) {
        const char16_t x = text[w].unicode();
        if (isNameUnit(x))
            ++w;
        else if (x == u'.' && w + 1 < text.size() && isNameStart(text[w + 1].unicode()))
            w += 2;
        else
            break;
    }
    if (w == caret) {
        auto entry = entries.constFind(typed);
        if (entry != entries.constEnd()) {
            if (const MarkdownDirective* d = firstWithID(directives, entry->id)) {
                const DirectiveSyntax s = d->syntax();
                const bool anyRequired = std::any_of(s.parameters.begin(), s.parameters.end(),
                                                     [](const auto& p) { return p.isRequired; });
                if (s.form != DirectiveForm::Container && !anyRequired) return std::nullopt;
            }
        }
    }
    const bool trailing = w < text.size() && (text[w] == u'(' || text[w] == u'{');
    auto candidates = nameCandidates(typed, entries, directives, marker, trailing);
    if (candidates.empty()) return std::nullopt;
    return DirectiveCompletionContext{{DirectiveCompletionKind::Tag::Name, std::nullopt, 0},
                                      marker,
                                      typed,
                                      {*m, w - *m},
                                      std::nullopt,
                                      std::move(candidates)};
}

}  // namespace tessaline
