// Qt's raster engine splits a large fill (a shadow, an antialiased capsule) over the global thread pool,
// which keeps up to one thread per core, each with its own event descriptor, while painting goes on: over a
// long recording the process gains threads and descriptors as fills of new sizes come. The pool is bounded
// here to a few threads, reached in the first painted frames.
#pragma once

namespace PaintThreads {

inline constexpr int kLimit = 4;

// Bounds the global pool; called once, after the QApplication is made.
void bound();

}  // namespace PaintThreads
