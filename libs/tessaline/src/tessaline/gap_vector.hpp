// A sequence edited where the last edit was: the free room sits at the last edit's place, so an edit moves
// only the items between it and the one before, not the whole tail (typing at one place moves nothing).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessaline {

template <typename T>
class GapVector {
  public:
    GapVector() = default;

    std::size_t size() const { return items_.size() - gapLength(); }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t i) const { return items_[i < gapStart_ ? i : i + gapLength()]; }
    T& operator[](std::size_t i) { return items_[i < gapStart_ ? i : i + gapLength()]; }

    // The room is made with the items, at their end: the first edit of a long sequence then moves the items
    // after it into it instead of copying the whole sequence into a larger one.
    void assign(std::size_t count, const T& value) {
        items_.assign(count + spareFor(count), value);
        gapStart_ = count;
        gapEnd_ = items_.size();
    }
    void assign(std::vector<T>&& items) {
        items_ = std::move(items);
        gapStart_ = items_.size();
        items_.resize(gapStart_ + spareFor(gapStart_));
        gapEnd_ = items_.size();
    }
    void clear() { assign(0, T{}); }

    // Items [at, at + removed) become `added` copies of `value`.
    void replace(std::size_t at, std::size_t removed, std::size_t added, const T& value) {
        moveGapTo(at);
        gapEnd_ += removed;
        if (gapLength() < added) grow(added);
        std::fill_n(items_.begin() + std::ptrdiff_t(gapStart_), added, value);
        gapStart_ += added;
    }
    // Items [at, at + removed) become [first, first + added).
    template <typename It>
    void replace(std::size_t at, std::size_t removed, It first, std::size_t added) {
        moveGapTo(at);
        gapEnd_ += removed;
        if (gapLength() < added) grow(added);
        std::copy_n(first, added, items_.begin() + std::ptrdiff_t(gapStart_));
        gapStart_ += added;
    }
    void reserve(std::size_t count) { items_.reserve(count + gapLength()); }
    // The items' memory, room included.
    const T* storage() const { return items_.data(); }
    std::size_t capacity() const { return items_.capacity(); }
    // `added` copies of `value` after the last item. The room stays where it is: appending to a text being
    // edited elsewhere moves nothing before the end.
    void append(std::size_t added, const T& value) {
        if (gapEnd_ == items_.size()) return replace(size(), 0, added, value);
        items_.insert(items_.end(), added, value);
    }
    // Sets items [from, to) to `value`.
    void fill(std::size_t from, std::size_t to, const T& value) {
        const std::size_t split = std::clamp(gapStart_, from, to);
        std::fill(items_.begin() + std::ptrdiff_t(from), items_.begin() + std::ptrdiff_t(split), value);
        std::fill(items_.begin() + std::ptrdiff_t(split + gapLength()),
                  items_.begin() + std::ptrdiff_t(to + gapLength()), value);
    }
    // The items in one piece, the room moved past the end.
    const std::vector<T>& contiguous() {
        moveGapTo(size());
        items_.resize(gapStart_);
        gapEnd_ = gapStart_;
        return items_;
    }

    friend bool operator==(const GapVector& a, const GapVector& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }

  private:
    std::size_t gapLength() const { return gapEnd_ - gapStart_; }

    void moveGapTo(std::size_t at) {
        const auto base = items_.begin();
        if (at < gapStart_) {
            std::move_backward(base + std::ptrdiff_t(at), base + std::ptrdiff_t(gapStart_),
                               base + std::ptrdiff_t(gapEnd_));
        } else if (at > gapStart_) {
            std::move(base + std::ptrdiff_t(gapEnd_), base + std::ptrdiff_t(at + gapLength()),
                      base + std::ptrdiff_t(gapStart_));
        }
        gapEnd_ = at + gapLength();
        gapStart_ = at;
    }
    // Room for at least `needed` items, and some to spare so that typing seldom grows it again.
    static std::size_t spareFor(std::size_t count) { return std::max<std::size_t>(64, count / 64); }
    void grow(std::size_t needed) {
        const std::size_t room = std::max(needed, spareFor(size()));
        const std::size_t tail = items_.size() - gapEnd_;
        items_.insert(items_.begin() + std::ptrdiff_t(gapEnd_), room - gapLength(), T{});
        gapEnd_ = items_.size() - tail;
    }

    std::vector<T> items_;
    std::size_t gapStart_ = 0, gapEnd_ = 0;  // the room: items_[gapStart_, gapEnd_)
};

}  // namespace tessaline
