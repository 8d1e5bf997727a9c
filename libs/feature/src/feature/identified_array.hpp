// IdentifiedArray<T, Id>: elements in order, each found by its id (its member `id` unless told otherwise).
// Copy-on-write: copies share one buffer until one of them changes, so copying a state that holds a long
// list is cheap and an unchanged list is recognised without comparing its elements.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <map>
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

template <class T, class Id = std::remove_cvref_t<decltype(std::declval<const T&>().id)>,
          class IdOf = IdMember<T>>
class IdentifiedArray {
    struct Storage {
        std::vector<T> elements;
        std::map<Id, std::size_t> index;
        void reindex() {
            index.clear();
            for (std::size_t i = 0; i < elements.size(); ++i) index.emplace(IdOf{}(elements[i]), i);
        }
    };

  public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;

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
    const_iterator begin() const { return data_ ? data_->elements.cbegin() : empty_().cbegin(); }
    const_iterator end() const { return data_ ? data_->elements.cend() : empty_().cend(); }
    const T& operator[](std::size_t i) const { return data_->elements[i]; }
    const T& front() const { return data_->elements.front(); }
    const T& back() const { return data_->elements.back(); }

    bool contains(const Id& id) const { return data_ && data_->index.count(id) > 0; }
    std::ptrdiff_t indexOf(const Id& id) const {
        if (!data_) return -1;
        auto it = data_->index.find(id);
        return it == data_->index.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }
    // The element with `id`, or null.
    const T* find(const Id& id) const {
        auto i = indexOf(id);
        return i < 0 ? nullptr : &data_->elements[static_cast<std::size_t>(i)];
    }
    // The element with `id` to change in place (its id must stay), or null. Detaches a shared buffer.
    T* findMutable(const Id& id) {
        auto i = indexOf(id);
        if (i < 0) return nullptr;
        return &detach().elements[static_cast<std::size_t>(i)];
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
        auto it = s.index.find(IdOf{}(value));
        if (it != s.index.end()) {
            s.elements[it->second] = std::move(value);
            return false;
        }
        at = std::min(at, s.elements.size());
        s.elements.insert(s.elements.begin() + static_cast<std::ptrdiff_t>(at), std::move(value));
        if (at + 1 == s.elements.size()) {
            s.index.emplace(IdOf{}(s.elements.back()), at);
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
        auto n = std::erase_if(s.elements, pred);
        if (n) s.reindex();
        return n;
    }

    // Puts the elements in the order of `less`, equal ones keeping theirs; moves them, never copies. An
    // ordered list is left as it is, its buffer shared still.
    template <class Less>
    void stableSort(Less less) {
        if (std::is_sorted(begin(), end(), less)) return;
        auto& s = detach();
        std::stable_sort(s.elements.begin(), s.elements.end(), less);
        s.reindex();
    }

    // Whether both share one buffer: then they are equal without looking at the elements.
    bool sharesStorage(const IdentifiedArray& other) const { return data_ == other.data_; }

    friend bool operator==(const IdentifiedArray& a, const IdentifiedArray& b) {
        if (a.data_ == b.data_) return true;
        if (a.size() != b.size()) return false;
        return std::equal(a.begin(), a.end(), b.begin());
    }

  private:
    static const std::vector<T>& empty_() {
        static const std::vector<T> none;
        return none;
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
