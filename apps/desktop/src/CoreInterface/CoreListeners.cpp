#include "CoreListeners.hpp"

#include "CoreCalls.hpp"

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <tuple>
#include <utility>

namespace client_core {

// The maps live for the whole process and are never destroyed: the core's threads may give a listener back
// while the process exits.
CoreHandleMap<RemoteStatusListener>& remoteStatusListenerHandles() {
    static auto* map = new CoreHandleMap<RemoteStatusListener>;
    return *map;
}
CoreHandleMap<TranscriptListener>& transcriptListenerHandles() {
    static auto* map = new CoreHandleMap<TranscriptListener>;
    return *map;
}
CoreHandleMap<LiveStatusListener>& liveStatusListenerHandles() {
    static auto* map = new CoreHandleMap<LiveStatusListener>;
    return *map;
}

namespace {

using core_export::abi::Kind;

auto& handles_remote_status_listener() {
    return remoteStatusListenerHandles();
}
auto& handles_transcript_listener() {
    return transcriptListenerHandles();
}
auto& handles_live_status_listener() {
    return liveStatusListenerHandles();
}
constexpr const char* name_remote_status_listener = "RemoteStatusListener";
constexpr const char* name_transcript_listener = "TranscriptListener";
constexpr const char* name_live_status_listener = "LiveStatusListener";

// An argument buffer the entry took over: lifted once, or freed when the entry ends.
template <typename A>
class Taken {
  public:
    explicit Taken(CoreBuffer b) : buffer_(b) {}
    Taken(const Taken&) = delete;
    Taken& operator=(const Taken&) = delete;
    ~Taken() {
        if (held_) interface_detail::freeBuffer(buffer_);
    }
    auto lift() {
        held_ = false;
        if constexpr (A::kind == Kind::text) {
            return liftText(buffer_);
        } else {
            static_assert(A::kind == Kind::buf, "listener arguments travel in buffers");
            return liftValue<typename A::type>(buffer_);
        }
    }

  private:
    CoreBuffer buffer_;
    bool held_ = true;
};

void report(CoreCallStatus* status, std::string_view text) noexcept {
    status->code = CORE_CALL_UNEXPECTED_ERROR;
    status->error_buf = lowerText(text);
}

template <typename Args>
struct Entry;

template <typename... A>
struct Entry<core_export::abi::ArgList<A...>> {
    // Looks the object up (the map's lock only for that), lifts the arguments in order, calls it. Every
    // failure becomes code 2 with its description; nothing reaches the object then.
    template <typename Map, typename Method, typename... Raw>
    static void run(CoreCallStatus* status, Map& map, std::uint64_t handle, Method method,
                    Raw... raw) noexcept {
        try {
            std::tuple<Taken<A>...> taken{raw...};
            auto object = map.get(handle);
            auto values =
                std::apply([](auto&... t) { return std::tuple<decltype(t.lift())...>{t.lift()...}; }, taken);
            std::apply([&](auto&... v) { method(*object, v...); }, values);
        } catch (const CoreInterfaceError& e) {
            report(status, e.description());
        } catch (const std::exception& e) {
            report(status, e.what());
        } catch (...) {
            report(status, "the listener call failed");
        }
    }
};

template <typename Map>
void freeEntry(Map& map, const char* interface, std::uint64_t handle) {
    try {
        map.remove(handle);
    } catch (const CoreInterfaceError&) {
        std::printf("%s handle %" PRIu64 " was missing when it was freed\n", interface, handle);
        std::fflush(stdout);
    }
}

template <typename Map>
std::uint64_t cloneEntry(Map& map, const char* interface, std::uint64_t handle) {
    try {
        return map.clone(handle);
    } catch (const CoreInterfaceError&) {
        fatalError(std::string(interface) + " handle " + std::to_string(handle) +
                   " was missing when it was cloned");
    }
}

// The entries of every listener method.
#define CORE_ARG CORE_ABI_TUPLE_ARG
#define CORE_LISTENER(lst, Interface)                           \
    void free_##lst(std::uint64_t handle) {                     \
        freeEntry(handles_##lst(), name_##lst, handle);         \
    }                                                           \
    std::uint64_t clone_##lst(std::uint64_t handle) {           \
        return cloneEntry(handles_##lst(), name_##lst, handle); \
    }
#define CORE_LISTENER_METHOD(lst, name, appName, args)                                                       \
    void slot_##lst##_##name(std::uint64_t handle, CORE_ABI_PARAMS(args) void*,                              \
                             CoreCallStatus* call_status) {                                                  \
        Entry<CORE_ABI_ARGS(args)>::run(call_status, handles_##lst(), handle, [](auto& object, auto&... v) { \
            object.appName(std::move(v)...);                                                                 \
        } CORE_ABI_NAMES(args));                                                                             \
    }
#include "core_export/operations.def"
#undef CORE_ARG

}  // namespace

// ----- Tables -----

#define CORE_SLOT_OF(lst, name) &slot_##lst##_##name,
#define CORE_SLOT_NOT(lst, name)

const CoreRemoteStatusListenerTable& remoteStatusListenerTable() {
#define CORE_SLOT_remote_status_listener CORE_SLOT_OF
#define CORE_SLOT_transcript_listener CORE_SLOT_NOT
#define CORE_SLOT_live_status_listener CORE_SLOT_NOT
#define CORE_LISTENER_METHOD(lst, name, appName, args) CORE_SLOT_##lst(lst, name)
    static const CoreRemoteStatusListenerTable table{
        &free_remote_status_listener,
        &clone_remote_status_listener,
#include "core_export/operations.def"
    };
#undef CORE_SLOT_remote_status_listener
#undef CORE_SLOT_transcript_listener
#undef CORE_SLOT_live_status_listener
    return table;
}

const CoreTranscriptListenerTable& transcriptListenerTable() {
#define CORE_SLOT_remote_status_listener CORE_SLOT_NOT
#define CORE_SLOT_transcript_listener CORE_SLOT_OF
#define CORE_SLOT_live_status_listener CORE_SLOT_NOT
#define CORE_LISTENER_METHOD(lst, name, appName, args) CORE_SLOT_##lst(lst, name)
    static const CoreTranscriptListenerTable table{
        &free_transcript_listener,
        &clone_transcript_listener,
#include "core_export/operations.def"
    };
#undef CORE_SLOT_remote_status_listener
#undef CORE_SLOT_transcript_listener
#undef CORE_SLOT_live_status_listener
    return table;
}

const CoreLiveStatusListenerTable& liveStatusListenerTable() {
#define CORE_SLOT_remote_status_listener CORE_SLOT_NOT
#define CORE_SLOT_transcript_listener CORE_SLOT_NOT
#define CORE_SLOT_live_status_listener CORE_SLOT_OF
#define CORE_LISTENER_METHOD(lst, name, appName, args) CORE_SLOT_##lst(lst, name)
    static const CoreLiveStatusListenerTable table{
        &free_live_status_listener,
        &clone_live_status_listener,
#include "core_export/operations.def"
    };
#undef CORE_SLOT_remote_status_listener
#undef CORE_SLOT_transcript_listener
#undef CORE_SLOT_live_status_listener
    return table;
}

#undef CORE_SLOT_OF
#undef CORE_SLOT_NOT

// ----- Wrappers of listeners in the core -----

RemoteStatusListenerImpl::~RemoteStatusListenerImpl() {
    if (handle_ != 0) calls::remote_status_listener_free(handle_);
}
std::uint64_t RemoteStatusListenerImpl::cloneHandle() const {
    return calls::remote_status_listener_clone(handle_);
}
void RemoteStatusListenerImpl::statusChanged(RemoteStatus status) {
    calls::remote_status_listener_status_changed(cloneHandle(), status);
}
void RemoteStatusListenerImpl::meetingsChanged(const std::vector<std::string>& ids) {
    calls::remote_status_listener_meetings_changed(cloneHandle(), ids);
}
void RemoteStatusListenerImpl::notesConflicted(const std::string& meetingId,
                                               const std::optional<std::string>& editorId,
                                               const std::optional<std::string>& editorName) {
    calls::remote_status_listener_notes_conflicted(cloneHandle(), meetingId, editorId, editorName);
}
void RemoteStatusListenerImpl::enhancedConflicted(const std::string& meetingId,
                                                  const std::optional<std::string>& editorId,
                                                  const std::optional<std::string>& editorName) {
    calls::remote_status_listener_enhanced_conflicted(cloneHandle(), meetingId, editorId, editorName);
}
void RemoteStatusListenerImpl::transcriptReplaced(const std::string& meetingId) {
    calls::remote_status_listener_transcript_replaced(cloneHandle(), meetingId);
}
void RemoteStatusListenerImpl::enhancedNotesChanged(const std::string& meetingId) {
    calls::remote_status_listener_enhanced_notes_changed(cloneHandle(), meetingId);
}
void RemoteStatusListenerImpl::meetingRetitled(const std::string& meetingId) {
    calls::remote_status_listener_meeting_retitled(cloneHandle(), meetingId);
}
void RemoteStatusListenerImpl::foldersChanged() {
    calls::remote_status_listener_folders_changed(cloneHandle());
}
void RemoteStatusListenerImpl::remindersChanged(const std::vector<std::string>& suggestedMeetingIds) {
    calls::remote_status_listener_reminders_changed(cloneHandle(), suggestedMeetingIds);
}
void RemoteStatusListenerImpl::pullRefused(PulledList list, bool refused) {
    calls::remote_status_listener_pull_refused(cloneHandle(), list, refused);
}
void RemoteStatusListenerImpl::storeFull(bool full) {
    calls::remote_status_listener_store_full(cloneHandle(), full);
}

TranscriptListenerImpl::~TranscriptListenerImpl() {
    if (handle_ != 0) calls::transcript_listener_free(handle_);
}
std::uint64_t TranscriptListenerImpl::cloneHandle() const {
    return calls::transcript_listener_clone(handle_);
}
void TranscriptListenerImpl::line(const TranscriptLine& line) {
    calls::transcript_listener_line(cloneHandle(), line);
}

LiveStatusListenerImpl::~LiveStatusListenerImpl() {
    if (handle_ != 0) calls::live_status_listener_free(handle_);
}
std::uint64_t LiveStatusListenerImpl::cloneHandle() const {
    return calls::live_status_listener_clone(handle_);
}
void LiveStatusListenerImpl::liveStatus(const std::string& meetingId, LiveStatus status) {
    calls::live_status_listener_live_status(cloneHandle(), meetingId, status);
}

// ----- Lowering and lifting -----

namespace {

template <typename Impl, typename I>
std::uint64_t lowerInto(CoreHandleMap<I>& map, const std::shared_ptr<I>& listener) {
    if (auto* wrapper = dynamic_cast<Impl*>(listener.get())) return wrapper->cloneHandle();
    return map.insert(listener);
}

template <typename Impl, typename I>
std::shared_ptr<I> liftFrom(CoreHandleMap<I>& map, std::uint64_t handle) {
    if (handle % 2 == 0) return std::make_shared<Impl>(handle);
    return map.remove(handle);
}

}  // namespace

std::uint64_t lowerListener(const std::shared_ptr<RemoteStatusListener>& listener) {
    return lowerInto<RemoteStatusListenerImpl>(remoteStatusListenerHandles(), listener);
}
std::uint64_t lowerListener(const std::shared_ptr<TranscriptListener>& listener) {
    return lowerInto<TranscriptListenerImpl>(transcriptListenerHandles(), listener);
}
std::uint64_t lowerListener(const std::shared_ptr<LiveStatusListener>& listener) {
    return lowerInto<LiveStatusListenerImpl>(liveStatusListenerHandles(), listener);
}

std::shared_ptr<RemoteStatusListener> liftRemoteStatusListener(std::uint64_t handle) {
    return liftFrom<RemoteStatusListenerImpl>(remoteStatusListenerHandles(), handle);
}

}  // namespace client_core
