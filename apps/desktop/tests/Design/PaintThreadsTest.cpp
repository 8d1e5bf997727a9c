// Large fills are painted with a bounded number of pool threads: the floating bar's shadow and capsule at
// many sizes, as a long recording repaints them, leave no more pooled threads than the bound.
#include "Design/FloatingBar.hpp"
#include "Design/PaintThreads.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Threads of this process that Qt's pool made, by their name.
int pooledThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "Thread (pooled)") ++count;
    }
    return count;
}

}  // namespace

TEST(DesignPaintThreads, LargeFillsUseNoMoreThreadsThanTheBound) {
    PaintThreads::bound();
    const int before = pooledThreads();
    int most = before;
    // Capsules from a bar's height to a whole window's, each painted a few times; every one is tall enough
    // for the raster engine to split its fills.
    QImage canvas(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    for (int round = 0; round < 3; ++round) {
        for (int height = 120; height <= 1100; height += 70) {
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            floatingBarStyle().paint(painter, QRectF(20, 20, 1500, height));
            painter.end();
            most = std::max(most, pooledThreads());
        }
    }
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_LE(most, std::max(before, PaintThreads::kLimit)) << "pooled threads before: " << before;
    // The painting was done: the shadow darkens the canvas under the capsule's bottom edge.
    EXPECT_NE(canvas.pixelColor(800, 20 + 1100 + 6), QColor(Qt::white));
}
