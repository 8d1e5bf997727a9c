// A test's own window manager manages its X server once it names itself on the root window
// (_NET_SUPPORTING_WM_CHECK): a window mapped before then gets no frame and no keyboard, and the manager's
// keys (Alt+F4) reach nothing.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace road {

inline bool windowManagerManages(const QProcessEnvironment& env) {
    QProcess root;
    root.setProcessEnvironment(env);
    root.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    root.waitForFinished(5000);
    return root.readAllStandardOutput().contains("window id");
}

// While the event loop turns; whether it came within `ms`.
inline bool awaitWindowManager(const QProcessEnvironment& env, int ms = 20'000) {
    return QTest::qWaitFor([&] { return windowManagerManages(env); }, ms);
}

}  // namespace road
