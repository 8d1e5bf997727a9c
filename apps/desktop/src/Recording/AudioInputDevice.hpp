// A device that can serve as the recording's microphone: its id (the node's node.name) and display name
// (node.description, or the id when it has none).
#pragma once

#include <string>

struct AudioInputDevice {
    std::string id;
    std::string name;

    bool operator==(const AudioInputDevice&) const = default;
};
