#include "live/manager.hpp"

#include "logging/logging.hpp"
#include "pcm.hpp"
#include "utils/threads.hpp"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

namespace client_core::live {

std::string_view status_text(LiveStatus status) {
    return feature::name(status);
}

}  // namespace client_core::live

namespace client_core::live::manager {

namespace {

constexpr std::string_view target = "client_core::live::manager";
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

constexpr auto poll_interval = 50ms;
constexpr auto unavailable_retry = 60s;
constexpr std::uint64_t timeline_gap = 480;
constexpr std::uint64_t timeline_drift = 24000;
constexpr auto finish_timeout = 3s;
constexpr auto held_retry = 1s;  // between tries of the lines the store refused
constexpr std::uint64_t position_limit = std::uint64_t{1} << 63;

std::string channel_text(Channel channel) {
    return std::string(protocol::channel_name(channel));
}

meetings::AudioChannel audio_channel(Channel channel) {
    return channel == Channel::Mic ? meetings::AudioChannel::Mic : meetings::AudioChannel::System;
}

std::uint64_t distance(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : b - a;
}

}  // namespace

void ChannelEntry::trim_queue() {
    while (queued > queue_limit && queue.size() >= 2) {
        std::uint64_t dropped = queue.front().samples.size();
        queue.pop_front();
        queued -= dropped;
        if (logging::enabled(logging::Level::Trace, target))
            logging::trace(target, "live queue full; dropped its oldest audio", {{"samples", dropped}});
    }
}

void Inner::requeue_front(const std::string& meeting_id, Channel channel, Chunk chunk) {
    std::lock_guard lock(mutex);
    auto m = meetings.find(meeting_id);
    if (m == meetings.end()) return;
    auto c = m->second.channels.find(channel);
    if (c == m->second.channels.end()) return;
    c->second.queued += chunk.samples.size();
    c->second.queue.push_front(std::move(chunk));
    c->second.trim_queue();
}

void Inner::wake_channels(const std::string* meeting_id) {
    for (auto& [id, meeting] : meetings) {
        if (meeting_id && id != *meeting_id) continue;
        for (auto& [channel, entry] : meeting.channels) entry.wake.notify_all();
    }
}

void Inner::set_status(const std::string& meeting_id, std::optional<Channel> channel, LiveStatus state) {
    std::lock_guard status_lock(status_mutex);
    auto now = clock->now();
    std::unique_lock lock(mutex);
    auto m = meetings.find(meeting_id);
    if (m == meetings.end()) return;
    MeetingEntry& entry = m->second;
    if (channel) {
        auto c = entry.channels.find(*channel);
        if (c != entry.channels.end()) c->second.state = state;
    }
    bool down = false;
    bool active = false;
    for (const auto& [ch, e] : entry.channels) {
        if (e.state == LiveStatus::Down) down = true;
        if (e.state == LiveStatus::Active) active = true;
    }
    LiveStatus derived;
    if (down) {
        derived = LiveStatus::Down;
    } else if (active) {
        derived = LiveStatus::Active;
        entry.inactive_since.reset();
    } else {
        if (!entry.inactive_since) entry.inactive_since = now;
        auto elapsed = now > *entry.inactive_since ? now - *entry.inactive_since
                                                   : std::chrono::steady_clock::duration::zero();
        derived = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() > 14
                      ? LiveStatus::Down
                      : LiveStatus::Connecting;
    }
    if (entry.reported == derived) return;
    entry.reported = derived;
    lock.unlock();
    logging::info(target, "live transcript status changed",
                  {{"meeting_id", meeting_id}, {"status", std::string(status_text(derived))}});
    if (live_status) live_status->live_status(meeting_id, derived);
}

void Inner::hand_line(const std::string& meeting_id, Channel channel, audio::StoredLine line) {
    bool start = false;
    {
        std::lock_guard lock(mutex);
        unstored.push_back(UnstoredLine{meeting_id, channel, std::move(line), false});
        if (!writing && !stopped) {
            writing = true;
            ++threads;
            start = true;
        }
    }
    if (!start) return;
    const bool spawned = utils::threads::spawn("live-lines", [inner = shared_from_this()] {
        pthread_setname_np(pthread_self(), "live-lines");
        inner->write_lines();
    });
    if (!spawned) {
        logging::warn(target, "could not start the live line writer; storing here");
        write_lines();
    }
}

bool Inner::holds_lines(const std::string& meeting_id, Channel channel) const {
    return std::any_of(unstored.begin(), unstored.end(), [&](const UnstoredLine& waiting) {
        return waiting.channel == channel && waiting.meeting_id == meeting_id;
    });
}

void Inner::write_lines() {
    std::unique_lock lock(mutex);
    while (!unstored.empty() && !stopped) {
        const UnstoredLine next = unstored.front();
        lock.unlock();
        const bool stored = store->upsert_live_line(next.meeting_id, next.channel, next.line).ok();
        if (stored) {
            if (next.told)
                logging::info(target, "stored a held live line",
                              {{"meeting_id", next.meeting_id},
                               {"channel", channel_text(next.channel)},
                               {"line_seq", next.line.line_seq}});
            if (on_line_stored) on_line_stored();
            lock.lock();
            unstored.pop_front();
            wake.notify_all();  // a finishing channel may wait for this line
            continue;
        }
        lock.lock();
        std::vector<UnstoredLine> newly_held;
        for (UnstoredLine& waiting : unstored) {
            if (waiting.told) continue;
            waiting.told = true;
            newly_held.push_back(waiting);
        }
        const std::size_t held = unstored.size();
        lock.unlock();
        for (const UnstoredLine& line : newly_held) {
            logging::warn(target, "held a committed live line the store refused; retrying",
                          {{"meeting_id", line.meeting_id},
                           {"channel", channel_text(line.channel)},
                           {"line_seq", line.line.line_seq},
                           {"held", held}});
        }
        lock.lock();
        wake.wait_for(lock, held_retry, [&] { return stopped; });
    }
    const std::size_t left = unstored.size();
    writing = false;
    --threads;
    wake.notify_all();
    lock.unlock();
    if (left > 0)
        logging::warn(target, "live lines the store refused were left unstored", {{"lines", left}});
}

void Inner::deliver_line(const std::string& meeting_id, Channel channel, LiveLine line) {
    bool committed = line.committed;
    if (committed) {
        line.end_sample = std::max(line.start_sample, line.end_sample);
        protocol::Transcript message{channel,   line.line_seq, line.start_sample, line.end_sample,
                                     line.text, true,          line.confidence,   line.language};
        protocol::fit_transcript(message);
        line.text = std::move(message.text);
        if (line.line_seq >= position_limit || line.start_sample >= position_limit ||
            line.end_sample >= position_limit) {
            logging::warn(target, "dropped a committed live line the store refused",
                          {{"meeting_id", meeting_id},
                           {"channel", channel_text(channel)},
                           {"line_seq", line.line_seq}});
            return;
        }
        hand_line(meeting_id, channel,
                  audio::StoredLine{channel, line.line_seq, line.start_sample, line.text, line.end_sample,
                                    line.confidence, line.language});
        committed = !line.text.empty();
    }
    std::optional<std::string_view> language;
    if (line.language) language = *line.language;
    bool suspect = protocol::pcm::suspect(line.text, language, line.confidence);
    logging::trace(target, "live line delivered",
                   {{"meeting_id", meeting_id},
                    {"channel", channel_text(channel)},
                    {"line_seq", line.line_seq},
                    {"committed", committed}});
    if (transcripts) {
        transcripts->line(meetings::TranscriptLine{meeting_id, audio_channel(channel), line.line_seq,
                                                   line.start_sample, std::move(line.text), committed,
                                                   suspect});
    }
}

void Inner::release_channel(const std::string& meeting_id, Channel channel) {
    bool released = false;
    {
        std::lock_guard lock(mutex);
        auto m = meetings.find(meeting_id);
        if (m == meetings.end()) return;
        m->second.channels.erase(channel);
        if (m->second.channels.empty()) {
            meetings.erase(m);
            finished.erase(meeting_id);
            released = true;
        }
    }
    logging::debug(target, "live channel released",
                   {{"meeting_id", meeting_id}, {"channel", channel_text(channel)}, {"released", released}});
    if (released && on_released) on_released();
}

LiveManager::LiveManager(std::shared_ptr<LiveTranscriber> transcriber,
                         std::shared_ptr<audio::SpoolStore> store,
                         std::shared_ptr<sync::api::SessionSlot> slot,
                         std::shared_ptr<TranscriptListener> transcripts,
                         std::shared_ptr<LiveStatusListener> live_status,
                         std::function<void()> on_line_stored, std::function<void()> on_released,
                         std::shared_ptr<const utils::SteadyClock> clock)
    : inner_(std::make_shared<Inner>()) {
    inner_->transcriber = std::move(transcriber);
    inner_->store = std::move(store);
    inner_->slot = std::move(slot);
    inner_->transcripts = std::move(transcripts);
    inner_->live_status = std::move(live_status);
    inner_->on_line_stored = std::move(on_line_stored);
    inner_->on_released = std::move(on_released);
    inner_->clock = std::move(clock);
}

LiveManager::~LiveManager() {
    shutdown();
}

void LiveManager::push(const std::string& meeting_id, Channel channel, std::uint64_t start_sample,
                       std::span<const float> samples) {
    if (samples.empty()) return;
    bool is_new = false;
    ChannelEntry* woken = nullptr;
    Chunk chunk{std::vector<float>(samples.begin(), samples.end()), start_sample};
    {
        std::lock_guard lock(inner_->mutex);
        if (inner_->stopped || inner_->finished.contains(meeting_id)) return;
        MeetingEntry& meeting = inner_->meetings[meeting_id];
        auto [it, inserted] = meeting.channels.try_emplace(channel);
        is_new = inserted;
        ChannelEntry& entry = it->second;
        // A channel thread waits for audio only with an empty queue; with audio queued it waits for a time.
        if (entry.queue.empty()) woken = &entry;
        entry.queue.push_back(std::move(chunk));
        entry.queued += samples.size();
        entry.trim_queue();
        if (is_new) ++inner_->threads;
        // Under the lock: the entry goes only after its thread, which this may be waking, stopped waiting.
        if (woken && !is_new) woken->wake.notify_one();
    }
    if (is_new) {
        if (!utils::threads::spawn("live-transcript", [inner = inner_, meeting_id, channel] {
                run_channel(inner, meeting_id, channel);
            })) {
            logging::warn(target, "could not start a live transcript thread",
                          {{"meeting_id", meeting_id}, {"channel", channel_text(channel)}});
            {
                std::lock_guard lock(inner_->mutex);
                --inner_->threads;
            }
            inner_->release_channel(meeting_id, channel);
            return;
        }
    }
}

bool LiveManager::holds(const std::string& meeting_id) const {
    std::lock_guard lock(inner_->mutex);
    return inner_->meetings.contains(meeting_id);
}

void LiveManager::finish_meeting(const std::string& meeting_id) {
    logging::debug(target, "live transcript finishing", {{"meeting_id", meeting_id}});
    {
        std::lock_guard lock(inner_->mutex);
        auto m = inner_->meetings.find(meeting_id);
        if (m != inner_->meetings.end()) {
            for (auto& [channel, entry] : m->second.channels) entry.finishing = true;
        }
        inner_->finished.insert(meeting_id);
        inner_->wake_channels(&meeting_id);
    }
    inner_->wake.notify_all();
}

void LiveManager::reopen_meeting(const std::string& meeting_id) {
    std::lock_guard lock(inner_->mutex);
    if (!inner_->meetings.contains(meeting_id)) inner_->finished.erase(meeting_id);
}

void LiveManager::shutdown() {
    {
        std::lock_guard lock(inner_->mutex);
        inner_->stopped = true;
        inner_->wake_channels(nullptr);
    }
    inner_->wake.notify_all();
}

bool LiveManager::wait_threads_ended(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(inner_->mutex);
    return inner_->wake.wait_for(lock, timeout, [&] { return inner_->threads == 0; });
}

// ----- The channel loop -----

namespace {

struct ActiveSession {
    Timeline timeline;
    std::deque<std::pair<std::uint64_t, Chunk>> history;
    std::unique_ptr<LiveSession> session;
    std::uint64_t sent = 0;
    std::uint64_t expected = 0;
    std::uint64_t history_samples = 0;
    Steady::time_point next_poll;
};

struct Work {
    enum class Kind { Stopped, Finishing, Audio, OpenSession, PollDue };
    Kind kind;
    Chunk chunk;
    std::uint64_t start_sample = 0;
};

class ChannelTask {
  public:
    ChannelTask(std::shared_ptr<Inner> inner, std::string meeting_id, Channel channel)
        : inner_(std::move(inner)), meeting_id_(std::move(meeting_id)), channel_(channel) {}

    void run() {
        auto stopped = inner_->store->is_stopped(meeting_id_);
        if (stopped.ok() && *stopped) {
            logging::debug(target, "audio after the meeting stopped; no live channel",
                           {{"meeting_id", meeting_id_}, {"channel", channel_text(channel_)}});
            inner_->release_channel(meeting_id_, channel_);
            return;
        }
        logging::debug(target, "live channel started",
                       {{"meeting_id", meeting_id_}, {"channel", channel_text(channel_)}});
        inner_->set_status(meeting_id_, channel_, LiveStatus::Connecting);
        for (;;) {
            Work work = next_work();
            switch (work.kind) {
                case Work::Kind::Stopped:
                    return;
                case Work::Kind::Finishing:
                    finishing();
                    return;
                case Work::Kind::OpenSession:
                    open_session(work.start_sample);
                    break;
                case Work::Kind::Audio:
                    audio(std::move(work.chunk));
                    // Polled while awake for the audio: the next timed poll then comes a whole interval
                    // later instead of waking the thread again just before or after the next block.
                    if (active_) poll_due();
                    break;
                case Work::Kind::PollDue:
                    poll_due();
                    break;
            }
        }
    }

    // After a failure of the thread body: the channel must not stay held for ever.
    void abandon() {
        bool stopped;
        {
            std::lock_guard lock(inner_->mutex);
            stopped = inner_->stopped;
        }
        if (!stopped) inner_->release_channel(meeting_id_, channel_);
    }

  private:
    Work next_work() {
        std::unique_lock lock(inner_->mutex);
        if (inner_->stopped) return {Work::Kind::Stopped, {}, 0};
        for (;;) {
            ChannelEntry* entry = find_entry();
            if (!entry) return {Work::Kind::Stopped, {}, 0};
            if (!active_) {
                if (entry->finishing) return {Work::Kind::Finishing, {}, 0};
                bool blocked = (retry_at_ && inner_->clock->now() < *retry_at_) ||
                               (open_after_ && Steady::now() < *open_after_) || entry->queue.empty();
                if (!blocked) return {Work::Kind::OpenSession, {}, entry->queue.front().start_sample};
                entry->wake.wait_for(lock, poll_interval);
            } else {
                if (Steady::now() >= active_->next_poll) return {Work::Kind::PollDue, {}, 0};
                if (!entry->queue.empty()) {
                    Chunk chunk = std::move(entry->queue.front());
                    entry->queue.pop_front();
                    entry->queued -= chunk.samples.size();
                    return {Work::Kind::Audio, std::move(chunk), 0};
                }
                if (entry->finishing) return {Work::Kind::Finishing, {}, 0};
                entry->wake.wait_until(lock, active_->next_poll);
            }
            if (inner_->stopped) return {Work::Kind::Stopped, {}, 0};
        }
    }

    ChannelEntry* find_entry() {
        auto m = inner_->meetings.find(meeting_id_);
        if (m == inner_->meetings.end()) return nullptr;
        auto c = m->second.channels.find(channel_);
        return c == m->second.channels.end() ? nullptr : &c->second;
    }

    void wait_again(std::string_view message) {
        logging::trace(target, message, {{"meeting_id", meeting_id_}});
        open_after_ = Steady::now() + poll_interval;
        inner_->set_status(meeting_id_, channel_, LiveStatus::Connecting);
    }

    void open_session(std::uint64_t start_sample) {
        auto open = inner_->store->remote_open(meeting_id_);
        if (!open.ok() || !*open || !**open) return wait_again("live channel waits for the meeting to open");
        std::optional<sync::api::Session> session = inner_->slot->get();
        if (!session) return wait_again("live channel waits for a session");
        if (!lines_) {
            auto last = inner_->store->last_line_seq(meeting_id_, channel_);
            if (!last.ok() || (*last && **last < 0)) {
                logging::warn(target, "could not read the next live line number",
                              {{"meeting_id", meeting_id_}, {"channel", channel_text(channel_)}});
                session_failed();
                return;
            }
            std::uint64_t next = *last ? static_cast<std::uint64_t>(**last) + 1 : 0;
            lines_ = LineState{next, channel_, false};
        }
        auto opened = inner_->transcriber->open(meeting_id_, channel_, start_sample, *session);
        if (opened.ok()) {
            logging::debug(target, "live session opened",
                           {{"meeting_id", meeting_id_},
                            {"channel", channel_text(channel_)},
                            {"start_sample", start_sample}});
            active_.emplace(ActiveSession{Timeline(start_sample),
                                          {},
                                          std::move(opened).value(),
                                          0,
                                          start_sample,
                                          0,
                                          Steady::now() + poll_interval});
            failures_ = 0;
            retry_at_.reset();
            inner_->set_status(meeting_id_, channel_, LiveStatus::Active);
        } else if (opened.error() == LiveOpenError::Unavailable) {
            retry_at_ = inner_->clock->now() + unavailable_retry;
            logging::warn(
                target, "live transcript unavailable; retrying",
                {{"meeting_id", meeting_id_}, {"channel", channel_text(channel_)}, {"retry_secs", 60}});
            inner_->set_status(meeting_id_, channel_, LiveStatus::Down);
        } else {
            session_failed();
        }
    }

    void audio(Chunk chunk) {
        logging::trace(target, "live audio sent",
                       {{"meeting_id", meeting_id_},
                        {"channel", channel_text(channel_)},
                        {"start_sample", chunk.start_sample},
                        {"samples", chunk.samples.size()}});
        if (!active_->session->send(chunk.samples).ok()) {
            inner_->requeue_front(meeting_id_, channel_, std::move(chunk));
            session_failed();
            return;
        }
        ActiveSession& a = *active_;
        if (distance(chunk.start_sample, a.expected) > timeline_gap ||
            distance(a.timeline.to_meeting(a.sent), chunk.start_sample) > timeline_drift) {
            logging::debug(target, "live audio does not continue; marking the timeline",
                           {{"expected", a.expected}, {"start_sample", chunk.start_sample}});
            a.timeline.mark(a.sent, chunk.start_sample);
        }
        std::uint64_t length = chunk.samples.size();
        a.expected = chunk.start_sample + length;
        a.history.emplace_back(a.sent, std::move(chunk));
        a.history_samples += length;
        a.sent += length;
        while (a.history_samples > history_limit && a.history.size() >= 2) {
            a.history_samples -= a.history.front().second.samples.size();
            a.history.pop_front();
        }
    }

    void poll_due() {
        active_->next_poll = Steady::now() + poll_interval;
        auto events = active_->session->poll();
        if (!events.ok()) {
            session_failed();
            return;
        }
        if (!events->empty()) {
            logging::trace(target, "live results polled",
                           {{"meeting_id", meeting_id_},
                            {"channel", channel_text(channel_)},
                            {"events", events->size()}});
        }
        take_events(*events);
        inner_->set_status(meeting_id_, std::nullopt, LiveStatus::Connecting);
    }

    void take_events(const std::vector<LiveEvent>& events) {
        if (!lines_ || events.empty() || !active_) return;
        std::optional<std::uint64_t> confirmed;
        for (const LiveEvent& event : events) {
            if (const auto* f = std::get_if<LiveEvent::Final>(&event.kind)) {
                std::uint64_t end = seconds_to_position(std::isnan(f->end) ? 0.0 : f->end);
                confirmed = std::max(confirmed.value_or(0), end);
            }
            if (auto line = lines_->line(active_->timeline, event)) deliver(std::move(*line));
        }
        if (!confirmed) return;
        ActiveSession& a = *active_;
        while (!a.history.empty() &&
               a.history.front().first + a.history.front().second.samples.size() <= *confirmed) {
            a.history_samples -= a.history.front().second.samples.size();
            a.history.pop_front();
        }
        a.timeline.forget_before(*confirmed);
    }

    void session_failed() {
        if (active_) {
            for (auto it = active_->history.rbegin(); it != active_->history.rend(); ++it) {
                inner_->requeue_front(meeting_id_, channel_, std::move(it->second));
            }
            active_.reset();
        }
        std::uint64_t wait =
            failures_ >= 8 ? 300 : std::min<std::uint64_t>(300, std::uint64_t{1} << (failures_ + 1));
        if (failures_ < std::numeric_limits<std::uint32_t>::max()) ++failures_;
        retry_at_ = inner_->clock->now() + std::chrono::seconds(wait);
        logging::warn(target, "live session failed; retrying",
                      {{"meeting_id", meeting_id_},
                       {"channel", channel_text(channel_)},
                       {"failures", failures_},
                       {"wait_secs", wait}});
        inner_->set_status(meeting_id_, channel_, LiveStatus::Down);
    }

    void finishing() {
        if (active_) {
            std::vector<LiveEvent> events = active_->session->finish(finish_timeout);
            logging::debug(target, "live session closed",
                           {{"meeting_id", meeting_id_},
                            {"channel", channel_text(channel_)},
                            {"events", events.size()}});
            take_events(events);
            active_.reset();
        }
        if (lines_ && lines_->pending) {
            deliver(LiveLine{"", std::nullopt, std::nullopt, lines_->next, 0, 0, false});
            lines_->pending = false;
        }
        // The meeting's upload waits for the channel: its lines the store refused are stored first.
        {
            std::unique_lock lock(inner_->mutex);
            inner_->wake.wait(lock,
                              [&] { return inner_->stopped || !inner_->holds_lines(meeting_id_, channel_); });
            if (inner_->stopped) return;
        }
        inner_->release_channel(meeting_id_, channel_);
    }

    void deliver(LiveLine line) { inner_->deliver_line(meeting_id_, channel_, std::move(line)); }

    std::shared_ptr<Inner> inner_;
    std::string meeting_id_;
    Channel channel_;
    std::optional<ActiveSession> active_;
    std::optional<utils::SteadyClock::time_point> retry_at_;
    std::optional<Steady::time_point> open_after_;
    std::optional<LineState> lines_;
    std::uint32_t failures_ = 0;
};

}  // namespace

void LiveManager::run_channel(std::shared_ptr<Inner> inner, std::string meeting_id, Channel channel) {
    pthread_setname_np(pthread_self(), "live-transcript");
    {
        ChannelTask task(inner, meeting_id, channel);
        try {
            task.run();
        } catch (const std::exception& e) {
            logging::error(target, "the live transcript thread failed",
                           {{"meeting_id", meeting_id},
                            {"channel", channel_text(channel)},
                            {"error", std::string(e.what())}});
            try {
                task.abandon();
            } catch (...) {
            }
        } catch (...) {
            logging::error(target, "the live transcript thread failed",
                           {{"meeting_id", meeting_id}, {"channel", channel_text(channel)}});
            try {
                task.abandon();
            } catch (...) {
            }
        }
    }
    std::lock_guard lock(inner->mutex);
    --inner->threads;
    inner->wake.notify_all();
}

}  // namespace client_core::live::manager
