// The error of every AccountApi operation, the account side's status rule that makes it from an answer,
// and its texts and interface encoding.
#pragma once

#include "feature/names.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/api/types.hpp"

namespace client_core::sync::http {
class Answer;
}

namespace client_core::account {

using sync::api::EndReason;

class AccountError {
  public:
    // Numbered from 1 over the core interface.
    enum class Kind { Unreachable = 1, Unauthorized = 2, ProviderUnavailable = 3, Rejected = 4, Limited = 5 };

    static AccountError unreachable() { return AccountError(Kind::Unreachable); }
    static AccountError unauthorized(EndReason reason) { return AccountError(Kind::Unauthorized, reason); }
    static AccountError provider_unavailable() { return AccountError(Kind::ProviderUnavailable); }
    static AccountError rejected(std::uint16_t status) { return AccountError(Kind::Rejected, {}, status); }
    static AccountError limited(std::uint64_t retry_after_secs) {
        return AccountError(Kind::Limited, {}, 0, retry_after_secs);
    }

    Kind kind() const { return kind_; }
    EndReason reason() const { return reason_; }                     // of Unauthorized
    std::uint16_t status() const { return status_; }                 // of Rejected
    std::uint64_t retry_after_secs() const { return retry_after_; }  // of Limited

    bool operator==(const AccountError&) const = default;

  private:
    explicit AccountError(Kind kind, EndReason reason = EndReason::Ended, std::uint16_t status = 0,
                          std::uint64_t retry_after = 0)
        : kind_(kind), reason_(reason), status_(status), retry_after_(retry_after) {}

    Kind kind_;
    EndReason reason_;
    std::uint16_t status_;
    std::uint64_t retry_after_;
};
FEATURE_NAMES(AccountError::Kind, Unreachable, Unauthorized, ProviderUnavailable, Rejected, Limited)

// "core api unreachable", "session rejected", "sign-in provider unavailable",
// "core api rejected the request with status 403", "core api asked to wait 30s".
std::string display_text(const AccountError& error);

// "Unreachable", "Unauthorized { reason: Revoked }", "ProviderUnavailable", "Rejected { status: 404 }",
// "Limited { retry_after_secs: 30 }".
std::string debug_text(const AccountError& error);

// The interface form: the case number as a big-endian signed 32-bit number, then the payload (the reason's
// number as signed 32-bit, the status as unsigned 16-bit, the seconds as unsigned 64-bit), big-endian.
std::vector<std::uint8_t> interface_bytes(const AccountError& error);

// The seconds of a 429 answer's first Retry-After header: a decimal number of whole seconds, optionally
// after one "+", within blanks; 1 when there is no header, it holds a byte outside tab and 32 to 126,
// or it is anything else (a date, a fraction, a sign, more than 64 bits).
std::uint64_t retry_after_secs(std::optional<std::string_view> header);

// The account side's status rule: none for 200 to 299; 401 Unauthorized with the end reason of the body;
// 429 Limited with the Retry-After seconds; 503 Unreachable; any other status Rejected. The body of an
// answer that becomes an error is dropped (except the 401 body that gives the reason).
std::optional<AccountError> status_error(sync::http::Answer& answer);

}  // namespace client_core::account
