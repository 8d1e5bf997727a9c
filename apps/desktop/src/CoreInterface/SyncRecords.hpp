// The sync and live records, enumerations and errors as the application holds them: the core's own types
// under the application's names, and the errors' descriptions.
#pragma once

#include "core_export/records_sync.hpp"

#include <string>

namespace client_core {

using AudioChannel = meetings::AudioChannel;
using TranscriptLine = meetings::TranscriptLine;
using Resumption = meetings::Resumption;
using ResumptionMark = meetings::ResumptionMark;
using Session = meetings::Session;
using RemoteStatus = sync::worker::RemoteStatus;
using PulledList = sync::worker::PulledList;
using RetryOutcome = sync::worker::RetryOutcome;
using ResumeError = sync::worker::ResumeError;
using TranscriptError = sync::worker::TranscriptError;
using LiveStatus = live::LiveStatus;
using LiveSource = live::LiveSource;

// "Pelmoset.ResumeError.StillRecording"
inline std::string errorDescription(ResumeError e) {
    return "Pelmoset.ResumeError." + std::string(sync::worker::error_text(e));
}

// "Pelmoset.TranscriptError.Rejected(status: 403)"
inline std::string errorDescription(const TranscriptError& e) {
    return "Pelmoset.TranscriptError." + sync::worker::debug_text(e);
}

}  // namespace client_core
