// The login item on a Linux desktop: the XDG autostart entry "pelmoset.desktop" in the autostart folder.
#pragma once

#include <QString>

#include <optional>

namespace XdgAutostartEntry {

inline constexpr const char* kFileName = "pelmoset.desktop";
// The argument the entry starts the program with: a launch at login, which starts in the tray where one is
// on screen.
inline constexpr const char* kLoginArgument = "--login";

// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
QString standardFolder();
// The entry's text for a program path, its Exec key quoted by the desktop-entry rules and followed by
// kLoginArgument.
QString contents(const QString& exec);
// The Exec value for one program path with no arguments.
QString quotedExec(const QString& program);

// Whether an entry of ours is there and not hidden.
bool isInstalled(const QString& folder);
// Writes or removes the entry; the error text on failure.
std::optional<QString> install(const QString& folder, const QString& exec);
std::optional<QString> uninstall(const QString& folder);

}  // namespace XdgAutostartEntry
