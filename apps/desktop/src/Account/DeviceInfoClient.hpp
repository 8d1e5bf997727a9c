// Describes this computer for the server's device record.
#pragma once

#include "account/records.hpp"

#include <QString>

#include <functional>

struct DeviceInfoClient {
    static constexpr const char* kKey = "deviceInfo";

    std::function<client_core::account::DeviceInfo()> current;

    // The record is built afresh on each call and never fails; `id` is left empty for the caller.
    static DeviceInfoClient live();
    // Reports "DeviceInfoClient.current" and answers a record of empty texts.
    static DeviceInfoClient test();

    // The dependency key's values.
    static DeviceInfoClient liveValue() { return live(); }
    static DeviceInfoClient testValue() { return test(); }

    // The pieces of the record, each with its fallback.
    static QString deviceName(const QString& hostName);  // "Computer" when the host has no name
    static QString readModel(const QString& path);       // up to the first zero byte; empty when unreadable
    static QString hardwareUuid();                       // app-specific machine id; empty when unavailable
};
