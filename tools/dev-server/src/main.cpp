// The local development Core API: `pelmoset-dev-server [--port N] [--data DIR] [--min-version V]
// [--web-url URL] [--quiet] [--faults]`. With --faults a test may set the answer of a call with POST
// /dev/faults (faults.hpp). Runs until SIGINT or SIGTERM.
#include "server.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

std::filesystem::path default_data() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "pelmoset" / "dev-server";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "state" / "pelmoset" / "dev-server";
    return std::filesystem::temp_directory_path() / "pelmoset-dev-server";
}

int usage(const char* problem) {
    std::fprintf(stderr,
                 "dev-server: %s\nusage: pelmoset-dev-server [--port N] [--data DIR] [--min-version V] "
                 "[--web-url URL] [--quiet] [--faults]\n",
                 problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    dev_server::DevServer::Options options;
    options.data = default_data();
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--quiet") {
            options.log = false;
            continue;
        }
        if (flag == "--faults") {
            options.faults = true;
            continue;
        }
        if (i + 1 >= argc) return usage((flag + " needs a value").c_str());
        const std::string value = argv[++i];
        if (flag == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || port < 0 || port > 65535) return usage("bad port");
            options.port = static_cast<std::uint16_t>(port);
        } else if (flag == "--data") {
            options.data = value;
        } else if (flag == "--min-version") {
            options.min_client_version = value;
        } else if (flag == "--web-url") {
            options.web_url = value;
        } else {
            return usage(("unknown option " + flag).c_str());
        }
    }

    // The signals are taken by sigwait below, on this thread only; the server's threads inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        dev_server::DevServer server(options);
        int received = 0;
        sigwait(&signals, &received);
        std::fprintf(stderr, "dev-server: stopping (signal %d)\n", received);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dev-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
