#include "live/source.hpp"

#include "live/replay/transcriber.hpp"

namespace client_core::live {

cloud::TokenSource token_source(std::shared_ptr<const sync::api::CoreApi> api) {
    return [api = std::move(api)](const std::string& meeting_id, const sync::api::Session& session)
               -> utils::Result<sync::api::LiveToken, cloud::TokenFailure> {
        auto token = api->live_token(session, meeting_id);
        if (token.ok()) return std::move(token).value();
        const auto& error = token.error();
        bool unavailable = error.kind() == sync::api::CoreApiError::Kind::Rejected && error.status() == 503;
        return utils::Err{cloud::TokenFailure{unavailable, sync::api::debug_text(error)}};
    };
}

std::shared_ptr<LiveTranscriber> transcriber_for(const LiveSource& source,
                                                 std::shared_ptr<const sync::api::CoreApi> api,
                                                 const std::string& core_api_base_url,
                                                 net::ConnectOptions connect) {
    if (source.kind == LiveSource::Kind::Replay) {
        return std::make_shared<replay::ReplayTranscriber>(source.reference_path);
    }
    cloud::CloudOptions options;
    options.connect = std::move(connect);
    options.allow_plain = cloud::plain_stream_allowed(core_api_base_url);
    return std::make_shared<cloud::CloudTranscriber>(token_source(std::move(api)), std::move(options));
}

}  // namespace client_core::live
