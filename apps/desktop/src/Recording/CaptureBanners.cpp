#include "Recording/CaptureBanners.hpp"

#include "Base/Texts.hpp"

#include "Design/AccessibilityID.hpp"
#include "Design/Banner.hpp"

#include <QVBoxLayout>

CaptureBanner::CaptureBanner(std::function<void(AudioChannel)> openSettings, QWidget* parent)
    : QWidget(parent), openSettings_(std::move(openSettings)), stack_(new QVBoxLayout(this)) {
    Accessibility::apply(this, AccessibilityID::captureBanner);
    stack_->setContentsMargins(16, 0, 16, 0);
    stack_->setSpacing(6);
    render({});
}

void CaptureBanner::render(const std::set<AudioChannel>& missing) {
    // Microphone first, whatever order the channels were missed in.
    std::vector<AudioChannel> rows;
    for (AudioChannel channel : {AudioChannel::Mic, AudioChannel::System})
        if (missing.contains(channel)) rows.push_back(channel);
    if (rendered_ && rows == shown_) return;
    rendered_ = true;
    shown_ = rows;
    while (QLayoutItem* item = stack_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    for (AudioChannel channel : rows) {
        const bool mic = channel == AudioChannel::Mic;
        auto* row = new Banner(
            Banner::Tone::info, mic ? QStringLiteral("mic.slash") : QStringLiteral("speaker.slash"),
            mic ? Texts::tr("pelmoset can't use the microphone. Your voice isn't being recorded.")
                : Texts::tr("pelmoset can't use the apps' audio. The other people aren't being recorded."),
            Banner::Action{Texts::tr("Open Settings"),
                           mic ? AccessibilityID::captureBannerOpenMicSettings
                               : AccessibilityID::captureBannerOpenSystemSettings,
                           [this, channel] {
                               if (openSettings_) openSettings_(channel);
                           }},
            std::nullopt, this);
        row->setObjectName(mic ? QStringLiteral("captureBanner.mic")
                               : QStringLiteral("captureBanner.system"));
        stack_->addWidget(row);
    }
    setVisible(!rows.empty());
    updateGeometry();
}

LiveTranscriptBanner::LiveTranscriptBanner(QWidget* parent) : QWidget(parent) {
    Accessibility::apply(this, AccessibilityID::liveTranscriptBanner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(new Banner(
        Banner::Tone::info, QStringLiteral("waveform.slash"),
        Texts::tr("The live transcript stopped. Recording continues and the full transcript arrives later."),
        std::nullopt, std::nullopt, this));
    render(false);
}

void LiveTranscriptBanner::render(bool isDown) {
    setVisible(isDown);
}
