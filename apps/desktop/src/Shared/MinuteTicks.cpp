#include "Shared/MinuteTicks.hpp"

#include "Base/ZoneNotice.hpp"

#include <QTimer>

#include <cmath>

namespace {

void scheduleNext(QTimer* timer, const std::function<feature::Date()>& now) {
    const double seconds = now().seconds;
    const double next = (std::floor(seconds / 60.0) + 1.0) * 60.0;
    timer->start(static_cast<int>(std::ceil((next - seconds) * 1000.0)) + 5);
}

}  // namespace

QTimer* startMinuteTicks(QObject* owner, std::function<feature::Date()> now, std::function<void()> tick) {
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    const auto fire = [timer, now, tick = std::move(tick)] {
        tick();
        scheduleNext(timer, now);
    };
    QObject::connect(timer, &QTimer::timeout, owner, fire);
    ZoneNotice::follow(timer, fire);
    scheduleNext(timer, now);
    return timer;
}
