#include "account/records.hpp"

namespace client_core::account {

std::string_view debug_text(Provider provider) {
    switch (provider) {
        case Provider::Apple: return "Apple";
        case Provider::Google: return "Google";
        case Provider::Dev: return "Dev";
    }
    return "Apple";
}

std::string debug_text(const RemoteAccount& v) { return pj::debug_text_of(v); }
std::string debug_text(const SignedIn& v) { return pj::debug_text_of(v); }
std::string debug_text(const SignInCodePreview& v) { return pj::debug_text_of(v); }
std::string debug_text(const TeamPeople& v) { return pj::debug_text_of(v); }
std::string debug_text(const InvitationPreview& v) { return pj::debug_text_of(v); }
std::string debug_text(const DeviceSession& v) { return pj::debug_text_of(v); }
std::string debug_text(const DeletionPreview& v) { return pj::debug_text_of(v); }

}  // namespace client_core::account
