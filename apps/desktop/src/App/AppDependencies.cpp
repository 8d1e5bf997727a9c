#include "App/AppDependencies.hpp"

#include "Base/IssueReporting.hpp"
#include "Shared/Identifiers.hpp"

QUuid UuidHandle::operator()() const {
    const std::string text = feature::dependencies().uuid();
    if (std::optional<QUuid> id = Identifiers::parse(text)) return *id;
    IssueReporting::report("the UUID source gave no UUID: " + text);
    return {};
}

const Log::Logger& appFeatureLog() {
    static const Log::Logger logger("account");
    return logger;
}
