// The "meeting-events" follower: opens a meeting's event stream, catches up on the transcript, acts on
// "note" and "transcript" events, and reopens the stream after it ends or fails to open.
#include "sync/worker/events.hpp"

#include "logging/logging.hpp"
#include "sync/events/parser.hpp"

#include <exception>
#include <limits>
#include <utility>

namespace client_core::sync::worker {
namespace {

using namespace std::chrono_literals;
using events::EventParser;
using Kind = CoreApiError::Kind;

bool ends_following(const CoreApiError& error) {
    return error.kind() == Kind::Unauthorized || error.kind() == Kind::SessionChanged;
}

class Follower {
  public:
    Follower(Shared& shared, const std::string& meeting_id, events::Watch& watch)
        : shared_(shared), meeting_id_(meeting_id), watch_(watch) {}

    // Returns when following is over.
    void run() {
        std::uint32_t failures = 0;
        for (;;) {
            if (watch_.stopped()) return;
            const std::optional<Session> held = shared_.live_session();
            if (!held) return;

            auto opened = shared_.checked_call(
                *held, [&](const CoreApi& api, const Session& s) { return api.events(s, meeting_id_); });
            if (!opened) {
                const CoreApiError& error = opened.error();
                if (ends_following(error)) return;
                const auto wait = reconnect_wait(failures, shared_.timing.backoff_cap);
                const auto deadline = shared_.timing.clock->now() + wait;
                if (failures < std::numeric_limits<std::uint32_t>::max()) ++failures;
                logging::warn(kLogTarget, "meeting events stream failed; retrying",
                              {{"meeting_id", meeting_id_},
                               {"error", api::debug_text(error)},
                               {"failures", failures},
                               {"wait_secs", static_cast<std::uint64_t>(wait / 1s)}});
                if (watch_.wait_until(*shared_.timing.clock, deadline)) return;
                continue;
            }

            failures = 0;
            if (!on_transcript_event(shared_, *held, meeting_id_)) return;
            if (!read(*opened, *held)) return;

            const auto deadline = shared_.timing.clock->now() + shared_.timing.events_reopen;
            if (watch_.wait_until(*shared_.timing.clock, deadline)) return;
        }
    }

  private:
    // Reads the stream to its end; false when following is to end.
    bool read(api::EventStream& stream, const Session& held) {
        EventParser parser;
        std::string line;
        while (stream.read_line(line) == api::EventStream::Next::Line) {
            auto fed = parser.feed(line);
            switch (fed.kind) {
                case EventParser::Fed::Kind::Nothing:
                    break;
                case EventParser::Fed::Kind::Comment:
                    if (!still_following(held)) return false;
                    break;
                case EventParser::Fed::Kind::Event:
                    if (!still_following(held)) return false;
                    if (!dispatch(*fed.event, held)) return false;
                    break;
                case EventParser::Fed::Kind::TooLarge:
                    logging::warn(kLogTarget, "meeting event too large; reopening the stream",
                                  {{"meeting_id", meeting_id_}, {"limit", EventParser::kEventLimit}});
                    return true;
            }
        }
        return true;
    }

    bool still_following(const Session& held) {
        if (watch_.stopped()) return false;
        return shared_.holds_session(held);
    }

    // False when following is to end.
    bool dispatch(const events::Event& event, const Session& held) {
        logging::trace(kLogTarget, "meeting event", {{"meeting_id", meeting_id_}, {"event", event.name}});
        if (event.name == "note") {
            if (auto note = api::parse_note_event(event.data))
                apply_enhanced_note(shared_, meeting_id_, *note);
            return true;
        }
        if (event.name == "transcript") return on_transcript_event(shared_, held, meeting_id_);
        return true;
    }

    Shared& shared_;
    const std::string& meeting_id_;
    events::Watch& watch_;
};

// Removes the meeting's entry when it is still this follower's watch; a newer watch stays.
void leave(Shared& shared, const std::string& meeting_id, const std::shared_ptr<events::Watch>& watch) {
    std::lock_guard lock(shared.watches_mutex);
    auto it = shared.watches.find(meeting_id);
    if (it != shared.watches.end() && it->second == watch) shared.watches.erase(it);
}

}  // namespace

std::chrono::milliseconds reconnect_wait(std::uint32_t failures, std::chrono::milliseconds cap) {
    if (failures >= 63) return cap;
    const std::uint64_t secs = std::uint64_t{2} << failures;
    const auto cap_secs = static_cast<std::uint64_t>(cap / 1s);
    if (secs >= cap_secs) return cap;
    return std::chrono::seconds(secs);
}

bool on_transcript_event(Shared& shared, const Session& held, const std::string& meeting_id) {
    auto got = shared.checked_call(
        held, [&](const CoreApi& api, const Session& s) { return api.transcript(s, meeting_id); });
    if (!got) return !ends_following(got.error());
    store_transcript(shared, meeting_id, *got);
    return true;
}

void follow(std::shared_ptr<Shared> shared, std::string meeting_id, std::shared_ptr<events::Watch> watch) {
    if (!shared || !watch) return;
    try {
        Follower(*shared, meeting_id, *watch).run();
    } catch (const std::exception& e) {
        logging::error(kLogTarget, "the meeting events thread failed",
                       {{"meeting_id", meeting_id}, {"error", std::string(e.what())}});
    } catch (...) {
        logging::error(kLogTarget, "the meeting events thread failed", {{"meeting_id", meeting_id}});
    }
    try {
        leave(*shared, meeting_id, watch);
    } catch (...) {
    }
}

}  // namespace client_core::sync::worker
