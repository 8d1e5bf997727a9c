// Storage for the node lists of one parse. While a scope is open on a thread, the lists made there are cut
// from large chunks one after another instead of taking a heap block each; a chunk goes back to the heap
// when the last list in it is freed, on whatever thread that happens. Outside a scope lists come from the
// heap as usual.
#pragma once

#include <cstddef>
#include <new>

namespace tessaline {

namespace node_arena {

// Under AddressSanitizer this much past each list of a chunk is poisoned, at least an item of any list: a
// read of the item past a list's end is reported even where the chunk's next list follows.
inline constexpr std::size_t kGuard = 128;

void* allocate(std::size_t bytes);
void deallocate(void* p) noexcept;

// The chunks made and not yet given back, across every thread.
std::size_t chunksHeld() noexcept;
// Whether the arena poisons what it does not hand out (a build with AddressSanitizer).
bool poisons() noexcept;

// One parse's arena: the lists made on this thread while it lives share chunks. Scopes nest; an inner
// one goes on with the outer one's arena.
class Scope {
  public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Marks the whole large pages within a long list's memory for large pages, so the system fills it a large
// page at a time as it is written; nothing for a short list.
void adviseLargePages(const void* data, std::size_t bytes) noexcept;
// The same, and the pages made present on a worker thread meanwhile, their content untouched: the thread
// that fills the memory later finds it mapped. Harmless if the memory is freed before the worker is done.
void adviseAndPopulate(const void* data, std::size_t bytes);

// `list` given room for `count` items, its memory advised as above.
template <typename List>
void reserveLong(List& list, std::size_t count) {
    list.reserve(count);
    adviseLargePages(list.data(), list.capacity() * sizeof(*list.data()));
}

}  // namespace node_arena

template <typename T>
struct ArenaAllocator {
    using value_type = T;

    ArenaAllocator() = default;
    template <typename U>
    ArenaAllocator(const ArenaAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(void*), "the arena aligns to a pointer");
        static_assert(sizeof(T) <= node_arena::kGuard, "the guard after a list is an item wide at least");
        if (n > std::size_t(-1) / sizeof(T) / 2) throw std::bad_array_new_length();
        return static_cast<T*>(node_arena::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { node_arena::deallocate(p); }

    friend bool operator==(const ArenaAllocator&, const ArenaAllocator&) { return true; }
};

}  // namespace tessaline
