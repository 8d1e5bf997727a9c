// A named thread whose event loop serves a platform client (a bus signal, a watched file) whatever the main
// thread is doing: started when it is made, ended and joined when it goes (for a function's static, at exit).
#pragma once

#include <QString>
#include <QThread>

class ServiceThread {
  public:
    explicit ServiceThread(const QString& name) {
        thread_.setObjectName(name);
        thread_.start();
    }
    ~ServiceThread() {
        thread_.quit();
        thread_.wait();
    }
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    QThread& thread() { return thread_; }

  private:
    QThread thread_;
};
