// What a live transcription session yields: a final or an interim result, timed in seconds from the
// first audio sample sent to the session.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace client_core::live {

struct LiveEvent {
    struct Final {
        std::string text;
        std::optional<std::string> language;
        std::optional<float> confidence;
        double start = 0;
        double end = 0;

        bool operator==(const Final&) const = default;
    };
    struct Interim {
        std::string text;
        double start = 0;
        double end = 0;

        bool operator==(const Interim&) const = default;
    };

    std::variant<Final, Interim> kind;

    bool is_final() const { return std::holds_alternative<Final>(kind); }
    bool operator==(const LiveEvent&) const = default;
};

}  // namespace client_core::live
