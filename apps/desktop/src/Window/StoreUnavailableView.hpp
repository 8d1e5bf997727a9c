// The window's content when the local store cannot be opened: what is wrong, where the file is, and that
// nothing was changed; in place of the sign-in and every page.
#pragma once

#include "Shared/StorageFailure.hpp"

#include <QString>
#include <QWidget>

class StoreUnavailableView : public QWidget {
  public:
    StoreUnavailableView(const StorageFailure& failure, const QString& storePath, QWidget* parent = nullptr);
};
