// The result messages of the live transcription service and their reading into live events.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "live/event.hpp"

namespace client_core::live::cloud {

namespace pj = protocol::json;

struct Alternative {
    std::string transcript;
    std::optional<float> confidence;
    std::vector<std::string> languages;
    bool operator==(const Alternative&) const = default;
};
struct ResultsChannel {
    std::vector<Alternative> alternatives;
    bool operator==(const ResultsChannel&) const = default;
};
struct Results {
    std::optional<std::string> type;  // absent, null or "Results" for a result
    double start = 0;
    double duration = 0;
    bool is_final = false;
    ResultsChannel channel;
    bool operator==(const Results&) const = default;
};

constexpr auto describe(pj::Tag<Alternative>) {
    using namespace protocol::json;
    return body<Alternative>("Alternative", required("transcript", &Alternative::transcript),
                             defaulted("confidence", &Alternative::confidence),
                             defaulted("languages", &Alternative::languages));
}
constexpr auto describe(pj::Tag<ResultsChannel>) {
    using namespace protocol::json;
    return body<ResultsChannel>("ResultsChannel", required("alternatives", &ResultsChannel::alternatives));
}
constexpr auto describe(pj::Tag<Results>) {
    using namespace protocol::json;
    return body<Results>("Results", optional("type", &Results::type), required("start", &Results::start),
                         required("duration", &Results::duration), required("is_final", &Results::is_final),
                         required("channel", &Results::channel));
}

// One text frame of the live session in, at most one event out; never fails, logs nothing, keeps no
// state. A frame that does not decode, a message of another type and a result without alternatives give
// nothing.
std::optional<LiveEvent> parse_message(std::string_view text);

}  // namespace client_core::live::cloud
