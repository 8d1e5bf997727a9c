#include "Window/QuitRequest.hpp"

#include "Base/Log.hpp"
#include "Base/Texts.hpp"
#include "Design/AlertBox.hpp"
#include "Window/MainWindow.hpp"

#include <QAbstractButton>

namespace {

bool isRecording(const RootViewStore& store) {
    const AppFeature::State* state = store.state();
    return state && state->recording;
}

}  // namespace

QuitRequest::QuitRequest(RootViewStore store, pelmoset::MainWindow& window, std::function<void()> quit,
                         QObject* parent)
    : QObject(parent), store_(std::move(store)), window_(window), quit_(std::move(quit)) {
    bound_.setSingleShot(true);
    bound_.setInterval(kStopWaitMs);
    connect(&bound_, &QTimer::timeout, this, [this] {
        if (!waiting_) return;
        waiting_.reset();
        Log::Logger("app").error("the recording had not stopped {} s after the quit asked it to; quitting",
                                 Log::pub(kStopWaitMs / 1000));
        quitIfAllowed();
    });
}

void QuitRequest::ask() {
    // One question at a time; a quit already waiting for its stop goes on by itself.
    if (asking_ || waiting_) return;
    if (!isRecording(store_)) {
        quitIfAllowed();
        return;
    }
    asking_ = true;
    const bool stop = confirmStop();
    asking_ = false;
    if (!stop) return;
    // The recording may have ended while the question was open.
    if (!isRecording(store_)) {
        quitIfAllowed();
        return;
    }
    stopThenQuit();
}

bool QuitRequest::confirmStop() {
    AlertBox box(window_.isVisible() ? &window_ : nullptr);
    box.setObjectName(QStringLiteral("quitWhileRecording"));
    box.setTexts(Texts::tr("Stop recording?"),
                 Texts::tr("pelmoset quits once the recording has stopped and its notes are saved."));
    QAbstractButton* stop = box.addConfirm(Texts::tr("Stop"), true);
    box.addCancel(Texts::tr("Keep recording"));
    box.exec();
    return box.clickedButton() == stop;
}

// The stop runs as the recording's own stop does (the capture drains, the meeting ends and is stored); the
// quit follows once the root no longer presents the recording. Its last writes finish in the teardown.
void QuitRequest::stopThenQuit() {
    waiting_ = store_.observe([this](const AppFeature::State*, const AppFeature::State* after) {
        if (!waiting_ || (after && after->recording)) return;
        // Not from inside the store's notification.
        QTimer::singleShot(0, this, [this] {
            if (!waiting_) return;
            waiting_.reset();
            bound_.stop();
            quitIfAllowed();
        });
    });
    bound_.start();
    Log::Logger("app").notice("quitting once the recording has stopped");
    store_.send(AppFeature::Recording{
        feature::PresentationAction<RecordingFeature::Action>(RecordingFeature::StopNow{})});
}

void QuitRequest::quitIfAllowed() {
    if (window_.mayQuit()) quit_();
}
