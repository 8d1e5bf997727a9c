// The tests' main: an offscreen QApplication, the issue reporter that fails the running test, and one child
// mode (--pasteboard-child TEXT) that copies text with the live clipboard and serves it until it is killed.
#include "Base/IssueReporting.hpp"
#include "Design/PasteboardClient.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Each test starts with the pointer over no window: a test that hovers leaves it where the next test's
// window shows, which would then see hover events of its own.
class PointerAway : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QCursor::setPos(-10000, -10000);
        QCoreApplication::processEvents();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--pasteboard-child") == 0) {
        QApplication app(argc, argv);
        PasteboardClient::live().copy(QString::fromUtf8(argv[2]));
        QTimer::singleShot(0, [] {
            std::printf("copied\n");
            std::fflush(stdout);
        });
        QTimer::singleShot(20000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    // Offscreen, except the desktop tests where an X server is there.
#ifdef PELMOSET_TESTS_ON_DISPLAY
    const bool onDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
#else
    const bool onDisplay = false;
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", onDisplay ? "xcb" : "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    IssueReporting::installTestReporter(
        [](std::string_view message) { ADD_FAILURE() << "issue reported: " << std::string(message); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new PointerAway);
    return RUN_ALL_TESTS();
}
