#include "Audio/PipeWireSupport.hpp"

#include <pipewire/pipewire.h>

#include <mutex>

void PipeWireSupport::init() {
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}
