// A parse's node lists made on one thread and freed on others, as the editor parses on a worker and drops
// the document wherever its last holder lets go: every chunk goes back once, and only once its last list
// is gone. Runs under ThreadSanitizer too.
#include "../support.hpp"

#include "tessaline/block_tree.hpp"
#include "tessaline/node_arena.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <latch>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tessaline {
namespace {

// About `bytes` of a note with every kind of inline list: nested marks, links, list items with their
// own inlines, quotes, tables and an extension's marks; `seed` makes each note's text its own.
QString note(qsizetype bytes, int seed = 0) {
    QString out;
    for (int i = 0; out.size() < bytes; ++i) {
        out += QStringLiteral(
                   "## Part %1 *of* %2\n\nWe met on *Tuesday* about **item %1 and _its_ parts**, the "
                   "`file_%1` and [the plan](https://example.com/%1) ~~dropped~~ \\* kept.\n\n"
                   "- first %1 with *marks*\n- [x] done **%1**\n  - inner [link](u%1)\n\n"
                   "> quoted *%1*\n\n| a | b |\n|---|---|\n| *%1* | `two` |\n\n")
                   .arg(i)
                   .arg(seed);
    }
    return out;
}

std::vector<BlockNode> parse(const QString& text, const ExtensionRegistry& registry) {
    return BlockNode::parseDocument(text, std::nullopt, std::nullopt, registry);
}

// The blocks of `tree` whose index leaves `remainder` when divided by `parts`, moved out of it.
std::vector<BlockNode> share(std::vector<BlockNode>& tree, std::size_t parts, std::size_t remainder) {
    std::vector<BlockNode> out;
    for (std::size_t i = remainder; i < tree.size(); i += parts) out.push_back(std::move(tree[i]));
    return out;
}

// Whether `part` is share(expected, parts, remainder) as a fresh parse made it.
bool sameShare(const std::vector<BlockNode>& part, const std::vector<BlockNode>& expected, std::size_t parts,
               std::size_t remainder) {
    std::size_t k = 0;
    for (std::size_t i = remainder; i < expected.size(); i += parts, ++k)
        if (k >= part.size() || !(part[k] == expected[i])) return false;
    return k == part.size();
}

TEST(ParseArenaThreads, ListsParsedOnAWorkerAreFreedOnTwoOthersAtOnceAndTheirChunksGoBackWithTheLast) {
    const ExtensionRegistry registry = test::builtinRegistry();
    struct Case {
        const char* name;
        qsizetype bytes;
    };
    // A short note stays in its first chunks; the long one goes on in chunks mapped a large page each.
    const Case cases[] = {{"short", 6 * 1024}, {"long", 640 * 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = note(c.bytes);
        const std::vector<BlockNode> expected = parse(text, registry);
        const std::size_t before = node_arena::chunksHeld();

        std::vector<BlockNode> tree;
        std::thread([&] { tree = parse(text, registry); }).join();
        ASSERT_EQ(tree.size(), expected.size());
        const std::size_t held = node_arena::chunksHeld() - before;
        ASSERT_GT(held, 0u);

        // Every third block to each of two threads, freed at the same moment: each chunk loses lists on both.
        std::vector<BlockNode> first = share(tree, 3, 0), second = share(tree, 3, 1), kept = share(tree, 3, 2);
        tree.clear();
        {
            std::latch start(2);
            std::thread a([&] {
                start.arrive_and_wait();
                first.clear();
            });
            std::thread b([&] {
                start.arrive_and_wait();
                second.clear();
            });
            a.join();
            b.join();
        }
        // The third share still holds a list in every chunk.
        EXPECT_EQ(node_arena::chunksHeld() - before, held);
        EXPECT_TRUE(sameShare(kept, expected, 3, 2));

        // The last lists go on a thread with a parse of its own under way.
        std::thread([&] {
            const node_arena::Scope own;
            const std::vector<BlockNode> other = parse(note(2 * 1024, 1), registry);
            kept.clear();
            EXPECT_FALSE(other.empty());
        }).join();
        EXPECT_EQ(node_arena::chunksHeld(), before);
    }
}

// Handed from one thread to the next in shares, each taken by whichever thread pops it.
class Shares {
  public:
    void push(std::vector<BlockNode> part, std::size_t note, std::size_t remainder) {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back({std::move(part), note, remainder});
        }
        ready_.notify_one();
    }
    void close() {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }
    struct Share {
        std::vector<BlockNode> blocks;
        std::size_t note = 0;
        std::size_t remainder = 0;
    };
    std::optional<Share> pop() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return closed_ || !queue_.empty(); });
        if (queue_.empty()) return std::nullopt;
        Share s = std::move(queue_.front());
        queue_.pop_front();
        return s;
    }

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Share> queue_;
    bool closed_ = false;
};

TEST(ParseArenaThreads, ListsFreedElsewhereWhileTheirChunkIsStillBeingCutGoBackOnce) {
    const ExtensionRegistry registry = test::builtinRegistry();
    constexpr std::size_t kNotes = 4, kParses = 24, kParts = 2, kDroppers = 2;
    std::vector<QString> texts;
    std::vector<std::vector<BlockNode>> expected;
    for (std::size_t n = 0; n < kNotes; ++n) {
        texts.push_back(note(12 * 1024, int(n)));
        expected.push_back(parse(texts.back(), registry));
    }
    const std::size_t before = node_arena::chunksHeld();

    Shares shares;
    std::vector<int> wrong(kDroppers, 0);
    std::vector<std::thread> droppers;
    for (std::size_t d = 0; d < kDroppers; ++d) {
        droppers.emplace_back([&, d] {
            while (auto s = shares.pop()) {
                // Each share is dropped inside a parse of the dropper's own, whose lists come from its arena.
                const node_arena::Scope own;
                const std::vector<BlockNode> other = parse(note(512, int(d)), registry);
                if (!sameShare(s->blocks, expected[s->note], kParts, s->remainder)) ++wrong[d];
                s->blocks.clear();
            }
        });
    }
    // One open arena across every parse: each tree is handed off while its last chunk is still being cut.
    std::thread([&] {
        const node_arena::Scope across;
        for (std::size_t k = 0; k < kParses; ++k) {
            std::vector<BlockNode> tree = parse(texts[k % kNotes], registry);
            for (std::size_t r = 0; r < kParts; ++r) shares.push(share(tree, kParts, r), k % kNotes, r);
        }
    }).join();
    shares.close();
    for (std::thread& t : droppers) t.join();

    EXPECT_EQ(wrong, std::vector<int>(kDroppers, 0));
    EXPECT_EQ(node_arena::chunksHeld(), before);
}

}  // namespace
}  // namespace tessaline
