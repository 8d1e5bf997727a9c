// Receives logind's PrepareForSleep(bool) for one stream: true is the coming sleep, false the wake.
#pragma once

#include <QObject>

#include <functional>

class SleepReceiver : public QObject {
    Q_OBJECT

  public:
    SleepReceiver(bool sleeping, std::function<void()> matched);

  public slots:
    void prepareForSleep(bool start);

  private:
    bool sleeping_;
    std::function<void()> matched_;
};
