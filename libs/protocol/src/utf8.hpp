// UTF-8 validity, shared by the JSON reader and the store's row readers: runs of ASCII are skipped 16
// bytes (or a word) at a time, other bytes are checked against the well-formed sequences of the Unicode
// standard (no overlong forms, no surrogates, nothing above U+10FFFF).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace protocol::utf8 {

// The first ill-formed sequence of a text.
struct Fault {
    std::size_t index = 0;  // where the sequence starts
    // How many of its bytes are bad as a unit (1 to 3: the lead byte and the continuation bytes that
    // fitted before the one that did not); 0 when the text ends inside an otherwise good sequence.
    std::size_t length = 0;
};

// The length of the well-formed sequence at the start of `rest`, whose first byte is at least 0x80;
// 0 when it is ill-formed or cut short.
std::size_t sequence_length(std::string_view rest);

// The number of leading bytes of `text` that are ASCII, counted 16 bytes (or a word) at a time.
std::size_t ascii_prefix(std::string_view text);

// The first ill-formed sequence of `text`, or none when all of it is UTF-8.
std::optional<Fault> first_fault(std::string_view text);

inline bool valid(std::string_view text) {
    return !first_fault(text).has_value();
}

}  // namespace protocol::utf8
