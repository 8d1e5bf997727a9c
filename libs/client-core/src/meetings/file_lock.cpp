#include "meetings/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace client_core::meetings {
namespace {

// The files this process holds locked, by device and inode. A second store in this process is refused
// from this list, without opening the file again: closing any descriptor of a file drops every POSIX
// record lock the process holds on it, which would pull the database library's locks from the first store.
struct Held {
    std::mutex mutex;
    std::set<std::pair<unsigned long, unsigned long>> files;
};

// Never destroyed: a store may be released on a core thread that outlives the process's static objects.
Held& held() {
    static Held* h = new Held;
    return *h;
}

constexpr const char* kInUse = "the database file is in use by another store";
constexpr const char* kReplaced = "the database file was replaced while in use";

}  // namespace

std::optional<StoreFileLock> StoreFileLock::take(const std::string& path, std::string& why) {
    Held& h = held();
    std::lock_guard guard(h.mutex);
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && h.files.contains({static_cast<unsigned long>(named.st_dev),
                                                               static_cast<unsigned long>(named.st_ino)})) {
        why = kInUse;
        return std::nullopt;
    }
    // Read-only is enough for flock, and lets a store open a file it may only read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("cannot open the database file for locking: ") + std::strerror(errno);
        return std::nullopt;
    }
    struct stat opened {};
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 || ::fstat(fd, &opened) != 0) {
        why = errno == EWOULDBLOCK ? std::string(kInUse)
                                   : std::string("cannot lock the database file: ") + std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    const auto device = static_cast<unsigned long>(opened.st_dev);
    const auto inode = static_cast<unsigned long>(opened.st_ino);
    h.files.insert({device, inode});
    return StoreFileLock(fd, device, inode);
}

std::optional<std::string> StoreFileLock::replaced(const std::string& path) const {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) return std::string(kReplaced) + ": it is gone";
    if (static_cast<unsigned long>(named.st_dev) != device_ ||
        static_cast<unsigned long>(named.st_ino) != inode_)
        return std::string(kReplaced) + ": another file has its name";
    // Overwritten in place: the header no longer names a database. A file still empty keeps all it holds in
    // its write-ahead log.
    static constexpr char kMagic[] = "SQLite format 3";
    char header[sizeof kMagic] = {};
    const ssize_t read = ::pread(fd_, header, sizeof header, 0);
    if (read == 0) return std::nullopt;
    if (read != static_cast<ssize_t>(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return std::string(kReplaced) + ": it was overwritten";
    return std::nullopt;
}

StoreFileLock::StoreFileLock(StoreFileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), device_(other.device_), inode_(other.inode_) {}

StoreFileLock& StoreFileLock::operator=(StoreFileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        device_ = other.device_;
        inode_ = other.inode_;
    }
    return *this;
}

StoreFileLock::~StoreFileLock() {
    release();
}

void StoreFileLock::release() {
    if (fd_ < 0) return;
    Held& h = held();
    std::lock_guard guard(h.mutex);
    h.files.erase({device_, inode_});
    ::close(std::exchange(fd_, -1));  // releases the flock
}

}  // namespace client_core::meetings
