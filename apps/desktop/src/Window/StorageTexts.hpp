// What the person is told about the local store: why a note is not being saved, why the store cannot be
// opened, and where a damaged file was kept.
#pragma once

#include "Shared/StorageFailure.hpp"

#include <QString>

#include <cstddef>

class QWidget;

#include <filesystem>

namespace StorageTexts {

// The banner over a meeting or recording page whose note the store refused.
QString notSaved(const StorageFailure& failure);
// The title and message of the screen shown instead of everything else when the store cannot be opened;
// `store` is the file's path.
QString unavailableTitle(const StorageFailure& failure);
QString unavailableMessage(const StorageFailure& failure, const QString& store);

// Whether the page offers to set the file aside and start again from the server, and what it says of it.
bool offersSettingAside(const StorageFailure& failure);
QString settingAsideMessage();
QString setAsideFailed();

// Asks, over `window`, whether to quit although `count` notes were not saved; true to quit.
bool confirmQuit(QWidget* window, std::size_t count);

}  // namespace StorageTexts
