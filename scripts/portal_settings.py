"""The desktop portal's settings for the test services: a python-dbusmock template.

org.freedesktop.portal.Settings on org.freedesktop.portal.Desktop, answering Read, ReadOne and ReadAll from
its table, and emitting SettingChanged when a test changes a value through the mock interface:
org.freedesktop.DBus.Mock.SetSetting(group, key, value). Parameters (-p JSON): "color-scheme" (0 no
preference, 1 dark, 2 light; default 0).
"""

import dbus

from dbusmock import MOCK_IFACE

BUS_NAME = "org.freedesktop.portal.Desktop"
MAIN_OBJ = "/org/freedesktop/portal/desktop"
MAIN_IFACE = "org.freedesktop.portal.Settings"
SYSTEM_BUS = False

NOT_FOUND = "org.freedesktop.portal.Error.NotFound"


def load(mock, parameters):
    mock.settings = {
        "org.freedesktop.appearance": {
            "color-scheme": dbus.UInt32(parameters.get("color-scheme", 0)),
        },
        "org.gnome.desktop.interface": {
            "enable-animations": dbus.Boolean(True),
        },
    }
    mock.AddProperty(MAIN_IFACE, "version", dbus.UInt32(2))


def lookup(self, group, key):
    try:
        return self.settings[str(group)][str(key)]
    except KeyError:
        raise dbus.exceptions.DBusException(f"no setting {group} {key}", name=NOT_FOUND)


def wrapped(value, levels):
    # A copy of the value inside `levels` variants.
    return type(value)(value, variant_level=levels)


@dbus.service.method(MAIN_IFACE, in_signature="ss", out_signature="v")
def Read(self, group, key):
    # The old method answers a variant inside the variant.
    return wrapped(lookup(self, group, key), 2)


@dbus.service.method(MAIN_IFACE, in_signature="ss", out_signature="v")
def ReadOne(self, group, key):
    return wrapped(lookup(self, group, key), 1)


@dbus.service.method(MAIN_IFACE, in_signature="as", out_signature="a{sa{sv}}")
def ReadAll(self, namespaces):
    wanted = [str(n) for n in namespaces]

    def matches(group):
        if not wanted or "" in wanted:
            return True
        return any(group == n or (n.endswith("*") and group.startswith(n[:-1])) for n in wanted)

    return dbus.Dictionary(
        {
            group: dbus.Dictionary({k: wrapped(v, 1) for k, v in values.items()}, signature="sv")
            for group, values in self.settings.items()
            if matches(group)
        },
        signature="sa{sv}",
    )


@dbus.service.method(MOCK_IFACE, in_signature="ssv", out_signature="")
def SetSetting(self, group, key, value):
    group, key = str(group), str(key)
    self.settings.setdefault(group, {})[key] = value
    self.EmitSignal(MAIN_IFACE, "SettingChanged", "ssv", [group, key, wrapped(value, 1)])
