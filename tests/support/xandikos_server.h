// A second real CalDAV server for the sync tests: the system's Xandikos,
// started on 127.0.0.1 and a free port over a store in a temporary directory
// (made with its default principal /user/, calendar home /user/calendars/
// and calendar /user/calendars/calendar/), stopped when the object goes.
// Xandikos asks for no login: a password sent to it is ignored.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/radicale_server.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

inline constexpr char kXandikosProgram[] = "/usr/bin/xandikos";

class XandikosServer {
public:
    XandikosServer() {
        for (int attempt = 1; attempt <= 10 && pid_ <= 0; ++attempt) {
            port_ = FreeLoopbackPort();
            if (StartOnce(attempt < 10))
                break;
        }
    }
    ~XandikosServer() { Stop(); }
    XandikosServer(const XandikosServer &) = delete;
    XandikosServer &operator=(const XandikosServer &) = delete;

    bool Running() const { return pid_ > 0; }
    int Port() const { return port_; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string Principal() const { return Origin() + "/user/"; }
    std::string Home() const { return Origin() + "/user/calendars/"; }
    // The calendar its defaults make (VEVENT, VTODO, VJOURNAL, VFREEBUSY).
    std::string CalendarUrl() const { return Home() + "calendar/"; }

    void Stop() { StopServer(pid_); }

private:
    // One start; false when the port was taken and another may be tried.
    bool StartOnce(bool retry) {
        const std::string log = dir_ / "xandikos.log";
        const std::string store = dir_ / "store";
        const std::string port = std::to_string(port_);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execl(kXandikosProgram, kXandikosProgram, "-d", store.c_str(), "--defaults", "-l",
                    "127.0.0.1", "-p", port.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        switch (WaitUntilListening(pid_, port_)) {
        case ServerStart::Listening:
            break;
        case ServerStart::Ended: {
            const std::string said = dir_.Read("xandikos.log");
            if (retry && said.find("in use") != std::string::npos)
                return false;
            ADD_FAILURE() << "xandikos ended at start:\n" << said;
            break;
        }
        case ServerStart::TimedOut:
            ADD_FAILURE() << "xandikos did not listen on port " << port_;
            Stop();
            break;
        }
        return true;
    }

    TempDir dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace testsupport
