#include "tessaline/render/attribute_runs.hpp"

#include <gtest/gtest.h>

#include <random>

namespace tessaline {
namespace {

using MarkdownStyler::applyRuns;
using MarkdownStyler::bucketRuns;
using MarkdownStyler::flattenRuns;
using MarkdownStyler::setFlattenedRuns;

AttributeRun run(qsizetype location, qsizetype length, AttributeKey key, AttributeValue value) {
    return {{location, length}, {{key, std::move(value)}}};
}

const TextAttributes kBase{{AttributeKey::Font, FontSpec{QStringLiteral("Sans"), 13}}};

// Every unit's attributes when the runs are resolved one unit at a time, the later run winning.
std::vector<TextAttributes> perUnit(const std::vector<AttributeRun>& runs, const std::vector<Range>& scopes,
                                    qsizetype length, const TextAttributes& base) {
    std::vector<TextAttributes> out(static_cast<std::size_t>(length));
    for (Range scope : scopes) {
        for (qsizetype i = scope.location; i < scope.end() && i < length; ++i) {
            TextAttributes a = base;
            for (const auto& r : runs) {
                if (r.range.contains(i)) {
                    for (const auto& [k, v] : r.attributes) a[k] = v;
                }
            }
            out[static_cast<std::size_t>(i)] = a;
        }
    }
    return out;
}

std::vector<TextAttributes> storeUnits(const AttributeStore& store) {
    std::vector<TextAttributes> out;
    for (qsizetype i = 0; i < store.length(); ++i) out.push_back(store.attributesAt(i));
    return out;
}

std::vector<AttributeRun> randomRuns(std::mt19937& rng, qsizetype length, int count) {
    std::uniform_int_distribution<qsizetype> at(0, length - 1), len(0, 12);
    std::uniform_int_distribution<int> key(0, 3), value(0, 2);
    const AttributeKey keys[] = {AttributeKey::ForegroundColor, AttributeKey::Kern, AttributeKey::Font,
                                 AttributeKey::BlockquoteLevel};
    std::vector<AttributeRun> runs;
    for (int i = 0; i < count; ++i) {
        const AttributeKey k = keys[key(rng)];
        AttributeValue v;
        switch (k) {
            case AttributeKey::ForegroundColor:
                v = Color::rgb(static_cast<std::uint8_t>(value(rng)), 0, 0);
                break;
            case AttributeKey::Kern:
                v = double(value(rng));
                break;
            case AttributeKey::Font:
                v = FontSpec{QStringLiteral("Mono"), 10.0 + value(rng)};
                break;
            default:
                v = std::int64_t{value(rng)};
                break;
        }
        const qsizetype location = at(rng);
        runs.push_back(run(location, std::min(len(rng), length - location), k, v));
    }
    return runs;
}

TEST(MarkdownRunsApply, BucketedAndNaiveSearchesGiveThePerUnitResolution) {
    std::mt19937 rng(7);
    constexpr qsizetype kLength = 400;
    for (int round = 0; round < 20; ++round) {
        const auto runs = randomRuns(rng, kLength, 120);
        for (std::size_t scopeCount : {31u, 32u}) {
            std::vector<Range> scopes;
            std::uniform_int_distribution<qsizetype> at(0, kLength - 1), len(0, 20);
            for (std::size_t s = 0; s < scopeCount; ++s) scopes.push_back({at(rng), len(rng)});
            AttributeStore naive(kLength), bucketed(kLength);
            applyRuns(runs, scopes, kBase, &naive, std::numeric_limits<std::size_t>::max());
            applyRuns(runs, scopes, kBase, &bucketed, 1);
            // Scopes overlap, so the later scope rewrites; order is what applyRuns sees, so resolve per
            // scope.
            AttributeStore reference(kLength);
            for (Range scope : scopes) {
                const auto units = perUnit(runs, {scope}, kLength, kBase);
                for (qsizetype i = scope.location; i < std::min(scope.end(), kLength); ++i) {
                    reference.setAttributes({i, 1}, units[static_cast<std::size_t>(i)]);
                }
            }
            EXPECT_EQ(storeUnits(naive), storeUnits(reference))
                << "round " << round << " scopes " << scopeCount;
            EXPECT_EQ(storeUnits(bucketed), storeUnits(reference))
                << "round " << round << " scopes " << scopeCount;
        }
    }
}

TEST(MarkdownRunsApply, RunsStayInsideTheirScopes) {
    const std::vector<AttributeRun> runs{
        run(0, 6, AttributeKey::Kern, 1.0),                         // starts before the scope
        run(2, 3, AttributeKey::BlockquoteLevel, std::int64_t{2}),  // ends at it
        run(4, 2, AttributeKey::Kern, 5.0)};                        // later run wins
    for (std::size_t threshold : {std::size_t{1}, std::size_t{32}}) {
        AttributeStore store(10);
        store.setAttributes({0, 10}, {{AttributeKey::LatexIsBlock, true}});
        applyRuns(runs, {{5, 3}}, kBase, &store, threshold);
        EXPECT_EQ(store.attributesAt(4), (TextAttributes{{AttributeKey::LatexIsBlock, true}}));
        TextAttributes at5 = kBase;
        at5[AttributeKey::Kern] = 5.0;
        EXPECT_EQ(store.attributesAt(5), at5);
        EXPECT_EQ(store.attributesAt(6), kBase);
        EXPECT_EQ(store.attributesAt(8), (TextAttributes{{AttributeKey::LatexIsBlock, true}}));
    }
}

TEST(MarkdownRunsApply, ReversedScopesGiveTheSameResultAndNoStoreWritesNothing) {
    std::mt19937 rng(11);
    const auto runs = randomRuns(rng, 200, 60);
    std::vector<Range> scopes;
    for (qsizetype s = 0; s < 40; ++s) scopes.push_back({s * 5, 4});
    auto reversed = scopes;
    std::reverse(reversed.begin(), reversed.end());
    AttributeStore a(200), b(200);
    applyRuns(runs, scopes, kBase, &a);
    applyRuns(runs, reversed, kBase, &b);
    EXPECT_EQ(storeUnits(a), storeUnits(b));
    applyRuns(runs, scopes, kBase, nullptr);  // no store: nothing to write, no crash
}

TEST(MarkdownRunsBuckets, PairsAreExactlyTheSharedUnits) {
    const std::vector<AttributeRun> runs{
        run(0, 5, AttributeKey::Kern, 1.0), run(5, 5, AttributeKey::Kern, 2.0),
        run(3, 0, AttributeKey::Kern, 3.0),
        run(2, std::numeric_limits<qsizetype>::max(), AttributeKey::Kern, 4.0)};
    const std::vector<Range> scopes{{5, 2}, {0, 5}, {9, 1}};
    const auto b = bucketRuns(runs, scopes);
    // The empty run inside a scope is paired too (start < b and a < end); applying it writes nothing.
    ASSERT_EQ(b.offsets, (std::vector<std::size_t>{0, 2, 5, 7}));
    EXPECT_EQ(b.indices, (std::vector<std::size_t>{1, 3, 0, 2, 3, 1, 3}));
}

TEST(MarkdownRunsFlatten, SegmentsEqualThePerUnitResolution) {
    std::mt19937 rng(3);
    constexpr qsizetype kLength = 300;
    for (int round = 0; round < 20; ++round) {
        auto runs = randomRuns(rng, kLength, 80);
        runs.push_back(run(kLength - 2, 5, AttributeKey::Kern, 9.0));  // beyond the text: ignored
        runs.push_back(run(-1, 3, AttributeKey::Kern, 9.0));           // before it: ignored
        const auto segments = flattenRuns(runs, kBase, kLength);
        std::vector<AttributeRun> valid(runs.begin(), runs.end() - 2);
        const auto want = perUnit(valid, {{0, kLength}}, kLength, kBase);
        std::vector<bool> covered(kLength, false);
        for (const auto& r : valid) {
            for (qsizetype i = r.range.location; i < r.range.end(); ++i)
                covered[static_cast<std::size_t>(i)] = true;
        }
        std::vector<bool> seen(kLength, false);
        qsizetype lastEnd = -1;
        for (std::size_t s = 0; s < segments.size(); ++s) {
            const auto& seg = segments[s];
            ASSERT_GE(seg.range.location, lastEnd);
            if (s > 0 && segments[s - 1].range.end() == seg.range.location) {
                EXPECT_NE(segments[s - 1].attributes, seg.attributes) << "equal neighbours are merged";
            }
            lastEnd = seg.range.end();
            for (qsizetype i = seg.range.location; i < seg.range.end(); ++i) {
                seen[static_cast<std::size_t>(i)] = true;
                EXPECT_EQ(seg.attributes, want[static_cast<std::size_t>(i)]) << "unit " << i;
            }
        }
        EXPECT_EQ(seen, covered);
    }
}

TEST(MarkdownRunsFlatten, EdgeCases) {
    struct Case {
        const char* name;
        std::vector<AttributeRun> runs;
        std::vector<AttributeRun> want;
    };
    TextAttributes kern2 = kBase, kern1 = kBase;
    kern2[AttributeKey::Kern] = 2.0;
    kern1[AttributeKey::Kern] = 1.0;
    const std::vector<Case> cases{
        {"later run wins",
         {run(0, 4, AttributeKey::Kern, 1.0), run(0, 4, AttributeKey::Kern, 2.0)},
         {{{0, 4}, kern2}}},
        {"adjacent equal runs merge",
         {run(0, 2, AttributeKey::Kern, 1.0), run(2, 3, AttributeKey::Kern, 1.0)},
         {{{0, 5}, kern1}}},
        {"empty and overlong runs give nothing",
         {run(3, 0, AttributeKey::Kern, 1.0), run(8, 3, AttributeKey::Kern, 1.0)},
         {}},
        {"gaps get no segment",
         {run(0, 1, AttributeKey::Kern, 1.0), run(3, 1, AttributeKey::Kern, 1.0)},
         {{{0, 1}, kern1}, {{3, 1}, kern1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(flattenRuns(c.runs, kBase, 10), c.want) << c.name;
}

// Setting the flattened runs straight into a store leaves what setting flattenRuns' segments one by one
// leaves: the same set at every unit (units no run covers keep theirs) and the same sets interned.
TEST(MarkdownRunsFlatten, SetIntoAStoreEqualsSettingTheSegments) {
    std::mt19937 rng(5);
    constexpr qsizetype kLength = 300;
    const TextAttributes before{{AttributeKey::Kern, 7.0}};  // what a few units held before
    for (int round = 0; round < 20; ++round) {
        auto runs = randomRuns(rng, kLength, 10 + 8 * round);
        runs.push_back(run(kLength - 2, 5, AttributeKey::Kern, 9.0));  // beyond the text
        runs.push_back(run(-1, 3, AttributeKey::Kern, 9.0));           // before it
        AttributeStore bySegments(kLength), direct(kLength);
        for (AttributeStore* store : {&bySegments, &direct}) {
            store->setAttributes({0, kLength}, kBase);
            store->setAttributes({40 + round, 30}, before);
        }
        for (const AttributeRun& segment : flattenRuns(runs, kBase, kLength))
            bySegments.setAttributes(segment.range, segment.attributes);
        setFlattenedRuns(runs, kBase, &direct);
        ASSERT_EQ(storeUnits(direct), storeUnits(bySegments)) << "round " << round;
        EXPECT_EQ(direct.internedCount(), bySegments.internedCount()) << "round " << round;
    }
    setFlattenedRuns({run(0, 2, AttributeKey::Kern, 1.0)}, kBase, nullptr);  // no store: nothing to write
}

TEST(MarkdownRunsStore, AddKeepsOtherKeysAndRunsReportEqualNeighboursOnce) {
    AttributeStore store(6);
    store.setAttributes({0, 6}, kBase);
    store.addAttribute(AttributeKey::Kern, -0.1, {2, 10});  // clipped to the text
    Range effective;
    store.attributesAt(3, &effective);
    EXPECT_EQ(effective, (Range{2, 4}));
    const auto runs = store.runs({0, 6});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].attributes, kBase);
    EXPECT_EQ(runs[1].attributes.at(AttributeKey::Font), kBase.at(AttributeKey::Font));
    EXPECT_EQ(store.internedCount(), 3u);  // empty, base, base + kern
    store.replace(1, 2, 4);                // "ab|cd.." -> 4 new units after unit 0 take its attributes
    ASSERT_EQ(store.length(), 8);
    EXPECT_EQ(store.attributesAt(4), kBase);
    EXPECT_EQ(store.attributesAt(5).count(AttributeKey::Kern), 1u);
    store.replace(0, 0, 1);
    EXPECT_EQ(store.attributesAt(0), kBase);
    EXPECT_EQ(attributeKeyName(AttributeKey::WikiLinkID), QStringLiteral("NodeLinkID"));
    EXPECT_EQ(attributeKeyName(AttributeKey::ScrollableBlockSourceID),
              QStringLiteral("ScrollableBlockSourceID"));
}

// Random lays and edits against a per-unit model: an edit moves every block range a unit's set holds that
// starts at or after the end of the old units. The store is compared every `checkEvery` steps, so that
// several edits move ranges between two reads.
void layAndEditAgainstModel(qsizetype length, qsizetype places, int steps, int checkEvery, unsigned seed) {
    std::mt19937 rng(seed);
    const auto pick = [&](qsizetype n) { return std::uniform_int_distribution<qsizetype>(0, n)(rng); };
    AttributeStore random(length);
    random.setAttributes({0, length}, kBase);
    std::vector<TextAttributes> model(std::size_t(length), kBase);
    for (int step = 0; step < steps; ++step) {
        const qsizetype n = qsizetype(model.size());
        const qsizetype at = pick(n);
        if (step % 4 == 3) {
            const qsizetype removed = std::min(pick(3), n - at), added = pick(3);
            random.replace(at, removed, added);
            const TextAttributes fill =
                at > 0 ? model[std::size_t(at - 1)]
                       : (at + removed < n ? model[std::size_t(at + removed)] : TextAttributes{});
            model.erase(model.begin() + at, model.begin() + at + removed);
            model.insert(model.begin() + at, std::size_t(added), fill);
            if (added != removed) {
                for (TextAttributes& unit : model)
                    for (const AttributeKey k :
                         {AttributeKey::RenderedBlockRange, AttributeKey::ScrollableBlockFullRange})
                        if (const auto it = unit.find(k);
                            it != unit.end() && std::get<Range>(it->second).location >= at + removed)
                            std::get<Range>(it->second).location += added - removed;
            }
        } else {
            TextAttributes over;
            if (pick(2) == 0) over[AttributeKey::Kern] = double(pick(2));
            if (pick(2) == 0) over[AttributeKey::RenderedBlockRange] = Range{pick(places) * 10, 5};
            if (pick(3) == 0) over[AttributeKey::ScrollableBlockFullRange] = Range{pick(places) * 10, 8};
            const qsizetype to = std::min(n, at + pick(12));
            random.addAttributes(over, {at, to - at});
            for (qsizetype i = at; i < to; ++i)
                for (const auto& [k, v] : over) model[std::size_t(i)][k] = v;
        }
        if (step % checkEvery == checkEvery - 1 || step == steps - 1) {
            ASSERT_EQ(storeUnits(random), model) << "step " << step;
        }
    }
}

// Keys laid over the same set again give what they gave before, unless an edit moved a block range that
// the result holds: then the keys come through as given. Then random lays and edits against the model: a
// short text with few held ranges read after each step, and a long one with hundreds, read now and then.
TEST(MarkdownRunsStore, KeysLaidOverAgainFollowEditsThatMoveBlockRanges) {
    AttributeStore store(10);
    store.setAttributes({0, 10}, kBase);
    const TextAttributes held{{AttributeKey::RenderedBlockRange, Range{6, 2}}};
    store.addAttributes(held, {6, 2});
    store.replace(0, 0, 1);  // a unit typed above: the set now holds {7, 2}
    EXPECT_EQ(store.attributesAt(7).at(AttributeKey::RenderedBlockRange), (AttributeValue{Range{7, 2}}));
    store.addAttributes(held, {2, 2});
    EXPECT_EQ(store.attributesAt(2).at(AttributeKey::RenderedBlockRange), (AttributeValue{Range{6, 2}}));

    struct Case {
        qsizetype length, places;
        int steps, checkEvery;
    };
    for (const Case c : {Case{60, 4, 2000, 1}, Case{1500, 150, 3000, 40}}) {
        SCOPED_TRACE(c.length);
        layAndEditAgainstModel(c.length, c.places, c.steps, c.checkEvery, 5);
    }
}

// What laying keys over a set made is remembered across edits, those that move block ranges too: a long
// note's styling remembers hundreds of thousands of merges, which a clear at every keystroke above its
// tables would free. What is remembered stays true: a set and the set keys laid over it made hold the same
// block ranges, which an edit moves alike. A block range laid again at its new place makes its set anew.
TEST(MarkdownRunsStore, AnEditThatMovesBlockRangesKeepsTheMergesMade) {
    struct Case {
        const char* name;
        qsizetype at, removed, added;
    };
    constexpr qsizetype kBlocks = 100, kEvery = 30;
    const auto wordAt = [](qsizetype b) { return Range{b * kEvery + 2, 5}; };
    const auto blockAt = [](qsizetype b) { return Range{b * kEvery + 10, 10}; };
    const auto firstHalf = [](Range r) { return Range{r.location, r.length / 2}; };
    const auto secondHalf = [](Range r) { return Range{r.location + r.length / 2, r.length - r.length / 2}; };
    const auto kern = [](qsizetype b) { return TextAttributes{{AttributeKey::Kern, double(b)}}; };
    for (const Case c : {Case{"typed above", 0, 0, 1}, Case{"deleted above", 1, 1, 0},
                         Case{"typed among them", 55, 0, 2}, Case{"replaced among them", 51, 3, 1}}) {
        SCOPED_TRACE(c.name);
        AttributeStore store(kBlocks * kEvery);
        store.setAttributes({0, store.length()}, kBase);
        for (qsizetype b = 0; b < kBlocks; ++b) {
            store.addAttributes(kern(b), wordAt(b));
            store.addAttributes({{AttributeKey::RenderedBlockRange, blockAt(b)}}, blockAt(b));
            store.addAttributes(kern(b), firstHalf(blockAt(b)));
        }
        const std::size_t made = store.mergesMade();
        ASSERT_EQ(made, std::size_t(3 * kBlocks));

        store.replace(c.at, c.removed, c.added);
        const auto moved = [&](Range r) {
            return r.location >= c.at + c.removed ? Range{r.location + c.added - c.removed, r.length} : r;
        };
        for (qsizetype b = 0; b < kBlocks; ++b) {
            // A word restyled as a pass does, the base first; the rest of a block takes the keys its first
            // half took before the edit.
            store.setAttributes(moved(wordAt(b)), kBase);
            store.addAttributes(kern(b), moved(wordAt(b)));
            store.addAttributes(kern(b), secondHalf(moved(blockAt(b))));
        }
        EXPECT_EQ(store.mergesMade(), made);
        for (qsizetype b = 0; b < kBlocks; ++b) {
            TextAttributes word = kBase, block = kBase;
            word[AttributeKey::Kern] = block[AttributeKey::Kern] = double(b);
            block[AttributeKey::RenderedBlockRange] = moved(blockAt(b));
            ASSERT_EQ(store.attributesAt(moved(wordAt(b)).location), word) << "word " << b;
            for (qsizetype at = moved(blockAt(b)).location; at < moved(blockAt(b)).end(); ++at)
                ASSERT_EQ(store.attributesAt(at), block) << "block " << b << ", unit " << at;
        }

        const Range last = moved(blockAt(kBlocks - 1));
        store.addAttributes({{AttributeKey::RenderedBlockRange, last}}, last);
        EXPECT_EQ(store.mergesMade(), made + 1);
    }
}

}  // namespace
}  // namespace tessaline
