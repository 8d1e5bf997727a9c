// The person's quit: the Quit command (Ctrl+Q, the window's menu, the tray menu) or the window's close
// without a tray host. During a recording it asks "Stop recording?" first: stopping waits until the recording
// has ended (its audio finished and the meeting handed to the store) and then quits; keeping it quits
// nothing. The window's own guard (what the store refused) asks last. Quits that nobody can answer (a signal,
// the session's end) do not come here.
#pragma once

#include "App/RootViewStore.hpp"

#include <feature/store.hpp>

#include <QObject>
#include <QTimer>

#include <functional>

namespace pelmoset {
class MainWindow;
}

class QuitRequest : public QObject {
  public:
    // How long the quit waits for a recording it stopped to end before it quits anyway.
    static constexpr int kStopWaitMs = 20000;

    QuitRequest(RootViewStore store, pelmoset::MainWindow& window, std::function<void()> quit,
                QObject* parent = nullptr);

    void ask();
    // A stopped recording is being waited for.
    bool isWaitingForStop() const { return waiting_ != nullptr; }

  private:
    bool confirmStop();
    void stopThenQuit();
    void quitIfAllowed();

    RootViewStore store_;
    pelmoset::MainWindow& window_;
    std::function<void()> quit_;
    feature::Observation waiting_;
    QTimer bound_;
    bool asking_ = false;
};
