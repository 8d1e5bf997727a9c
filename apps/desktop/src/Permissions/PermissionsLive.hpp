// The live permissions client, built from its parts so tests can put their own in: the settings file
// that remembers whether the meeting audio was asked for, the two PipeWire probes (blocking; each run on a
// thread of its own and given up after `giveUp`) and how a program is found on PATH.
#pragma once

#include "Permissions/PermissionsClient.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class SettingsStore;

struct PermissionsParts {
    SettingsStore* settings = nullptr;
    // Whether PipeWire lets us connect and shows other programs' nodes.
    std::function<bool()> microphone;
    // The system-audio probe's code: 0 allowed, EPERM or EACCES refused, anything else a failure.
    std::function<std::int32_t()> systemAudio;
    // A program's path on PATH, empty when it is not installed.
    std::function<std::string(const std::string& program)> findProgram;
    std::chrono::milliseconds giveUp{3000};

    // The process's settings file, the live probes and PATH.
    static PermissionsParts standard();
};

PermissionsClient livePermissions(PermissionsParts parts);
