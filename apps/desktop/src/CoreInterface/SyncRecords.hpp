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
using RetryOutcome = sync::worker::RetryOutcome;
using ResumeError = sync::worker::ResumeError;
using TranscriptError = sync::worker::TranscriptError;
using LiveStatus = live::LiveStatus;
using LiveSource = live::LiveSource;

// "Pelmoset.ResumeError.StillRecording"
inline std::string errorDescription(ResumeError e) {
    switch (e) {
        case ResumeError::Offline:
            return "Pelmoset.ResumeError.Offline";
        case ResumeError::NotRecorder:
            return "Pelmoset.ResumeError.NotRecorder";
        case ResumeError::StillRecording:
            return "Pelmoset.ResumeError.StillRecording";
        case ResumeError::Failed:
            return "Pelmoset.ResumeError.Failed";
    }
    return "Pelmoset.ResumeError";
}

// "Pelmoset.TranscriptError.Rejected(status: 403)"
inline std::string errorDescription(const TranscriptError& e) {
    switch (e.kind) {
        case TranscriptError::Kind::SignedOut:
            return "Pelmoset.TranscriptError.SignedOut";
        case TranscriptError::Kind::Unreachable:
            return "Pelmoset.TranscriptError.Unreachable";
        case TranscriptError::Kind::Rejected:
            return "Pelmoset.TranscriptError.Rejected(status: " + std::to_string(e.status) + ")";
        case TranscriptError::Kind::Storage:
            return "Pelmoset.TranscriptError.Storage";
    }
    return "Pelmoset.TranscriptError";
}

}  // namespace client_core
