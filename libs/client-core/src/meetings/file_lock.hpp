// The exclusive advisory lock (flock) that makes a database file one store's: taken at open, held until
// the store is dropped, refused to a second store on the same file in this or any other process.
#pragma once

#include <optional>
#include <string>

namespace client_core::meetings {

class StoreFileLock {
  public:
    // Locks the file at `path` (which must exist), or none when another store holds it or the file cannot
    // be opened for the lock; `why` then says which.
    static std::optional<StoreFileLock> take(const std::string& path, std::string& why);

    StoreFileLock(StoreFileLock&& other) noexcept;
    StoreFileLock& operator=(StoreFileLock&& other) noexcept;
    StoreFileLock(const StoreFileLock&) = delete;
    ~StoreFileLock();

    // Why the file at `path` is no longer the one locked (replaced, moved, removed, or overwritten with what
    // is no database); none while it is.
    std::optional<std::string> replaced(const std::string& path) const;

  private:
    void release();
    StoreFileLock(int fd, unsigned long device, unsigned long inode)
        : fd_(fd), device_(device), inode_(inode) {}

    int fd_;
    unsigned long device_;
    unsigned long inode_;
};

}  // namespace client_core::meetings
