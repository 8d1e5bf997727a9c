// The event-stream parser on arbitrary bytes, cut into lines as the stream reader cuts them (at line feeds,
// a carriage return before one dropped). Every event stays within the parser's limit.
#include "sync/events/parser.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using client_core::sync::events::EventParser;

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    EventParser parser;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const EventParser::Fed fed = parser.feed(line);
        check((fed.kind == EventParser::Fed::Kind::Event) == fed.event.has_value());
        if (fed.event) check(fed.event->data.size() <= EventParser::kEventLimit);
        if (fed.kind == EventParser::Fed::Kind::TooLarge) parser.reset();
    }
    (void)parser.feed("");
    return 0;
}
