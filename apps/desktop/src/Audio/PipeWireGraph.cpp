#include "Audio/PipeWireGraph.hpp"

#include "Base/Log.hpp"
#include "Audio/PipeWireSupport.hpp"

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>
#include <vector>

// PipeWire's method macros expand to GNU statement expressions.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wgnu-statement-expression"
#endif

namespace {

const Log::Logger pipeWireGraphLog("audio-devices");

std::map<std::string, std::string> propsOf(const spa_dict* dict) {
    std::map<std::string, std::string> props;
    if (dict == nullptr) return props;
    for (std::uint32_t i = 0; i < dict->n_items; ++i) {
        const spa_dict_item& item = dict->items[i];
        if (item.key != nullptr && item.value != nullptr) props.emplace(item.key, item.value);
    }
    return props;
}

std::string value(const std::map<std::string, std::string>& props, const std::string& key) {
    auto it = props.find(key);
    return it == props.end() ? std::string() : it->second;
}

std::uint32_t number(const std::map<std::string, std::string>& props, const std::string& key) {
    const std::string text = value(props, key);
    if (text.empty()) return 0;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text.c_str(), &end, 10);
    return end != nullptr && *end == '\0' ? static_cast<std::uint32_t>(parsed) : 0;
}

// "default.audio.source" holds {"name": "<node.name>"}.
std::string nameInMetadataValue(const char* text) {
    if (text == nullptr) return {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    return document.object().value(QStringLiteral("name")).toString().toStdString();
}

}  // namespace

std::string GraphNode::prop(const std::string& key) const {
    return value(props, key);
}

std::string GraphClient::prop(const std::string& key) const {
    return value(props, key);
}

const GraphNode* GraphSnapshot::nodeNamed(const std::string& name) const {
    for (const auto& [id, node] : nodes) {
        if (node.name == name) return &node;
    }
    return nullptr;
}

const GraphClient* GraphSnapshot::clientOf(const GraphNode& node) const {
    auto it = clients.find(node.clientID);
    return it == clients.end() ? nullptr : &it->second;
}

struct PipeWireGraph::Impl {
    // A bound node, client or metadata object with its listener.
    struct Bound {
        Impl* impl = nullptr;
        std::uint32_t id = 0;
        pw_proxy* proxy = nullptr;
        spa_hook listener{};
    };
    struct Link {
        Impl* impl = nullptr;
        pw_proxy* proxy = nullptr;
        spa_hook listener{};
        std::function<void(int)> failed;
    };

    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    // Connections that PipeWire closed: kept until the graph goes, since streams made on them may still
    // exist (their owners destroy them when they see the disconnected snapshot).
    std::vector<pw_core*> retired;
    pw_registry* registry = nullptr;
    spa_hook coreListener{};
    spa_hook registryListener{};
    int error = 0;
    bool settled = false;  // set once by connect(), before the graph is handed out

    std::map<std::uint32_t, std::unique_ptr<Bound>> bound;
    std::map<std::uint64_t, std::unique_ptr<Link>> links;
    std::uint64_t nextLink = 1;
    std::uint32_t defaultMetadata = 0;

    // Loop thread only.
    GraphSnapshot working;
    int pendingSync = -1;
    int lastDone = -1;

    mutable std::mutex mutex;
    std::shared_ptr<const GraphSnapshot> published = std::make_shared<GraphSnapshot>();
    std::map<std::uint64_t, Watch> watches;
    std::uint64_t nextWatch = 1;
    // Held while watches run, so that unwatch returns only after a running call.
    std::recursive_mutex watchCalls;

    // The reconnection: while the connection is missing or lost, a new one is tried every kRetry.
    static constexpr std::chrono::milliseconds kRetry{500};
    std::thread reconnector;
    std::mutex reconnectMutex;
    std::condition_variable reconnectWake;
    bool stopping = false;
    // Loop thread (or loop locked): when the connection was lost, for the log of the gap.
    std::optional<std::chrono::steady_clock::time_point> lostAt;

    void scheduleSync() {
        if (pendingSync >= 0 || core == nullptr) return;
        pendingSync = pw_core_sync(core, PW_ID_CORE, 0);
    }

    void publish() {
        auto next = std::make_shared<const GraphSnapshot>(working);
        std::map<std::uint64_t, Watch> current;
        {
            std::lock_guard lock(mutex);
            published = next;
            current = watches;
        }
        std::lock_guard calls(watchCalls);
        for (const auto& [token, watch] : current) {
            {
                std::lock_guard lock(mutex);
                if (!watches.contains(token)) continue;
            }
            watch(next);
        }
    }

    static void onDone(void* data, std::uint32_t id, int seq) {
        auto* self = static_cast<Impl*>(data);
        if (id != PW_ID_CORE) return;
        self->lastDone = seq;
        if (seq == self->pendingSync) {
            self->pendingSync = -1;
            self->publish();
        }
        pw_thread_loop_signal(self->loop, false);
    }

    static void onCoreError(void* data, std::uint32_t id, int, int res, const char* message) {
        auto* self = static_cast<Impl*>(data);
        if (id != PW_ID_CORE) return;
        pipeWireGraphLog.error("pipewire connection error: {}", Log::pub(message ? message : ""));
        if (res == -EPIPE && self->error == 0) {
            self->error = res;
            self->working = GraphSnapshot{};
            self->lostAt = std::chrono::steady_clock::now();
            self->publish();
            pipeWireGraphLog.notice("pipewire connection lost: reconnecting");
            self->reconnectWake.notify_all();
        }
        pw_thread_loop_signal(self->loop, false);
    }

    static void onNodeInfo(void* data, const pw_node_info* info) {
        auto* entry = static_cast<Bound*>(data);
        Impl* self = entry->impl;
        auto it = self->working.nodes.find(entry->id);
        if (it == self->working.nodes.end() || info == nullptr) return;
        GraphNode& node = it->second;
        node.running = info->state == PW_NODE_STATE_RUNNING;
        if ((info->change_mask & PW_NODE_CHANGE_MASK_PROPS) != 0 && info->props != nullptr) {
            for (auto& [key, text] : propsOf(info->props)) node.props[key] = text;
            node.name = node.prop(PW_KEY_NODE_NAME);
            node.description = node.prop(PW_KEY_NODE_DESCRIPTION);
            node.mediaClass = node.prop(PW_KEY_MEDIA_CLASS);
            if (const std::uint32_t client = number(node.props, PW_KEY_CLIENT_ID)) node.clientID = client;
        }
        self->scheduleSync();
    }

    static void onClientInfo(void* data, const pw_client_info* info) {
        auto* entry = static_cast<Bound*>(data);
        Impl* self = entry->impl;
        auto it = self->working.clients.find(entry->id);
        if (it == self->working.clients.end() || info == nullptr || info->props == nullptr) return;
        for (auto& [key, text] : propsOf(info->props)) it->second.props[key] = text;
        const std::string pid = it->second.prop(PW_KEY_SEC_PID);
        if (!pid.empty()) it->second.pid = static_cast<std::int32_t>(std::strtol(pid.c_str(), nullptr, 10));
        self->scheduleSync();
    }

    static int onMetadataProperty(void* data, std::uint32_t subject, const char* key, const char*,
                                  const char* text) {
        auto* entry = static_cast<Bound*>(data);
        Impl* self = entry->impl;
        if (subject != PW_ID_CORE) return 0;
        if (key == nullptr) {
            self->working.defaultSource.clear();
        } else if (std::strcmp(key, "default.audio.source") == 0) {
            self->working.defaultSource = nameInMetadataValue(text);
        } else {
            return 0;
        }
        self->scheduleSync();
        return 0;
    }

    static void onGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
                         const spa_dict* dict) {
        auto* self = static_cast<Impl*>(data);
        auto props = propsOf(dict);
        if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
            GraphNode node;
            node.id = id;
            node.props = props;
            node.name = value(props, PW_KEY_NODE_NAME);
            node.description = value(props, PW_KEY_NODE_DESCRIPTION);
            node.mediaClass = value(props, PW_KEY_MEDIA_CLASS);
            node.clientID = number(props, PW_KEY_CLIENT_ID);
            self->working.nodes[id] = std::move(node);
            static const pw_node_events events = [] {
                pw_node_events e{};
                e.version = PW_VERSION_NODE_EVENTS;
                e.info = &Impl::onNodeInfo;
                return e;
            }();
            self->bind(id, type, PW_VERSION_NODE, [](pw_proxy* proxy, spa_hook* hook, void* entry) {
                pw_node_add_listener(reinterpret_cast<pw_node*>(proxy), hook, &events, entry);
            });
        } else if (std::strcmp(type, PW_TYPE_INTERFACE_Client) == 0) {
            GraphClient client;
            client.id = id;
            client.props = props;
            const std::string pid = value(props, PW_KEY_SEC_PID);
            if (!pid.empty()) client.pid = static_cast<std::int32_t>(std::strtol(pid.c_str(), nullptr, 10));
            self->working.clients[id] = std::move(client);
            static const pw_client_events events = [] {
                pw_client_events e{};
                e.version = PW_VERSION_CLIENT_EVENTS;
                e.info = &Impl::onClientInfo;
                return e;
            }();
            self->bind(id, type, PW_VERSION_CLIENT, [](pw_proxy* proxy, spa_hook* hook, void* entry) {
                pw_client_add_listener(reinterpret_cast<pw_client*>(proxy), hook, &events, entry);
            });
        } else if (std::strcmp(type, PW_TYPE_INTERFACE_Port) == 0) {
            GraphPort port;
            port.id = id;
            port.nodeID = number(props, PW_KEY_NODE_ID);
            port.output = value(props, PW_KEY_PORT_DIRECTION) == "out";
            port.monitor = value(props, PW_KEY_PORT_MONITOR) == "true";
            port.channel = value(props, PW_KEY_AUDIO_CHANNEL);
            self->working.ports[id] = port;
        } else if (std::strcmp(type, PW_TYPE_INTERFACE_Link) == 0) {
            GraphLink link;
            link.id = id;
            link.outputNode = number(props, PW_KEY_LINK_OUTPUT_NODE);
            link.outputPort = number(props, PW_KEY_LINK_OUTPUT_PORT);
            link.inputNode = number(props, PW_KEY_LINK_INPUT_NODE);
            link.inputPort = number(props, PW_KEY_LINK_INPUT_PORT);
            self->working.links[id] = link;
        } else if (std::strcmp(type, PW_TYPE_INTERFACE_Factory) == 0) {
            const std::string name = value(props, PW_KEY_FACTORY_NAME);
            if (!name.empty()) self->working.factories.insert(name);
        } else if (std::strcmp(type, PW_TYPE_INTERFACE_Metadata) == 0) {
            if (value(props, PW_KEY_METADATA_NAME) != "default" || self->defaultMetadata != 0) return;
            self->defaultMetadata = id;
            static const pw_metadata_events events = [] {
                pw_metadata_events e{};
                e.version = PW_VERSION_METADATA_EVENTS;
                e.property = &Impl::onMetadataProperty;
                return e;
            }();
            self->bind(id, type, PW_VERSION_METADATA, [](pw_proxy* proxy, spa_hook* hook, void* entry) {
                pw_metadata_add_listener(reinterpret_cast<pw_metadata*>(proxy), hook, &events, entry);
            });
        } else {
            return;
        }
        self->scheduleSync();
    }

    static void onGlobalRemove(void* data, std::uint32_t id) {
        auto* self = static_cast<Impl*>(data);
        self->unbind(id);
        if (id == self->defaultMetadata) {
            self->defaultMetadata = 0;
            self->working.defaultSource.clear();
        }
        self->working.nodes.erase(id);
        self->working.clients.erase(id);
        self->working.ports.erase(id);
        self->working.links.erase(id);
        self->scheduleSync();
    }

    void bind(std::uint32_t id, const char* type, std::uint32_t version,
              void (*listen)(pw_proxy*, spa_hook*, void*)) {
        auto* proxy = static_cast<pw_proxy*>(pw_registry_bind(registry, id, type, version, 0));
        if (proxy == nullptr) return;
        auto entry = std::make_unique<Bound>();
        entry->impl = this;
        entry->id = id;
        entry->proxy = proxy;
        listen(proxy, &entry->listener, entry.get());
        bound[id] = std::move(entry);
    }

    void unbind(std::uint32_t id) {
        auto it = bound.find(id);
        if (it == bound.end()) return;
        spa_hook_remove(&it->second->listener);
        pw_proxy_destroy(it->second->proxy);
        bound.erase(it);
    }

    static void onLinkError(void* data, int, int res, const char* message) {
        auto* link = static_cast<Link*>(data);
        pipeWireGraphLog.debug("a link was refused: {}", Log::pub(message ? message : ""));
        if (link->failed) link->failed(res);
    }

    // With the loop locked: the proxies of the current connection go; the connection itself is
    // disconnected (`retire` false) or kept aside.
    void dropConnection(bool retire) {
        for (auto& [handle, link] : links) {
            spa_hook_remove(&link->listener);
            pw_proxy_destroy(link->proxy);
        }
        links.clear();
        while (!bound.empty()) unbind(bound.begin()->first);
        defaultMetadata = 0;
        if (registry != nullptr) {
            spa_hook_remove(&registryListener);
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
            registry = nullptr;
        }
        if (core != nullptr) {
            spa_hook_remove(&coreListener);
            if (retire) {
                retired.push_back(core);
            } else {
                pw_core_disconnect(core);
            }
            core = nullptr;
        }
    }

    // With the loop locked: a new connection with its registry, or the error of the attempt.
    bool connectCore() {
        core = pw_context_connect(
            context,
            pw_properties_new(PW_KEY_APP_NAME, "pelmoset", PW_KEY_MEDIA_ROLE, "Communication", nullptr), 0);
        if (core == nullptr) {
            error = errno != 0 ? -errno : -EIO;
            return false;
        }
        static const pw_core_events coreEvents = [] {
            pw_core_events e{};
            e.version = PW_VERSION_CORE_EVENTS;
            e.done = &Impl::onDone;
            e.error = &Impl::onCoreError;
            return e;
        }();
        static const pw_registry_events registryEvents = [] {
            pw_registry_events e{};
            e.version = PW_VERSION_REGISTRY_EVENTS;
            e.global = &Impl::onGlobal;
            e.global_remove = &Impl::onGlobalRemove;
            return e;
        }();
        error = 0;
        pendingSync = -1;
        lastDone = -1;
        working = GraphSnapshot{};
        working.connected = true;
        pw_core_add_listener(core, &coreListener, &coreEvents, this);
        registry = pw_core_get_registry(core, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(registry, &registryListener, &registryEvents, this);
        return true;
    }

    // Globals first, then the bound objects' info; the snapshot is published when they are in.
    bool settle(PipeWireGraph& graph, int timeoutSeconds = 5) {
        return graph.roundtrip(timeoutSeconds) && graph.roundtrip(timeoutSeconds);
    }

    // The reconnection thread: sleeps while connected, tries again every kRetry while not.
    void reconnect(PipeWireGraph& graph) {
        for (;;) {
            {
                std::unique_lock lock(reconnectMutex);
                reconnectWake.wait_for(lock, kRetry, [this] { return stopping; });
                if (stopping) return;
            }
            pw_thread_loop_lock(loop);
            const bool missing = error != 0;
            bool connected = false;
            if (missing) {
                dropConnection(true);
                connected = connectCore();
            }
            pw_thread_loop_unlock(loop);
            if (!connected) continue;
            settle(graph);
            pw_thread_loop_lock(loop);
            if (error == 0) {
                if (lostAt) {
                    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - *lostAt);
                    pipeWireGraphLog.notice("pipewire connection restored after {} ms",
                                            Log::pub(gap.count()));
                } else {
                    pipeWireGraphLog.notice("pipewire reached");
                }
                lostAt.reset();
            }
            pw_thread_loop_unlock(loop);
        }
    }

    void teardown() {
        if (reconnector.joinable()) {
            {
                std::lock_guard lock(reconnectMutex);
                stopping = true;
            }
            reconnectWake.notify_all();
            reconnector.join();
        }
        if (loop == nullptr) return;
        pw_thread_loop_lock(loop);
        dropConnection(false);
        for (pw_core* old : retired) pw_core_disconnect(old);
        retired.clear();
        pw_thread_loop_unlock(loop);
        pw_thread_loop_stop(loop);
        if (context != nullptr) pw_context_destroy(context);
        pw_thread_loop_destroy(loop);
        context = nullptr;
        loop = nullptr;
    }
};

PipeWireGraph::PipeWireGraph() : impl_(std::make_unique<Impl>()) {}

PipeWireGraph::~PipeWireGraph() {
    impl_->teardown();
}

std::shared_ptr<PipeWireGraph> PipeWireGraph::connect(int settleSeconds) {
    PipeWireSupport::init();
    std::shared_ptr<PipeWireGraph> graph(new PipeWireGraph());
    Impl& impl = *graph->impl_;
    impl.loop = pw_thread_loop_new("pelmoset-pipewire", nullptr);
    if (impl.loop == nullptr) {
        impl.error = -errno;
        return graph;
    }
    impl.context = pw_context_new(pw_thread_loop_get_loop(impl.loop), nullptr, 0);
    if (impl.context == nullptr || pw_thread_loop_start(impl.loop) < 0) {
        impl.error = errno != 0 ? -errno : -EIO;
        return graph;
    }
    pw_thread_loop_lock(impl.loop);
    const bool connected = impl.connectCore();
    pw_thread_loop_unlock(impl.loop);
    if (connected) {
        impl.settled = impl.settle(*graph, settleSeconds);
    } else {
        pipeWireGraphLog.error("pipewire not reached: {}", Log::pub(std::strerror(-impl.error)));
    }
    // From here on a missing or lost connection is made again, and the watches see it come back.
    Impl* raw = &impl;
    PipeWireGraph* self = graph.get();
    impl.reconnector = std::thread([raw, self] { raw->reconnect(*self); });
    pthread_setname_np(impl.reconnector.native_handle(), "pelmoset-pw-back");
    return graph;
}

std::shared_ptr<PipeWireGraph> PipeWireGraph::shared() {
    static std::mutex mutex;
    static std::shared_ptr<PipeWireGraph> graph;
    std::lock_guard lock(mutex);
    if (!graph) graph = connect();
    return graph;
}

bool PipeWireGraph::settled() const {
    return impl_->settled;
}

int PipeWireGraph::error() const {
    if (impl_->loop == nullptr) return impl_->error != 0 ? impl_->error : -EIO;
    pw_thread_loop_lock(impl_->loop);
    const int error = impl_->core == nullptr && impl_->error == 0 ? -EIO : impl_->error;
    pw_thread_loop_unlock(impl_->loop);
    return error;
}

std::shared_ptr<const GraphSnapshot> PipeWireGraph::snapshot() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->published;
}

bool PipeWireGraph::roundtrip(int timeoutSeconds) {
    if (impl_->loop == nullptr || onLoopThread()) return false;
    pw_thread_loop_lock(impl_->loop);
    if (impl_->core == nullptr || impl_->error != 0) {
        pw_thread_loop_unlock(impl_->loop);
        return false;
    }
    const int seq = pw_core_sync(impl_->core, PW_ID_CORE, 0);
    if (impl_->pendingSync < 0) impl_->pendingSync = seq;
    bool done = true;
    while (impl_->lastDone < seq && impl_->error == 0) {
        if (pw_thread_loop_timed_wait(impl_->loop, timeoutSeconds) != 0) {
            done = false;
            break;
        }
    }
    pw_thread_loop_unlock(impl_->loop);
    return done && impl_->error == 0;
}

std::uint64_t PipeWireGraph::watch(Watch watch) {
    std::uint64_t token = 0;
    std::shared_ptr<const GraphSnapshot> current;
    {
        std::lock_guard lock(impl_->mutex);
        token = impl_->nextWatch++;
        impl_->watches.emplace(token, watch);
        current = impl_->published;
    }
    std::lock_guard calls(impl_->watchCalls);
    watch(current);
    return token;
}

void PipeWireGraph::unwatch(std::uint64_t token) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->watches.erase(token);
    }
    // A call in progress on another thread ends first.
    std::lock_guard calls(impl_->watchCalls);
}

void PipeWireGraph::locked(const std::function<void()>& fn) {
    if (impl_->loop == nullptr) return;
    pw_thread_loop_lock(impl_->loop);
    fn();
    pw_thread_loop_unlock(impl_->loop);
}

bool PipeWireGraph::onLoopThread() const {
    return impl_->loop != nullptr && pw_thread_loop_in_thread(impl_->loop);
}

pw_core* PipeWireGraph::core() const {
    return impl_->core;
}

pw_thread_loop* PipeWireGraph::loop() const {
    return impl_->loop;
}

std::uint64_t PipeWireGraph::createLink(std::uint32_t outputPort, std::uint32_t inputPort,
                                        std::function<void(int)> failed) {
    if (impl_->core == nullptr) return 0;
    const std::string output = std::to_string(outputPort);
    const std::string input = std::to_string(inputPort);
    pw_properties* props = pw_properties_new(PW_KEY_LINK_OUTPUT_PORT, output.c_str(), PW_KEY_LINK_INPUT_PORT,
                                             input.c_str(), PW_KEY_OBJECT_LINGER, "false", nullptr);
    auto* proxy = static_cast<pw_proxy*>(pw_core_create_object(
        impl_->core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &props->dict, 0));
    pw_properties_free(props);
    if (proxy == nullptr) return 0;
    auto link = std::make_unique<Impl::Link>();
    link->impl = impl_.get();
    link->proxy = proxy;
    link->failed = std::move(failed);
    static const pw_proxy_events events = [] {
        pw_proxy_events e{};
        e.version = PW_VERSION_PROXY_EVENTS;
        e.error = &Impl::onLinkError;
        return e;
    }();
    pw_proxy_add_listener(proxy, &link->listener, &events, link.get());
    const std::uint64_t handle = impl_->nextLink++;
    impl_->links[handle] = std::move(link);
    return handle;
}

void PipeWireGraph::destroyLink(std::uint64_t handle) {
    auto it = impl_->links.find(handle);
    if (it == impl_->links.end()) return;
    spa_hook_remove(&it->second->listener);
    pw_proxy_destroy(it->second->proxy);
    impl_->links.erase(it);
}
