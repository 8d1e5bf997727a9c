#include "Base/ZoneNotice.hpp"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

ZoneNotice& ZoneNotice::instance() {
    static ZoneNotice* notice = [] {
        auto* made = new ZoneNotice;
        if (QCoreApplication* application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return *notice;
}

void ZoneNotice::announce() {
    ZoneNotice& notice = instance();
    QMetaObject::invokeMethod(
        &notice, [&notice] { emit notice.changed(); }, Qt::QueuedConnection);
}

void ZoneNotice::follow(QObject* context, std::function<void()> redraw) {
    QObject::connect(&instance(), &ZoneNotice::changed, context, std::move(redraw));
}
