#include "live/cloud/message.hpp"

namespace client_core::live::cloud {

std::optional<LiveEvent> parse_message(std::string_view text) {
    auto results = pj::read_body_from_str<Results>(text);
    if (!results.ok()) return std::nullopt;
    if (results->type && *results->type != "Results") return std::nullopt;
    if (results->channel.alternatives.empty()) return std::nullopt;
    Alternative& first = results->channel.alternatives.front();
    const double start = results->start;
    const double end = start + results->duration;
    if (results->is_final) {
        std::optional<std::string> language;
        if (!first.languages.empty()) language = std::move(first.languages.front());
        return LiveEvent{LiveEvent::Final{std::move(first.transcript), std::move(language), first.confidence,
                                          start, end}};
    }
    return LiveEvent{LiveEvent::Partial{std::move(first.transcript), start, end}};
}

}  // namespace client_core::live::cloud
