// The end of the process, after the application's windows and stores are gone, with a recording that may
// still run (a quit does not stop it; the store closes the meeting at the next start from its spooled
// audio's end). Producers stop before their consumers: the captures push their last blocks, then the core
// objects go (the hand-off delivers what waits, the intake flushes its encoders and writes its queue, the
// uploader and the live transcription stop), then the core's threads are waited for.
#pragma once

#include <chrono>

struct ProcessEnd {
    // False when the core's threads had not ended within `threadWait`.
    static bool closeCore(std::chrono::milliseconds threadWait);
};
