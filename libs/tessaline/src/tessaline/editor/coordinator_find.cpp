// Find and replace for the host's find bar: literal matches that ignore case and accents, painted into the
// attribute store (no edit), and replacements as undoable edits.
#include "tessaline/editor/native_text_view_coordinator.hpp"
#include "tessaline/render/markdown_ast_styler.hpp"

#include <unicode/ucol.h>
#include <unicode/usearch.h>

#include <memory>

namespace tessaline {

namespace {

const QString kQuery = QStringLiteral("query");
const QString kReplacement = QStringLiteral("replacement");
const QString kCurrentIndex = QStringLiteral("currentIndex");

std::optional<QString> stringValue(const QVariantMap& info, const QString& key) {
    const auto it = info.find(key);
    if (it == info.end() || it->typeId() != QMetaType::QString) return std::nullopt;
    return it->toString();
}

std::optional<qsizetype> intValue(const QVariantMap& info, const QString& key) {
    const auto it = info.find(key);
    if (it == info.end() || (it->typeId() != QMetaType::Int && it->typeId() != QMetaType::LongLong))
        return std::nullopt;
    return it->toLongLong();
}

}  // namespace

std::vector<Range> NativeTextViewCoordinator::findMatches(const QString& query, const QString& text) {
    std::vector<Range> matches;
    if (query.isEmpty() || text.isEmpty()) return matches;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UStringSearch, decltype(&usearch_close)> search(
        usearch_open(reinterpret_cast<const UChar*>(query.utf16()), static_cast<int32_t>(query.size()),
                     reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), "",
                     nullptr, &status),
        &usearch_close);
    if (U_FAILURE(status)) return matches;
    // Primary strength: letters compare without case and without accents.
    ucol_setStrength(usearch_getCollator(search.get()), UCOL_PRIMARY);
    usearch_reset(search.get());
    for (int32_t at = usearch_first(search.get(), &status); U_SUCCESS(status) && at != USEARCH_DONE;
         at = usearch_next(search.get(), &status)) {
        matches.push_back({at, usearch_getMatchedLength(search.get())});
    }
    return matches;
}

void NativeTextViewCoordinator::showFindMatches(const std::vector<Range>& matches, qsizetype currentIndex) {
    clearFindHighlights();
    const auto& theme = configuration_.markdown.theme;
    const Color other =
        theme.findMatchHighlight.withAlpha(configuration_.markdown.markers.findMatchHighlightAlpha);
    std::vector<Range> painted;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const Range r = matches[i];
        if (r.location < 0 || r.end() > buffer_.length()) continue;
        const bool current = static_cast<qsizetype>(i) == currentIndex;
        buffer_.attributes().addAttributes(
            {{AttributeKey::BackgroundColor, current ? theme.findCurrentMatchHighlight : other},
             {AttributeKey::FindHighlight, true}},
            r);
        painted.push_back(r);
    }
    if (!painted.empty()) view_->restyled(painted);
    if (currentIndex >= 0 && currentIndex < static_cast<qsizetype>(matches.size()) &&
        matches[currentIndex].end() <= buffer_.length() &&
        !view_->scrollFindMatchIntoView(matches[currentIndex]))
        view_->scrollRangeToVisible(matches[currentIndex]);
}

void NativeTextViewCoordinator::clearFindHighlightsKeepingScroll() {
    const auto anchor = view_->scrollAnchor();
    clearFindHighlights();
    if (anchor) view_->restoreScrollAnchor(*anchor);
}

void NativeTextViewCoordinator::clearFindHighlights() {
    AttributeStore& store = buffer_.attributes();
    if (store.length() == 0) return;
    std::vector<AttributeRun> painted;
    store.forEachRun({0, store.length()}, [&](Range r, std::uint32_t, const TextAttributes& a) {
        if (a.count(AttributeKey::FindHighlight)) painted.push_back({r, a});
    });
    if (painted.empty()) return;
    std::vector<Range> paragraphs;
    for (AttributeRun& run : painted) {
        run.attributes.erase(AttributeKey::FindHighlight);
        run.attributes.erase(AttributeKey::BackgroundColor);
        store.setAttributes(run.range, run.attributes);
        paragraphs.push_back(MarkdownASTStyler::paragraphRange(text(), run.range));
    }
    restyle(paragraphs);
}

void NativeTextViewCoordinator::handleFindQuery(const QVariantMap& info) {
    const auto query = stringValue(info, kQuery);
    if (!query || !view_->isInWindow()) return;
    const qsizetype requested = intValue(info, kCurrentIndex).value_or(0);
    const auto matches = findMatches(*query, text());
    const qsizetype count = static_cast<qsizetype>(matches.size());
    const qsizetype index = count == 0 ? 0 : std::clamp<qsizetype>(requested, 0, count - 1);
    showFindMatches(matches, index);
    if (const auto& name = configuration_.bus.findResults)
        EditorBus::shared().post(*name, {{QStringLiteral("count"), count}});
}

void NativeTextViewCoordinator::handleFindScrollToRange(const QVariantMap& info) {
    const auto index = intValue(info, kCurrentIndex);
    const auto it = info.find(QStringLiteral("allRanges"));
    if (!index || it == info.end()) return;
    std::vector<Range> ranges;
    for (const QVariant& v : it->toList()) {
        const QVariantList pair = v.toList();
        if (pair.size() == 2) ranges.push_back({pair[0].toLongLong(), pair[1].toLongLong()});
    }
    showFindMatches(ranges, *index);
}

void NativeTextViewCoordinator::handleReplaceCurrent(const QVariantMap& info) {
    if (!buffer_.isEditable()) return;
    const auto query = stringValue(info, kQuery);
    const auto replacement = stringValue(info, kReplacement);
    if (!query || query->isEmpty() || !replacement) return;
    const qsizetype requested = intValue(info, kCurrentIndex).value_or(0);
    const auto post = [this](qsizetype count) {
        if (const auto& name = configuration_.bus.findResults)
            EditorBus::shared().post(*name, {{QStringLiteral("count"), count}});
    };
    const auto matches = findMatches(*query, text());
    if (matches.empty()) return post(0);
    const qsizetype index = std::clamp<qsizetype>(requested, 0, static_cast<qsizetype>(matches.size()) - 1);
    const Range range = matches[index];
    if (range.end() > buffer_.length()) return;
    buffer_.breakUndoCoalescing();
    buffer_.change.isProgrammaticEdit = true;
    if (buffer_.shouldChangeText(range, *replacement)) {
        buffer_.replaceCharacters(range, *replacement);
        buffer_.didChangeText();
        buffer_.setUndoActionName(QStringLiteral("Replace"));
        buffer_.breakUndoCoalescing();
        const auto again = findMatches(*query, text());
        const qsizetype count = static_cast<qsizetype>(again.size());
        showFindMatches(again, count == 0 ? 0 : std::min(index, count - 1));
        post(count);
    }
    buffer_.change.isProgrammaticEdit = false;
}

void NativeTextViewCoordinator::handleReplaceAll(const QVariantMap& info) {
    if (!buffer_.isEditable()) return;
    const auto query = stringValue(info, kQuery);
    const auto replacement = stringValue(info, kReplacement);
    if (!query || query->isEmpty() || !replacement) return;
    const auto post = [this](qsizetype count) {
        if (const auto& name = configuration_.bus.findResults)
            EditorBus::shared().post(*name, {{QStringLiteral("count"), count}});
    };
    const auto matches = findMatches(*query, text());
    if (matches.empty()) return post(0);
    buffer_.breakUndoCoalescing();
    buffer_.change.isProgrammaticEdit = true;
    if (buffer_.replaceRanges(matches, *replacement, EditOrigin::Command)) {
        buffer_.setUndoActionName(QStringLiteral("Replace All"));
        buffer_.breakUndoCoalescing();
        const auto again = findMatches(*query, text());
        showFindMatches(again, 0);
        post(static_cast<qsizetype>(again.size()));
    }
    buffer_.change.isProgrammaticEdit = false;
}

}  // namespace tessaline
