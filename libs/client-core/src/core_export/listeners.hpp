// The application's listeners as the core sees them: the registered callback tables, the proxies that hold
// an application handle and call its table, and the handles of listeners the core holds itself.
#pragma once

#include "core_export/abi.hpp"
#include "core_export/client_core_abi.h"
#include "core_export/frame.hpp"
#include "core_export/records_sync.hpp"
#include "live/listeners.hpp"
#include "sync/worker/shared.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace client_core::core_export::listeners {

// One process-wide slot per table type; registering again replaces the pointer.
template <typename Table>
struct Registry {
    static inline std::atomic<const Table*> table{nullptr};
    static void set(const Table* t) { table.store(t, std::memory_order_release); }
    // The registered table; an unexpected failure when none was.
    static const Table& get() {
        const Table* t = table.load(std::memory_order_acquire);
        if (!t) throw frame::Failure("the listener callback table was never set");
        return *t;
    }
};

// Code 0: done. Code 1: no listener method declares an error. Otherwise the reason in error_buf.
void check_callback(CoreCallStatus& status);

// The core gives up an application handle: the table's free, once.
template <typename Table>
void release_foreign(std::uint64_t handle) noexcept {
    const Table* t = Registry<Table>::table.load(std::memory_order_acquire);
    if (t && t->free) t->free(handle);
}

// Encodes each value (texts as bare bytes, others in the value encoding) into a new buffer, in order.
template <typename A, typename V>
CoreBuffer lower(const V& value) {
    if constexpr (A::kind == abi::Kind::text) {
        return frame::make_buffer(std::string_view(value));
    } else {
        static_assert(A::kind == abi::Kind::buf, "listener arguments travel in buffers");
        return frame::make_buffer(codec::write_whole<typename A::type>(value, codec::Side::Core));
    }
}

template <typename Args>
struct Slot;

template <typename... A>
struct Slot<abi::ArgList<A...>> {
    // Calls one method slot and waits for it; a failed call becomes an unexpected failure.
    template <typename Fn, typename... V>
    static void call(Fn slot, std::uint64_t handle, const V&... values) {
        static_assert(sizeof...(V) == sizeof...(A));
        if (!slot) throw frame::Failure("the listener callback table has no such method");
        call_with(slot, handle, std::index_sequence_for<A...>{}, values...);
    }

  private:
    template <typename Fn, std::size_t... I, typename... V>
    static void call_with(Fn slot, std::uint64_t handle, std::index_sequence<I...>, const V&... values) {
        // Lowered in order; a failure releases what was made so far.
        struct Made {
            CoreBuffer buffers[sizeof...(A) + 1]{};
            std::size_t count = 0;
            bool handed = false;
            ~Made() {
                if (handed) return;
                for (std::size_t i = 0; i < count; ++i) frame::release_buffer(buffers[i]);
            }
        } made;
        ((made.buffers[I] = lower<A>(values), ++made.count), ...);
        CoreCallStatus status{0, {0, 0, nullptr}};
        made.handed = true;
        slot(handle, made.buffers[I]..., nullptr, &status);
        check_callback(status);
    }
};

template <typename Interface>
struct Proxies;

}  // namespace client_core::core_export::listeners

namespace client_core::core_export::frame {

// Listener handles: odd ones are the application's (a proxy takes them over), even ones boxes of the core.
template <typename Interface>
requires requires {
    typename listeners::Proxies<Interface>::Table;
}
struct ListenerHandles<Interface> {
    using Table = typename listeners::Proxies<Interface>::Table;
    static std::shared_ptr<Interface> take(std::uint64_t handle) {
        if (handle % 2 == 1) return listeners::Proxies<Interface>::make(handle);
        return take_object<Interface>(handle);
    }
    static void release(std::uint64_t handle) noexcept {
        if (handle % 2 == 1) return listeners::release_foreign<Table>(handle);
        try {
            free_handle(handle);
        } catch (...) {
        }
    }
};

}  // namespace client_core::core_export::frame

namespace client_core::core_export::listeners {

// call_<listener>_<method>(handle, values...): one call into the application's table.
#define CORE_ABI_WALK_A_cparams(n, k, T) CORE_ABI_STEP(k, CORE_ABI_WALK_B_cparams, const T& n, )
#define CORE_ABI_WALK_B_cparams(n, k, T) CORE_ABI_STEP(k, CORE_ABI_WALK_A_cparams, const T& n, )
#define CORE_ARG CORE_ABI_TUPLE_ARG
#define CORE_LISTENER_METHOD(listener, name, appName, args)                                        \
    inline void call_##listener##_##name(std::uint64_t handle,                                     \
                                         CORE_ABI_WALK_A_cparams args(~, stop, ~) abi::End = {}) { \
        Slot<CORE_ABI_ARGS(args)>::call(Registry<CORE_LISTENER_TABLE(listener)>::get().name,       \
                                        handle CORE_ABI_NAMES(args));                              \
    }
#include "core_export/operations.def"
#undef CORE_ARG

class RemoteStatusProxy final : public sync::worker::RemoteStatusListener {
  public:
    explicit RemoteStatusProxy(std::uint64_t handle) : handle_(handle) {}
    ~RemoteStatusProxy() override { release_foreign<CoreRemoteStatusListenerTable>(handle_); }
    void status_changed(sync::worker::RemoteStatus status) override;
    void meetings_changed(const std::vector<std::string>& ids) override;
    void notes_conflicted(const std::string& meeting_id, const std::optional<std::string>& editor_id,
                          const std::optional<std::string>& editor_name) override;
    void enhanced_conflicted(const std::string& meeting_id, const std::optional<std::string>& editor_id,
                             const std::optional<std::string>& editor_name) override;
    void transcript_replaced(const std::string& meeting_id) override;
    void enhanced_notes_changed(const std::string& meeting_id) override;
    void meeting_retitled(const std::string& meeting_id) override;
    void folders_changed() override;
    void pull_refused(sync::worker::PulledList list, bool refused) override;
    void store_full(bool full) override;
    void reminders_changed(const std::vector<std::string>& suggested_meeting_ids) override;
    std::uint64_t handle() const { return handle_; }

  private:
    std::uint64_t handle_;
};

class TranscriptProxy final : public live::TranscriptListener {
  public:
    explicit TranscriptProxy(std::uint64_t handle) : handle_(handle) {}
    ~TranscriptProxy() override { release_foreign<CoreTranscriptListenerTable>(handle_); }
    void line(const meetings::TranscriptLine& line) override;
    std::uint64_t handle() const { return handle_; }

  private:
    std::uint64_t handle_;
};

class LiveStatusProxy final : public live::LiveStatusListener {
  public:
    explicit LiveStatusProxy(std::uint64_t handle) : handle_(handle) {}
    ~LiveStatusProxy() override { release_foreign<CoreLiveStatusListenerTable>(handle_); }
    void live_status(const std::string& meeting_id, live::LiveStatus status) override;
    std::uint64_t handle() const { return handle_; }

  private:
    std::uint64_t handle_;
};

template <>
struct Proxies<sync::worker::RemoteStatusListener> {
    using Table = CoreRemoteStatusListenerTable;
    static std::shared_ptr<sync::worker::RemoteStatusListener> make(std::uint64_t h) {
        return std::make_shared<RemoteStatusProxy>(h);
    }
};
template <>
struct Proxies<live::TranscriptListener> {
    using Table = CoreTranscriptListenerTable;
    static std::shared_ptr<live::TranscriptListener> make(std::uint64_t h) {
        return std::make_shared<TranscriptProxy>(h);
    }
};
template <>
struct Proxies<live::LiveStatusListener> {
    using Table = CoreLiveStatusListenerTable;
    static std::shared_ptr<live::LiveStatusListener> make(std::uint64_t h) {
        return std::make_shared<LiveStatusProxy>(h);
    }
};

}  // namespace client_core::core_export::listeners
