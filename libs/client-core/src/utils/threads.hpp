// The core's own threads: each is started detached and counted while it runs, so that the process can wait
// for all of them to end before it exits (a thread still running then would log into a torn-down process).
#pragma once

#include <chrono>
#include <functional>

namespace client_core::utils::threads {

// Starts `body` on a new detached thread with that name, counted until it returns; false (and nothing
// counted) when the thread could not be started.
bool spawn(const char* name, std::function<void()> body);

// Waits until no counted thread runs, at most `timeout`; true when none runs.
bool wait_all_ended(std::chrono::milliseconds timeout);

// How many counted threads run now.
int running();

}  // namespace client_core::utils::threads
