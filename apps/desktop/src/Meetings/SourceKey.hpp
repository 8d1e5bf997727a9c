// A transcript line named by its channel and its sequence number within that channel. Suggestions and
// reminders carry such keys as text ("me:12", "them:7"); the application only reads that form.
#pragma once

#include "Shared/Meeting.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SourceKey {
    AudioChannel channel = AudioChannel::Mic;
    std::uint64_t lineSeq = 0;

    // "me" or "them", one colon, ASCII digits fitting 64 bits unsigned; none for anything else.
    static std::optional<SourceKey> parse(std::string_view text);
    // The first of the texts that reads as a key; the others are skipped.
    static std::optional<SourceKey> firstOf(const std::vector<std::string>& texts);

    // The id of the transcript line this key names.
    QUuid lineID() const { return TranscriptEntry::makeID(channel, lineSeq); }

    friend bool operator==(const SourceKey&, const SourceKey&) = default;
};

template <>
struct std::hash<SourceKey> {
    std::size_t operator()(const SourceKey& key) const noexcept {
        const std::size_t channel = std::hash<int>{}(static_cast<int>(key.channel));
        return channel * 31 + std::hash<std::uint64_t>{}(key.lineSeq);
    }
};
