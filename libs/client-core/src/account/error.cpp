#include "account/error.hpp"

#include <charconv>

#include "sync/http/transport.hpp"

namespace client_core::account {
namespace {

void put_be(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::string display_text(const AccountError& error) {
    switch (error.kind()) {
        case AccountError::Kind::Unreachable:
            return "core api unreachable";
        case AccountError::Kind::Unauthorized:
            return "session rejected";
        case AccountError::Kind::ProviderUnavailable:
            return "sign-in provider unavailable";
        case AccountError::Kind::Rejected:
            return "core api rejected the request with status " + std::to_string(error.status());
        case AccountError::Kind::Limited:
            return "core api asked to wait " + std::to_string(error.retry_after_secs()) + "s";
    }
    return "core api unreachable";
}

std::string debug_text(const AccountError& error) {
    switch (error.kind()) {
        case AccountError::Kind::Unreachable:
            return "Unreachable";
        case AccountError::Kind::Unauthorized:
            return "Unauthorized { reason: " + std::string(sync::api::debug_text(error.reason())) + " }";
        case AccountError::Kind::ProviderUnavailable:
            return "ProviderUnavailable";
        case AccountError::Kind::Rejected:
            return "Rejected { status: " + std::to_string(error.status()) + " }";
        case AccountError::Kind::Limited:
            return "Limited { retry_after_secs: " + std::to_string(error.retry_after_secs()) + " }";
    }
    return "Unreachable";
}

std::vector<std::uint8_t> interface_bytes(const AccountError& error) {
    std::vector<std::uint8_t> out;
    put_be(out, static_cast<std::uint32_t>(error.kind()), 4);
    switch (error.kind()) {
        case AccountError::Kind::Unauthorized:
            put_be(out, static_cast<std::uint32_t>(error.reason()), 4);
            break;
        case AccountError::Kind::Rejected:
            put_be(out, error.status(), 2);
            break;
        case AccountError::Kind::Limited:
            put_be(out, error.retry_after_secs(), 8);
            break;
        default:
            break;
    }
    return out;
}

std::uint64_t retry_after_secs(std::optional<std::string_view> header) {
    if (!header) return 1;
    std::string_view v = *header;
    for (char ch : v) {
        auto c = static_cast<unsigned char>(ch);
        if (c != '\t' && (c < 32 || c > 126)) return 1;
    }
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty() || v.front() < '0' || v.front() > '9') return 1;
    std::uint64_t seconds = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
    if (ec != std::errc() || end != v.data() + v.size()) return 1;
    return seconds;
}

std::optional<AccountError> status_error(sync::http::Answer& answer) {
    std::uint16_t status = answer.status();
    if (sync::http::is_success(status)) return std::nullopt;
    if (status == 401) return AccountError::unauthorized(sync::http::end_reason(answer));
    answer.discard();
    if (status == 429) return AccountError::limited(retry_after_secs(answer.header("Retry-After")));
    if (status == 503) return AccountError::unreachable();
    return AccountError::rejected(status);
}

}  // namespace client_core::account
