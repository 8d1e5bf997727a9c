// The "meeting-events" follower: opens a meeting's event stream, catches up on the transcript, acts on
// "note" and "transcript" events, and reopens the stream after it ends or fails to open.
#include "sync/worker/events.hpp"

#include "logging/logging.hpp"
#include "sync/events/parser.hpp"

#include <exception>
#include <limits>
#include <string>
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
        Shared::Work work(shared_);
        std::uint32_t failures = 0;
        for (;;) {
            if (watch_.stopped() || shared_.is_torn_down()) return;
            const std::optional<Session> held = shared_.live_session();
            if (!held) return;

            auto opened = shared_.checked_call(
                *held, [&](const CoreApi& api, const Session& s) { return api.events(s, meeting_id_); });
            if (!opened) {
                const CoreApiError& error = opened.error();
                if (ends_following(error)) return;
                const auto wait = backoff(failures, shared_.timing.backoff_cap);
                const auto deadline = shared_.timing.clock->now() + wait;
                if (failures < std::numeric_limits<std::uint32_t>::max()) ++failures;
                logging::warn(kLogTarget, "meeting events stream failed; retrying",
                              {{"meeting_id", meeting_id_},
                               {"error", api::debug_text(error)},
                               {"failures", failures},
                               {"wait_secs", static_cast<std::uint64_t>(wait / 1s)}});
                if (stopped_by(deadline)) return;
                continue;
            }

            failures = 0;
            if (!on_transcript_event(shared_, *held, meeting_id_)) return;
            if (!read(*opened, *held)) return;

            const auto deadline = shared_.timing.clock->now() + shared_.timing.events_reopen;
            if (stopped_by(deadline)) return;
        }
    }

  private:
    // Waits outside the Work scope; true when the watch stopped meanwhile.
    bool stopped_by(utils::SteadyClock::time_point deadline) {
        Shared::Outside outside(shared_);
        return watch_.wait_until(*shared_.timing.clock, deadline);
    }

    // Reads the stream to its end; false when following is to end. Each read runs outside the Work
    // scope, and stopping the watch interrupts it.
    bool read(api::EventStream& stream, const Session& held) {
        if (!watch_.begin_reading([&stream] { stream.interrupt(); })) return false;
        struct EndReading {
            events::Watch& watch;
            ~EndReading() { watch.end_reading(); }
        } end_reading{watch_};

        EventParser parser;
        std::string line;
        const auto next_line = [&] {
            Shared::Outside outside(shared_);
            return stream.read_line(line);
        };
        while (next_line() == api::EventStream::Next::Line) {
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
