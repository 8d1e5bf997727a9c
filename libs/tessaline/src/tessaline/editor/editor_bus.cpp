#include "tessaline/editor/editor_bus.hpp"

namespace tessaline {

EditorBus& EditorBus::shared() {
    static EditorBus* bus = new EditorBus;  // lives for the process; observers may outlast static teardown
    return *bus;
}

void EditorBus::post(const QString& name, const QVariantMap& userInfo, const void* object) {
    emit posted(EditorNotification{name, object, userInfo});
}

QMetaObject::Connection EditorBus::subscribe(const QString& name, QObject* context,
                                             std::function<void(const EditorNotification&)> handler) {
    return connect(this, &EditorBus::posted, context,
                   [name, handler = std::move(handler)](const EditorNotification& n) {
                       if (n.name == name) handler(n);
                   });
}

}  // namespace tessaline
