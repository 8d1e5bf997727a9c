#include "Meetings/SourceKey.hpp"

#include <charconv>

std::optional<SourceKey> SourceKey::parse(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view word = text.substr(0, colon);
    const std::string_view digits = text.substr(colon + 1);
    // from_chars alone would take a leading sign or stop early; only plain ASCII digits count.
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (word == "me") return SourceKey{AudioChannel::Mic, value};
    if (word == "them") return SourceKey{AudioChannel::System, value};
    return std::nullopt;
}

std::optional<SourceKey> SourceKey::firstOf(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        if (auto key = parse(text)) return key;
    }
    return std::nullopt;
}
