// The audio path's store operations answered by the core's MeetingStore.
#pragma once

#include "audio/store.hpp"

#include <memory>

namespace client_core::audio {

std::shared_ptr<SpoolStore> spool_store(std::shared_ptr<meetings::MeetingStore> store);

}  // namespace client_core::audio
