// The live transcription service's result reader on arbitrary text frames: at most one event and no
// failure that escapes; every part of an event read is touched, so the sanitizers see what it holds.
#include "live/cloud/message.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto event = client_core::live::cloud::parse_message(text);
    if (event) {
        volatile std::size_t seen = std::visit(
            [](const auto& e) { return e.text.size() + (e.start <= e.end ? 1u : 0u); }, event->kind);
        (void)seen;
    }
    return 0;
}
