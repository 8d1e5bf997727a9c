// The live transcript of a recording: transcript entries by id, in the order of their offsets. Unlike other
// state values it tells its readers of every write, also of one that leaves the lines as they were, so a
// view follows each line that arrived even when it repeats one already shown.
//
// The lines are held in blocks of at most `kBlock`, each shared by every copy until one of them writes to
// it: a write copies the list of blocks and the one block it lands in, never all the lines, so the copies
// the store and the views keep of a long transcript cost little and a new line does not grow the heap.
#pragma once

#include "Shared/Meeting.hpp"

#include <feature/fields.hpp>
#include <feature/identified_array.hpp>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TranscriptLines {
    struct Block {
        std::vector<TranscriptEntry> lines;
        std::map<QUuid, std::size_t> index;  // id → place in `lines`
        // Two bits of each id's hash: a clear bit tells that an id is not here without the map.
        std::array<std::uint64_t, 8> seen{};
        void add(const QUuid& id, std::size_t at);
        bool mayHold(const QUuid& id) const;
        void reindex();
    };
    struct Blocks {
        std::vector<std::shared_ptr<Block>> blocks;  // none empty
        std::vector<std::size_t> ends;               // the count of lines up to and with each block
    };

  public:
    static constexpr std::size_t kBlock = 64;
    using value_type = TranscriptEntry;
    using Lines = feature::IdentifiedArray<TranscriptEntry>;

    class const_iterator {
      public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TranscriptEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const TranscriptEntry*;
        using reference = const TranscriptEntry&;

        const_iterator() = default;
        reference operator*() const { return at(); }
        pointer operator->() const { return &at(); }
        reference operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() {
            if (++line_ == data_->blocks[block_]->lines.size()) {
                ++block_;
                line_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int) {
            auto was = *this;
            ++*this;
            return was;
        }
        const_iterator& operator--() {
            if (line_ == 0) {
                --block_;
                line_ = data_->blocks[block_]->lines.size();
            }
            --line_;
            return *this;
        }
        const_iterator operator--(int) {
            auto was = *this;
            --*this;
            return was;
        }
        const_iterator& operator+=(difference_type n) {
            seek(static_cast<std::size_t>(static_cast<difference_type>(position()) + n));
            return *this;
        }
        const_iterator& operator-=(difference_type n) { return *this += -n; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.position()) - static_cast<difference_type>(b.position());
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.position() == b.position();
        }
        friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) {
            return a.position() <=> b.position();
        }

      private:
        friend class TranscriptLines;
        const_iterator(const Blocks* data, std::size_t block, std::size_t line)
            : data_(data), block_(block), line_(line) {}
        const TranscriptEntry& at() const { return data_->blocks[block_]->lines[line_]; }
        std::size_t position() const { return (block_ == 0 ? 0 : data_->ends[block_ - 1]) + line_; }
        void seek(std::size_t position);

        const Blocks* data_ = nullptr;
        std::size_t block_ = 0;
        std::size_t line_ = 0;
    };

    TranscriptLines() = default;
    TranscriptLines(const Lines& lines);  // NOLINT: assigned from plain lists
    TranscriptLines(std::initializer_list<TranscriptEntry> lines);

    std::size_t size() const { return data_ ? data_->ends.back() : 0; }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return {data_.get(), 0, 0}; }
    const_iterator end() const { return {data_.get(), data_ ? data_->blocks.size() : 0, 0}; }
    const TranscriptEntry& operator[](std::size_t i) const;
    const TranscriptEntry& front() const { return data_->blocks.front()->lines.front(); }
    const TranscriptEntry& back() const { return data_->blocks.back()->lines.back(); }

    bool contains(const QUuid& id) const { return indexOf(id) >= 0; }
    std::ptrdiff_t indexOf(const QUuid& id) const;
    // The line with `id`, or null.
    const TranscriptEntry* find(const QUuid& id) const;
    // Changes the line with `id` in place (its id must stay); false when there is none.
    template <class Fn>
    bool modify(const QUuid& id, Fn&& fn) {
        TranscriptEntry* line = findMutable(id);
        if (!line) return false;
        std::forward<Fn>(fn)(*line);
        return true;
    }

    // Adds at the end; a line with the same id is replaced in place instead. True when added.
    bool append(TranscriptEntry line) { return insert(size(), std::move(line)); }
    // Adds at `at`; a line with the same id is replaced in place instead. True when added.
    bool insert(std::size_t at, TranscriptEntry line);
    bool remove(const QUuid& id);
    void removeAt(std::size_t i);

    // Counts a write, changed or not; readers are told of it.
    void noteWrite() { ++writes_; }
    std::uint64_t writes() const { return writes_; }

    // Whether both hold the same blocks: then they are equal without looking at the lines.
    bool sharesStorage(const TranscriptLines& other) const { return data_ == other.data_; }

    // By the lines alone: the count of writes takes no part.
    friend bool operator==(const TranscriptLines& a, const TranscriptLines& b);

  private:
    // The block holding line `i` and the line's place in it.
    std::pair<std::size_t, std::size_t> locate(std::size_t i) const;
    TranscriptEntry* findMutable(const QUuid& id);
    // The list of blocks of this copy alone, and block `k` of it.
    Blocks& ownBlocks();
    Block& ownBlock(std::size_t k);

    std::shared_ptr<Blocks> data_;
    std::uint64_t writes_ = 0;
};

namespace feature {
// Every write is a change: a counted one, or one that gave the lines blocks of their own.
template <>
inline bool changed<TranscriptLines>(const TranscriptLines& before, const TranscriptLines& after) {
    return before.writes() != after.writes() || !before.sharesStorage(after);
}
}  // namespace feature
