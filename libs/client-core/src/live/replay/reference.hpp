// One line of a replay reference file: a timed line of text on one channel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace client_core::live::replay {

namespace pj = protocol::json;

struct Line {
    std::string channel;  // "mic" or "system"
    std::uint64_t start_ms = 0;
    std::uint64_t end_ms = 0;
    std::string text;
    bool operator==(const Line&) const = default;
};

constexpr auto describe(pj::Tag<Line>) {
    using namespace protocol::json;
    return body<Line>("Line", required("channel", &Line::channel), required("start_ms", &Line::start_ms),
                      required("end_ms", &Line::end_ms), required("text", &Line::text));
}

inline pj::Result<Line> read_reference_line(std::string_view text) { return pj::read_body_from_str<Line>(text); }

}  // namespace client_core::live::replay
