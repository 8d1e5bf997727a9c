#include "tessaline/node_arena.hpp"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define TESSALINE_ARENA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSALINE_ARENA_POISON 1
#endif
#endif
#ifdef TESSALINE_ARENA_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace tessaline::node_arena {

namespace {

constexpr std::size_t kWord = sizeof(void*);

constexpr std::size_t roundUp(std::size_t bytes) {
    return (bytes + kWord - 1) / kWord * kWord;
}

// Under AddressSanitizer a chunk's bytes are poisoned but for the blocks held: the prefixes, kGuard bytes
// after each block, the blocks freed and the part not cut yet. Blocks, prefixes and guards are whole
// multiples of the sanitizer's 8-byte granule, so threads freeing neighbouring blocks never write the same
// shadow byte.
#ifdef TESSALINE_ARENA_POISON
constexpr bool kPoison = true;
static_assert(kWord % 8 == 0 && kGuard % 8 == 0);
#else
constexpr bool kPoison = false;
#endif

// Each block handed out is preceded by the chunk it was cut from (null for one from the heap), and under
// AddressSanitizer by its size before that, to poison it again when it is freed.
constexpr std::size_t kPrefix = kPoison ? 2 * kWord : kWord;

#ifdef TESSALINE_ARENA_POISON
void poison(const void* p, std::size_t bytes) noexcept {
    ASAN_POISON_MEMORY_REGION(p, bytes);
}
void unpoison(const void* p, std::size_t bytes) noexcept {
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
}
// The prefix stays poisoned: it is read and written here alone, past the sanitizer's checks.
__attribute__((no_sanitize_address, noinline)) void writePrefix(char* block, void* chunk,
                                                                std::size_t bytes) noexcept {
    reinterpret_cast<std::size_t*>(block)[0] = bytes;
    reinterpret_cast<void**>(block)[1] = chunk;
}
__attribute__((no_sanitize_address, noinline)) void* chunkOf(const char* block) noexcept {
    return reinterpret_cast<void* const*>(block)[1];
}
__attribute__((no_sanitize_address, noinline)) std::size_t bytesOf(const char* block) noexcept {
    return reinterpret_cast<const std::size_t*>(block)[0];
}
#else
void poison(const void*, std::size_t) noexcept {}
void unpoison(const void*, std::size_t) noexcept {}
void writePrefix(char* block, void* chunk, std::size_t) noexcept {
    *reinterpret_cast<void**>(block) = chunk;
}
void* chunkOf(const char* block) noexcept {
    return *reinterpret_cast<void* const*>(block);
}
std::size_t bytesOf(const char*) noexcept {
    return 0;
}
#endif

struct Chunk {
    // The blocks still held, plus kOpen while blocks are being cut from the chunk.
    std::atomic<std::uint64_t> held;
    std::size_t size;
    bool mapped;  // mapped on its own, not from the heap
};
constexpr std::uint64_t kOpen = std::uint64_t{1} << 62;
constexpr std::size_t kHeader = roundUp(sizeof(Chunk));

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

std::atomic<std::size_t> liveChunks{0};

void release(Chunk* c, std::uint64_t count) noexcept {
    if (c->held.fetch_sub(count, std::memory_order_acq_rel) == count) {
        const std::size_t size = c->size;
        const bool mapped = c->mapped;
        unpoison(c, size);
        c->~Chunk();
        if (mapped)
            munmap(c, size);
        else
            std::free(c);
        liveChunks.fetch_sub(1, std::memory_order_relaxed);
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
    writePrefix(static_cast<char*>(block), nullptr, need - kPrefix);
    return static_cast<char*>(block) + kPrefix;
}

}  // namespace

void* allocate(std::size_t bytes) {
    const std::size_t data = roundUp(bytes);
    if (open.depth == 0 || kPrefix + data > kLargestBlock) return fromHeap(kPrefix + data);
    const std::size_t need = kPrefix + data + (kPoison ? kGuard : 0);
    if (std::size_t(open.end - open.next) < need) {
        closeChunk();
        std::size_t size = std::max(
            open.lastSize == 0 ? kFirstChunk : std::min(open.lastSize * 2, kLargestChunk), kHeader + need);
        bool mapped = false;
        void* memory = nullptr;
        if (open.total >= kLongParse && (memory = mapLargePage())) {
            size = kLargePage;
            mapped = true;
        }
        if (!memory) memory = std::malloc(size);
        if (!memory) throw std::bad_alloc();
        open.total += size;
        open.chunk = new (memory) Chunk{{kOpen}, size, mapped};
        liveChunks.fetch_add(1, std::memory_order_relaxed);
        open.next = static_cast<char*>(memory) + kHeader;
        open.end = static_cast<char*>(memory) + size;
        open.lastSize = size;
        poison(open.next, std::size_t(open.end - open.next));
    }
    char* block = open.next;
    open.next += need;
    ++open.cut;
    writePrefix(block, open.chunk, bytes);
    unpoison(block + kPrefix, bytes);
    return block + kPrefix;
}

void deallocate(void* p) noexcept {
    if (!p) return;
    char* block = static_cast<char*>(p) - kPrefix;
    auto* c = static_cast<Chunk*>(chunkOf(block));
    if (!c) {
        ::operator delete(block);
        return;
    }
    poison(p, bytesOf(block));
    release(c, 1);
}

std::size_t chunksHeld() noexcept {
    return liveChunks.load(std::memory_order_relaxed);
}

bool poisons() noexcept {
    return kPoison;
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
