#include "utils/ids.hpp"

#include <openssl/rand.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <chrono>
#include <mutex>
#include <stdexcept>

namespace client_core::utils::ids {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Uuid> parse_simple(std::string_view hex) {
    if (hex.size() != 32) return std::nullopt;
    Uuid out{};
    for (std::size_t i = 0; i < 16; ++i) {
        int hi = hex_value(hex[2 * i]);
        int lo = hex_value(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return out;
}

std::optional<Uuid> parse_hyphenated(std::string_view text) {
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    std::string hex;
    hex.reserve(32);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != 8 && i != 13 && i != 18 && i != 23) hex.push_back(text[i]);
    return parse_simple(hex);
}

bool starts_with_ci(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::string map_case(std::string_view text, bool upper) {
    auto s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    if (upper)
        s.toUpper(icu::Locale::getRoot());
    else
        s.toLower(icu::Locale::getRoot());
    std::string out;
    s.toUTF8String(out);
    return out;
}

struct V7State {
    std::mutex mutex;
    Uuid last{};
    bool any = false;
};

V7State& v7_state() {
    static V7State state;
    return state;
}

// Adds one to the 74 bits after the timestamp that are not version or variant bits; false on overflow.
bool increment_random_bits(Uuid& u) {
    // rand_b: bytes 8..15 with the top two bits of byte 8 fixed as the variant.
    for (int i = 15; i >= 9; --i) {
        if (++u[i] != 0) return true;
    }
    if ((u[8] & 0x3f) != 0x3f) {
        u[8] = static_cast<std::uint8_t>((u[8] & 0xc0) | ((u[8] & 0x3f) + 1));
        return true;
    }
    u[8] &= 0xc0;
    // rand_a: the low nibble of byte 6 and byte 7.
    if (++u[7] != 0) return true;
    if ((u[6] & 0x0f) != 0x0f) {
        u[6] = static_cast<std::uint8_t>((u[6] & 0xf0) | ((u[6] & 0x0f) + 1));
        return true;
    }
    u[6] &= 0xf0;
    return false;
}

std::uint64_t timestamp_of(const Uuid& u) {
    std::uint64_t ms = 0;
    for (int i = 0; i < 6; ++i) ms = ms << 8 | u[i];
    return ms;
}

void set_timestamp(Uuid& u, std::uint64_t ms) {
    for (int i = 5; i >= 0; --i) {
        u[i] = static_cast<std::uint8_t>(ms & 0xff);
        ms >>= 8;
    }
}

}  // namespace

std::optional<Uuid> parse_uuid(std::string_view text) {
    if (text.size() == 32) return parse_simple(text);
    if (text.size() == 36) return parse_hyphenated(text);
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') return parse_hyphenated(text.substr(1, 36));
    if (text.size() == 45 && starts_with_ci(text, "urn:uuid:")) return parse_hyphenated(text.substr(9));
    return std::nullopt;
}

std::string format_uuid(const Uuid& uuid) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[uuid[i] >> 4]);
        out.push_back(digits[uuid[i] & 0x0f]);
    }
    return out;
}

std::string new_id() {
    using namespace std::chrono;
    auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    std::uint64_t ms = now < 0 ? 0 : static_cast<std::uint64_t>(now) & 0xffffffffffffULL;

    Uuid u{};
    if (RAND_bytes(u.data(), static_cast<int>(u.size())) != 1) throw std::runtime_error("no random bytes");
    set_timestamp(u, ms);
    u[6] = static_cast<std::uint8_t>(0x70 | (u[6] & 0x0f));
    u[8] = static_cast<std::uint8_t>(0x80 | (u[8] & 0x3f));
    // Only the top bit of the random part starts set at random, so many ids fit in one millisecond.
    u[6] &= 0xf7;

    auto& state = v7_state();
    std::lock_guard lock(state.mutex);
    if (state.any && u <= state.last) {
        u = state.last;
        if (!increment_random_bits(u)) {
            set_timestamp(u, timestamp_of(u) + 1);
        }
    }
    state.last = u;
    state.any = true;
    return format_uuid(u);
}

std::string to_lower(std::string_view text) { return map_case(text, false); }
std::string to_upper(std::string_view text) { return map_case(text, true); }

std::array<std::string, 3> spellings(std::string_view id) {
    return {std::string(id), to_lower(id), to_upper(id)};
}

}  // namespace client_core::utils::ids
