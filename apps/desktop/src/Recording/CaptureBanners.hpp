// The two banners of the recording page: a row per channel that cannot be captured (the microphone first,
// then the apps' audio), each leading to that channel's privacy settings, and the notice that the live
// transcript stopped. Each takes no space while it has nothing to say.
#pragma once

// moc cannot read the model's headers; it needs none of their types.
#ifndef Q_MOC_RUN
#include "Shared/Meeting.hpp"
#endif

#include <QWidget>

#include <functional>
#include <set>
#include <vector>

class QVBoxLayout;

class CaptureBanner : public QWidget {
    Q_OBJECT
  public:
    explicit CaptureBanner(std::function<void(AudioChannel)> openSettings, QWidget* parent = nullptr);

    void render(const std::set<AudioChannel>& missing);
    // The channels of the rows, top to bottom.
    std::vector<AudioChannel> rows() const { return shown_; }

  private:
    std::function<void(AudioChannel)> openSettings_;
    QVBoxLayout* stack_;
    std::vector<AudioChannel> shown_;
    bool rendered_ = false;
};

class LiveTranscriptBanner : public QWidget {
    Q_OBJECT
  public:
    explicit LiveTranscriptBanner(QWidget* parent = nullptr);
    void render(bool isDown);
};
