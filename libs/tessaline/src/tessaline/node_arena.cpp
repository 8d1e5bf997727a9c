#include "tessaline/node_arena.hpp"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

namespace tessaline::node_arena {

namespace {

// Each block handed out is preceded by the chunk it was cut from (null for one from the heap).
constexpr std::size_t kPrefix = sizeof(void*);

struct Chunk {
    // The blocks still held, plus kOpen while blocks are being cut from the chunk.
    std::atomic<std::uint64_t> held;
    std::size_t mapped;  // the size of a chunk mapped on its own; 0 for one from the heap
};
constexpr std::uint64_t kOpen = std::uint64_t{1} << 62;
constexpr std::size_t kHeader = (sizeof(Chunk) + kPrefix - 1) / kPrefix * kPrefix;

// A parse's first chunk is small, so a short text holds little; each next one is twice the last.
constexpr std::size_t kFirstChunk = 16 * 1024;
constexpr std::size_t kLargestChunk = 64 * 1024;
// A block this large comes from the heap: it would leave too much of a chunk unused.
constexpr std::size_t kLargestBlock = 16 * 1024;
// Past this much cut in one parse, a document is long: its chunks are mapped a large page each, so the
// system fills them with one fault instead of one per small page.
constexpr std::size_t kLongParse = 2 * 1024 * 1024;
constexpr std::size_t kLargePage = 2 * 1024 * 1024;

struct OpenArena {
    int depth = 0;
    Chunk* chunk = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    std::uint64_t cut = 0;  // blocks cut from `chunk`
    std::size_t lastSize = 0;
    std::size_t total = 0;  // bytes of the chunks made in this parse
};

thread_local OpenArena open;

void release(Chunk* c, std::uint64_t count) noexcept {
    if (c->held.fetch_sub(count, std::memory_order_acq_rel) == count) {
        const std::size_t mapped = c->mapped;
        c->~Chunk();
        if (mapped)
            munmap(c, mapped);
        else
            std::free(c);
    }
}

// Stops cutting from the open chunk: from now on it lives as long as its blocks.
void closeChunk() noexcept {
    if (!open.chunk) return;
    release(open.chunk, kOpen - open.cut);
    open.chunk = nullptr;
    open.next = open.end = nullptr;
    open.cut = 0;
}

void markLargePages(std::uintptr_t first, std::uintptr_t last) noexcept {
#ifdef MADV_HUGEPAGE
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)first;
    (void)last;
#endif
}

// A large page's worth of memory at a large page's alignment, marked for large pages; null when the
// system gives none.
void* mapLargePage() {
    const std::size_t span = 2 * kLargePage;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
    if (aligned > start) munmap(p, aligned - start);
    if (const std::uintptr_t tail = start + span - (aligned + kLargePage))
        munmap(reinterpret_cast<void*>(aligned + kLargePage), tail);
    markLargePages(aligned, aligned + kLargePage);
    return reinterpret_cast<void*>(aligned);
}

void* fromHeap(std::size_t need) {
    void* block = ::operator new(need);
    *static_cast<Chunk**>(block) = nullptr;
    return static_cast<char*>(block) + kPrefix;
}

}  // namespace

void* allocate(std::size_t bytes) {
    const std::size_t need = kPrefix + (bytes + kPrefix - 1) / kPrefix * kPrefix;
    if (open.depth == 0 || need > kLargestBlock) return fromHeap(need);
    if (std::size_t(open.end - open.next) < need) {
        closeChunk();
        std::size_t size = std::max(
            open.lastSize == 0 ? kFirstChunk : std::min(open.lastSize * 2, kLargestChunk), kHeader + need);
        std::size_t mapped = 0;
        void* memory = nullptr;
        if (open.total >= kLongParse && (memory = mapLargePage())) size = mapped = kLargePage;
        if (!memory) memory = std::malloc(size);
        if (!memory) throw std::bad_alloc();
        open.total += size;
        open.chunk = new (memory) Chunk{{kOpen}, mapped};
        open.next = static_cast<char*>(memory) + kHeader;
        open.end = static_cast<char*>(memory) + size;
        open.lastSize = size;
    }
    char* block = open.next;
    open.next += need;
    ++open.cut;
    *reinterpret_cast<Chunk**>(block) = open.chunk;
    return block + kPrefix;
}

void deallocate(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - kPrefix;
    Chunk* c = *reinterpret_cast<Chunk**>(block);
    if (!c)
        ::operator delete(block);
    else
        release(c, 1);
}

void adviseLargePages(const void* data, std::size_t bytes) noexcept {
    if (bytes < 2 * kLargePage) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    markLargePages((start + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1),
                   (start + bytes) & ~std::uintptr_t(kLargePage - 1));
}

void adviseAndPopulate(const void* data, std::size_t bytes) {
    adviseLargePages(data, bytes);
#ifdef MADV_POPULATE_WRITE
    if (bytes < 2 * kLargePage) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) & ~std::uintptr_t(kLargePage - 1);
    const std::uintptr_t last = (start + bytes) & ~std::uintptr_t(kLargePage - 1);
    if (last <= first) return;
    // Only page tables change: no byte is written, so the owner's writes meanwhile stand.
    QThreadPool::globalInstance()->start(
        [first, last] { madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE); });
#endif
}

Scope::Scope() {
    ++open.depth;
}

Scope::~Scope() {
    if (--open.depth > 0) return;
    closeChunk();
    open.lastSize = 0;
    open.total = 0;
}

}  // namespace tessaline::node_arena
