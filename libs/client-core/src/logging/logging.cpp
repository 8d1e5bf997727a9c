#include "logging/logging.hpp"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <systemd/sd-journal.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <memory>

namespace client_core::logging {
namespace {

constexpr const char* kSubsystem = "dev.pelmoset.client-core";
constexpr const char* kCategory = "default";

bool is_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<int> parse_level(std::string_view s) {
    std::string lower;
    for (char c : s) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    if (lower == "off") return 0;
    if (lower == "error") return 1;
    if (lower == "warn") return 2;
    if (lower == "info") return 3;
    if (lower == "debug") return 4;
    if (lower == "trace") return 5;
    return std::nullopt;
}

bool valid_target(std::string_view t) {
    if (t.empty()) return false;
    return std::all_of(t.begin(), t.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
               c == '-' || c == '.';
    });
}

bool target_matches(std::string_view prefix, std::string_view target) {
    if (target.size() < prefix.size() || target.substr(0, prefix.size()) != prefix) return false;
    return target.size() == prefix.size() || target.substr(prefix.size(), 2) == "::";
}

// The system-log type of each level: trace→debug, debug→info, info→default, warn→error, error→fault,
// as journal priorities.
int journal_priority(Level level) {
    switch (level) {
        case Level::Trace: return 7;  // debug
        case Level::Debug: return 6;  // info
        case Level::Info: return 5;   // default
        case Level::Warn: return 3;   // error
        case Level::Error: return 2;  // fault
    }
    return 5;
}

spdlog::level::level_enum spd_level(Level level) {
    switch (level) {
        case Level::Trace: return spdlog::level::trace;
        case Level::Debug: return spdlog::level::debug;
        case Level::Info: return spdlog::level::info;
        case Level::Warn: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

Level from_spd(spdlog::level::level_enum l) {
    switch (l) {
        case spdlog::level::trace: return Level::Trace;
        case spdlog::level::debug: return Level::Debug;
        case spdlog::level::info: return Level::Info;
        case spdlog::level::warn: return Level::Warn;
        default: return Level::Error;
    }
}

// Writes each record to the journal with the subsystem as identifier and the level's priority.
class JournalSink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        std::string_view text(msg.payload.data(), msg.payload.size());
        sd_journal_send("MESSAGE=%.*s", static_cast<int>(text.size()), text.data(), "PRIORITY=%d",
                        journal_priority(from_spd(msg.level)), "SYSLOG_IDENTIFIER=%s", kSubsystem,
                        "CATEGORY=%s", kCategory, "TARGET=%.*s", static_cast<int>(msg.logger_name.size()),
                        msg.logger_name.data(), nullptr);
    }
    void flush_() override {}
};

struct Installed {
    Filter filter;
    std::shared_ptr<spdlog::logger> logger;
};

std::atomic<Installed*> g_installed{nullptr};
std::mutex g_install_mutex;

std::mutex g_captures_mutex;
std::vector<Capture*> g_captures;
std::atomic<int> g_capture_count{0};

std::string render(const Value& v, bool quote) {
    struct V {
        bool quote;
        std::string operator()(const std::string& s) const { return quote ? "\"" + s + "\"" : s; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(std::uint64_t u) const { return std::to_string(u); }
        std::string operator()(double d) const {
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, d);
            return std::string(buf, r.ptr);
        }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
    };
    return std::visit(V{quote}, v);
}

}  // namespace

std::string_view level_name(Level level) {
    return feature::name<feature::Spelling::lowerFirst>(level);
}

std::string Event::text() const {
    std::string out = message;
    std::vector<const Field*> sorted;
    sorted.reserve(fields.size());
    for (const auto& f : fields) sorted.push_back(&f);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Field* a, const Field* b) { return a->name < b->name; });
    bool first = true;
    for (const Field* f : sorted) {
        if (first) {
            if (!out.empty()) out += "  ";
            first = false;
        } else {
            out += ' ';
        }
        out += f->name;
        out += '=';
        out += render(f->value, true);
    }
    return out;
}

std::optional<std::string> Event::field(std::string_view name) const {
    for (const auto& f : fields)
        if (f.name == name) return render(f.value, false);
    return std::nullopt;
}

std::optional<Filter> Filter::parse(std::string_view text) {
    if (is_blank(text)) return std::nullopt;
    Filter filter;
    while (!text.empty()) {
        auto comma = text.find(',');
        std::string_view part = trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (part.empty()) continue;
        auto eq = part.find('=');
        if (eq == std::string_view::npos) {
            if (auto level = parse_level(part)) {
                filter.directives_.push_back({"", *level});
            } else if (valid_target(part)) {
                filter.directives_.push_back({std::string(part), 5});  // a bare target enables everything
            } else {
                return std::nullopt;
            }
        } else {
            auto target = trim(part.substr(0, eq));
            auto level = parse_level(trim(part.substr(eq + 1)));
            if (!level || !valid_target(target)) return std::nullopt;
            filter.directives_.push_back({std::string(target), *level});
        }
    }
    if (filter.directives_.empty()) return std::nullopt;
    return filter;
}

Filter Filter::default_filter() { return *parse(std::string("client_core=") + "info" + ",warn"); }

bool Filter::allows(std::string_view target, Level level) const {
    const Directive* best = nullptr;
    const Directive* fallback = nullptr;
    for (const auto& d : directives_) {
        if (d.target.empty()) {
            fallback = &d;
        } else if (target_matches(d.target, target) && (!best || d.target.size() >= best->target.size())) {
            best = &d;
        }
    }
    const Directive* chosen = best ? best : fallback;
    int max = chosen ? chosen->level : static_cast<int>(Level::Error);  // without a default only errors pass
    return static_cast<int>(level) <= max;
}

bool caps_allow(std::string_view target, Level level) {
    // The protocol layer is checked first: it lies below the HTTP client's own target.
    if (target_matches(kHttpProtocolTarget, target)) return level <= Level::Warn;
    if (target_matches(kHttpTarget, target)) return level <= Level::Info;
    if (target_matches(kWebSocketTarget, target)) return level <= Level::Info;
    if (target_matches(kTlsTarget, target)) return level <= Level::Info;
    return true;
}

void init() {
    if (g_installed.load(std::memory_order_acquire)) return;
    std::lock_guard lock(g_install_mutex);
    if (g_installed.load(std::memory_order_relaxed)) return;

    std::optional<Filter> filter;
    if (const char* env = std::getenv(kFilterVariable)) filter = Filter::parse(env);
    if (!filter) filter = Filter::default_filter();

    auto stderr_sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    stderr_sink->set_pattern("%Y-%m-%dT%H:%M:%S.%e %l %n: %v");
    auto journal_sink = std::make_shared<JournalSink>();
    auto logger = std::make_shared<spdlog::logger>(kSubsystem, spdlog::sinks_init_list{stderr_sink, journal_sink});
    logger->set_level(spdlog::level::trace);
    g_installed.store(new Installed{*filter, std::move(logger)}, std::memory_order_release);
}

bool enabled(Level level, std::string_view target) {
    if (g_capture_count.load(std::memory_order_relaxed) > 0) return true;
    Installed* inst = g_installed.load(std::memory_order_acquire);
    return inst && caps_allow(target, level) && inst->filter.allows(target, level);
}

void log(Level level, std::string_view target, std::string_view message, std::vector<Field> fields) {
    if (!enabled(level, target)) return;
    Event event{level, std::string(target), std::string(message), std::move(fields)};
    if (g_capture_count.load(std::memory_order_relaxed) > 0) {
        std::lock_guard lock(g_captures_mutex);
        for (Capture* c : g_captures) c->record(event);
    }
    Installed* inst = g_installed.load(std::memory_order_acquire);
    if (inst && caps_allow(target, level) && inst->filter.allows(target, level)) {
        std::string text = event.text();
        inst->logger->log(spdlog::source_loc{}, spd_level(level), "{}: {}", event.target, text);
    }
}

Capture::Capture() {
    std::lock_guard lock(g_captures_mutex);
    g_captures.push_back(this);
    g_capture_count.fetch_add(1);
}

Capture::~Capture() {
    std::lock_guard lock(g_captures_mutex);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
    g_capture_count.fetch_sub(1);
}

std::vector<Event> Capture::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<Event> Capture::find(std::string_view message, std::string_view target) const {
    std::lock_guard lock(mutex_);
    std::vector<Event> out;
    for (const auto& e : events_)
        if (e.message == message && (target.empty() || e.target == target)) out.push_back(e);
    return out;
}

void Capture::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

void Capture::record(const Event& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
}

}  // namespace client_core::logging
