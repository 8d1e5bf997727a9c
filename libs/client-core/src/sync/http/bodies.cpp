#include "sync/http/bodies.hpp"

#include "logging/logging.hpp"

namespace client_core::sync::http {

namespace {
constexpr std::string_view kTarget = "client_core::sync::http";
}

void json_read(pj::Tag<EnhancedConflictBody>, pj::Reader& reader, EnhancedConflictBody& out) {
    pj::Value value = pj::read_value(reader);
    pj::Error here = reader.error_here({});
    try {
        out.shape = pj::decode<EnhancedConflictBody::NotReady>(value, here.line(), here.column());
        return;
    } catch (const pj::Error&) {
    }
    try {
        out.shape = pj::decode<EnhancedConflictBody::Stored>(value, here.line(), here.column());
        return;
    } catch (const pj::Error&) {
    }
    throw pj::Error("data did not match any variant of untagged enum EnhancedConflictBody", here.line(),
                    here.column());
}

bool HealthBody::meetings_ok() const {
    auto it = modules.find("meetings");
    return it != modules.end() && it->second == "ok";
}

std::string debug_text(const MeetingBody& body) { return pj::debug_text_of(body); }
std::string debug_text(const StoredNotesBody& body) { return pj::debug_text_of(body); }
std::string debug_text(const LiveTokenBody& body) { return pj::debug_text_of(body); }

api::EndReason end_reason(const ReasonBody& body) {
    if (body.reason == "revoked") return api::EndReason::Revoked;
    if (body.reason == "account_deleted") return api::EndReason::AccountDeleted;
    return api::EndReason::Ended;
}

api::EndReason end_reason(std::string_view answer_body) {
    if (answer_body.empty() || answer_body.size() > kReasonLimit) return api::EndReason::Ended;
    auto body = pj::read_body_from_bytes<ReasonBody>(answer_body);
    return body.ok() ? end_reason(*body) : api::EndReason::Ended;
}

std::optional<std::string> refusal_code(std::string_view answer_body) {
    if (answer_body.size() > kReasonLimit) return std::nullopt;
    auto body = pj::read_body_from_bytes<RefusalBody>(answer_body);
    if (!body.ok()) return std::nullopt;
    return body->error;
}

std::optional<std::uint32_t> strict_color(std::string_view text) {
    if (text.size() != 6) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        std::uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = (value << 4) | digit;
    }
    return value;
}

std::uint32_t parse_color(std::string_view text) {
    if (std::optional<std::uint32_t> color = strict_color(text)) return *color;
    logging::warn(kTarget, "a listed color does not parse; showing it in grafite");
    return kGrafite;
}

}  // namespace client_core::sync::http
