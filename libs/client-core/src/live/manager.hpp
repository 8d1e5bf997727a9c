// Turns pushed audio into live transcript lines and a live status per meeting: one queue and one
// "live-transcript" thread per meeting and channel feed a session of the live transcriber; every line goes
// to the transcript listener, and committed lines are handed to a "live-lines" thread that stores them for
// the upload, in order, while a channel thread goes on with its audio whatever the store does.
#pragma once

#include "audio/store.hpp"
#include "live/lines.hpp"
#include "live/listeners.hpp"
#include "live/transcriber.hpp"
#include "sync/session_slot.hpp"
#include "utils/steady_clock.hpp"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace client_core::live::manager {

inline constexpr std::uint64_t queue_limit = 480000;    // samples per channel (10 s)
inline constexpr std::uint64_t history_limit = 480000;  // unconfirmed samples kept for a retry

struct Chunk {
    std::vector<float> samples;
    std::uint64_t start_sample = 0;
};

struct ChannelEntry {
    std::deque<Chunk> queue;
    std::uint64_t queued = 0;
    bool finishing = false;
    LiveStatus state = LiveStatus::Connecting;
    // The channel's thread waits here (with Inner::mutex), so that one channel's audio does not wake the
    // other's thread. Only that thread erases the entry, once it no longer waits.
    std::condition_variable wake;

    // Drops the oldest chunks while more than the limit is queued, never the newest one.
    void trim_queue();
};

struct MeetingEntry {
    std::map<Channel, ChannelEntry> channels;
    std::optional<utils::SteadyClock::time_point> inactive_since;
    std::optional<LiveStatus> reported;
};

// A committed line on its way to the store.
struct UnstoredLine {
    std::string meeting_id;
    Channel channel = Channel::Mic;
    audio::StoredLine line;
    bool told = false;  // logged as held by a refusal
};

struct Inner : std::enable_shared_from_this<Inner> {
    std::shared_ptr<LiveTranscriber> transcriber;
    std::shared_ptr<audio::SpoolStore> store;
    std::shared_ptr<sync::api::SessionSlot> slot;
    std::shared_ptr<TranscriptListener> transcripts;
    std::shared_ptr<LiveStatusListener> live_status;
    std::function<void()> on_line_stored;
    std::function<void()> on_released;
    std::shared_ptr<const utils::SteadyClock> clock;

    std::mutex mutex;  // the state
    std::condition_variable wake;  // the threads' end and the stop; each channel's audio: ChannelEntry::wake
    std::map<std::string, MeetingEntry> meetings;
    std::set<std::string> finished;
    bool stopped = false;
    std::size_t threads = 0;  // running channel threads and the line writer
    // Committed lines not yet stored, oldest first. A refused line waits with every later one, and the
    // writer offers it again a second later; a finishing channel waits until none of its own is left.
    std::deque<UnstoredLine> unstored;
    bool writing = false;  // the "live-lines" thread runs (it ends once `unstored` is empty)

    std::mutex status_mutex;  // always before `mutex`; held across the status listener

    void set_status(const std::string& meeting_id, std::optional<Channel> channel, LiveStatus state);
    // Shows the line to the transcript listener and, when it is committed, hands it to the line writer.
    // Never waits for the store.
    void deliver_line(const std::string& meeting_id, Channel channel, LiveLine line);
    // Queues a committed line for the store and starts the writer when it does not run.
    void hand_line(const std::string& meeting_id, Channel channel, audio::StoredLine line);
    // Whether a line of the channel waits to be stored. Called under `mutex`.
    bool holds_lines(const std::string& meeting_id, Channel channel) const;
    // The line writer: stores `unstored` in order until it is empty or the stop, then clears `writing`
    // and counts itself out of `threads`. Runs on the "live-lines" thread (on the caller if that cannot
    // start).
    void write_lines();
    void release_channel(const std::string& meeting_id, Channel channel);
    void requeue_front(const std::string& meeting_id, Channel channel, Chunk chunk);
    // Wakes every channel thread of the meeting (of every meeting when none). Called under `mutex`.
    void wake_channels(const std::string* meeting_id);
};

class LiveManager {
  public:
    LiveManager(std::shared_ptr<LiveTranscriber> transcriber, std::shared_ptr<audio::SpoolStore> store,
                std::shared_ptr<sync::api::SessionSlot> slot, std::shared_ptr<TranscriptListener> transcripts,
                std::shared_ptr<LiveStatusListener> live_status, std::function<void()> on_line_stored,
                std::function<void()> on_released,
                std::shared_ptr<const utils::SteadyClock> clock = utils::system_steady_clock());
    ~LiveManager();
    LiveManager(const LiveManager&) = delete;
    LiveManager& operator=(const LiveManager&) = delete;

    void push(const std::string& meeting_id, Channel channel, std::uint64_t start_sample,
              std::span<const float> samples);
    // Whether the meeting is held: from its first block until its last channel is released.
    bool holds(const std::string& meeting_id) const;
    void finish_meeting(const std::string& meeting_id);
    void reopen_meeting(const std::string& meeting_id);
    void shutdown();

    // Test hook: waits until no channel thread runs; false after the time-out.
    bool wait_threads_ended(std::chrono::milliseconds timeout) const;

    // The thread body of one meeting channel.
    static void run_channel(std::shared_ptr<Inner> inner, std::string meeting_id, Channel channel);

  private:
    std::shared_ptr<Inner> inner_;
};

}  // namespace client_core::live::manager
