#include "LegacyNotices.hpp"

#include "Base/IssueReporting.hpp"
#include "Base/Log.hpp"
#include "Base/LoginItemClient.hpp"

LegacyNotices LegacyNotices::live() {
    static const LegacyNotices client{[] {
        if (!LoginItemClient::usesDesktop()) return;
        Log::Logger("app").info("no notifications of earlier versions to remove");
    }};
    return client;
}

LegacyNotices LegacyNotices::test() {
    return {[] { IssueReporting::reportUnimplemented("LegacyNotices.clear"); }};
}
