// The buffer functions, the contract version and the frame's buffer and failure helpers.
#include "core_export/frame.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace client_core::core_export::frame {

namespace {

// Where empty buffers point: never read, never freed.
std::uint8_t empty_byte;

std::uint8_t* allocate(std::size_t n, bool zeroed) {
    if (n == 0) return &empty_byte;
    void* p = zeroed ? std::calloc(n, 1) : std::malloc(n);
    if (!p) fatal("memory allocation failed");
    return static_cast<std::uint8_t*>(p);
}

}  // namespace

CoreBuffer unwritten_buffer(std::size_t len) {
    return CoreBuffer{len, len, allocate(len, false)};
}

CoreBuffer make_buffer(const std::uint8_t* data, std::size_t len) {
    CoreBuffer b{len, len, allocate(len, false)};
    if (len > 0) std::memcpy(b.data, data, len);
    return b;
}

const char* buffer_fault(const CoreBuffer& b) {
    if (b.len > b.capacity) return "buffer length exceeds its capacity";
    if (b.data == nullptr && (b.capacity != 0 || b.len != 0))
        return "buffer without data has a non-zero size";
    return nullptr;
}

void release_buffer(const CoreBuffer& b) {
    if (const char* fault = buffer_fault(b)) throw std::invalid_argument(fault);
    if (b.capacity > 0) std::free(b.data);
}

GrowingBuffer::~GrowingBuffer() {
    std::free(data_);
}

std::uint8_t* GrowingBuffer::extend(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() - size_) fatal("memory allocation failed");
    if (size_ + n > capacity_) {
        std::size_t grown = std::max<std::size_t>({size_ + n, capacity_ + capacity_ / 2, 4096});
        void* p = std::realloc(data_, grown);
        if (!p) fatal("memory allocation failed");
        data_ = static_cast<std::uint8_t*>(p);
        capacity_ = grown;
    }
    std::uint8_t* at = data_ + size_;
    size_ += n;
    return at;
}

Encoded GrowingBuffer::finish() {
    if (size_ == 0) return Encoded(unwritten_buffer(0));
    const CoreBuffer b{capacity_, size_, data_};
    data_ = nullptr;
    size_ = capacity_ = 0;
    return Encoded(b);
}

OwnedBuffer::~OwnedBuffer() {
    if (buffer_fault(buffer_) == nullptr && buffer_.capacity > 0) std::free(buffer_.data);
}

namespace {

// The live handles and their boxes. Made once and never destroyed, so that objects still held at exit are
// not torn down during static destruction.
struct HandleRegistry {
    std::mutex lock;
    std::unordered_map<std::uint64_t, std::unique_ptr<BoxBase>> boxes;
    std::uint64_t next = 2;
};

HandleRegistry& registry() {
    static auto* r = new HandleRegistry;
    return *r;
}

}  // namespace

namespace detail {

std::mutex& handles_lock() {
    return registry().lock;
}

BoxBase& live_box(std::uint64_t handle) {
    if (handle == 0) throw Failure("null handle");
    if (handle % 2 != 0) throw Failure("odd value is no object handle");
    auto& boxes = registry().boxes;
    const auto it = boxes.find(handle);
    if (it == boxes.end()) throw Failure("handle names no live object");
    return *it->second;
}

std::unique_ptr<BoxBase> drop_reference(std::uint64_t handle) {
    auto& boxes = registry().boxes;
    const auto it = boxes.find(handle);
    if (it == boxes.end() || --it->second->count > 0) return nullptr;
    std::unique_ptr<BoxBase> box = std::move(it->second);
    boxes.erase(it);
    return box;
}

}  // namespace detail

std::uint64_t register_box(std::unique_ptr<BoxBase> box) {
    HandleRegistry& r = registry();
    std::lock_guard lock(r.lock);
    const std::uint64_t handle = r.next;
    r.next += 2;
    r.boxes.emplace(handle, std::move(box));
    return handle;
}

void fail(CoreCallStatus* status, std::string_view text) noexcept {
    if (!status) return;
    status->code = CORE_CALL_UNEXPECTED_ERROR;
    try {
        status->error_buf = make_buffer(text);
    } catch (...) {
    }
}

void fatal(std::string_view text) noexcept {
    std::fprintf(stderr, "client_core: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    std::abort();
}

namespace {

CoreBuffer alloc(std::uint64_t size) {
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw Failure("buffer size exceeds the largest signed 64-bit size");
    return {size, size, allocate(static_cast<std::size_t>(size), true)};
}

CoreBuffer from_bytes(CoreForeignBytes bytes) {
    if (bytes.len < 0) throw Failure("foreign bytes with a negative length");
    if (bytes.data == nullptr && bytes.len > 0)
        throw Failure("foreign bytes without data have a non-zero length");
    return make_buffer(bytes.data, static_cast<std::size_t>(bytes.len));
}

CoreBuffer reserve(CoreBuffer b, std::uint64_t additional) {
    if (const char* fault = buffer_fault(b)) throw Failure(fault);
    if (b.capacity - b.len >= additional) return b;
    if (additional > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - b.len)
        throw Failure("buffer size exceeds the largest signed 64-bit size");
    const std::uint64_t capacity = b.len + additional;
    std::uint8_t* data = allocate(static_cast<std::size_t>(capacity), false);
    if (b.len > 0) std::memcpy(data, b.data, static_cast<std::size_t>(b.len));
    if (b.capacity > 0) std::free(b.data);
    return {capacity, b.len, data};
}

}  // namespace

}  // namespace client_core::core_export::frame

using namespace client_core::core_export;

extern "C" {

CORE_ABI_EXPORT CoreBuffer core_export_buffer_alloc(uint64_t size, CoreCallStatus* call_status) {
    return frame::guarded<CoreBuffer>(call_status, [&] { return frame::alloc(size); });
}

CORE_ABI_EXPORT CoreBuffer core_export_buffer_from_bytes(CoreForeignBytes bytes,
                                                         CoreCallStatus* call_status) {
    return frame::guarded<CoreBuffer>(call_status, [&] { return frame::from_bytes(bytes); });
}

CORE_ABI_EXPORT void core_export_buffer_free(CoreBuffer buffer, CoreCallStatus* call_status) {
    frame::guarded<void>(call_status, [&] {
        if (const char* fault = frame::buffer_fault(buffer)) throw frame::Failure(fault);
        frame::release_buffer(buffer);
    });
}

CORE_ABI_EXPORT CoreBuffer core_export_buffer_reserve(CoreBuffer buffer, uint64_t additional,
                                                      CoreCallStatus* call_status) {
    return frame::guarded<CoreBuffer>(call_status, [&] { return frame::reserve(buffer, additional); });
}

CORE_ABI_EXPORT uint32_t core_export_contract_version(void) {
    return abi::kContractVersion;
}

}  // extern "C"
