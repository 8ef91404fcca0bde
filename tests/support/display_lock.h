#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace marchbrute::fakes {

// Held by a test that drives a real window with pointer or pad events. Test programs run side
// by side on one display, and a window that maps over another takes the pointer and the focus
// from it, so such tests take turns: the lock is a file lock, shared by every process of the
// suite, released when the test ends (or its process dies). It is one lock per display: tests
// on displays of their own (ctest runs the window tests through `support/own_display.sh`) and
// suites under `xvfb-run -a` never wait for each other.
class DisplayLock {
  public:
    DisplayLock() {
        const auto path = std::filesystem::temp_directory_path() / LockName();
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
    // "marchbrute-display-tests:99.lock" for DISPLAY=:99; the offscreen driver's windows share
    // no display, but their tests still take turns under one name.
    static std::string LockName() {
        std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
        for (char& c : display) {
            if (c == '/')
                c = '_';
        }
        return "marchbrute-display-tests" + display + ".lock";
    }

    int fd_ = -1;
};

}  // namespace marchbrute::fakes
