#include "utils/text_repair.hpp"

#include "utf8.hpp"

#include <string_view>

namespace client_core::utils {

std::size_t repair_utf8(std::string& text) {
    auto fault = protocol::utf8::first_fault(text);
    if (!fault) return 0;
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t done = 0;
    std::size_t replaced = 0;
    while (fault) {
        const std::size_t at = done + fault->index;
        out.append(text, done, at - done);
        out.append(replacement);
        ++replaced;
        done = fault->length == 0 ? text.size() : at + fault->length;
        fault = protocol::utf8::first_fault(std::string_view(text).substr(done));
    }
    out.append(text, done, std::string::npos);
    text = std::move(out);
    return replaced;
}

}  // namespace client_core::utils
