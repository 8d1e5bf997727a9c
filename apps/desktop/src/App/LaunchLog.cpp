#include "LaunchLog.hpp"

#include <systemd/sd-journal.h>

#include <syslog.h>
#include <cstdio>
#include <string>

namespace pelmoset {

void logLaunch(std::string_view version) {
    const std::string message = "pelmoset " + std::string(version) + " launching";
    std::fprintf(stderr, "[dev.pelmoset.macos:app] %s\n", message.c_str());
    sd_journal_send("MESSAGE=%s", message.c_str(), "PRIORITY=%i", LOG_NOTICE, "SYSLOG_IDENTIFIER=pelmoset",
                    "SUBSYSTEM=dev.pelmoset.macos", "CATEGORY=app", nullptr);
}

}  // namespace pelmoset
