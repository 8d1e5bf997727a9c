#include "DeviceInfoClient.hpp"

#include "Base/AppLocale.hpp"
#include "Base/BundleInfo.hpp"
#include "Base/IssueReporting.hpp"
#include "Base/SettingsStore.hpp"

#include <systemd/sd-id128.h>
#include <QFile>
#include <QSysInfo>

namespace {

// The application's own key for the machine id, so the identifier says nothing about /etc/machine-id.
constexpr sd_id128_t kAppId = {
    {0x5b, 0x2e, 0x91, 0xc4, 0x0d, 0x7a, 0x4f, 0x13, 0x9e, 0x66, 0x2a, 0xd1, 0x48, 0xb3, 0x7c, 0x05}};

std::string utf8(const QString& text) {
    return text.toStdString();
}

}  // namespace

QString DeviceInfoClient::deviceName(const QString& hostName) {
    const QString trimmed = hostName.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Computer") : trimmed;
}

QString DeviceInfoClient::readModel(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.read(4096);
    if (const auto zero = bytes.indexOf('\0'); zero >= 0) bytes.truncate(zero);
    return QString::fromUtf8(bytes).trimmed();
}

QString DeviceInfoClient::hardwareUuid() {
    sd_id128_t id;
    if (sd_id128_get_machine_app_specific(kAppId, &id) < 0) return {};
    char text[SD_ID128_UUID_STRING_MAX];
    sd_id128_to_uuid_string(id, text);
    return QString::fromLatin1(text).toUpper();
}

DeviceInfoClient DeviceInfoClient::live() {
    static const DeviceInfoClient client{[] {
        client_core::account::DeviceInfo info;
        info.name = utf8(deviceName(QSysInfo::machineHostName()));
        info.model = utf8(readModel(QStringLiteral("/sys/class/dmi/id/product_name")));
        info.os_version = utf8(QSysInfo::prettyProductName());
        info.app_version = BundleInfo::main().versionOrZero();
        info.locale = utf8(AppLocale::current(SettingsStore::shared()));
        info.hardware_uuid = utf8(hardwareUuid());
        return info;
    }};
    return client;
}

DeviceInfoClient DeviceInfoClient::test() {
    return {[] {
        IssueReporting::reportUnimplemented("DeviceInfoClient.current");
        return client_core::account::DeviceInfo{};
    }};
}
