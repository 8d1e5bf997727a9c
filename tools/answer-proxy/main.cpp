// A proxy on 127.0.0.1 in front of the development server that shapes one path's answers:
// `pelmoset-answer-proxy --upstream PORT [--port N] [--path /meetings] [--method GET] [--mode
// pass|trickle|inflate-list| inflate-record] [--rate BYTES_A_SECOND] [--records N] [--record-bytes N]
// [--note-bytes N] [--team ID]
// [--recorder ID]`. Runs until SIGINT or SIGTERM; prints the bytes it sent when it stops.
#include "devserver/answer_proxy.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

namespace {

int usage(const char* problem) {
    std::fprintf(
        stderr,
        "answer-proxy: %s\nusage: pelmoset-answer-proxy --upstream PORT [--port N] [--path P] [--method M] "
        "[--mode pass|trickle|inflate-list|inflate-record] [--rate N] [--records N] "
        "[--record-bytes N] [--note-bytes N] [--team ID] [--recorder ID]\n",
        problem);
    return 2;
}

std::optional<std::uint64_t> number(const std::string& value) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
    if (value.empty() || end == value.c_str() || *end != '\0') return std::nullopt;
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    using client_core::devserver::AnswerShape;
    AnswerShape shape;
    std::optional<std::uint64_t> upstream;
    std::uint64_t port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return usage((flag + " needs a value").c_str());
        const std::string value = argv[++i];
        std::optional<std::uint64_t> n = number(value);
        if (flag == "--mode") {
            if (value == "pass") {
                shape.mode = AnswerShape::Mode::Pass;
            } else if (value == "trickle") {
                shape.mode = AnswerShape::Mode::Trickle;
            } else if (value == "inflate-list") {
                shape.mode = AnswerShape::Mode::InflateList;
            } else if (value == "inflate-record") {
                shape.mode = AnswerShape::Mode::InflateRecord;
            } else {
                return usage("unknown mode");
            }
        } else if (flag == "--path") {
            shape.path = value;
        } else if (flag == "--method") {
            shape.method = value;
        } else if (flag == "--team") {
            shape.team_id = value;
        } else if (flag == "--recorder") {
            shape.recorder_id = value;
        } else if (!n) {
            return usage((flag + " needs a number").c_str());
        } else if (flag == "--upstream") {
            upstream = n;
        } else if (flag == "--port") {
            port = *n;
        } else if (flag == "--rate") {
            shape.rate = *n;
        } else if (flag == "--records") {
            shape.records = *n;
        } else if (flag == "--record-bytes") {
            shape.record_bytes = *n;
        } else if (flag == "--note-bytes") {
            shape.note_bytes = *n;
        } else {
            return usage(("unknown option " + flag).c_str());
        }
    }
    if (!upstream || *upstream > 65535 || port > 65535) return usage("--upstream needs a port");

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        client_core::devserver::AnswerProxy proxy("127.0.0.1", static_cast<std::uint16_t>(*upstream), shape,
                                                  static_cast<std::uint16_t>(port));
        std::fprintf(stderr, "answer-proxy: listening on %s\n", proxy.base_url().c_str());
        int received = 0;
        sigwait(&signals, &received);
        std::fprintf(stderr, "answer-proxy: stopping (signal %d); %llu answers shaped, %llu bytes sent\n",
                     received, static_cast<unsigned long long>(proxy.shaped()),
                     static_cast<unsigned long long>(proxy.bytes_sent()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "answer-proxy: %s\n", e.what());
        return 1;
    }
    return 0;
}
