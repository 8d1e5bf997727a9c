#include "sync/events/parser.hpp"

#include <utility>

namespace client_core::sync::events {

EventParser::Fed EventParser::feed(std::string_view line) {
    using Kind = Fed::Kind;
    if (line.empty()) {
        if (!name_ && !data_) return {};
        Event event{name_ ? std::move(*name_) : std::string("message"),
                    data_ ? std::move(*data_) : std::string()};
        reset();
        return {Kind::Event, std::move(event)};
    }
    if (line.front() == ':') return {Kind::Comment, std::nullopt};

    std::string_view name = line;
    std::string_view value;
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        name = line.substr(0, colon);
        value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    }

    if (name == "event") {
        name_ = std::string(value);
    } else if (name == "data") {
        const std::size_t gathered = data_ ? data_->size() + 1 : 0;
        if (value.size() > kEventLimit || gathered > kEventLimit - value.size()) {
            reset();
            return {Kind::TooLarge, std::nullopt};
        }
        if (!data_) {
            data_ = std::string(value);
        } else {
            data_->push_back('\n');
            data_->append(value);
        }
    }
    return {};
}

void EventParser::reset() {
    name_.reset();
    data_.reset();
}

}  // namespace client_core::sync::events
