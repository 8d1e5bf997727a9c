// The running recording's block that tops the tray panel: mark, "Recording" and the elapsed time; the title;
// the microphone menu; "Open note" and "Stop". The panel's host makes it, so the panel knows no recording.
#pragma once

#include "Recording/RecordingView.hpp"

#include <feature/date.hpp>

#include <QWidget>

#include <functional>

class ThemeLabel;

class RecordingPanelBlock : public QWidget {
  public:
    RecordingPanelBlock(const RecordingViewStore& store, std::function<feature::Date()> now,
                        QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void tick();

    RecordingViewStore store_;
    std::function<feature::Date()> now_;
    ThemeLabel* elapsed_;
    ThemeLabel* title_;
};
