// What every PipeWire user in the process shares: the library's one initialisation.
#pragma once

namespace PipeWireSupport {

// pw_init, once per process.
void init();

}  // namespace PipeWireSupport
