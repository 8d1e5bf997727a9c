#include "App/RootSession.hpp"

#include <sstream>

namespace client_core::meetings {

std::string describe(const Session& session) {
    std::ostringstream text;
    text << session;
    return text.str();
}

}  // namespace client_core::meetings
