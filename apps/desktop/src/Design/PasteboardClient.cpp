#include "PasteboardClient.hpp"

#include "Base/IssueReporting.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

PasteboardClient PasteboardClient::live() {
    static const PasteboardClient client{[](const QString& text) {
        auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (app == nullptr) return;
        const auto put = [text] { QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); };
        if (QThread::currentThread() == app->thread())
            put();
        else
            QMetaObject::invokeMethod(app, put, Qt::QueuedConnection);
    }};
    return client;
}

PasteboardClient PasteboardClient::test() {
    return {[](const QString&) { IssueReporting::reportUnimplemented("PasteboardClient.copy"); }};
}
