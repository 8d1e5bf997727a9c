// Structured logging of the core: events with a level, a target (the module path), a message and named
// fields, filtered by directives and written to standard error and the system journal.
#pragma once

#include <feature/names.hpp>

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace client_core::logging {

enum class Level { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };
FEATURE_NAMES(Level, Error, Warn, Info, Debug, Trace)

std::string_view level_name(Level level);

using Value = std::variant<std::string, std::int64_t, std::uint64_t, double, bool>;

struct Field {
    std::string name;
    Value value;

    Field(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Field(std::string n, std::string_view v) : name(std::move(n)), value(std::string(v)) {}
    Field(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Field(std::string n, bool v) : name(std::move(n)), value(v) {}
    Field(std::string n, double v) : name(std::move(n)), value(v) {}
    template <typename I>
        requires(std::is_integral_v<I> && std::is_signed_v<I>)
    Field(std::string n, I v) : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    template <typename I>
        requires(std::is_integral_v<I> && std::is_unsigned_v<I> && !std::is_same_v<I, bool>)
    Field(std::string n, I v) : name(std::move(n)), value(static_cast<std::uint64_t>(v)) {}
};

struct Event {
    Level level;
    std::string target;
    std::string message;
    std::vector<Field> fields;

    // The text written to the log: the message, two spaces, then the fields sorted by name as
    // name=value, text values in double quotes.
    std::string text() const;
    // The value of a field rendered as in text(), without quotes for texts; none when absent.
    std::optional<std::string> field(std::string_view name) const;
};

// A parsed filter: comma-separated directives "target=level" or "level" (the default for other
// targets). A target matches itself and every module below it ("a" matches "a::b"); the longest
// matching target wins. "off" is a level too.
class Filter {
public:
    static std::optional<Filter> parse(std::string_view text);
    static Filter default_filter();  // "client_core=info,warn"

    bool allows(std::string_view target, Level level) const;

  private:
    struct Directive {
        std::string target;  // empty for the default
        int level;           // 0 = off, else a Level value
    };
    std::vector<Directive> directives_;
};

// The caps of the HTTP, WebSocket and TLS libraries' targets, applied over any filter.
bool caps_allow(std::string_view target, Level level);

// Names of the capped targets under which the libraries' own messages are written.
inline constexpr std::string_view kHttpTarget = "libcurl";
inline constexpr std::string_view kHttpProtocolTarget = "libcurl::protocol";
inline constexpr std::string_view kWebSocketTarget = "beast::websocket";
inline constexpr std::string_view kTlsTarget = "openssl";

// The environment variable that replaces the default filter.
inline constexpr const char* kFilterVariable = "CLIENT_CORE_LOG";

// Installs the process-wide writer once; later calls change nothing.
void init();

// Whether an event would be written or captured; cheap, for skipping work on disabled levels.
bool enabled(Level level, std::string_view target);

void log(Level level, std::string_view target, std::string_view message, std::vector<Field> fields = {});

inline void error(std::string_view target, std::string_view message, std::vector<Field> fields = {}) {
    log(Level::Error, target, message, std::move(fields));
}
inline void warn(std::string_view target, std::string_view message, std::vector<Field> fields = {}) {
    log(Level::Warn, target, message, std::move(fields));
}
inline void info(std::string_view target, std::string_view message, std::vector<Field> fields = {}) {
    log(Level::Info, target, message, std::move(fields));
}
inline void debug(std::string_view target, std::string_view message, std::vector<Field> fields = {}) {
    log(Level::Debug, target, message, std::move(fields));
}
inline void trace(std::string_view target, std::string_view message, std::vector<Field> fields = {}) {
    log(Level::Trace, target, message, std::move(fields));
}

// Records every event logged while it lives, whatever the filter, for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Event> events() const;
    // Events with this message (and target, when given).
    std::vector<Event> find(std::string_view message, std::string_view target = {}) const;
    bool contains(std::string_view message, std::string_view target = {}) const {
        return !find(message, target).empty();
    }
    void clear();

    void record(const Event& event);

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

}  // namespace client_core::logging
