// One audio node of another program as the graph shows it: the node's id, the owning process and the
// identities its client carries (application.process.binary, pipewire.access.portal.app_id), empty when
// absent.
#pragma once

#include <cstdint>
#include <string>

struct AudioProcess {
    std::uint32_t objectID = 0;
    std::int32_t pid = -1;
    std::string binary;
    std::string flatpakID;

    bool operator==(const AudioProcess&) const = default;
};
