// Whether the meeting applications' audio can be captured: 0 when PipeWire lets us connect, make links and
// see other programs' nodes; EACCES when a portal hides them; another error number when the check failed.
#pragma once

#include <feature/task.hpp>

#include <cstdint>
#include <functional>

struct SystemAudioProbe {
    std::function<feature::Task<std::int32_t>()> run;

    static SystemAudioProbe live();
};
