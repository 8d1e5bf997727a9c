#include "Permissions/PermissionsClient.hpp"

#include "App/PlaceholderClient.hpp"

#include <feature/dependencies.hpp>

namespace {

using feature::Task;
using AudioChannel = PermissionsClient::AudioChannel;

std::function<Task<PermissionStatus>(AudioChannel)> unavailable(const char* operation) {
    return [operation](AudioChannel) -> Task<PermissionStatus> {
        PlaceholderClient::logUse("permissions", operation);
        return []() -> Task<PermissionStatus> {
            throw PermissionRequestError::unavailable;
            co_return PermissionStatus::notDetermined;
        }();
    };
}

}  // namespace

PermissionsClient PermissionsClient::liveValue() {
    return {
        unavailable("PermissionsClient.status"),
        unavailable("PermissionsClient.request"),
        [](AudioChannel) -> Task<void> {
            PlaceholderClient::logUse("permissions", "PermissionsClient.openSettings");
            return []() -> Task<void> { co_return; }();
        },
    };
}

PermissionsClient PermissionsClient::testValue() {
    using feature::unimplemented;
    return {
        unimplemented<Task<PermissionStatus>(AudioChannel)>("PermissionsClient.status"),
        unimplemented<Task<PermissionStatus>(AudioChannel)>("PermissionsClient.request"),
        unimplemented<Task<void>(AudioChannel)>("PermissionsClient.openSettings"),
    };
}
