// Gives the memory that large work freed back to the system. The allocator keeps what it freed: the limits
// set at the start (Window/Application.cpp) trim only the top of the main thread's heap, while the core's
// sync thread and the effects' workers each allocate from an arena of their own, and a freed block in the
// middle of a heap stays resident too. malloc_trim returns the free pages of every arena.
#pragma once

#include <chrono>

namespace MemoryTrim {

// Trims on a thread of its own a little after large work ends (a later request moves the trim later), then
// twice more over the following 25 seconds, for what the threads that share the work free after it (the
// sync's pass that follows the launch's read, say).
void afterLargeWork();

}  // namespace MemoryTrim
