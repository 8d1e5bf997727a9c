// The application's log: one subsystem, a category per area, four levels that land in the systemd journal
// as priorities 3/5/6/7 and on standard error. Arguments are private unless wrapped in Log::pub, and a
// private argument is written as "<private>".
#pragma once

#include <fmt/format.h>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Log {

enum class Level { error, defaultLevel, info, debug };

// The journal priority of a level: error 3, default 5 (notice), info 6, debug 7.
int journalPriority(Level level);
std::string_view levelName(Level level);

inline constexpr std::string_view kSubsystem = "dev.pelmoset.macos";

struct Record {
    Level level;
    std::string subsystem;
    std::string category;
    std::string message;
};

// An argument shown in clear.
template <typename T>
struct Public {
    const T& value;
};
template <typename T>
Public<T> pub(const T& value) {
    return Public<T>{value};
}

namespace detail {
template <typename T>
struct IsPublic : std::false_type {};
template <typename T>
struct IsPublic<Public<T>> : std::true_type {};

template <typename T>
decltype(auto) shown(const T& arg) {
    if constexpr (IsPublic<T>::value) {
        return (arg.value);
    } else {
        return std::string_view("<private>");
    }
}
}  // namespace detail

void write(Level level, std::string_view category, std::string message);

// The most detailed level written to standard error: PELMOSET_LOG_LEVEL ("error", "default", "info" or
// "debug") when it is set, else `fallback` (debug until this is called). The journal and captures get every
// level.
void setStandardErrorLevel(Level fallback);

// Every record written while a capture is installed also goes to it (tests read what was logged).
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Record> records() const;
    // The messages of one category, in order.
    std::vector<std::string> messages(std::string_view category) const;
    bool contains(std::string_view category, std::string_view message) const;

  private:
    friend void write(Level, std::string_view, std::string);
    void add(const Record& record);
    struct State;
    std::unique_ptr<State> state_;
};

// One category's logger; cheap to copy, usable from any thread.
class Logger {
  public:
    explicit Logger(std::string category) : category_(std::move(category)) {}

    template <typename... Args>
    void error(std::string_view format, const Args&... args) const {
        log(Level::error, format, args...);
    }
    template <typename... Args>
    void notice(std::string_view format, const Args&... args) const {
        log(Level::defaultLevel, format, args...);
    }
    template <typename... Args>
    void info(std::string_view format, const Args&... args) const {
        log(Level::info, format, args...);
    }
    template <typename... Args>
    void debug(std::string_view format, const Args&... args) const {
        log(Level::debug, format, args...);
    }

    const std::string& category() const { return category_; }

  private:
    template <typename... Args>
    void log(Level level, std::string_view format, const Args&... args) const {
        write(level, category_, fmt::format(fmt::runtime(format), detail::shown(args)...));
    }
    std::string category_;
};

}  // namespace Log

template <>
struct fmt::formatter<QString> : fmt::formatter<std::string_view> {
    template <typename Context>
    auto format(const QString& text, Context& context) const {
        const QByteArray utf8 = text.toUtf8();
        return fmt::formatter<std::string_view>::format(std::string_view(utf8.constData(), utf8.size()),
                                                        context);
    }
};
