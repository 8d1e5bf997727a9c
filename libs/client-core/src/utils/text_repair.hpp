// Text from outside that must be UTF-8 and may not be: every ill-formed sequence replaced by U+FFFD, so
// that one bad byte costs one character, not the record or the list that holds it.
#pragma once

#include <cstddef>
#include <string>

namespace client_core::utils {

// Replaces each ill-formed UTF-8 sequence of `text` (a lead byte with the continuation bytes that fitted
// it, or a sequence the text ends inside) with U+FFFD; returns how many were replaced.
std::size_t repair_utf8(std::string& text);

}  // namespace client_core::utils
