#include "MicrophoneCapture.hpp"

#include "Base/Log.hpp"
#include "SerialWorker.hpp"

namespace {

const Log::Logger microphoneCaptureLog("mic");

constexpr std::size_t kBlock = 4800;
// A started microphone that delivers nothing for this long is reported missing until it delivers again.
constexpr std::chrono::seconds kSilentFor{3};
// Blocks further apart than this on the clock are not joined into one.
constexpr std::uint64_t kJoinTolerance = 480;

}  // namespace

MicrophoneCapture::MicrophoneCapture(CaptureSink sink, std::shared_ptr<MicrophoneEngine> engine,
                                     Authorize authorize)
    : sink_(std::move(sink)),
      engine_(std::move(engine)),
      authorize_(std::move(authorize)),
      queue_(std::make_unique<SerialWorker>("pelmoset-mic", [this] { checkDelivery(); })) {}

MicrophoneCapture::~MicrophoneCapture() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    queue_->run([this] {
        if (observing_) engine_->removeObservation();
        observing_ = false;
        engine_->stop();
    });
    queue_.reset();
}

bool MicrophoneCapture::stopRequested() {
    std::lock_guard lock(mutex_);
    return stopRequested_;
}

void MicrophoneCapture::start() {
    const Access access = authorize_ ? authorize_() : Access::granted;
    if (access != Access::granted) {
        if (access == Access::denied) {
            microphoneCaptureLog.notice("microphone access denied");
            sink_.emitEvent(CaptureEvent::denied(AudioChannel::Mic));
        } else {
            microphoneCaptureLog.error("the microphone was not set up: {}", Log::pub("pipewire unavailable"));
            sink_.emitEvent(CaptureEvent::failed(AudioChannel::Mic));
        }
        sink_.emitEvent(CaptureEvent::micLevel(0));
        return;
    }
    queue_->post([this] {
        if (stopRequested()) return;
        observing_ = true;
        engine_->observeConfigurationChange([this] { queue_->post([this] { configurationChanged(); }); });
        restart();
    });
}

void MicrophoneCapture::restart() {
    if (stopRequested()) return;
    // What the old stream captured goes out before the stream does: a switch or a lost device keeps it.
    engine_->deliver();
    {
        std::lock_guard lock(mutex_);
        if (!stopRequested_) flushPendingLocked();
    }
    engine_->stop();
    setUp();
    if (stopRequested()) return;
    startEngine();
}

std::optional<std::string> MicrophoneCapture::resolve(
    const std::optional<std::optional<std::string>>& request) const {
    if (!request || !*request) return std::nullopt;
    const auto current = engine_->defaultInputUID();
    if (current && *current == **request) return std::nullopt;
    return *request;
}

void MicrophoneCapture::setUp() {
    std::optional<std::optional<std::string>> request;
    {
        std::lock_guard lock(mutex_);
        request = requestedInput_;
    }
    const auto desired = resolve(request);
    const auto error = engine_->prepare(desired);
    if (!error) {
        applied_ = Setup{desired};
        microphoneCaptureLog.info("microphone set up");
        return;
    }
    microphoneCaptureLog.error("the microphone was not set up: {}",
                               Log::pub(std::string(feature::name(*error))));
    applied_.reset();
    if (!desired) return;
    if (const auto fallback = engine_->prepare(std::nullopt)) {
        microphoneCaptureLog.error("the default microphone was not set up: {}",
                                   Log::pub(std::string(feature::name(*fallback))));
        return;
    }
    applied_ = Setup{std::nullopt};
    microphoneCaptureLog.info("microphone set up on the system default");
}

void MicrophoneCapture::startEngine() {
    {
        std::lock_guard lock(mutex_);
        meter_ = AudioLevelMeter{};
        pending_.clear();
        delivering_.reset();
    }
    const bool started =
        applied_ && engine_->start([this](std::uint64_t hostTime, const std::vector<float>& samples) {
            tap(hostTime, samples);
        });
    std::lock_guard lock(mutex_);
    if (stopRequested_) return;
    if (!started) {
        microphoneCaptureLog.error("the audio engine did not start: {}",
                                   Log::pub(applied_ ? "stream refused" : "no set-up"));
        sink_.emitEvent(CaptureEvent::failed(AudioChannel::Mic));
        sink_.emitEvent(CaptureEvent::micLevel(0));
        return;
    }
    microphoneCaptureLog.info("microphone capturing at {} Hz, {} channels", Log::pub(48000), Log::pub(1));
    sink_.emitEvent(CaptureEvent::capturing(AudioChannel::Mic));
    delivering_ = Delivery{std::chrono::steady_clock::now(), false};
}

// On the queue, at least every 100 ms.
void MicrophoneCapture::checkDelivery() {
    std::lock_guard lock(mutex_);
    if (stopRequested_ || !delivering_ || delivering_->silent) return;
    if (std::chrono::steady_clock::now() - delivering_->last < kSilentFor) return;
    delivering_->silent = true;
    microphoneCaptureLog.error("the microphone delivered nothing for {} s", Log::pub(kSilentFor.count()));
    sink_.emitEvent(CaptureEvent::interrupted(AudioChannel::Mic));
}

void MicrophoneCapture::configurationChanged() {
    if (stopRequested() || !observing_) return;
    std::optional<std::optional<std::string>> request;
    {
        std::lock_guard lock(mutex_);
        request = requestedInput_;
    }
    if (engine_->isRunning() && applied_ && *applied_ == Setup{resolve(request)}) return;
    microphoneCaptureLog.debug("audio engine configuration changed: restarting the microphone");
    restart();
}

void MicrophoneCapture::selectInput(const std::optional<std::string>& uid) {
    {
        std::lock_guard lock(mutex_);
        requestedInput_ = uid;
    }
    queue_->post([this] { applySelection(); });
}

void MicrophoneCapture::applySelection() {
    if (stopRequested() || !observing_) return;
    std::optional<std::optional<std::string>> request;
    {
        std::lock_guard lock(mutex_);
        request = requestedInput_;
    }
    if (!request) return;
    if (applied_ && *applied_ == Setup{resolve(request)}) return;
    restart();
}

void MicrophoneCapture::tap(std::uint64_t hostTime, const std::vector<float>& samples) {
    AudioBufferView view;
    view.frames = samples.size();
    view.data = {samples.data()};
    std::lock_guard lock(mutex_);
    if (stopRequested_) return;
    const std::span<const float> mono = converter_.convertView(view);
    if (mono.empty()) return;
    if (delivering_) {
        delivering_->last = std::chrono::steady_clock::now();
        if (std::exchange(delivering_->silent, false)) {
            microphoneCaptureLog.notice("the microphone delivers again");
            sink_.emitEvent(CaptureEvent::capturing(AudioChannel::Mic));
        }
    }
    const std::uint64_t position = sink_.clock.sample(hostTime);
    if (!pending_.empty()) {
        const std::uint64_t expected = pendingStart_ + pending_.size();
        const std::uint64_t gap = position > expected ? position - expected : expected - position;
        if (gap > kJoinTolerance) flushPendingLocked();
    }
    if (pending_.empty()) pendingStart_ = position;
    pending_.insert(pending_.end(), mono.begin(), mono.end());
    if (pending_.size() >= kBlock) flushPendingLocked();
}

void MicrophoneCapture::flushPendingLocked() {
    if (pending_.empty()) return;
    sink_.push(AudioChannel::Mic, pendingStart_, pending_);
    if (auto level = meter_.add(pending_)) sink_.emitEvent(CaptureEvent::micLevel(*level));
    pending_.clear();
}

void MicrophoneCapture::stop() {
    // The stream's worker is woken only every few cycles: what it has not yet tapped is tapped first.
    if (!stopRequested()) engine_->deliver();
    {
        std::lock_guard lock(mutex_);
        if (!stopRequested_) flushPendingLocked();
        stopRequested_ = true;
    }
    sink_.emitEvent(CaptureEvent::micLevel(0));
    queue_->post([this] {
        if (observing_) {
            engine_->removeObservation();
            observing_ = false;
            engine_->stop();
        }
        microphoneCaptureLog.debug("microphone stopped");
    });
}

void MicrophoneCapture::flush() {
    queue_->flush();
}
