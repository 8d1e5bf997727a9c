// The floating capsule of a recording whose page is hidden: the microphone level, the note's title (or
// "New note") and the running time open the recording; its own stop button asks to stop. It takes plain
// values and two callbacks.
#pragma once

#include "Recording/RecordingViewParts.hpp"

#include <functional>
#include <string>

class QLabel;

class RecordingPill : public FloatingBar {
    Q_OBJECT
  public:
    struct Model {
        std::string title;
        feature::Date timerStart;
        float micLevel = 0;
        bool operator==(const Model&) const = default;
    };

    RecordingPill(std::function<void()> open, std::function<void()> stop, RunningTime::Now now = {},
                  QWidget* parent = nullptr);

    void render(const Model& model);
    // The title as shown: the typed one, or "New note" when it is empty (a blank title stays).
    static QString shownTitle(const std::string& title);
    QString titleText() const;

    static constexpr int kTitleMaxWidth = 200;

  private:
    LevelBars* bars_;
    QLabel* title_;
    RunningTime* time_;
    Model model_;
    bool rendered_ = false;
};
