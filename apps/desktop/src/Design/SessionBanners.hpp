// The two banners that tell the signed-in person their notes are not reaching the server: the session of
// this computer ended (with a way to sign in again), or the server cannot be reached or no longer takes
// this version. Both are stateless: what they draw follows from their fields.
#pragma once

#include "SyncRecords.hpp"

#include <QWidget>

#include <functional>

class SessionBanner : public QWidget {
  public:
    explicit SessionBanner(std::function<void()> signIn, QWidget* parent = nullptr);
};

// The server answers but its meeting list could not be read: the notes this computer lacks do not come.
class ListRefusedBanner : public QWidget {
  public:
    explicit ListRefusedBanner(QWidget* parent = nullptr);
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
