// Where the main window stands from one launch to the next: its place and size kept in a settings store of
// the test's own, given back never smaller than the least size and never off every screen.
#include "Base/SettingsStore.hpp"
#include "Window/MainWindow.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace pelmoset {
namespace {

struct Launches {
    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> store = std::make_unique<SettingsStore>(folder.filePath("settings.json"));

    // A launch: a new window taking what the store kept.
    std::unique_ptr<MainWindow> launch() {
        auto window = std::make_unique<MainWindow>();
        window->keepGeometryIn(*store);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // What an earlier launch kept: a window's geometry as it saves it.
    void keep(const QRect& geometry) {
        QWidget earlier;
        earlier.setGeometry(geometry);
        store->setText(MainWindow::kGeometryKey, QString::fromLatin1(earlier.saveGeometry().toBase64()));
    }
};

bool onAScreen(const QRect& frame) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersected(frame).height() >= 40) return true;
    return false;
}

TEST(MainWindowGeometry, ThePlaceAndSizeOfOneLaunchAreTheNextOnes) {
    Launches launches;
    QRect closedAt;
    {
        std::unique_ptr<MainWindow> first = launches.launch();
        EXPECT_GE(first->width(), MainWindow::minimumWidth);
        EXPECT_GE(first->height(), MainWindow::minimumHeight);
        first->setGeometry(60, 50, 900, 600);
        QTest::qWait(50);
        closedAt = first->geometry();
        first->hide();
    }
    ASSERT_TRUE(launches.store->text(MainWindow::kGeometryKey).has_value()) << "nothing kept at the hide";
    std::unique_ptr<MainWindow> second = launches.launch();
    EXPECT_EQ(second->geometry(), closedAt);
    // Hidden and shown again in one launch, it stands where it stood.
    second->setGeometry(70, 40, 920, 610);
    QTest::qWait(50);
    const QRect before = second->geometry();
    second->hide();
    second->show();
    EXPECT_EQ(second->geometry(), before);
}

TEST(MainWindowGeometry, AKeptPlaceComesBackOnAScreenAndNeverBelowTheLeastSize) {
    const struct {
        const char* name;
        QRect kept;
    } rows[] = {
        {"on a screen that is gone, far right", QRect(6000, 200, 900, 600)},
        {"above every screen", QRect(100, -3000, 900, 600)},
        {"smaller than the least size", QRect(40, 40, 400, 300)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Launches launches;
        launches.keep(row.kept);
        std::unique_ptr<MainWindow> window = launches.launch();
        EXPECT_TRUE(onAScreen(window->frameGeometry())) << window->frameGeometry().x() << ","
                                                        << window->frameGeometry().y();
        EXPECT_GE(window->width(), MainWindow::minimumWidth);
        EXPECT_GE(window->height(), MainWindow::minimumHeight);
    }
}

}  // namespace
}  // namespace pelmoset
