#include "BundleInfo.hpp"

#include "BundleInfoValues.hpp"

#include <cstdlib>

namespace {

std::optional<std::string> present(const char* value) {
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

#ifdef PELMOSET_DEV_MODE
// A development build can be pointed at another server than its built-in one.
std::optional<std::string> overridden(const char* variable) {
    return present(std::getenv(variable));
}
#endif

}  // namespace

const BundleInfo& BundleInfo::main() {
    static const BundleInfo info{present(PELMOSET_BUNDLE_VERSION), present(PELMOSET_BUNDLE_CORE_API_URL),
                                 present(PELMOSET_BUNDLE_WEB_URL), present(PELMOSET_BUNDLE_FEED_URL)};
    return info;
}

std::string BundleInfo::coreAPIURLOrFallback() const {
#ifdef PELMOSET_DEV_MODE
    if (std::optional<std::string> url = overridden("PELMOSET_CORE_API_URL")) return *url;
#endif
    if (coreAPIURL) return *coreAPIURL;
#ifdef PELMOSET_DEV_MODE
    return "http://127.0.0.1:8080";
#else
    return {};
#endif
}

std::string BundleInfo::webURLOrFallback() const {
#ifdef PELMOSET_DEV_MODE
    if (std::optional<std::string> url = overridden("PELMOSET_WEB_URL")) return *url;
#endif
    if (webURL) return *webURL;
#ifdef PELMOSET_DEV_MODE
    return "http://127.0.0.1:3000";
#else
    return {};
#endif
}
