// One running application per user. The first launch listens on a local socket at
// $XDG_RUNTIME_DIR/pelmoset/instance (its folder 0700, only the user's own processes are heard); a later
// launch forwards its one `pelmoset:` argument (at most 4 KiB) there and exits. The running instance offers
// each forwarded link to the browser sign-in that may wait for it, else hands it to the window's URL
// handler, and brings the window to the front.
#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace pelmoset {
class MainWindow;
}

class SingleInstance : public QObject {
    Q_OBJECT

  public:
    static constexpr std::size_t kMaxLinkBytes = 4096;
    static constexpr std::string_view kLinkPrefix = "pelmoset:";

    // $XDG_RUNTIME_DIR/pelmoset/instance; empty when the user has no runtime folder.
    static QString standardPath();

    // The first argument after the program's name that is a `pelmoset:` link of at most kMaxLinkBytes, in
    // UTF-8 and without a NUL; every other argument is ignored.
    static std::optional<std::string> linkArgument(const std::vector<std::string>& arguments);
    static bool isForwardable(std::string_view link);

    // Where an opened link goes: to the browser sign-in that waits with its state, else to `open` (the
    // window's URL handler). Every link the instance receives, its launch's own included, goes this way.
    static void route(const QString& link, const std::function<void(const QString&)>& open);

    // The launch's entry, before any window: forwards this launch's link to the running instance and gives
    // none (the launch then exits), or claims the instance for this process. Without a usable runtime folder
    // the process runs on its own, without receiving links.
    static std::unique_ptr<SingleInstance> claim(int argc, char** argv);
    static std::unique_ptr<SingleInstance> claim(const QString& path, std::optional<std::string> link);

    // Sends a link, or nothing for a plain "come to the front", to the instance listening at path; false
    // when none listens there.
    static bool forward(const QString& path, const std::optional<std::string>& link);

    ~SingleInstance() override;

    // Starts listening (replacing a socket that a crashed run left behind) and routes every link, the
    // launch's own first, to the browser sign-in or the window; forwards bring the window to the front.
    void serve(pelmoset::MainWindow& window);

    // Starts listening; false when the socket cannot be made. Links then arrive as linkReceived.
    bool listen();
    const QString& path() const { return path_; }
    // This launch's own link, given at claim.
    const std::optional<std::string>& launchLink() const { return launchLink_; }

  signals:
    // A forwarded `pelmoset:` link, as the other launch gave it.
    void linkReceived(const QString& link);
    // Another launch asked for the window, with or without a link.
    void activationRequested();

  private:
    SingleInstance(QString path, std::optional<std::string> link, int lockFd);
    void accept();
    void finish(QLocalSocket* socket);

    QString path_;
    std::optional<std::string> launchLink_;
    int lockFd_;
    QLocalServer* server_ = nullptr;
};
