// Attribute runs and the store they are written to: the styled look of the source text, kept beside it as
// runs of interned attribute sets, so restyling never edits the text.
#pragma once

#include "tessaline/attributes.hpp"
#include "tessaline/gap_vector.hpp"

#include <QString>

#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

namespace tessaline {

// The exact name of each attribute key, as written to and read from attributed text.
QString attributeKeyName(AttributeKey key);

struct AttributeRun {
    Range range;
    TextAttributes attributes;
    friend bool operator==(const AttributeRun&, const AttributeRun&) = default;
};

// The styled look of a text of fixed length: each UTF-16 unit points at one interned attribute set.
class AttributeStore {
  public:
    explicit AttributeStore(qsizetype length = 0);

    qsizetype length() const { return static_cast<qsizetype>(ids_.size()); }
    // Starts over for a text of `length` units, all with no attributes.
    void reset(qsizetype length);
    // The text was edited at `start`: `oldLength` units became `newLength`; new units take the attributes of
    // the unit before them (of the unit after at the text's start) until the next restyle. Block ranges held
    // as values that start at or after the old units move with the text.
    void replace(qsizetype start, qsizetype oldLength, qsizetype newLength);
    // `length` units after the last one, with its attributes, at the cost of the units added.
    void append(qsizetype length);
    // Room for `length` units in all; a long one's memory is filled a large page at a time.
    void reserve(qsizetype length);
    // Replaces every attribute of the range (clipped to the text) by `attributes`.
    void setAttributes(Range range, const TextAttributes& attributes);
    // Sets one key over the range (clipped), keeping the other keys.
    void addAttribute(AttributeKey key, const AttributeValue& value, Range range);
    // Sets each key of `attributes` over the range, keeping the other keys.
    void addAttributes(const TextAttributes& attributes, Range range);
    // The attributes at one unit; `effective`, when given, gets the longest range around it with the same
    // set.
    const TextAttributes& attributesAt(qsizetype position, Range* effective = nullptr) const;
    // The runs of equal attributes over the range, in order.
    std::vector<AttributeRun> runs(Range range) const;
    std::size_t internedCount() const { return table_.size(); }
    // The sets addAttributes made by laying keys over a set, rather than took from its memo, since the
    // last reset.
    std::size_t mergesMade() const { return mergesMade_; }
    // Calls `visit(range, id, attributes)` for each run of equal attributes over the range; an id names one
    // interned set until the next reset (see generation()).
    template <typename Visit>
    void forEachRun(Range range, Visit&& visit) const {
        const Range r = clipped(range);
        qsizetype i = r.location;
        while (i < r.end()) {
            const std::uint32_t id = ids_[static_cast<std::size_t>(i)];
            qsizetype j = i + 1;
            while (j < r.end() && ids_[static_cast<std::size_t>(j)] == id) ++j;
            visit(Range{i, j - i}, id, set(id));
            i = j;
        }
    }
    std::uint64_t generation() const { return generation_; }

  private:
    // A block range held by one set under one key: it starts at `base` plus its chunk's shift.
    struct HeldRange {
        std::uint32_t set;
        std::uint32_t chunk;
        AttributeKey key;
        qsizetype base;
        qsizetype written;  // where the set says it starts
    };
    // Held ranges interned one after another, so mostly close together in the text. An edit shifts a
    // chunk whose ranges all start at or after it as a whole and looks into one only when the edit falls
    // among its ranges; `low` and `high` bound where they start.
    struct HeldChunk {
        std::vector<std::uint32_t> ranges;
        qsizetype shift = 0, low = 0, high = 0;
    };
    static constexpr std::uint32_t kNoHeldRange = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t kHeldChunkSize = 128;

    // The set `id`, its held ranges brought to where the edits since it was read moved them.
    const TextAttributes& set(std::uint32_t id) const {
        return firstHeld_[id] == kNoHeldRange ? table_[id] : movedSet(id);
    }
    const TextAttributes& movedSet(std::uint32_t id) const;
    std::uint32_t intern(const TextAttributes& attributes);
    std::uint32_t internOverlay(const TextAttributes& attributes);
    // The set `id` with each key of overlay `overlay` set over it.
    std::uint32_t merged(std::uint32_t id, std::uint32_t overlay);
    Range clipped(Range range) const;
    void shiftHeldRanges(qsizetype from, qsizetype delta);

    std::uint64_t generation_ = 0;
    GapVector<std::uint32_t> ids_;
    mutable std::vector<TextAttributes> table_;  // held ranges written on reading (see set())
    std::unordered_map<std::size_t, std::vector<std::uint32_t>> index_;  // by hash
    mutable std::vector<HeldRange> held_;
    std::vector<HeldChunk> chunks_;
    std::vector<std::uint32_t> firstHeld_;  // per set: its first held range (the others follow), or none
    // What addAttributes laid over a set, interned apart, and the set each overlay made of each set it met:
    // restyling lays the same few overlays over the same few sets again and again. The memo holds until
    // the next reset, across edits (see merged()): a long note's styling fills it with hundreds of
    // thousands of entries, which a clear at a keystroke would free and sweep.
    std::vector<TextAttributes> overlays_;
    std::unordered_map<std::size_t, std::vector<std::uint32_t>> overlayIndex_;  // by hash
    std::vector<bool> overlayHoldsRange_;                                       // per overlay
    std::unordered_map<std::uint64_t, std::uint32_t> mergedMemo_;               // (set, overlay) -> set
    std::size_t mergesMade_ = 0;
};

namespace MarkdownStyler {

struct RunBuckets {
    std::vector<std::size_t> offsets;  // scope s's runs are indices[offsets[s], offsets[s + 1])
    std::vector<std::size_t> indices;
};

// Restyles each scope range: base attributes, then every run over its part inside the scope, in list order.
// From `bucketThreshold` scopes on, the runs meeting each scope are found by an interval sweep.
void applyRuns(const std::vector<AttributeRun>& runs, const std::vector<Range>& scopes,
               const TextAttributes& baseAttributes, AttributeStore* store, std::size_t bucketThreshold = 32);
RunBuckets bucketRuns(const std::vector<AttributeRun>& runs, const std::vector<Range>& scopes);
// Non-overlapping segments of the runs merged over the base attributes, equal neighbours joined; units no run
// covers get no segment.
std::vector<AttributeRun> flattenRuns(const std::vector<AttributeRun>& runs,
                                      const TextAttributes& baseAttributes, qsizetype textLength);
// Sets flattenRuns' segments over a store of the text's length, in order, without making the list.
void setFlattenedRuns(const std::vector<AttributeRun>& runs, const TextAttributes& baseAttributes,
                      AttributeStore* store);

}  // namespace MarkdownStyler

}  // namespace tessaline
