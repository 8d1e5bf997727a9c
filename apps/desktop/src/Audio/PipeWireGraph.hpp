// Our one connection to PipeWire: a thread loop that follows the registry (nodes with their state, clients,
// ports, links, factories and the "default" metadata) and publishes it as an immutable snapshot after each
// round of changes; it connects again when PipeWire goes away and comes back. Watches get every new
// snapshot on the loop's thread and must only hand work on. Streams and links are made through it, with
// the loop locked.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

struct pw_core;
struct pw_thread_loop;

struct GraphNode {
    std::uint32_t id = 0;
    std::string name;         // node.name
    std::string description;  // node.description
    std::string mediaClass;   // media.class
    std::uint32_t clientID = 0;
    bool running = false;
    std::map<std::string, std::string> props;

    std::string prop(const std::string& key) const;
    bool operator==(const GraphNode&) const = default;
};

struct GraphClient {
    std::uint32_t id = 0;
    std::int32_t pid = -1;  // pipewire.sec.pid
    std::map<std::string, std::string> props;

    std::string prop(const std::string& key) const;
    bool operator==(const GraphClient&) const = default;
};

struct GraphPort {
    std::uint32_t id = 0;
    std::uint32_t nodeID = 0;
    bool output = false;
    bool monitor = false;
    std::string channel;  // audio.channel: "FL", "FR", "MONO" …

    bool operator==(const GraphPort&) const = default;
};

struct GraphLink {
    std::uint32_t id = 0;
    std::uint32_t outputNode = 0;
    std::uint32_t outputPort = 0;
    std::uint32_t inputNode = 0;
    std::uint32_t inputPort = 0;

    bool operator==(const GraphLink&) const = default;
};

struct GraphSnapshot {
    std::map<std::uint32_t, GraphNode> nodes;
    std::map<std::uint32_t, GraphClient> clients;
    std::map<std::uint32_t, GraphPort> ports;
    std::map<std::uint32_t, GraphLink> links;
    std::set<std::string> factories;
    // node.name of the default source ("default.audio.source"), empty when none.
    std::string defaultSource;
    // False while there is no connection to PipeWire (never made, or lost); the graph connects again on its
    // own and publishes a connected snapshot when it has.
    bool connected = false;

    const GraphNode* nodeNamed(const std::string& name) const;
    const GraphClient* clientOf(const GraphNode& node) const;
};

class PipeWireGraph {
  public:
    using Watch = std::function<void(const std::shared_ptr<const GraphSnapshot>&)>;

    // The process-wide graph, made on first use.
    static std::shared_ptr<PipeWireGraph> shared();
    // A new connection; an unconnected graph (error() below 0) when PipeWire cannot be reached. Either way,
    // a missing or lost connection is tried again every half second until the graph goes. It waits up to
    // `settleSeconds` for each of the two rounds of the first graph.
    static std::shared_ptr<PipeWireGraph> connect(int settleSeconds = 5);

    ~PipeWireGraph();
    PipeWireGraph(const PipeWireGraph&) = delete;
    PipeWireGraph& operator=(const PipeWireGraph&) = delete;

    // 0 while connected, else a negative error number.
    int error() const;
    // Whether the first graph came in while connect() waited. A daemon whose access module holds a client
    // back (no session manager grants it anything) accepts the connection and never answers.
    bool settled() const;
    std::shared_ptr<const GraphSnapshot> snapshot() const;
    // Waits until the changes PipeWire has sent so far are in the snapshot (false on time-out).
    bool roundtrip(int timeoutSeconds = 5);

    // Called with every new snapshot, on the loop thread; the first call comes from here with the current
    // one.
    std::uint64_t watch(Watch watch);
    // After it returns, the watch is not called again.
    void unwatch(std::uint64_t token);

    // Runs `fn` with the loop locked (never on the loop thread itself).
    void locked(const std::function<void()>& fn);
    bool onLoopThread() const;
    pw_core* core() const;
    pw_thread_loop* loop() const;

    // A link through link-factory from an output port to an input port; `failed` (on the loop thread) gets a
    // negative error number when PipeWire refuses it. Call with the loop locked; the answer is a handle for
    // destroyLink, 0 when the link could not be asked for.
    std::uint64_t createLink(std::uint32_t outputPort, std::uint32_t inputPort,
                             std::function<void(int)> failed);
    // Call with the loop locked.
    void destroyLink(std::uint64_t handle);

    struct Impl;

  private:
    PipeWireGraph();
    std::unique_ptr<Impl> impl_;
};
