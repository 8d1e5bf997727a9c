// Where live transcript lines come from: the cloud provider, or a reference transcript played back.
#pragma once

#include "live/cloud/transcriber.hpp"
#include "live/transcriber.hpp"
#include "sync/api/core_api.hpp"

#include <memory>
#include <string>

namespace client_core::live {

struct LiveSource {
    enum class Kind { Cloud, Replay };
    Kind kind = Kind::Cloud;
    std::string reference_path;  // Replay

    static LiveSource cloud() { return {Kind::Cloud, {}}; }
    static LiveSource replay(std::string path) { return {Kind::Replay, std::move(path)}; }
};

// The live tokens of the Core API: a 503 answer makes the live service unavailable.
cloud::TokenSource token_source(std::shared_ptr<const sync::api::CoreApi> api);

// The transcriber of a live source. The cloud's provider URLs must use TLS unless the Core API base URL is
// plain http on a loopback address.
std::shared_ptr<LiveTranscriber> transcriber_for(const LiveSource& source,
                                                 std::shared_ptr<const sync::api::CoreApi> api,
                                                 const std::string& core_api_base_url,
                                                 net::ConnectOptions connect = {});

}  // namespace client_core::live
