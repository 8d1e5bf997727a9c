// Where live transcript lines come from: the cloud provider, or a reference transcript played back.
#pragma once

#include <string>
#include <utility>

namespace client_core::live {

struct LiveSource {
    enum class Kind { Cloud, Replay };
    Kind kind = Kind::Cloud;
    std::string reference_path;  // Replay

    static LiveSource cloud() { return {Kind::Cloud, {}}; }
    static LiveSource replay(std::string path) { return {Kind::Replay, std::move(path)}; }
};

}  // namespace client_core::live
