// bench_app's peer for start-up and memory: a QMainWindow alone, with Qt Widgets and nothing of the
// application. bench_app starts it as a child: the time from the parent's spawn (PELMOSET_BENCH_SPAWNED)
// to the end of the window's first paint and the resident memory then are written to
// PELMOSET_BENCH_REPORT as "key value" lines, and the memory at rest when asked. Run alone it prints them.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

namespace {

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Reports once, on the turn of the event loop after the window's first paint.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || event->type() != QEvent::Paint || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != window_)
            return false;
        done_ = true;
        QTimer::singleShot(0, this, [] { report(); });
        return false;
    }

  private:
    // With PELMOSET_BENCH_REST_S, the resident memory that many seconds later too (rss_rest_mib).
    static void report() {
        const qint64 spawned = qEnvironmentVariable("PELMOSET_BENCH_SPAWNED").toLongLong();
        const double ms = spawned > 0 ? double(monotonicNs() - spawned) / 1e6 : 0;
        const double first = residentMiB();
        const int rest = qEnvironmentVariableIntValue("PELMOSET_BENCH_REST_S");
        const auto write = [ms, first](double resting) {
            const std::string path = qEnvironmentVariable("PELMOSET_BENCH_REPORT").toStdString();
            if (path.empty()) {
                std::printf("first_frame_ms %.1f\nrss_mib %.1f\n", ms, first);
                if (resting >= 0) std::printf("rss_rest_mib %.1f\n", resting);
            } else {
                std::ofstream out(path);
                out << "first_frame_ms " << ms << "\nrss_mib " << first << '\n';
                if (resting >= 0) out << "rss_rest_mib " << resting << '\n';
            }
            QCoreApplication::quit();
        };
        if (rest <= 0) return write(-1);
        QTimer::singleShot(rest * 1000, qApp, [write] { write(residentMiB()); });
    }

    QWidget* window_;
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("pelmoset")));
    window.resize(1200, 800);
    FirstPaint watch(&window);
    window.show();
    return app.exec();
}
