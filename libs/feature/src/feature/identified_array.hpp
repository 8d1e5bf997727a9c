// IdentifiedArray<T, Id>: elements in order, each found by its id (its member `id` unless told otherwise).
// Copy-on-write at two levels: copies share one buffer until one of them changes, and the buffer holds each
// element through a shared handle, so the copy a change makes copies handles, not elements, and only the
// element that changes is copied. Copying a state that holds a long list is cheap, an unchanged list is
// recognised without comparing its elements, and changing a few elements of a long shared list costs those
// elements plus one handle each. Elements do not stand side by side in memory (no span over them).
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace feature {

template <class T>
struct IdMember {
    auto operator()(const T& value) const -> const std::remove_cvref_t<decltype(value.id)>& {
        return value.id;
    }
};

// The hash of an id: std::hash where the type has one, else its bytes (a type whose equal values have equal
// bytes).
template <class Id>
std::size_t hashOfId(const Id& id) {
    if constexpr (requires { std::hash<Id>{}(id); }) {
        return std::hash<Id>{}(id);
    } else {
        static_assert(std::has_unique_object_representations_v<Id>,
                      "an id without std::hash needs equal bytes for equal values");
        unsigned char bytes[sizeof(Id)];
        std::memcpy(bytes, &id, sizeof(Id));
        std::uint64_t h = 1469598103934665603ull;
        for (unsigned char b : bytes) {
            h ^= b;
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
}

template <class T, class Id = std::remove_cvref_t<decltype(std::declval<const T&>().id)>,
          class IdOf = IdMember<T>>
class IdentifiedArray {
    using Handle = std::shared_ptr<T>;
    // The handles in order, and an open-addressing table of their places (place + 1; 0 is a free slot) by the
    // hash of their ids, at most half full: copied with the buffer at the cost of a flat array.
    struct Storage {
        std::vector<Handle> elements;
        std::vector<std::uint32_t> table;

        std::ptrdiff_t locate(const Id& id) const {
            if (table.empty()) return -1;
            const std::size_t mask = table.size() - 1;
            for (std::size_t i = hashOfId(id) & mask; table[i] != 0; i = (i + 1) & mask) {
                const std::size_t at = table[i] - 1;
                if (IdOf{}(*elements[at]) == id) return static_cast<std::ptrdiff_t>(at);
            }
            return -1;
        }
        void place(std::size_t at) {
            const std::size_t mask = table.size() - 1;
            std::size_t i = hashOfId(IdOf{}(*elements[at])) & mask;
            while (table[i] != 0) i = (i + 1) & mask;
            table[i] = static_cast<std::uint32_t>(at + 1);
        }
        void reindex() {
            std::size_t size = 8;
            while (size < 2 * elements.size()) size *= 2;
            table.assign(size, 0);
            for (std::size_t i = 0; i < elements.size(); ++i) place(i);
        }
        // The element just added at the end.
        void indexLast() {
            if (2 * elements.size() > table.size())
                reindex();
            else
                place(elements.size() - 1);
        }
    };

  public:
    using value_type = T;

    // Random access over the handles, reading the elements.
    class const_iterator {
        using Base = typename std::vector<Handle>::const_iterator;

      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        explicit const_iterator(Base base) : base_(base) {}

        reference operator*() const { return **base_; }
        pointer operator->() const { return base_->get(); }
        reference operator[](difference_type n) const { return *base_[n]; }
        const_iterator& operator++() {
            ++base_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(base_++); }
        const_iterator& operator--() {
            --base_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(base_--); }
        const_iterator& operator+=(difference_type n) {
            base_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            base_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return a.base_ - b.base_;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.base_ == b.base_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.base_ <=> b.base_; }

      private:
        Base base_;
    };

    IdentifiedArray() = default;
    IdentifiedArray(std::initializer_list<T> values) {
        for (const auto& v : values) append(v);
    }
    explicit IdentifiedArray(std::vector<T> values) {
        reserve(values.size());
        for (auto& v : values) append(std::move(v));
    }

    std::size_t size() const { return data_ ? data_->elements.size() : 0; }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return const_iterator(handles().cbegin()); }
    const_iterator end() const { return const_iterator(handles().cend()); }
    const T& operator[](std::size_t i) const { return *data_->elements[i]; }
    const T& front() const { return *data_->elements.front(); }
    const T& back() const { return *data_->elements.back(); }

    bool contains(const Id& id) const { return indexOf(id) >= 0; }
    std::ptrdiff_t indexOf(const Id& id) const { return data_ ? data_->locate(id) : -1; }
    // The element with `id`, or null.
    const T* find(const Id& id) const {
        auto i = indexOf(id);
        return i < 0 ? nullptr : data_->elements[static_cast<std::size_t>(i)].get();
    }
    // The element with `id` to change in place (its id must stay), or null. Detaches a shared buffer, and
    // copies the element alone when a copy of the list still holds it.
    T* findMutable(const Id& id) {
        auto i = indexOf(id);
        if (i < 0) return nullptr;
        Handle& handle = detach().elements[static_cast<std::size_t>(i)];
        if (handle.use_count() > 1) handle = std::make_shared<T>(*handle);
        return handle.get();
    }
    template <class Fn>
    bool modify(const Id& id, Fn&& fn) {
        T* e = findMutable(id);
        if (!e) return false;
        std::forward<Fn>(fn)(*e);
        return true;
    }
    std::vector<Id> ids() const {
        std::vector<Id> out;
        out.reserve(size());
        for (const auto& e : *this) out.push_back(IdOf{}(e));
        return out;
    }

    // Room for `n` elements in all, so that appending up to them moves none. Detaches a shared buffer.
    void reserve(std::size_t n) {
        if (n <= size()) return;
        detach().elements.reserve(n);
    }
    // Adds at the end; an element with the same id is replaced in place instead. True when added.
    bool append(T value) { return insert(size(), std::move(value)); }
    // Adds at `at`; an element with the same id is replaced in place instead. True when added.
    bool insert(std::size_t at, T value) {
        auto& s = detach();
        const std::ptrdiff_t found = s.locate(IdOf{}(value));
        if (found >= 0) {
            Handle& handle = s.elements[static_cast<std::size_t>(found)];
            if (handle.use_count() > 1)
                handle = std::make_shared<T>(std::move(value));
            else
                *handle = std::move(value);
            return false;
        }
        at = std::min(at, s.elements.size());
        s.elements.insert(s.elements.begin() + static_cast<std::ptrdiff_t>(at),
                          std::make_shared<T>(std::move(value)));
        if (at + 1 == s.elements.size()) {
            s.indexLast();
        } else {
            s.reindex();
        }
        return true;
    }
    bool remove(const Id& id) {
        auto i = indexOf(id);
        if (i < 0) return false;
        removeAt(static_cast<std::size_t>(i));
        return true;
    }
    void removeAt(std::size_t i) {
        auto& s = detach();
        s.elements.erase(s.elements.begin() + static_cast<std::ptrdiff_t>(i));
        s.reindex();
    }
    // Keeps the first `n` elements.
    void truncate(std::size_t n) {
        if (n >= size()) return;
        auto& s = detach();
        s.elements.erase(s.elements.begin() + static_cast<std::ptrdiff_t>(n), s.elements.end());
        s.reindex();
    }
    void removeAll() { data_.reset(); }
    template <class Pred>
    std::size_t removeIf(Pred pred) {
        if (empty()) return 0;
        auto& s = detach();
        auto n = std::erase_if(s.elements, [&](const Handle& h) { return pred(std::as_const(*h)); });
        if (n) s.reindex();
        return n;
    }

    // Puts the elements in the order of `less`, equal ones keeping theirs; moves handles, never elements. An
    // ordered list is left as it is, its buffer shared still.
    template <class Less>
    void stableSort(Less less) {
        if (std::is_sorted(begin(), end(), less)) return;
        auto& s = detach();
        std::stable_sort(s.elements.begin(), s.elements.end(),
                         [&](const Handle& a, const Handle& b) { return less(std::as_const(*a), std::as_const(*b)); });
        s.reindex();
    }

    // Adds `values` (ids not held yet) into a list ordered by `less`, each after the elements that do not
    // follow it: one pass over the handles, never a sort of the list.
    template <class Less>
    void insertSorted(std::vector<T> values, Less less) {
        if (values.empty()) return;
        std::vector<Handle> fresh;
        fresh.reserve(values.size());
        for (T& v : values) fresh.push_back(std::make_shared<T>(std::move(v)));
        const auto byValue = [&](const Handle& a, const Handle& b) {
            return less(std::as_const(*a), std::as_const(*b));
        };
        std::stable_sort(fresh.begin(), fresh.end(), byValue);
        auto& s = detach();
        std::vector<Handle> merged;
        merged.reserve(s.elements.size() + fresh.size());
        std::merge(std::make_move_iterator(s.elements.begin()), std::make_move_iterator(s.elements.end()),
                   std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()),
                   std::back_inserter(merged), byValue);
        s.elements = std::move(merged);
        s.reindex();
    }

    // Whether both share one buffer: then they are equal without looking at the elements.
    bool sharesStorage(const IdentifiedArray& other) const { return data_ == other.data_; }
    friend bool operator==(const IdentifiedArray& a, const IdentifiedArray& b) {
        if (a.data_ == b.data_) return true;
        if (a.size() != b.size()) return false;
        const auto& x = a.handles();
        const auto& y = b.handles();
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i] != y[i] && !(*x[i] == *y[i])) return false;
        return true;
    }

  private:
    const std::vector<Handle>& handles() const {
        static const std::vector<Handle> none;
        return data_ ? data_->elements : none;
    }
    Storage& detach() {
        if (!data_) {
            data_ = std::make_shared<Storage>();
        } else if (data_.use_count() > 1) {
            data_ = std::make_shared<Storage>(*data_);
        }
        return *data_;
    }

    std::shared_ptr<Storage> data_;
};

}  // namespace feature
