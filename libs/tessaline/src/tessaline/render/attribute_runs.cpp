#include "tessaline/render/attribute_runs.hpp"

#include "tessaline/node_arena.hpp"

#include <QHash>

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

namespace tessaline {

QString attributeKeyName(AttributeKey key) {
    switch (key) {
        case AttributeKey::ForegroundColor:
            return QStringLiteral("ForegroundColor");
        case AttributeKey::BackgroundColor:
            return QStringLiteral("BackgroundColor");
        case AttributeKey::StrikethroughStyle:
            return QStringLiteral("StrikethroughStyle");
        case AttributeKey::StrikethroughColor:
            return QStringLiteral("StrikethroughColor");
        case AttributeKey::MarkdownBlockBackground:
            return QStringLiteral("MarkdownBlockBackground");
        case AttributeKey::Font:
            return QStringLiteral("Font");
        case AttributeKey::Link:
            return QStringLiteral("Link");
        case AttributeKey::TaskCheckbox:
            return QStringLiteral("TaskCheckbox");
        case AttributeKey::WikiLinkID:
            return QStringLiteral("NodeLinkID");
        case AttributeKey::FindHighlight:
            return QStringLiteral("FindHighlight");
        case AttributeKey::Kern:
            return QStringLiteral("Kern");
        case AttributeKey::UnderlineStyle:
            return QStringLiteral("UnderlineStyle");
        case AttributeKey::SpellingState:
            return QStringLiteral("SpellingState");
        case AttributeKey::Paragraph:
            return QStringLiteral("ParagraphStyle");
        case AttributeKey::LatexRenderedImage:
            return QStringLiteral("LatexRenderedImage");
        case AttributeKey::LatexImageBounds:
            return QStringLiteral("LatexImageBounds");
        case AttributeKey::LatexIsBlock:
            return QStringLiteral("LatexIsBlock");
        case AttributeKey::LatexBlockOffsetY:
            return QStringLiteral("LatexBlockOffsetY");
        case AttributeKey::ThematicBreak:
            return QStringLiteral("ThematicBreak");
        case AttributeKey::ThematicBreakMark:
            return QStringLiteral("ThematicBreakMark");
        case AttributeKey::ThematicBreakMarkScale:
            return QStringLiteral("ThematicBreakMarkScale");
        case AttributeKey::BlockquoteLevel:
            return QStringLiteral("BlockquoteLevel");
        case AttributeKey::BulletListMarker:
            return QStringLiteral("BulletListMarker");
        case AttributeKey::BulletListGlyph:
            return QStringLiteral("BulletListGlyph");
        case AttributeKey::OrderedListMarker:
            return QStringLiteral("OrderedListMarker");
        case AttributeKey::HeadingMarginMarker:
            return QStringLiteral("HeadingMarginMarker");
        case AttributeKey::HeadingMarginMarkerFont:
            return QStringLiteral("HeadingMarginMarkerFont");
        case AttributeKey::ScrollableBlockNaturalWidth:
            return QStringLiteral("ScrollableBlockNaturalWidth");
        case AttributeKey::ScrollableBlockSourceID:
            return QStringLiteral("ScrollableBlockSourceID");
        case AttributeKey::ScrollableBlockTotalHeight:
            return QStringLiteral("ScrollableBlockTotalHeight");
        case AttributeKey::RenderedBlockRange:
            return QStringLiteral("RenderedBlockRange");
        case AttributeKey::ScrollableBlockFullRange:
            return QStringLiteral("ScrollableBlockFullRange");
    }
    return {};
}

namespace {

std::size_t combine(std::size_t seed, std::size_t v) {
    return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t hashValue(const AttributeValue& value) {
    std::size_t h = value.index();
    std::visit(
        [&h](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                          std::is_same_v<T, double>) {
                h = combine(h, std::hash<T>{}(v));
            } else if constexpr (std::is_same_v<T, QString>) {
                h = combine(h, qHash(v));
            } else if constexpr (std::is_same_v<T, Range>) {
                h = combine(combine(h, std::hash<qsizetype>{}(v.location)), std::hash<qsizetype>{}(v.length));
            } else if constexpr (std::is_same_v<T, Color>) {
                h = combine(h, static_cast<std::size_t>(v.role) << 24 | std::size_t{v.red} << 16 |
                                   std::size_t{v.green} << 8 | v.blue);
                h = combine(h, std::hash<double>{}(v.alpha));
            } else if constexpr (std::is_same_v<T, FontSpec>) {
                h = combine(combine(h, qHash(v.family)), std::hash<double>{}(v.pointSize));
                h = combine(h, std::size_t(v.weight) << 2 | std::size_t{v.bold} << 1 | std::size_t{v.italic});
            } else if constexpr (std::is_same_v<T, Picture>) {
                h = combine(h, std::hash<const void*>{}(v.get()));
            } else if constexpr (std::is_same_v<T, ImageBounds>) {
                h = combine(combine(h, std::hash<double>{}(v.width)), std::hash<double>{}(v.height));
            } else {
                static_assert(std::is_same_v<T, ParagraphStyle>);
                h = combine(combine(h, std::hash<double>{}(v.minimumLineHeight)),
                            std::hash<double>{}(v.headIndent));
            }
        },
        value);
    return h;
}

// Keys whose values are the absolute range of the block that carries them.
constexpr AttributeKey kHeldRangeKeys[] = {AttributeKey::RenderedBlockRange,
                                           AttributeKey::ScrollableBlockFullRange};

std::size_t hashAttributes(const TextAttributes& attributes) {
    std::size_t h = attributes.size();
    for (const auto& [key, value] : attributes)
        h = combine(combine(h, static_cast<std::size_t>(key)), hashValue(value));
    return h;
}

qsizetype saturatingEnd(Range r) {
    return r.length > std::numeric_limits<qsizetype>::max() - r.location
               ? std::numeric_limits<qsizetype>::max()
               : r.location + r.length;
}

}  // namespace

AttributeStore::AttributeStore(qsizetype length) {
    reset(length);
}

void AttributeStore::reset(qsizetype length) {
    ++generation_;
    table_.clear();
    index_.clear();
    held_.clear();
    chunks_.clear();
    firstHeld_.clear();
    overlays_.clear();
    overlayIndex_.clear();
    overlayHoldsRange_.clear();
    mergedMemo_.clear();
    mergesMade_ = 0;
    intern({});
    ids_.assign(static_cast<std::size_t>(std::max<qsizetype>(length, 0)), 0);
}

std::uint32_t AttributeStore::intern(const TextAttributes& attributes) {
    auto& bucket = index_[hashAttributes(attributes)];
    for (std::uint32_t id : bucket) {
        if (set(id) == attributes) return id;
    }
    const auto id = static_cast<std::uint32_t>(table_.size());
    table_.push_back(attributes);
    bucket.push_back(id);
    firstHeld_.push_back(kNoHeldRange);
    for (const AttributeKey key : kHeldRangeKeys) {
        const auto found = attributes.find(key);
        if (found == attributes.end()) continue;
        const Range* r = std::get_if<Range>(&found->second);
        if (!r) continue;
        if (chunks_.empty() || chunks_.back().ranges.size() >= kHeldChunkSize) {
            chunks_.emplace_back();
            chunks_.back().low = chunks_.back().high = r->location;
        }
        HeldChunk& chunk = chunks_.back();
        const auto index = static_cast<std::uint32_t>(held_.size());
        if (firstHeld_[id] == kNoHeldRange) firstHeld_[id] = index;
        held_.push_back({id, static_cast<std::uint32_t>(chunks_.size() - 1), key, r->location - chunk.shift,
                         r->location});
        chunk.ranges.push_back(index);
        chunk.low = std::min(chunk.low, r->location);
        chunk.high = std::max(chunk.high, r->location);
    }
    return id;
}

const TextAttributes& AttributeStore::movedSet(std::uint32_t id) const {
    TextAttributes& out = table_[id];
    for (std::size_t i = firstHeld_[id]; i < held_.size() && held_[i].set == id; ++i) {
        HeldRange& h = held_[i];
        const qsizetype at = h.base + chunks_[h.chunk].shift;
        if (at == h.written) continue;
        std::get<Range>(out.find(h.key)->second).location = at;
        h.written = at;
    }
    return out;
}

std::uint32_t AttributeStore::internOverlay(const TextAttributes& attributes) {
    auto& bucket = overlayIndex_[hashAttributes(attributes)];
    for (std::uint32_t id : bucket) {
        if (overlays_[id] == attributes) return id;
    }
    const auto id = static_cast<std::uint32_t>(overlays_.size());
    overlays_.push_back(attributes);
    bucket.push_back(id);
    overlayHoldsRange_.push_back(std::any_of(std::begin(kHeldRangeKeys), std::end(kHeldRangeKeys),
                                             [&](AttributeKey key) { return attributes.count(key) > 0; }));
    return id;
}

// A merge is remembered only for an overlay that holds no block range. The set it met and the set it made
// then hold the same block ranges at the same places, which every edit moves alike, so the answer stays
// true across edits. An overlay's own range stays where it was given while the set made from it moves.
std::uint32_t AttributeStore::merged(std::uint32_t id, std::uint32_t overlay) {
    const std::uint64_t key = std::uint64_t{id} << 32 | overlay;
    const bool remembered = !overlayHoldsRange_[overlay];
    if (remembered)
        if (const auto found = mergedMemo_.find(key); found != mergedMemo_.end()) return found->second;
    ++mergesMade_;
    TextAttributes merged = set(id);
    for (const auto& [k, value] : overlays_[overlay]) merged[k] = value;
    const std::uint32_t out = intern(merged);
    if (remembered) mergedMemo_.emplace(key, out);
    return out;
}

// A moved set stays filed under the hash of what it held: interning compares whole sets, so it is never taken
// for that, and a long note has thousands of held ranges below an edit that would be filed again at every
// keystroke. The sets themselves take the moves when read.
void AttributeStore::shiftHeldRanges(qsizetype from, qsizetype delta) {
    for (HeldChunk& chunk : chunks_) {
        if (chunk.high < from) continue;
        if (chunk.low >= from) {
            chunk.shift += delta;
            chunk.low += delta;
            chunk.high += delta;
            continue;
        }
        qsizetype low = std::numeric_limits<qsizetype>::max(), high = std::numeric_limits<qsizetype>::min();
        for (const std::uint32_t index : chunk.ranges) {
            HeldRange& h = held_[index];
            qsizetype at = h.base + chunk.shift;
            if (at >= from) {
                h.base += delta;
                at += delta;
            }
            low = std::min(low, at);
            high = std::max(high, at);
        }
        chunk.low = low;
        chunk.high = high;
    }
}

void AttributeStore::replace(qsizetype start, qsizetype oldLength, qsizetype newLength) {
    const Range old = clipped({start, oldLength});
    const std::size_t s = static_cast<std::size_t>(old.location), o = static_cast<std::size_t>(old.length);
    const std::size_t n = static_cast<std::size_t>(std::max<qsizetype>(newLength, 0));
    // The new units take the attributes of the unit before them, else of the unit after the old ones.
    const std::uint32_t fill = s > 0 ? ids_[s - 1] : (s + o < ids_.size() ? ids_[s + o] : 0);
    ids_.replace(s, o, n, fill);
    if (n != o) shiftHeldRanges(old.end(), qsizetype(n) - qsizetype(o));
}

void AttributeStore::reserve(qsizetype length) {
    ids_.reserve(std::size_t(std::max<qsizetype>(length, 0)));
    node_arena::adviseAndPopulate(ids_.storage(), ids_.capacity() * sizeof(std::uint32_t));
}

void AttributeStore::append(qsizetype length) {
    if (length <= 0) return;
    ids_.append(std::size_t(length), ids_.size() > 0 ? ids_[ids_.size() - 1] : 0);
}

Range AttributeStore::clipped(Range range) const {
    const qsizetype s = std::clamp<qsizetype>(range.location, 0, length());
    const qsizetype e = std::clamp<qsizetype>(saturatingEnd(range), s, length());
    return {s, e - s};
}

void AttributeStore::setAttributes(Range range, const TextAttributes& attributes) {
    const Range r = clipped(range);
    if (r.length == 0) return;
    const std::uint32_t id = intern(attributes);
    ids_.fill(std::size_t(r.location), std::size_t(r.end()), id);
}

void AttributeStore::addAttribute(AttributeKey key, const AttributeValue& value, Range range) {
    addAttributes({{key, value}}, range);
}

void AttributeStore::addAttributes(const TextAttributes& attributes, Range range) {
    const Range r = clipped(range);
    if (r.length == 0) return;
    const std::uint32_t overlay = internOverlay(attributes);
    qsizetype i = r.location;
    while (i < r.end()) {
        const std::uint32_t old = ids_[static_cast<std::size_t>(i)];
        qsizetype j = i + 1;
        while (j < r.end() && ids_[static_cast<std::size_t>(j)] == old) ++j;
        const std::uint32_t id = merged(old, overlay);
        ids_.fill(std::size_t(i), std::size_t(j), id);
        i = j;
    }
}

const TextAttributes& AttributeStore::attributesAt(qsizetype position, Range* effective) const {
    if (position < 0 || position >= length()) {
        if (effective) *effective = {std::clamp<qsizetype>(position, 0, length()), 0};
        return table_[0];
    }
    const std::uint32_t id = ids_[static_cast<std::size_t>(position)];
    if (effective) {
        qsizetype s = position, e = position + 1;
        while (s > 0 && ids_[static_cast<std::size_t>(s - 1)] == id) --s;
        while (e < length() && ids_[static_cast<std::size_t>(e)] == id) ++e;
        *effective = {s, e - s};
    }
    return set(id);
}

std::vector<AttributeRun> AttributeStore::runs(Range range) const {
    std::vector<AttributeRun> out;
    const Range r = clipped(range);
    qsizetype i = r.location;
    while (i < r.end()) {
        const std::uint32_t id = ids_[static_cast<std::size_t>(i)];
        qsizetype j = i + 1;
        while (j < r.end() && ids_[static_cast<std::size_t>(j)] == id) ++j;
        out.push_back({{i, j - i}, set(id)});
        i = j;
    }
    return out;
}

namespace MarkdownStyler {

RunBuckets bucketRuns(const std::vector<AttributeRun>& runs, const std::vector<Range>& scopes) {
    RunBuckets out;
    out.offsets.assign(scopes.size() + 1, 0);
    std::vector<std::size_t> byStart(runs.size());
    std::iota(byStart.begin(), byStart.end(), 0);
    std::stable_sort(byStart.begin(), byStart.end(), [&](std::size_t a, std::size_t b) {
        return runs[a].range.location < runs[b].range.location;
    });
    std::vector<std::size_t> scopeOrder(scopes.size());
    std::iota(scopeOrder.begin(), scopeOrder.end(), 0);
    std::stable_sort(scopeOrder.begin(), scopeOrder.end(),
                     [&](std::size_t a, std::size_t b) { return scopes[a].location < scopes[b].location; });

    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (scope, run)
    std::vector<std::size_t> active;
    std::size_t next = 0;
    for (std::size_t s : scopeOrder) {
        const qsizetype a = scopes[s].location;
        const qsizetype b = saturatingEnd(scopes[s]);
        while (next < byStart.size() && runs[byStart[next]].range.location < b)
            active.push_back(byStart[next++]);
        std::erase_if(active, [&](std::size_t i) { return saturatingEnd(runs[i].range) <= a; });
        for (std::size_t i : active) {
            if (runs[i].range.location < b) pairs.emplace_back(s, i);
        }
    }
    for (const auto& p : pairs) ++out.offsets[p.first + 1];
    for (std::size_t s = 0; s < scopes.size(); ++s) out.offsets[s + 1] += out.offsets[s];
    out.indices.resize(pairs.size());
    std::vector<std::size_t> fill(out.offsets.begin(), out.offsets.end() - 1);
    for (const auto& p : pairs) out.indices[fill[p.first]++] = p.second;
    for (std::size_t s = 0; s < scopes.size(); ++s) {
        std::sort(out.indices.begin() + static_cast<std::ptrdiff_t>(out.offsets[s]),
                  out.indices.begin() + static_cast<std::ptrdiff_t>(out.offsets[s + 1]));
    }
    return out;
}

void applyRuns(const std::vector<AttributeRun>& runs, const std::vector<Range>& scopes,
               const TextAttributes& baseAttributes, AttributeStore* store, std::size_t bucketThreshold) {
    if (!store) return;
    const bool bucketed = scopes.size() >= bucketThreshold;
    RunBuckets buckets;
    if (bucketed) buckets = bucketRuns(runs, scopes);
    for (std::size_t s = 0; s < scopes.size(); ++s) {
        const Range scope = scopes[s];
        store->setAttributes(scope, baseAttributes);
        auto applyOne = [&](std::size_t i) {
            const Range hit = intersection(runs[i].range, scope);
            if (hit.length > 0) store->addAttributes(runs[i].attributes, hit);
        };
        if (bucketed) {
            for (std::size_t k = buckets.offsets[s]; k < buckets.offsets[s + 1]; ++k)
                applyOne(buckets.indices[k]);
        } else {
            for (std::size_t i = 0; i < runs.size(); ++i) applyOne(i);
        }
    }
}

namespace {

// Calls `segment(range, attributes)` for each of flattenRuns' segments, in order. `attributes` lives until the
// next call: the segment being built and the one held for merging swap sets, so their nodes are reused from one
// segment to the next.
template <typename Segment>
void forEachFlattenedSegment(const std::vector<AttributeRun>& runs, const TextAttributes& baseAttributes,
                             qsizetype textLength, Segment&& segment) {
    struct Event {
        qsizetype position;
        bool start;
        std::size_t run;
    };
    std::vector<Event> events;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Range r = runs[i].range;
        if (r.location < 0 || r.location == kNotFound || r.length < 1 || r.length > textLength - r.location)
            continue;
        events.push_back({r.location, true, i});
        events.push_back({r.end(), false, i});
    }
    if (events.empty()) return;
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.position != b.position) return a.position < b.position;
        if (a.start != b.start) return !a.start;
        return a.run < b.run;
    });
    std::vector<std::size_t> active;
    TextAttributes held, building;
    std::optional<Range> heldRange;
    qsizetype p = events.front().position;
    std::size_t e = 0;
    while (e < events.size()) {
        const qsizetype q = events[e].position;
        if (p < q && !active.empty()) {
            building = baseAttributes;
            for (std::size_t i : active) {
                for (const auto& [key, value] : runs[i].attributes) building[key] = value;
            }
            if (heldRange && heldRange->end() == p && held == building) {
                heldRange->length += q - p;
            } else {
                if (heldRange) segment(*heldRange, std::as_const(held));
                heldRange = Range{p, q - p};
                std::swap(held, building);
            }
        }
        for (; e < events.size() && events[e].position == q; ++e) {
            if (events[e].start) {
                active.insert(std::upper_bound(active.begin(), active.end(), events[e].run), events[e].run);
            } else if (auto it = std::find(active.begin(), active.end(), events[e].run); it != active.end()) {
                active.erase(it);
            }
        }
        p = q;
    }
    if (heldRange) segment(*heldRange, std::as_const(held));
}

}  // namespace

std::vector<AttributeRun> flattenRuns(const std::vector<AttributeRun>& runs,
                                      const TextAttributes& baseAttributes, qsizetype textLength) {
    std::vector<AttributeRun> out;
    forEachFlattenedSegment(runs, baseAttributes, textLength,
                            [&](Range r, const TextAttributes& attributes) { out.push_back({r, attributes}); });
    return out;
}

void setFlattenedRuns(const std::vector<AttributeRun>& runs, const TextAttributes& baseAttributes,
                      AttributeStore* store) {
    if (!store) return;
    forEachFlattenedSegment(runs, baseAttributes, store->length(),
                            [&](Range r, const TextAttributes& attributes) { store->setAttributes(r, attributes); });
}

}  // namespace MarkdownStyler

}  // namespace tessaline
