// Interface codecs of the sync and live records, enumerations and errors. Header-only, shared by the core
// and the application side.
#pragma once

#include "core_export/codec.hpp"
#include "live/listeners.hpp"
#include "live/live_source.hpp"
#include "meetings/records.hpp"
#include "sync/worker/status.hpp"

#include <cstdint>
#include <string>

// The interface's objects, named by its operations table.
namespace client_core::meetings {
class MeetingStore;
}
namespace client_core::sync::worker {
class MeetingSync;
}

CORE_CODEC_ENUM(client_core::meetings::AudioChannel, "AudioChannel", Mic, System)
CORE_CODEC_ENUM(client_core::sync::worker::RemoteStatus, "RemoteStatus", Available, Unavailable, Outdated,
                SessionEnded, Disconnected, AccountDeleted)
CORE_CODEC_ENUM(client_core::sync::worker::PulledList, "PulledList", Meetings, Folders, Reminders)
CORE_CODEC_ENUM(client_core::sync::worker::RetryOutcome, "RetryOutcome", Accepted, Refreshed, Unreachable,
                Failed)
CORE_CODEC_ENUM(client_core::sync::worker::ResumeError, "ResumeError", Offline, NotRecorder, StillRecording,
                Failed)
CORE_CODEC_ENUM(client_core::live::LiveStatus, "LiveStatus", Connecting, Active, Down)

CORE_CODEC_RECORD(client_core::meetings::Session, session_id, device_id)
CORE_CODEC_RECORD(client_core::meetings::Resumption, start_sample, duration_ms)
CORE_CODEC_RECORD(client_core::meetings::ResumptionMark, resumed_at_ms, start_sample)
CORE_CODEC_RECORD(client_core::meetings::TranscriptLine, meeting_id, channel, line_seq, start_sample, text,
                  committed, suspect)

namespace client_core::core_export::codec {

// 1 SignedOut, 2 Unreachable, 3 Rejected with its u16 status, 4 Storage.
template <>
struct Codec<sync::worker::TranscriptError> {
    using Error = sync::worker::TranscriptError;
    static void write(Writer& w, const Error& e) {
        w.case_number(static_cast<std::int32_t>(e.kind) + 1);
        if (e.kind == Error::Kind::Rejected) w.u16(e.status);
    }
    static Error read(Reader& r) {
        const std::int32_t number = r.case_number();
        if (number < 1 || number > 4) r.bad_case("TranscriptError", number);
        Error e{static_cast<Error::Kind>(number - 1), 0};
        if (e.kind == Error::Kind::Rejected) e.status = r.u16();
        return e;
    }
};

// 1 Cloud, 2 Replay with its reference path.
template <>
struct Codec<live::LiveSource> {
    static void write(Writer& w, const live::LiveSource& s) {
        w.case_number(s.kind == live::LiveSource::Kind::Cloud ? 1 : 2);
        if (s.kind == live::LiveSource::Kind::Replay) w.text(s.reference_path);
    }
    static live::LiveSource read(Reader& r) {
        const std::int32_t number = r.case_number();
        if (number == 1) return live::LiveSource::cloud();
        if (number != 2) r.bad_case("LiveSource", number);
        return live::LiveSource::replay(r.text());
    }
};

}  // namespace client_core::core_export::codec
