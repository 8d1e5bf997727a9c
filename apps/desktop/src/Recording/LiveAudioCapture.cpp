#include "LiveAudioCapture.hpp"

#include "Base/Log.hpp"
#include "LevelGate.hpp"

#include <thread>

namespace {

const Log::Logger liveAudioCaptureLog("capture");

// Whether the last block pushed to the core was refused, shared by both channels of a session.
struct SpoolWatch {
    std::mutex mutex;
    bool refused = false;
};

// Every engine alive. An engine leaves it before its destructor stops it, so stopEvery never reaches one
// being destroyed.
struct Engines {
    std::mutex mutex;
    std::vector<LiveAudioCapture*> alive;
};
Engines& engines() {
    static Engines* all = new Engines;  // never destroyed: engines may go after main
    return *all;
}

}  // namespace

LiveAudioCapture::LiveAudioCapture(MakeCaptures makeCaptures) : makeCaptures_(std::move(makeCaptures)) {
    std::lock_guard lock(engines().mutex);
    engines().alive.push_back(this);
}

LiveAudioCapture::~LiveAudioCapture() {
    {
        std::lock_guard lock(engines().mutex);
        std::erase(engines().alive, this);
    }
    stop();
}

void LiveAudioCapture::stopEvery() {
    std::lock_guard lock(engines().mutex);
    for (LiveAudioCapture* engine : engines().alive) engine->stop();
}

CaptureEventStream LiveAudioCapture::start(const std::string& meetingId, std::uint64_t startSample,
                                           PushAudio pushAudio) {
    CaptureEventStream events;
    auto watch = std::make_shared<SpoolWatch>();
    CaptureSink sink;
    sink.clock = CaptureClock{CaptureClock::hostTimeNow(), {1, 1}, startSample};
    sink.push = [meetingId, watch, events, pushAudio = std::move(pushAudio)](
                    AudioChannel channel, std::uint64_t start, const std::vector<float>& samples) mutable {
        const bool taken = pushAudio && pushAudio(meetingId, channel, start, samples);
        bool wasRefused = false;
        {
            std::lock_guard lock(watch->mutex);
            wasRefused = watch->refused;
            watch->refused = !taken;
        }
        if (taken && wasRefused) {
            liveAudioCaptureLog.info("the audio of meeting {} is stored again", Log::pub(meetingId));
            events.yield(CaptureEvent::storageRecovered());
            return;
        }
        if (taken || wasRefused) return;
        liveAudioCaptureLog.error("the {} audio of meeting {} was refused at sample {}",
                                  Log::pub(channelName(channel)), Log::pub(meetingId), Log::pub(start));
        events.yield(CaptureEvent::storageFailed());
    };
    // The levels go on only where they can change the recording's state (LevelGate).
    auto gate = std::make_shared<LevelGate>();
    sink.emitEvent = [events, gate](const CaptureEvent& event) mutable {
        gate->pass(event, LevelGate::Clock::now(), [&events](const CaptureEvent& e) { events.yield(e); });
    };

    Channels captures;
    {
        std::lock_guard lock(mutex_);
        if (session_) {
            liveAudioCaptureLog.error("capture of meeting {} not started: another capture is running",
                                      Log::pub(meetingId));
            events.finish();
            return events;
        }
        captures = makeCaptures_(sink);
        if (requestedInput_) {
            for (const auto& capture : captures) capture->selectInput(*requestedInput_);
        }
        session_ = Session{captures, events};
    }
    liveAudioCaptureLog.info("capture of meeting {} started on {} channels at sample {}", Log::pub(meetingId),
                             Log::pub(captures.size()), Log::pub(startSample));

    std::thread([captures] {
        std::vector<std::thread> starts;
        starts.reserve(captures.size());
        for (const auto& capture : captures) starts.emplace_back([capture] { capture->start(); });
        for (auto& one : starts) one.join();
    }).detach();
    return events;
}

void LiveAudioCapture::stop() {
    std::shared_future<void> task;
    {
        std::lock_guard lock(mutex_);
        if (!session_) {
            task = stopping_;
        } else {
            Session session = std::move(*session_);
            session_.reset();
            requestedInput_.reset();
            liveAudioCaptureLog.info("capture stopping");
            stopping_ = std::async(std::launch::async, [session = std::move(session)]() mutable {
                            for (auto it = session.captures.rbegin(); it != session.captures.rend(); ++it) {
                                (*it)->stop();
                            }
                            session.events.finish();
                        }).share();
            task = stopping_;
        }
    }
    if (task.valid()) task.wait();
}

void LiveAudioCapture::selectInput(const std::optional<std::string>& uid) {
    std::lock_guard lock(mutex_);
    requestedInput_ = uid;
    if (session_) {
        for (const auto& capture : session_->captures) capture->selectInput(uid);
    }
}
