// The live-audio socket's decoders on arbitrary bytes: binary messages of both directions and text
// messages of both directions. A message that decodes must encode back to a message that decodes the same,
// but for what the text form cannot carry.
#include "audio_messages.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const protocol::ByteView bytes(data, size);
    if (auto client = protocol::decode_client(bytes); client.ok()) {
        const protocol::Bytes written = protocol::encode_client(*client);
        auto again = protocol::decode_client(written);
        check(again.ok() && *again == *client);
    }
    if (auto ack = protocol::decode_server(bytes); ack.ok()) {
        auto again = protocol::decode_server(protocol::encode_server(*ack));
        check(again.ok() && *again == *ack);
    }

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto line = protocol::decode_client_text(text); line.ok()) {
        auto again = protocol::decode_client_text(protocol::encode_client_text(*line));
        // A confidence beyond single precision reads as infinite, which is written as null: absent.
        protocol::ClientText expected = *line;
        if (auto* t = std::get_if<protocol::Transcript>(&expected);
            t && t->confidence && !std::isfinite(*t->confidence))
            t->confidence.reset();
        check(again.ok() && *again == expected);
    }
    if (auto ack = protocol::decode_server_text(text); ack.ok()) {
        auto again = protocol::decode_server_text(protocol::encode_server_text(*ack));
        check(again.ok() && *again == *ack);
    }
    return 0;
}
