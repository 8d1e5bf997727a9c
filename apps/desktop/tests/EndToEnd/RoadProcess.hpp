// What the road tests of one process share: the QApplication, which reads the development launch flags
// once, so it is made by the first test that knows its server's address; and the process's own folder,
// which holds the application's settings and data folder (the session goes to the private keyring).
#pragma once

#include <QApplication>
#include <QStringList>

#include <filesystem>

namespace road {

// The process's QApplication, made on the first call with these launch flags after the program's name.
// Later calls get it as it is: their flags must be the same (the test fails otherwise).
QApplication& application(const QStringList& flags);

// A folder of this process, removed when it ends; XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME point
// inside it.
const std::filesystem::path& processFolder();

}  // namespace road
