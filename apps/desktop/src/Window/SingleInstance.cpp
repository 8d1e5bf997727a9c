#include "Window/SingleInstance.hpp"

#include "Account/WebSignInClient.hpp"
#include "Base/Log.hpp"
#include "Window/MainWindow.hpp"

#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kLockWait{5000};
constexpr int kReadTimeoutMs = 5000;

const Log::Logger& singleInstanceLog() {
    static const Log::Logger log("app");
    return log;
}

// The instance's folder: made 0700 when missing, and used only when it is a folder of this user that
// nobody else may enter.
bool preparePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
    if ((info.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0) return false;
    return true;
}

// Holds the claim's lock file; -1 when it could not be taken in time.
int takeLock(const QString& path) {
    const QByteArray name = QFile::encodeName(path + QStringLiteral(".lock"));
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    ::close(fd);
    return -1;
}

void releaseLock(int& fd) {
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}

// Whether the peer of a connected local socket runs as this user.
bool peerIsThisUser(QLocalSocket* socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    const auto fd = static_cast<int>(socket->socketDescriptor());
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::getuid();
}

void routeToWindow(pelmoset::MainWindow& window, const QString& link) {
    SingleInstance::route(link, [&window](const QString& other) { window.openUrl(other); });
}

void bringToFront(pelmoset::MainWindow& window) {
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

void SingleInstance::route(const QString& link, const std::function<void(const QString&)>& open) {
    const QByteArray text = link.toUtf8();
    if (WebSignInClient::takeCallback(
            std::string_view(text.constData(), static_cast<std::size_t>(text.size()))))
        return;
    open(link);
}

QString SingleInstance::standardPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime)) return {};
    return runtime + QStringLiteral("/pelmoset/instance");
}

bool SingleInstance::isForwardable(std::string_view link) {
    if (link.size() > kMaxLinkBytes || link.substr(0, kLinkPrefix.size()) != kLinkPrefix ||
        link.find('\0') != std::string_view::npos)
        return false;
    // Text that is no UTF-8 would reach the link parsers changed, with replacement characters.
    const QByteArray bytes(link.data(), static_cast<qsizetype>(link.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

std::optional<std::string> SingleInstance::linkArgument(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (isForwardable(arguments[i])) return arguments[i];
    }
    return std::nullopt;
}

bool SingleInstance::forward(const QString& path, const std::optional<std::string>& link) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    bool sent = true;
    if (link) {
        std::size_t written = 0;
        while (written < link->size()) {
            const ssize_t n = ::send(fd, link->data() + written, link->size() - written, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                sent = false;
                break;
            }
            written += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return sent;
}

std::unique_ptr<SingleInstance> SingleInstance::claim(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    auto claimed = claim(standardPath(), linkArgument(arguments));
    if (claimed) return claimed;
    // The running instance keeps its own options: a launch that gave others says so before it ends.
    std::string unused;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (isForwardable(arguments[i])) continue;
        unused += (unused.empty() ? "" : " ") + arguments[i];
    }
    if (!unused.empty()) {
        std::fprintf(stderr,
                     "pelmoset is already running with its own options; this launch's options were not used: "
                     "%s\n",
                     unused.c_str());
    }
    return claimed;
}

std::unique_ptr<SingleInstance> SingleInstance::claim(const QString& path, std::optional<std::string> link) {
    if (path.isEmpty() || !preparePrivateFolder(QFileInfo(path).absolutePath())) {
        singleInstanceLog().error(
            "no private runtime folder: this launch does not receive links from later ones");
        return std::unique_ptr<SingleInstance>(new SingleInstance(QString(), std::move(link), -1));
    }
    if (forward(path, link)) return nullptr;
    // Two launches at once: the one that takes the lock listens, the other finds it when the lock frees.
    int lock = takeLock(path);
    if (forward(path, link)) {
        releaseLock(lock);
        return nullptr;
    }
    return std::unique_ptr<SingleInstance>(new SingleInstance(path, std::move(link), lock));
}

SingleInstance::SingleInstance(QString path, std::optional<std::string> link, int lockFd)
    : path_(std::move(path)), launchLink_(std::move(link)), lockFd_(lockFd) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
    releaseLock(lockFd_);
}

bool SingleInstance::listen() {
    if (path_.isEmpty() || server_) return server_ != nullptr;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered at claim, so a socket file left here belongs to a run that ended.
    QLocalServer::removeServer(path_);
    const bool listening = server_->listen(path_);
    releaseLock(lockFd_);
    if (!listening) {
        singleInstanceLog().error("the instance socket was not made: {}", Log::pub(server_->errorString()));
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A forward is short: one that sends too much or takes too long is dropped.
        auto received = std::make_shared<QByteArray>();
        auto dropped = std::make_shared<bool>(false);
        auto* timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, [socket, dropped] {
            *dropped = true;
            socket->abort();
        });
        timeout->start(kReadTimeoutMs);
        auto collect = [socket, received, dropped] {
            if (*dropped) return;
            received->append(socket->readAll());
            if (static_cast<std::size_t>(received->size()) > kMaxLinkBytes) {
                *dropped = true;
                socket->abort();
            }
        };
        connect(socket, &QLocalSocket::readyRead, socket, collect);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received, dropped, collect] {
            collect();
            socket->deleteLater();
            if (*dropped) {
                singleInstanceLog().notice("a forwarded link was ignored: it was too long or too slow");
                return;
            }
            emit activationRequested();
            if (received->isEmpty()) return;
            const std::string_view link(received->constData(), static_cast<std::size_t>(received->size()));
            if (!isForwardable(link)) {
                singleInstanceLog().notice("a forwarded argument was ignored: it is no pelmoset link");
                return;
            }
            emit linkReceived(QString::fromUtf8(*received));
        });
        if (socket->bytesAvailable() > 0) collect();
    }
}

void SingleInstance::serve(pelmoset::MainWindow& window) {
    listen();
    // The socket goes with the event loop.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        delete server_;
        server_ = nullptr;
    });
    connect(this, &SingleInstance::linkReceived, &window,
            [&window](const QString& link) { routeToWindow(window, link); });
    connect(this, &SingleInstance::activationRequested, &window, [&window] { bringToFront(window); });
    if (launchLink_) {
        const QString link = QString::fromStdString(*launchLink_);
        QTimer::singleShot(0, &window, [&window, link] { routeToWindow(window, link); });
    }
}
