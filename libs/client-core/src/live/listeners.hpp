// What the live transcription reports to the application: every line, and each meeting's live status.
#pragma once

#include "feature/names.hpp"
#include "meetings/records.hpp"

#include <string>

namespace client_core::live {

enum class LiveStatus { Connecting, Active, Down };
FEATURE_NAMES(LiveStatus, Connecting, Active, Down)

// "Connecting", "Active", "Down".
std::string_view status_text(LiveStatus status);

class TranscriptListener {
  public:
    virtual ~TranscriptListener() = default;
    virtual void line(const meetings::TranscriptLine& line) = 0;
};

class LiveStatusListener {
  public:
    virtual ~LiveStatusListener() = default;
    virtual void live_status(const std::string& meeting_id, LiveStatus status) = 0;
};

}  // namespace client_core::live
