#include "sync/api/types.hpp"

namespace client_core::sync::api {

std::string_view debug_text(EndReason reason) {
    return feature::name(reason);
}

std::string debug_text(const LiveToken& token) { return protocol::json::debug_text_of(token); }

}  // namespace client_core::sync::api
