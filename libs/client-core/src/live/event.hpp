// Results of a live transcription session, as every transcriber reports them.
#pragma once

#include <optional>
#include <string>
#include <variant>

namespace client_core::live {

// Times are seconds from the first audio sample sent to the session.
struct LiveEvent {
    struct Final {
        std::string text;
        std::optional<std::string> language;
        std::optional<float> confidence;
        double start = 0;
        double end = 0;

        bool operator==(const Final&) const = default;
    };
    struct Partial {
        std::string text;
        double start = 0;
        double end = 0;

        bool operator==(const Partial&) const = default;
    };

    std::variant<Final, Partial> kind;

    bool is_final() const { return std::holds_alternative<Final>(kind); }
    bool operator==(const LiveEvent&) const = default;
};

}  // namespace client_core::live
