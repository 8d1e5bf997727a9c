// The inline parser: one run of Markdown text to a tree of inline nodes (text, code spans, emphasis, links,
// images, wiki links, image embeds, inline LaTeX, escapes, extension and directive spans).
#pragma once

#include "tessaline/extension_registry.hpp"
#include "tessaline/node_arena.hpp"
#include "tessaline/text_range.hpp"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace tessaline {

enum class EmphasisKind : std::uint8_t { Italic, Bold, BoldItalic };

// Inline trees nest at most this deep; deeper content stays flat text.
inline constexpr int kMaxInlineDepth = 256;

// An inline node's markers: the same at most four ranges as Markers, held in 32-bit units so a node
// stays small. Read by value.
class NodeMarkers {
  public:
    static constexpr std::size_t kCapacity = Markers::kCapacity;

    NodeMarkers() = default;
    NodeMarkers(const Markers& ranges) {  // NOLINT(google-explicit-constructor): a narrower copy
        for (Range r : ranges) push_back(r);
    }
    NodeMarkers(std::initializer_list<Range> ranges) {
        for (Range r : ranges) push_back(r);
    }

    void push_back(Range r) {
        if (count_ == kCapacity) return;
        location_[count_] = std::int32_t(r.location);
        length_[count_] = std::int32_t(r.length);
        ++count_;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Range operator[](std::size_t i) const { return {location_[i], length_[i]}; }
    Range front() const { return (*this)[0]; }
    void shift(qsizetype by) {
        for (std::size_t i = 0; i < count_; ++i) location_[i] = std::int32_t(location_[i] + by);
    }

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Range;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Range;
        Iterator() = default;
        Iterator(const NodeMarkers* m, std::size_t i) : m_(m), i_(i) {}
        Range operator*() const { return (*m_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator was = *this;
            ++i_;
            return was;
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;

      private:
        const NodeMarkers* m_ = nullptr;
        std::size_t i_ = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

    operator Markers() const {  // NOLINT(google-explicit-constructor): the wide form tokens hold
        Markers out;
        for (Range r : *this) out.push_back(r);
        return out;
    }
    friend bool operator==(const NodeMarkers& a, const NodeMarkers& b) {
        return a.count_ == b.count_ && std::equal(a.location_, a.location_ + a.count_, b.location_) &&
               std::equal(a.length_, a.length_ + a.count_, b.length_);
    }
    friend bool operator==(const NodeMarkers& a, const std::vector<Range>& b) {
        return a.count_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

  private:
    std::int32_t location_[kCapacity]{};
    std::int32_t length_[kCapacity]{};
    std::uint8_t count_ = 0;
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

struct InlineNode;
// A list of inline nodes; a parse cuts its lists from one arena.
using InlineNodes = std::vector<InlineNode, ArenaAllocator<InlineNode>>;

struct InlineNode {
    enum class Kind : std::uint8_t {
        Text,
        Code,
        Emphasis,
        Link,
        Image,
        WikiLink,
        ImageEmbed,
        InlineLatex,
        Escape,
        Ext
    };

    // The small fields first, so they pack into the words before the ranges.
    Kind kind = Kind::Text;
    EmphasisKind emphasis = EmphasisKind::Italic;
    bool hasID = false;   // WikiLink: whether url holds the id
    NodeMarkers markers;  // Escape: the backslash alone
    Range range;          // the whole construct, markers included
    // Code: the content; Link: the text range; Image: the alt; WikiLink: the name; ImageEmbed: the target;
    // InlineLatex: the content; Escape: the escaped character; Ext: the content range.
    Range content;
    Range url;  // Link, Image; WikiLink: the id, when hasID
    InlineNodes children;
    // Ext: the extension's id, or "directive." and the directive's id.
    OutOfLine<QString> extensionID;

    std::optional<Range> id() const { return hasID ? std::optional<Range>(url) : std::nullopt; }
    void setID(std::optional<Range> r) {
        hasID = r.has_value();
        if (hasID) url = *r;
    }

    Range alt() const { return content; }
    Range name() const { return content; }
    Range target() const { return content; }
    Range character() const { return content; }
    Range marker() const { return markers.empty() ? Range{} : markers.front(); }

    // The same node with every range it holds, its children's too, moved by `by`.
    InlineNode offset(qsizetype by) const;
    // The same move in place.
    void shift(qsizetype by);
    friend bool operator==(const InlineNode&, const InlineNode&) = default;
};

// What a walk over a parse is handed: each node but text, a node before its children, in the tree's order.
class InlineSink {
  public:
    // `node` comes without its children, which follow it.
    virtual void take(const InlineNode& node) = 0;

  protected:
    ~InlineSink() = default;
};

struct InlineParser {
    static InlineNodes parse(QStringView text, const ExtensionRegistry& registry);
    // The same nodes with every range moved by `shift`: a stretch of a longer text parsed in its place.
    static InlineNodes parse(QStringView text, const ExtensionRegistry& registry, qsizetype shift);
    // The nodes parse() makes, each handed to `sink` with its ranges moved by `shift`, without the tree
    // being made: for a reader that wants them once, in order.
    static void walk(QStringView text, const ExtensionRegistry& registry, qsizetype shift, InlineSink& sink);
    // Whether the text between two "$" reads as a formula rather than, say, an amount of money.
    static bool isLikelyLatex(QStringView content);
};

}  // namespace tessaline
