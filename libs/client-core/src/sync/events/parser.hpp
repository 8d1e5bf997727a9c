// Turns the lines of a server-sent event stream into events: "event" names the event (a later one
// replaces it), "data" lines join with line feeds, lines starting with ":" are comments, other fields are
// ignored, and an empty line ends the event.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace client_core::sync::events {

struct Event {
    std::string name;  // "message" when the event named none
    std::string data;  // empty when it had no data

    bool operator==(const Event&) const = default;
};

class EventParser {
  public:
    // The most data one event may gather; more ends the stream instead of growing without bound.
    static constexpr std::size_t kEventLimit = 10'485'760;

    struct Fed {
        enum class Kind {
            Nothing,   // a field, or an empty line with nothing gathered
            Comment,   // a line starting with ":"
            Event,     // an empty line ended an event: `event` holds it
            TooLarge,  // the event's data grew past kEventLimit; what was gathered is dropped
        };
        Kind kind = Kind::Nothing;
        std::optional<Event> event;
    };

    // One line, without its line end.
    Fed feed(std::string_view line);

    // Forgets the event being gathered.
    void reset();

  private:
    std::optional<std::string> name_;
    std::optional<std::string> data_;
};

}  // namespace client_core::sync::events
