#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace marchbrute::fakes {

// Held by a test that drives a real window with pointer or pad events. Test programs run side
// by side on one display, and a window that maps over another takes the pointer and the focus
// from it, so such tests take turns: the lock is a file lock, shared by every process of the
// suite, released when the test ends (or its process dies).
class DisplayLock {
  public:
    DisplayLock() {
        const auto path = std::filesystem::temp_directory_path() / "marchbrute-display-tests.lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~DisplayLock() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace marchbrute::fakes
