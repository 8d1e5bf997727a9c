// The block tree: one node per block, with inline content where the kind has it, list blocks split into
// items and extension blocks into fences and content. A scope limits the work to the blocks it meets.
#pragma once

#include "tessaline/block_parser.hpp"
#include "tessaline/inline_parser.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace tessaline {

// Fields ordered so the flags share one word.
struct ListItem {
    Range range;
    Range marker;
    std::optional<std::int64_t> number;
    std::optional<Range> checkbox;
    qsizetype indent = 0;
    Range contentRange;
    std::vector<InlineNode> inlines;
    bool ordered = false;
    bool checked = false;
    friend bool operator==(const ListItem&, const ListItem&) = default;
};

struct ExtensionBlockNode {
    QString extensionID;
    Range range;
    Range openFence;
    std::optional<Range> closeFence;
    Range contentRange;
    std::vector<InlineNode> inlines;
    friend bool operator==(const ExtensionBlockNode&, const ExtensionBlockNode&) = default;
};

// A value held on the heap, for a field few nodes fill: an empty box reads as a default value, copies
// deeply and compares by value.
template <typename T>
class OutOfLine {
  public:
    OutOfLine() = default;
    OutOfLine(const OutOfLine& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    OutOfLine(OutOfLine&&) noexcept = default;
    OutOfLine& operator=(const OutOfLine& o) {
        if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
        return *this;
    }
    OutOfLine& operator=(OutOfLine&&) noexcept = default;
    OutOfLine& operator=(T value) {
        p_ = std::make_unique<T>(std::move(value));
        return *this;
    }

    const T& operator*() const { return p_ ? *p_ : empty(); }
    const T* operator->() const { return &**this; }
    // The value to write, made on first use.
    T& edit() {
        if (!p_) p_ = std::make_unique<T>();
        return *p_;
    }
    friend bool operator==(const OutOfLine& a, const OutOfLine& b) { return *a == *b; }

  private:
    static const T& empty() {
        static const T value{};
        return value;
    }
    std::unique_ptr<T> p_;
};

struct BlockNode {
    enum class Kind {
        Paragraph,
        Heading,
        Blockquote,
        List,
        CodeBlock,
        BlockLatex,
        Table,
        ThematicBreak,
        Blank,
        Ext
    };
    Kind kind = Kind::Paragraph;
    Range range;
    int level = 0;               // Heading
    std::vector<Range> markers;  // Heading
    std::vector<InlineNode> inlines;
    std::vector<ListItem> items;   // List
    OutOfLine<ExtensionBlockNode> extension;  // Ext
    friend bool operator==(const BlockNode&, const BlockNode&) = default;

    static std::vector<BlockNode> parseDocument(const QString& text,
                                                const std::optional<std::vector<Block>>& blocks,
                                                const std::optional<std::vector<Range>>& scope,
                                                const ExtensionRegistry& registry);
    // The same over blocks the caller holds, read in place.
    static std::vector<BlockNode> parseDocument(const QString& text, const std::vector<Block>& blocks,
                                                const std::optional<std::vector<Range>>& scope,
                                                const ExtensionRegistry& registry);
    // One block's node with all its inline content, as a document parse without a scope makes it.
    static BlockNode parseBlock(QStringView text, const Block& block, const ExtensionRegistry& registry);
};

}  // namespace tessaline
