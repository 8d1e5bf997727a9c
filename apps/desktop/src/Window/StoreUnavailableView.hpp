// The window's content when the local store cannot be opened: what is wrong, where the file is, and that
// nothing was changed; in place of the sign-in and every page.
#pragma once

#include "Shared/StorageFailure.hpp"

#include <QString>

#include <QWidget>
#include <functional>

class StoreUnavailableView : public QWidget {
  public:
    // `setAside` is the page's offer to set an unreadable file aside and start again from the server;
    // `setAsideFailed` says a try of it failed.
    StoreUnavailableView(const StorageFailure& failure, const QString& storePath,
                         std::function<void()> setAside = {}, bool setAsideFailed = false,
                         QWidget* parent = nullptr);
};
