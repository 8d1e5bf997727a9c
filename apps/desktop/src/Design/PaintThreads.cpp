#include "Design/PaintThreads.hpp"

#include <QThreadPool>

#include <algorithm>

namespace PaintThreads {

void bound() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::min(pool->maxThreadCount(), kLimit));
}

}  // namespace PaintThreads
