// The banners that tell the signed-in person this computer and the server are not in step: the session of
// this computer ended (with a way to sign in again), the server cannot be reached or no longer takes this
// version, or it answers a pull with what cannot be taken. All are stateless: what they draw follows from
// their fields.
#pragma once

#include "SyncRecords.hpp"

#include <QWidget>

#include <functional>

class SessionBanner : public QWidget {
  public:
    explicit SessionBanner(std::function<void()> signIn, QWidget* parent = nullptr);
};

// The server answers but its answer to the pull of `list` could not be taken: what this computer lacks of
// it does not come. One text per list; the page that shows the list shows its banner.
// What the sync pulled is not all stored here: the disk is full.
class SyncDiskFullBanner : public QWidget {
  public:
    explicit SyncDiskFullBanner(QWidget* parent = nullptr);
};

class PullRefusedBanner : public QWidget {
  public:
    explicit PullRefusedBanner(client_core::PulledList list, QWidget* parent = nullptr);
    // The banner's text for `list`.
    static QString text(client_core::PulledList list);
};

// Draws nothing, and takes no space, for every status but `Unavailable` and `Outdated`. For `Outdated` it
// offers `onUpdate` as its "Update" button; without one (a build that cannot update itself) it says to update
// through the system's package manager and has no button.
class RemoteBanner : public QWidget {
  public:
    RemoteBanner(client_core::RemoteStatus status, std::function<void()> onUpdate, QWidget* parent = nullptr);

    // Whether this status draws a banner.
    static bool shows(client_core::RemoteStatus status);
};
