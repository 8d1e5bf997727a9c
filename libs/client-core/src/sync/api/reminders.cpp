#include "sync/api/reminders.hpp"

namespace client_core::sync::api {

std::string source_keys_text(const std::vector<std::string>& keys) { return pj::to_json(keys); }

pj::Result<std::vector<std::string>> parse_source_keys(std::string_view text) {
    return pj::read_list_from_str<std::string>(text);
}

}  // namespace client_core::sync::api
