// The incremental parse: keeps the previous text's blocks and tokens and, after an edit, re-parses a window
// of blocks and re-tokenises only the blocks that can have changed, falling back to the full parse whenever
// the edit touches far-reaching syntax or the splice does not add up. Also the process-wide block and token
// memos.
#pragma once

#include "tessaline/gap_vector.hpp"
#include "tessaline/markdown_token.hpp"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tessaline {

using Units = std::vector<char16_t>;

struct TextChange {
    qsizetype start = 0;
    qsizetype oldEnd = 0;
    qsizetype newEnd = 0;
    qsizetype delta = 0;
    friend bool operator==(const TextChange&, const TextChange&) = default;

    static std::optional<TextChange> between(const Units& oldText, const Units& newText);
};

// An edit as the editor reports it: the edited range in the new text and the change in length
// (kUnknownChange when the previous length cannot be told).
struct TextEdit {
    Range editedRange;
    qsizetype changeInLength = 0;
};
inline constexpr qsizetype kUnknownChange = std::numeric_limits<qsizetype>::min();

Units unitsOf(QStringView text);

namespace incremental {
// Whether the lines around [start, end), widened by three units, hold "```", "$$" or a block fence.
bool touchesFenceSyntax(const Units& chars, qsizetype start, qsizetype end,
                        const std::vector<QString>& fences);
bool touchesFenceSyntax(const GapVector<char16_t>& chars, qsizetype start, qsizetype end,
                        const std::vector<QString>& fences);
std::optional<std::vector<Block>> reparse(const Units& oldChars, const std::vector<Block>& oldBlocks,
                                          const Units& newChars, QStringView text, const TextChange& change,
                                          const ExtensionRegistry& registry);
std::optional<std::vector<MarkdownToken>> retokenize(const Units& oldChars,
                                                     const std::vector<MarkdownToken>& oldTokens,
                                                     const Units& newChars,
                                                     const std::vector<Block>& newBlocks, QStringView text,
                                                     const TextChange& change,
                                                     const ExtensionRegistry& registry);
// Blocks through the process-wide block memo; `chars` may carry the text's units already read.
std::vector<Block> parseMemoized(QStringView text, const Units* chars, const ExtensionRegistry& registry);
}  // namespace incremental

// The blocks and tokens of one text, held in pages of consecutive blocks whose positions count from the
// page's start, and the pages in groups. An edit makes a new value that shares every page it did not touch
// through the groups it did not touch, so an update costs the pages it rewrites, the one or two groups
// around them and a copy of the page pointers and sums, not the whole document.
class ParsedMarkdown {
  public:
    // The blocks and tokens of `blocks`, each block tokenised through the per-block cache.
    static std::shared_ptr<const ParsedMarkdown> build(const std::vector<Block>& blocks, QStringView text,
                                                       const ExtensionRegistry& registry);
    // This value with the blocks [first, last] replaced by `window` (positions in the new text, tokenised
    // here) and every later block moved by `delta`.
    // With `windowTokens`, the tokens of each window block (positions in the new text) are those given.
    std::shared_ptr<const ParsedMarkdown> replaced(
        std::size_t first, std::size_t last, const std::vector<Block>& window, qsizetype delta,
        QStringView text, const ExtensionRegistry& registry,
        const std::vector<std::vector<MarkdownToken>>* windowTokens = nullptr) const;

    std::size_t blockCount() const { return blocksBefore_.empty() ? 0 : blocksBefore_.back(); }
    std::size_t tokenCount() const { return tokensBefore_.empty() ? 0 : tokensBefore_.back(); }
    // The length of the text the blocks cover.
    qsizetype length() const { return starts_.empty() ? 0 : starts_.back(); }
    Block block(std::size_t index) const;
    // The whole lists, positions in the text.
    std::vector<Block> blocks() const;
    std::vector<MarkdownToken> tokens() const;

    // ---- A stretch of the lists, at the cost of the stretch ----
    // The blocks that end at or after `from` and start at or before `to`, as [first, last) indices.
    std::pair<std::size_t, std::size_t> blocksMeeting(qsizetype from, qsizetype to) const;
    // The blocks [first, last) and the tokens [first, last), positions in the text.
    std::vector<Block> blocks(std::size_t first, std::size_t last) const;
    std::vector<MarkdownToken> tokens(std::size_t first, std::size_t last) const;
    MarkdownToken token(std::size_t index) const;
    // The index in tokens() of the first token of block `block` (tokenCount() past the last block).
    std::size_t firstTokenOf(std::size_t block) const;
    // Calls `visit(index, token, shift)` for the tokens [first, last) in order, each as its page holds it:
    // `shift` takes its ranges into the text. Nothing is copied, so a reader of a few kinds of token over a
    // long stretch pays for those alone.
    template <typename Visit>
    void forEachToken(std::size_t first, std::size_t last, Visit&& visit) const;

    // The pages this value took a reference to itself when it was made, rather than through a group it
    // shares with the value it was made from: all of them for a whole parse, a few groups' worth after an
    // edit.
    std::size_t regroupedPages() const { return regrouped_; }

  private:
    struct Page {
        std::vector<Block> blocks;
        std::vector<MarkdownToken> tokens;     // block by block
        std::vector<std::uint32_t> tokenEnds;  // per block, one past its last token
        qsizetype length = 0;
    };
    // A run of consecutive pages, shared whole between values an edit did not touch it in.
    struct Group {
        std::vector<std::shared_ptr<const Page>> pages;
    };
    class PageCutter;
    void index();
    void group(std::vector<std::shared_ptr<const Page>> pages);

    std::vector<std::shared_ptr<const Group>> groups_;
    // Per group and one past the last: the pages before it.
    std::vector<std::size_t> pagesBefore_;
    // Every page in order, held by groups_: an edit copies these and the sums below, and takes a reference
    // to the few groups it lays again, not to every page.
    std::vector<const Page*> pages_;
    // Per page and one past the last: the page's start in the text, the blocks and the tokens before it.
    std::vector<qsizetype> starts_;
    std::vector<std::size_t> blocksBefore_, tokensBefore_;
    std::size_t regrouped_ = 0;
};

template <typename Visit>
void ParsedMarkdown::forEachToken(std::size_t first, std::size_t last, Visit&& visit) const {
    last = std::min(last, tokenCount());
    if (first >= last) return;
    std::size_t p = std::size_t(std::upper_bound(tokensBefore_.begin(), tokensBefore_.end(), first) -
                                tokensBefore_.begin()) -
                    1;
    for (; p < pages_.size() && tokensBefore_[p] < last; ++p) {
        const auto& tokens = pages_[p]->tokens;
        const std::size_t from = first > tokensBefore_[p] ? first - tokensBefore_[p] : 0;
        const std::size_t to = std::min(tokens.size(), last - tokensBefore_[p]);
        for (std::size_t i = from; i < to; ++i) visit(tokensBefore_[p] + i, tokens[i], starts_[p]);
    }
}

// A parse worked out ahead, on any thread, for an edit still to come: the parse it starts from, the range of
// that parse's text the edit replaces, the units it puts there and the parse of the text after it.
struct PreparedParse {
    std::shared_ptr<const ParsedMarkdown> base;
    Range replaced;
    QString inserted;
    QString fingerprint;
    std::shared_ptr<const ParsedMarkdown> parse;
    bool incremental = false;  // made by the window re-parse
};

class DocumentParseState {
  public:
    // The parse of `text` (the text `base` is of) with `replaced` replaced by `inserted`, as an update for
    // that edit would make it; reads nothing but its arguments, so it may run on any thread.
    static PreparedParse prepare(std::shared_ptr<const ParsedMarkdown> base, const QString& text,
                                 Range replaced, const QString& inserted, const ExtensionRegistry& registry);
    // The next update takes `prepared` when it brings exactly that edit of the text parsed now; any other
    // update drops it.
    void offer(PreparedParse prepared);
    // The tokens of `text` after `edit` (or after an unknown change when there is none).
    std::vector<MarkdownToken> update(const QString& text, std::optional<TextEdit> edit,
                                      const ExtensionRegistry& registry);
    // The same update, answered with the shared value: nothing is copied for the caller.
    std::shared_ptr<const ParsedMarkdown> apply(const QString& text, std::optional<TextEdit> edit,
                                                const ExtensionRegistry& registry);
    void invalidate();
    // Takes `parsed`, the parse of `text` made elsewhere (on a worker), as the last update's: the next
    // update reads only what changed since `text`.
    void adopt(const QString& text, std::shared_ptr<const ParsedMarkdown> parsed,
               const ExtensionRegistry& registry);

    // What the last update stored.
    std::shared_ptr<const ParsedMarkdown> parsed() const;
    std::vector<Block> blocks() const;
    std::vector<MarkdownToken> tokens() const;
    bool isValid() const;
    // How the last update got its blocks: by the window re-parse, or whole.
    bool lastUpdateWasIncremental() const;

  private:
    // Held through a whole update: the stored units are edited in place.
    std::mutex updating_;
    // The last text's units, owned here alone so that an edit changes them in place.
    GapVector<char16_t> chars_;
    mutable std::mutex lock_;
    std::shared_ptr<const ParsedMarkdown> parsed_ = std::make_shared<const ParsedMarkdown>();
    bool valid_ = false;
    QString fingerprint_;
    bool lastIncremental_ = false;
    std::optional<PreparedParse> offered_;
};

}  // namespace tessaline
