// The live sources' transcribers and the Core API's live tokens.
#pragma once

#include "live/cloud/transcriber.hpp"
#include "live/live_source.hpp"
#include "live/transcriber.hpp"
#include "sync/api/core_api.hpp"

#include <memory>
#include <string>

namespace client_core::live {

// The live tokens of the Core API: a 503 answer makes the live service unavailable.
cloud::TokenSource token_source(std::shared_ptr<const sync::api::CoreApi> api);

// The transcriber of a live source. The cloud's provider URLs must use TLS unless the Core API base URL is
// plain http on a loopback address.
std::shared_ptr<LiveTranscriber> transcriber_for(const LiveSource& source,
                                                 std::shared_ptr<const sync::api::CoreApi> api,
                                                 const std::string& core_api_base_url,
                                                 net::ConnectOptions connect = {});

}  // namespace client_core::live
