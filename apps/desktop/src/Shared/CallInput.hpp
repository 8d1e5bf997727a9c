// A meeting application that uses an audio input: its process, catalogue entry, name and the input devices
// linked into it, without repeats, in the order found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CallInput {
    std::int32_t pid = 0;
    std::string bundleID;
    std::string appName;
    std::vector<std::string> inputUIDs;

    bool operator==(const CallInput&) const = default;
};
