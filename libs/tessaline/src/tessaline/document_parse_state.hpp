// The incremental parse: keeps the previous text's blocks and tokens and, after an edit, re-parses a window
// of blocks and re-tokenises only the blocks that can have changed, falling back to the full parse whenever
// the edit touches far-reaching syntax or the splice does not add up. Also the process-wide block and token
// memos.
#pragma once

#include "tessaline/markdown_token.hpp"

#include <QString>

#include <limits>
#include <memory>
#include <mutex>
#include <optional>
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

class DocumentParseState {
  public:
    std::vector<MarkdownToken> update(const QString& text, std::optional<TextEdit> edit,
                                      const ExtensionRegistry& registry);
    void invalidate();

    // A snapshot of what the last update stored.
    std::vector<Block> blocks() const;
    std::vector<MarkdownToken> tokens() const;
    bool isValid() const;
    // How the last update got its blocks: by the window re-parse, or whole.
    bool lastUpdateWasIncremental() const;

  private:
    mutable std::mutex lock_;
    // Shared snapshots: an update reads them without copying and replaces them whole.
    std::shared_ptr<const Units> chars_ = std::make_shared<const Units>();
    std::shared_ptr<const std::vector<Block>> blocks_ = std::make_shared<const std::vector<Block>>();
    std::shared_ptr<const std::vector<MarkdownToken>> tokens_ =
        std::make_shared<const std::vector<MarkdownToken>>();
    bool valid_ = false;
    QString fingerprint_;
    bool lastIncremental_ = false;
};

}  // namespace tessaline
